// process.h - the two steps of preparing the process (platform::init) that
// differ between Linux and WASI; everything else posix.cpp does is the same
// on both.  Internal to platform/.
//
//   Linux (posix_process.cpp)  SIGPIPE ignored; a standard descriptor closed
//                              at start gets /dev/null put on its number.
//   WASI  (wasi.cpp)           neither exists or is needed: WASI has no
//                              signals (a write to a vanished reader fails
//                              with EPIPE, which is 101 as on Linux) and no
//                              dup2 or /dev; see there.
#pragma once

namespace platform::process {

// A write to a pipe whose reader has gone must fail, not end the process.
void ignore_broken_pipe();

// Ends the process as a write to a closed pipe ends a program that does
// not ignore it: by SIGPIPE (WASI: status kClosedPipeStatus).
[[noreturn]] void end_by_broken_pipe();

// Standard descriptor `fd` (0, 1 or 2) was closed at start: where the
// system would hand its number to the next file opened, something harmless
// is put there first, so that the report file can never be written through
// a number another program takes for standard output.
void plug_closed_descriptor(int fd);

} // namespace platform::process
