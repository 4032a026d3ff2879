// posix_process.cpp - preparing the process on Linux (see process.h).
#include "platform/process.h"
#include "platform/platform.h"

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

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
