// unchosen_posix.cpp - a number nobody chose, on Linux and WASI: the
// system's entropy, else the clock in nanoseconds (WASI has no process id
// to mix in).
#include <time.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t unchosen_number() {
    std::uint64_t n = 0;
    if (::getentropy(&n, sizeof n) == 0) return n;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

} // namespace platform
