// e2e_arrange.h - faults arranged around a run of the program (POSIX): each
// gives what goes into e2e::Options, for the run's directory or for the
// child just before it becomes the program.  They act on the process that
// is started, so under an emulator they would hit the emulator instead.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <functional>
#include <string>

namespace e2e {

// A directory where the report file should go: creating it is refused.
inline void report_name_taken_by_a_directory(const std::string& dir) { mkdir((dir + "/tarvel.out").c_str(), 0777); }

// The child removes its own (empty) working directory: nothing can be
// created in it any more.
inline void working_directory_removed() {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr || rmdir(here) != 0) _exit(125);
}

// Only three descriptors may be open, and standard descriptor `closed`
// starts closed (so that a dynamic loader still finds one to load
// libraries with): the program's own use of the free one leaves none for
// the report.
inline std::function<void()> descriptor_limit_with_closed(int closed) {
    return [closed] {
        close(closed);
        rlimit lim{3, 3};
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) _exit(125);
    };
}

// Files may grow to `bytes` only; writing beyond is an error, not a signal.
inline std::function<void()> file_size_limit(rlim_t bytes) {
    return [bytes] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(125);
    };
}

} // namespace e2e
