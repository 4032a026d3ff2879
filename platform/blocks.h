// blocks.h - a stream of independent blocks worked on by several threads
// and handed on in their order.
//
// The class table reads rows, computes each one (the expensive part, and
// independent of the others) and writes them in the input's order.  Its
// rows come in blocks; run_blocks keeps a ring of `slots` blocks in
// flight, so memory stays that of the ring whatever the length of the
// stream:
//   fill(slot)     on the calling thread: reads the next block into the
//                  slot; false when there is none (the stream has ended or
//                  cannot be read further)
//   compute(slot)  on a worker: the block's work, touching nothing but its
//                  slot (and what no other block writes)
//   drain(slot)    on the calling thread, strictly in the order the blocks
//                  were filled: hands the block on; false stops the run
//                  (the blocks after it are computed, never drained)
//   room()         on the calling thread, before each fill while other
//                  blocks are in flight: false holds the fill back until
//                  the oldest block is drained (the memory the job allows
//                  its blocks is taken)
// A slot is filled again only after it was drained.
//
// Workers: up to `threads`, each started by the platform with a small
// stack (the work is the model's, shallow), each calling start_worker()
// first (to set up its floating-point environment).  Where a worker
// cannot be started (no threads under WebAssembly, a process limit, no
// memory for a stack), fewer run; with none, the calling thread computes
// each block itself between filling and draining it, after one
// start_worker() of its own.  The result is the same bytes whatever the
// number of workers.
//
//   struct Squares : platform::BlockJob { ... };   // fill reads numbers,
//   Squares job;                                   // compute squares them,
//   platform::run_blocks(job, 4, 9);               // drain prints them in order
#pragma once

#include <cstddef>

namespace platform {

class BlockJob {
public:
    virtual void start_worker() = 0;
    virtual bool fill(std::size_t slot) = 0;
    virtual void compute(std::size_t slot) = 0;
    virtual bool drain(std::size_t slot) = 0;
    virtual bool room() { return true; }

protected:
    ~BlockJob() = default;
};

struct BlockRun {
    unsigned workers; // threads that computed (0: the calling thread alone)
    bool drained_all; // false: a drain() stopped the run
};

// Runs `job` with at most `threads` workers over a ring of `slots` blocks
// (at least 1; more slots than workers keep them busy while the calling
// thread reads and writes).
BlockRun run_blocks(BlockJob& job, unsigned threads, std::size_t slots);

// The processors this process may run on (at least 1; 1 where threads are
// not to be had).
unsigned processor_count();

// The memory a worker's own stack takes (its address space).
std::size_t worker_bytes();

// The most memory the process may take, as its limits tell it (on Linux
// the lower of the address-space and data-segment limits); SIZE_MAX where
// no limit is set or known.
std::size_t memory_limit();

// Whether run_blocks can have workers at all (false under WebAssembly,
// where every block is computed on the calling thread between its fill and
// its drain).
bool threads_available();

} // namespace platform
