// posix_process.cpp - preparing the process on Linux (see process.h), and
// the memory its limits allow (blocks.h).
#include "platform/process.h"
#include "platform/platform.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/blocks.h"

namespace platform::process {

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

void end_by_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
    _exit(platform::kClosedPipeStatus); // only if the signal could not end it
}

void plug_closed_descriptor(int fd) {
    // open takes the lowest free number, often `fd` itself; otherwise the
    // plug is moved there.
    int plug = open("/dev/null", O_RDWR);
    if (plug >= 0 && plug != fd) {
        dup2(plug, fd);
        ::close(plug);
    }
}

} // namespace platform::process

namespace platform {

std::size_t memory_limit() {
    std::size_t most = SIZE_MAX;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit l{};
        if (getrlimit(resource, &l) == 0 && l.rlim_cur != RLIM_INFINITY)
            most = std::min<std::size_t>(most, static_cast<std::size_t>(l.rlim_cur));
    }
    return most;
}

} // namespace platform
