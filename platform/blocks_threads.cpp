// blocks_threads.cpp - run_blocks on POSIX threads (Linux, and Windows
// through MinGW-w64's posix threads).
//
// Threads are started with pthread_create, whose failure is an error
// number, not an exception: the program is built without exceptions, and a
// thread that cannot be had (a process limit, the address space full of
// stacks) is one worker fewer, never an abort.  The stacks are small: a
// worker runs the model, whose frames are shallow, so a large default
// stack would only use up address space (a 160 MB limit holds fifteen
// workers easily at this size).
#include "platform/blocks.h"

#include <malloc.h>
#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kWorkerStack = 512 * 1024;

// glibc gives each thread a heap of its own, reserving 64 MB of address
// space for each: under a limit on the address space (ulimit -v) most of
// them cannot be had, and every allocation then falls back to a mapping
// of its own (a 2,000,000-row table took 21 s instead of 1.5 under 40 MB).
// The workers allocate little (a row's text goes into its block's
// string), so one shared heap costs nothing and keeps memory flat.
void share_one_heap() {
#if defined(M_ARENA_MAX)
    mallopt(M_ARENA_MAX, 1);
#endif
}

enum class State : unsigned char { Free, Waiting, Working, Done };

struct Ring {
    BlockJob* job;
    std::mutex lock;
    std::condition_variable work_ready, block_done;
    std::vector<State> state;
    std::vector<std::size_t> queue; // slots waiting to be computed, in order
    std::size_t next_queued = 0;
    bool closing = false;
};

void* worker(void* arg) {
    Ring& r = *static_cast<Ring*>(arg);
    r.job->start_worker();
    std::unique_lock<std::mutex> hold(r.lock);
    for (;;) {
        r.work_ready.wait(hold, [&] { return r.closing || r.next_queued < r.queue.size(); });
        if (r.next_queued == r.queue.size()) return nullptr; // closing, nothing left
        const std::size_t slot = r.queue[r.next_queued++];
        r.state[slot] = State::Working;
        hold.unlock();
        r.job->compute(slot);
        hold.lock();
        r.state[slot] = State::Done;
        r.block_done.notify_all();
    }
}

unsigned start_workers(Ring& r, unsigned wanted, std::vector<pthread_t>& started) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return 0;
    pthread_attr_setstacksize(&attr, kWorkerStack);
    for (unsigned i = 0; i < wanted; ++i) {
        pthread_t t;
        if (pthread_create(&t, &attr, worker, &r) != 0) break;
        started.push_back(t);
    }
    pthread_attr_destroy(&attr);
    return static_cast<unsigned>(started.size());
}

void stop_workers(Ring& r, std::vector<pthread_t>& started) {
    {
        std::lock_guard<std::mutex> hold(r.lock);
        r.closing = true;
    }
    r.work_ready.notify_all();
    for (pthread_t t : started) pthread_join(t, nullptr);
}

// With workers: the calling thread fills free slots, queues them, and
// drains the oldest block as soon as it is done.
bool run_ring(Ring& r, std::size_t slots) {
    std::size_t filled = 0, drained = 0;
    bool ended = false;
    for (;;) {
        while (!ended && filled - drained < slots && (filled == drained || r.job->room())) {
            const std::size_t slot = filled % slots;
            if (!r.job->fill(slot)) {
                ended = true;
                break;
            }
            std::lock_guard<std::mutex> hold(r.lock);
            r.state[slot] = State::Waiting;
            r.queue.push_back(slot);
            ++filled;
            r.work_ready.notify_one();
        }
        if (drained == filled) return true;
        const std::size_t slot = drained % slots;
        {
            std::unique_lock<std::mutex> hold(r.lock);
            r.block_done.wait(hold, [&] { return r.state[slot] == State::Done; });
            r.state[slot] = State::Free;
        }
        if (!r.job->drain(slot)) return false;
        ++drained;
    }
}

BlockRun run_alone(BlockJob& job) {
    job.start_worker();
    while (job.fill(0)) {
        job.compute(0);
        if (!job.drain(0)) return {0, false};
    }
    return {0, true};
}

} // namespace

BlockRun run_blocks(BlockJob& job, unsigned threads, std::size_t slots) {
    if (threads == 0 || slots == 0) return run_alone(job);
    share_one_heap();
    Ring r;
    r.job = &job;
    r.state.assign(slots, State::Free);
    r.queue.reserve(1024);
    std::vector<pthread_t> started;
    const unsigned workers = start_workers(r, threads, started);
    if (workers == 0) return run_alone(job);
    const bool all = run_ring(r, slots);
    if (!all) {
        // Let the blocks in flight finish before the job goes away.
        std::unique_lock<std::mutex> hold(r.lock);
        r.block_done.wait(hold, [&] {
            for (State s : r.state)
                if (s == State::Waiting || s == State::Working) return false;
            return true;
        });
    }
    stop_workers(r, started);
    return {workers, all};
}

unsigned processor_count() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

bool threads_available() { return true; }

std::size_t worker_bytes() { return kWorkerStack; }

} // namespace platform
