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

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// True when this build carries the address sanitizer, whose run-time
// cannot start without a free descriptor (it spins instead).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerRunTime = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerRunTime = true;
#else
inline constexpr bool kSanitizerRunTime = false;
#endif
#else
inline constexpr bool kSanitizerRunTime = false;
#endif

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
    bool timed_out = false;  // killed after Options::timeout_seconds
    std::string dir;         // the working directory (removed by the caller's Scratch)
};

struct Options {
    bool close_stdin = false;          // start with descriptor 0 closed
    bool stdin_from_devnull = false;
    std::function<void(const std::string& dir)> prepare{}; // runs before the child starts
    std::function<void()> in_child{};  // runs in the child just before exec
    int timeout_seconds = 60;
    // Standard input opened read-only from this path instead of the pipe
    // (a relative path names something in the run directory, "." the
    // directory itself).
    std::string stdin_path{};
    // Standard output opened write-only from this path (for example
    // /dev/full) instead of the pipe; nothing is collected then.
    std::string stdout_path{};
    bool close_stdout = false;         // start with descriptor 1 closed
    bool close_stderr = false;         // start with descriptor 2 closed
    // Standard output is a pipe whose reading end is closed before the
    // program starts: every write meets a vanished reader.
    bool stdout_reader_gone = false;
    // The whole input is written into the pipe, in one write, before the
    // program starts (type-ahead); the pipe is widened to hold it, up to the
    // system's limit for a pipe (normally 1 MiB).  More fails the test.
    bool input_before_start = false;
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

// Whether the program runs under an emulator (a TARVEL_LAUNCHER is set).
inline bool emulated() {
    const char* launcher = std::getenv("TARVEL_LAUNCHER");
    return launcher != nullptr && *launcher != '\0';
}

// Whether the program is the Windows one (tarvel.exe, under Wine); the
// aarch64 program under qemu-user is a Linux program like the native one.
inline bool windows_program() {
    const std::string exe = program_argv().back();
    return exe.size() >= 4 && exe.compare(exe.size() - 4, 4, ".exe") == 0;
}

// Whether the program is a WebAssembly module (tarvel.wasm, run by a WASI
// runtime: Node's node:wasi through tools/wasi-run.mjs).
inline bool wasi_program() {
    const std::string exe = program_argv().back();
    return exe.size() >= 5 && exe.compare(exe.size() - 5, 5, ".wasm") == 0;
}

// What a case arranges in the child before the start acts on the process
// started there.  For a WebAssembly module that is Node, which stands
// between the arrangement and the module: it opens /dev/null on a standard
// descriptor closed at start before the module runs (so the module never
// sees it closed), and it needs more than three descriptors for itself.
// The reason such a case is skipped for the module.
inline constexpr const char* kNodeTakesClosedDescriptors =
    "Node opens /dev/null on a standard descriptor closed at start, before the WebAssembly module runs";
inline constexpr const char* kNodeNeedsDescriptors =
    "Node, which runs the WebAssembly module, needs more than three descriptors for itself";

// Notes a case of a table that is left out, with the reason, where a
// skipped test would be reported (GTEST_SKIP would end the whole table).
inline void skip_case(const std::string& what, const char* why) {
    std::printf("[  SKIPPED ] %s: %s\n", what.c_str(), why);
}

// In a child: becomes the program with the words of `args` (program_argv(),
// taken before the fork); ends the child with 127 if that fails.
[[noreturn]] inline void exec_program(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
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

// What one read_some found.
enum class Got { data, nothing_yet, end };

// Appends to `got` what `fd` offers within `ms` milliseconds: data,
// nothing yet, or the end (no writer left, or an error such as the EIO of a
// terminal whose program has gone).
inline Got read_some(int fd, std::string& got, int ms) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, ms);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return Got::nothing_yet;
    if (ready < 0) return Got::end;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return Got::nothing_yet;
    if (n <= 0) return Got::end;
    got.append(buf, static_cast<std::size_t>(n));
    return Got::data;
}

inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads from `fd` into `got` until it ends with `tail` (true), the data
// end, or `seconds` pass.
inline bool read_until(int fd, std::string& got, const std::string& tail, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ends_with(got, tail)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (read_some(fd, got, 100) == Got::end) return false;
    }
    return true;
}

// Makes `fd` the child's descriptor `target` (or leaves `target` closed if
// fd < 0); false if that could not be arranged.
inline bool place_descriptor(int fd, int target) {
    if (fd < 0) return false;
    if (fd == target) return true;
    bool ok = dup2(fd, target) == target;
    close(fd);
    return ok;
}

// In the child: arranges descriptors 0, 1 and 2 as the options ask.
inline bool arrange_std_descriptors(const Options& opt, int in_read, int out_write) {
    bool ok = true;
    if (opt.close_stdout) close(1);
    else if (!opt.stdout_path.empty()) ok = place_descriptor(open(opt.stdout_path.c_str(), O_WRONLY), 1) && ok;
    else ok = dup2(out_write, 1) == 1 && ok;
    if (opt.close_stdin) close(0);
    else if (opt.stdin_from_devnull) ok = place_descriptor(open("/dev/null", O_RDONLY), 0) && ok;
    else if (!opt.stdin_path.empty()) ok = place_descriptor(open(opt.stdin_path.c_str(), O_RDONLY), 0) && ok;
    else ok = dup2(in_read, 0) == 0 && ok;
    if (opt.close_stderr) close(2);
    return ok;
}

// Waits for the child for at most `ms_left` more milliseconds, then kills
// it; fills status, signal and timed_out.
inline void await_child(pid_t pid, int ms_left, Run& r) {
    int st = 0;
    for (;;) {
        pid_t w = waitpid(pid, &st, WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) return;
        if (ms_left <= 0) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            break;
        }
        usleep(2000);
        ms_left -= 2;
    }
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
}

// Writes the whole type-ahead into the pipe before the program starts,
// widening the pipe if it would not hold it; a write that comes short is
// the test's own fault and fails it.
inline bool write_type_ahead(int fd, std::string_view input) {
    if (input.empty()) return true;
    fcntl(fd, F_SETFL, O_NONBLOCK); // nobody reads yet: a full pipe must not block the write
    const int capacity = fcntl(fd, F_GETPIPE_SZ);
    if (capacity >= 0 && static_cast<std::size_t>(capacity) < input.size())
        fcntl(fd, F_SETPIPE_SZ, static_cast<int>(input.size()));
    const ssize_t w = write(fd, input.data(), input.size());
    if (w == static_cast<ssize_t>(input.size())) return true;
    ADD_FAILURE() << "type-ahead of " << input.size() << " bytes: only " << w
                  << " went into the pipe before the start; the program was not run";
    return false;
}

// One run of the program with `input` on standard input (closed after the
// last byte) in a fresh directory.
inline Run run_once(std::string_view input, const Options& opt, bool keep_dir) {
    Run r;
    r.dir = make_temp_dir();
    if (opt.prepare) opt.prepare(r.dir);
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0) return r;
    if (pipe(out_pipe) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return r;
    }
    const bool input_unused = opt.close_stdin || opt.stdin_from_devnull || !opt.stdin_path.empty();
    if (opt.input_before_start && !input_unused && !write_type_ahead(in_pipe[1], input)) {
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
        if (!keep_dir) remove_tree(r.dir);
        return r;
    }
    void (*old_pipe)(int) = signal(SIGPIPE, SIG_IGN);
    if (opt.stdout_reader_gone) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    std::vector<std::string> args = program_argv();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(r.dir.c_str()) != 0) _exit(127);
        if (!arrange_std_descriptors(opt, in_pipe[0], out_pipe[1])) _exit(127);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]})
            if (fd > 2) close(fd);
        signal(SIGPIPE, SIG_DFL);
        if (opt.in_child) opt.in_child();
        exec_program(args);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    // Feed input and drain output together, so neither side can block the
    // other whatever the sizes.
    std::size_t written = 0;
    int to_child = in_pipe[1];
    if (input.empty() || input_unused || opt.input_before_start) {
        close(to_child);
        to_child = -1;
    } else {
        fcntl(to_child, F_SETFL, O_NONBLOCK);
    }
    int from_child = out_pipe[0];
    char buf[4096];
    int waited_ms = 0;
    const int limit_ms = opt.timeout_seconds * 1000;
    while (from_child >= 0 || to_child >= 0) {
        pollfd fds[2];
        nfds_t nfds = 0;
        pollfd* out_fd = nullptr;
        pollfd* in_fd = nullptr;
        if (from_child >= 0) {
            out_fd = &fds[nfds++];
            *out_fd = {from_child, POLLIN, 0};
        }
        if (to_child >= 0) {
            in_fd = &fds[nfds++];
            *in_fd = {to_child, POLLOUT, 0};
        }
        int n = poll(fds, nfds, 100);
        if (n == 0) {
            waited_ms += 100;
            if (waited_ms > limit_ms) break;
            continue;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (in_fd && (in_fd->revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(to_child, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) {
                close(to_child);
                to_child = -1;
            }
        }
        if (out_fd && (out_fd->revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t got = read(from_child, buf, sizeof buf);
            if (got > 0) {
                r.out.append(buf, static_cast<std::size_t>(got));
            } else {
                close(from_child);
                from_child = -1;
            }
        }
    }
    if (to_child >= 0) close(to_child);
    if (from_child >= 0) close(from_child);
    await_child(pid, limit_ms - waited_ms, r);
    signal(SIGPIPE, old_pipe);
    r.report = read_file(r.dir + "/tarvel.out", &r.report_exists);
    if (!keep_dir) remove_tree(r.dir);
    return r;
}

// True if `r` cannot have come from the program itself: it creates its
// report before anything else, and its status 1 (no balance) always comes
// with a message; an emulator that failed to start it leaves exactly this.
inline bool never_started(const Run& r) {
    return r.status == 1 && r.out.empty() && !r.report_exists;
}

// Runs the program with `input` on standard input (closed after the last
// byte) in a fresh directory; returns what it left.  The directory is
// removed afterwards unless keep_dir is set.  Under a launcher (Wine), a
// start that the emulator itself failed is tried again, twice at most.
inline Run run(std::string_view input, const Options& opt = {}, bool keep_dir = false) {
    const int tries = emulated() ? 3 : 1;
    Run r;
    for (int i = 0; i < tries; ++i) {
        r = run_once(input, opt, keep_dir);
        if (!never_started(r)) break;
    }
    return r;
}

// Four input lines and an Enter for the wait.
inline std::string inputs(std::string_view gs, std::string_view skr, std::string_view flag, std::string_view po) {
    return std::string(gs) + "\n" + std::string(skr) + "\n" + std::string(flag) + "\n" + std::string(po) + "\n\n";
}

} // namespace e2e
