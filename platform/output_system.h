// output_system.h - the steps of an output (output.h) that differ between
// Linux and WASI; output_posix.cpp does everything else alike on both.
// Internal to platform/.
//
//   Linux (output_linux.cpp)  mkostemp; the target's bits and owner put on
//                             the temporary; faccessat for a read-only
//                             target; the temporaries removed at SIGINT,
//                             SIGTERM and SIGHUP.
//   WASI  (output_wasi.cpp)   a random name made with O_EXCL (wasi-libc has
//                             no mkstemp); no permissions, owners or
//                             signals; a trial open for a read-only target.
#pragma once

#include <string>
#include <sys/stat.h>

namespace platform::output_system {

// Makes a new, empty file open for reading and writing whose name is
// `name` with its last six characters ("XXXXXX") made unique, and puts the
// name among those a terminating signal removes (`slot`, -1 where that is
// not done).  The descriptor, or -1 with errno set.
//   name "dir/.x.csv.tarvel-XXXXXX" -> "dir/.x.csv.tarvel-q8Zr2k", a new file of that name
int make_guarded_temporary(std::string& name, int& slot);

// Takes `slot` off the names a signal removes (-1: nothing to do).
void release_guard(int slot);

// Gives the temporary `fd` the permission bits and owner of the target it
// will replace (`existing`), or those of a file made new (nullptr); where
// the system refuses, the temporary keeps its own.
void take_target_mode(int fd, const struct stat* existing);

// 0 when we may write the existing regular file `name` (`st` its status),
// else the errno that says why not (EACCES for a read-only file, EROFS).
int write_refusal(const char* name, const struct stat& st);

} // namespace platform::output_system
