// e2e_support.h - runs the built program as a child process in a fresh
// temporary directory, feeds its standard input, and collects standard
// output, the report file and the exit status.
//
// The program run is TARVEL_EXE from the environment if set (else the one
// built with these tests), prefixed by the words of TARVEL_LAUNCHER if set
// (for example "wine"), so the same cases can hold another build to the
// same bytes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// Code page 866 from UTF-8, for expected texts written readably in tests:
// A..Я -> 80..9F, а..п -> A0..AF, р..я -> E0..EF, Ё -> F0, ё -> F1.
inline std::string cp866(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        unsigned b;
        if (cp >= 0x410 && cp <= 0x42F) b = 0x80 + (cp - 0x410);
        else if (cp >= 0x430 && cp <= 0x43F) b = 0xA0 + (cp - 0x430);
        else if (cp >= 0x440 && cp <= 0x44F) b = 0xE0 + (cp - 0x440);
        else if (cp == 0x401) b = 0xF0;
        else if (cp == 0x451) b = 0xF1;
        else b = '?';
        out += static_cast<char>(b);
    }
    return out;
}

// Lines in UTF-8, each given a CR LF, converted to code page 866.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += cp866(l) + "\r\n";
    return out;
}

struct Run {
    std::string out;         // standard output bytes
    std::string report;      // tarvel.out bytes ("" if missing)
    bool report_exists = false;
    int status = -1;         // exit status, or -1 if killed
    int signal = 0;          // terminating signal, 0 if it exited
    std::string dir;         // the working directory (removed by the caller's Scratch)
};

struct Options {
    bool close_stdin = false;          // start with descriptor 0 closed
    bool stdin_from_devnull = false;
    std::function<void(const std::string& dir)> prepare; // runs before the child starts
    std::function<void()> in_child;    // runs in the child just before exec
    int timeout_seconds = 60;
};

inline std::vector<std::string> program_argv() {
    std::vector<std::string> argv;
    if (const char* launcher = std::getenv("TARVEL_LAUNCHER")) {
        std::istringstream words(launcher);
        for (std::string w; words >> w;) argv.push_back(w);
    }
    const char* exe = std::getenv("TARVEL_EXE");
    argv.push_back(exe && *exe ? exe : TARVEL_EXE);
    return argv;
}

inline std::string read_file(const std::string& path, bool* exists = nullptr) {
    std::ifstream f(path, std::ios::binary);
    if (exists) *exists = static_cast<bool>(f);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string make_temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tarvel-e2e-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    chmod(buf.data(), 0777); // an unprivileged child must be able to work here
    return buf.data();
}

inline void remove_tree(const std::string& dir) {
    if (dir.empty()) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) { /* a leftover temp dir is harmless */ }
}

// Runs the program with `input` on standard input (closed after the last
// byte) in a fresh directory; returns what it left.  The directory is
// removed afterwards unless keep_dir is set.
inline Run run(std::string_view input, const Options& opt = {}, bool keep_dir = false) {
    Run r;
    r.dir = make_temp_dir();
    if (opt.prepare) opt.prepare(r.dir);
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return r;
    std::vector<std::string> args = program_argv();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(r.dir.c_str()) != 0) _exit(127);
        dup2(out_pipe[1], 1);
        if (opt.close_stdin) {
            close(0);
        } else if (opt.stdin_from_devnull) {
            int fd = open("/dev/null", O_RDONLY);
            dup2(fd, 0);
            close(fd);
        } else {
            dup2(in_pipe[0], 0);
        }
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(out_pipe[1]);
        signal(SIGPIPE, SIG_DFL);
        if (opt.in_child) opt.in_child();
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    // Feed input and drain output together, so neither side can block the
    // other whatever the sizes.
    std::size_t written = 0;
    int to_child = in_pipe[1];
    if (input.empty() || opt.close_stdin || opt.stdin_from_devnull) {
        close(to_child);
        to_child = -1;
    } else {
        fcntl(to_child, F_SETFL, O_NONBLOCK);
    }
    void (*old_pipe)(int) = signal(SIGPIPE, SIG_IGN);
    char buf[4096];
    int waited_ms = 0;
    for (;;) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
        int n = poll(fds, to_child >= 0 ? 2 : 1, 100);
        if (n == 0) {
            waited_ms += 100;
            if (waited_ms > opt.timeout_seconds * 1000) {
                kill(pid, SIGKILL);
                break;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (to_child >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(to_child, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) {
                close(to_child);
                to_child = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t got = read(out_pipe[0], buf, sizeof buf);
            if (got <= 0) break;
            r.out.append(buf, static_cast<std::size_t>(got));
        }
    }
    if (to_child >= 0) close(to_child);
    close(out_pipe[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    signal(SIGPIPE, old_pipe);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    r.report = read_file(r.dir + "/tarvel.out", &r.report_exists);
    if (!keep_dir) remove_tree(r.dir);
    return r;
}

// Four input lines and an Enter for the wait.
inline std::string inputs(std::string_view gs, std::string_view skr, std::string_view flag, std::string_view po) {
    return std::string(gs) + "\n" + std::string(skr) + "\n" + std::string(flag) + "\n" + std::string(po) + "\n\n";
}

} // namespace e2e
