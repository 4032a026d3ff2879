// blocks_single.cpp - run_blocks where there are no threads (WebAssembly):
// every block is filled, computed and drained on the calling thread, in
// order.
#include "platform/blocks.h"

#include <cstdint>

namespace platform {

BlockRun run_blocks(BlockJob& job, unsigned, std::size_t) {
    job.start_worker();
    while (job.fill(0)) {
        job.compute(0);
        if (!job.drain(0)) return {0, false};
    }
    return {0, true};
}

unsigned processor_count() { return 1; }

bool threads_available() { return false; }

std::size_t worker_bytes() { return 0; }

// A WebAssembly module's memory grows up to what the engine gives it; it
// has no limit to ask for.
std::size_t memory_limit() { return SIZE_MAX; }

} // namespace platform
