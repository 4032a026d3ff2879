// wasi.cpp - preparing the process under WASI (see process.h): both steps
// have nothing to do.
//
// WASI has no signals: a write to a pipe whose reader has gone comes back
// as the error EPIPE, which write_all reports as 101 like any failed write;
// a command that ends for it ends with the status a shell would show.
//
// Nor has it dup2 or a /dev/null to plug a closed standard descriptor
// with.  None is needed: the runtime hands the module its descriptors
// (Node's node:wasi always gives 0, 1 and 2), the module starts no other
// program that could take a number for standard output, and it writes
// standard output only through the handle init took, which stays invalid
// for a descriptor closed at start, whatever number a file opened later
// gets.
#include "platform/process.h"
#include "platform/platform.h"

#include <unistd.h>

namespace platform::process {

void ignore_broken_pipe() {}

void end_by_broken_pipe() { _exit(platform::kClosedPipeStatus); }

void plug_closed_descriptor(int) {}

} // namespace platform::process
