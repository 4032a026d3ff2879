// unchosen_win32.cpp - a number nobody chose, on Windows: the performance
// counter (ticks of 100 ns or finer) and the wall clock, mixed with the
// process id, so that two runs a moment apart differ.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t unchosen_number() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t wall = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<std::uint64_t>(counter.QuadPart) ^ (wall * 0x9e3779b97f4a7c15ull) ^
           (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40);
}

} // namespace platform
