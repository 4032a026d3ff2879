// child_capture.h - runs a piece of code in a child process whose standard
// output is a pipe, and collects what it wrote and how it ended (POSIX).
// For code that ends the process itself, such as a run-time stop.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace child {

// Every byte readable from `fd` until its writers are gone.
inline std::string read_all(int fd) {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    return got;
}

struct Captured {
    int status;      // exit status; -1 if killed by a signal or never started
    std::string out; // standard output bytes
};

// Runs `body` in a child with standard output on a pipe; a body that
// returns ends the child with status 0.
inline Captured capture(const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "(no pipe)"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (dup2(fds[1], 1) != 1) _exit(127);
        close(fds[1]);
        body();
        _exit(0);
    }
    close(fds[1]);
    Captured c{-1, pid > 0 ? read_all(fds[0]) : std::string("(no child)")};
    close(fds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) c.status = WEXITSTATUS(status);
    return c;
}

} // namespace child
