// cp866run - runs a program whose standard output is code page 866 and
// shows it on a UTF-8 terminal.
//
//   cp866run PROGRAM [ARGS...]
//
// The child keeps the terminal as its standard input; its standard output
// goes through a pipe, and every chunk is converted with iconv(3) and passed
// on the moment it arrives, so a prompt without a line end is visible before
// the child waits for input.  Code page 866 is one byte a character, so a
// chunk never splits a character.  Exit status: the child's own, or 128 plus
// the signal that ended it.
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Writes all of `n` bytes to standard output; false if that fails.
bool write_all(const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(1, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Converts one chunk and forwards it; a byte iconv rejects is shown as '?'.
bool forward(iconv_t cd, char* in, std::size_t n) {
    char out[4 * 4096];
    while (n > 0) {
        char* dst = out;
        std::size_t room = sizeof out;
        std::size_t r = iconv(cd, &in, &n, &dst, &room);
        if (!write_all(out, static_cast<std::size_t>(dst - out))) return false;
        if (r == static_cast<std::size_t>(-1) && errno == EILSEQ) {
            if (!write_all("?", 1)) return false;
            ++in;
            --n;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cp866run PROGRAM [ARGS...]\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-8", "CP866");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: run the program as it is rather than not at all.
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        return 127;
    }
    int fds[2];
    if (pipe(fds) != 0) return 127;
    pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    close(fds[1]);
    // Ctrl+C reaches the child through the terminal; this side only reports.
    std::signal(SIGINT, SIG_IGN);
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (!forward(cd, buf, static_cast<std::size_t>(n))) break;
    }
    close(fds[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return WEXITSTATUS(st);
}
