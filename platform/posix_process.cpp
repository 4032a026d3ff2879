// posix_process.cpp - preparing the process on Linux (see process.h).
#include "platform/process.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform::process {

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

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
