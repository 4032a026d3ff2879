// child.h - the one way the POSIX tests start a child process: a program,
// or a piece of code in a forked copy of the test, with its arguments,
// environment changes, working directory, standard input, standard output
// and error, resource limits and a pseudo-terminal as the Launch asks; and a
// timeout, after which its whole process group is killed and what it wrote
// so far is kept for the failure message.
//
//     child::Launch s;
//     s.argv = {"sh", "-c", "echo hello; exit 3"};
//     child::Result r = child::run(s);    // r.status == 3, r.out == "hello\n"
//
//     s.argv = {"sh", "-c", "echo started; sleep 30"};
//     s.timeout_seconds = 0.2;
//     r = child::run(s);                  // after 0.2 s: r.timed_out, r.signal == SIGKILL,
//     EXPECT_FALSE(r.timed_out) << r.describe();  // "... killed after 0.2 s ... so far: "started\n""
//
//     s = {};                             // code instead of a program: its return is the status
//     s.code = [] { std::printf("in the child\n"); std::fflush(stdout); return 5; };
//     r = child::run(s);                  // r.status == 5, r.out == "in the child\n"
//
// A child that is talked to while it runs is a child::Process:
//
//     s = {};
//     s.argv = {TARVEL_EXE};
//     s.in = child::Input::open_pipe();
//     child::Process p(s);
//     p.read_until("Gs=");                // its prompt is out
//     p.write("1000\n");
//     ...
//     r = p.wait();                       // input closed, output to its end, the status
//
// The child is the leader of a process group of its own (of a session of
// its own on a pseudo-terminal), so that a timeout also ends what it
// started: a launcher's program, a shell's commands, a browser's helpers.
// Every descriptor above 2 of the test is closed for a program (marked
// close-on-exec), so no stray pipe end outlives the test's own; code
// children keep them, as fork does.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace child {

// Where the child's standard input comes from.
struct Input {
    enum class Kind { null, closed, text, typed_ahead, file, descriptor, open_pipe, terminal, inherit };
    Kind kind = Kind::null;
    std::string bytes; // text, typed_ahead: the bytes; file: the path
    int fd = -1;       // descriptor: the test's own, left open for it to close

    static Input null() { return {}; }                   // /dev/null
    static Input closed() { return with(Kind::closed); } // descriptor 0 closed at start
    // A pipe fed with `bytes` while the child runs, closed after the last.
    static Input text(std::string bytes) { return with(Kind::text, std::move(bytes)); }
    // A pipe holding all of `bytes` before the child starts, closed (type-
    // ahead); the pipe is widened to hold them, up to the system's limit.
    static Input typed_ahead(std::string bytes) { return with(Kind::typed_ahead, std::move(bytes)); }
    // A file opened for reading; a relative path names one in Launch::dir.
    static Input file(std::string path) { return with(Kind::file, std::move(path)); }
    static Input descriptor(int fd) {
        Input i = with(Kind::descriptor);
        i.fd = fd;
        return i;
    }
    // A pipe the test writes into with Process::write.
    static Input open_pipe() { return with(Kind::open_pipe); }
    static Input terminal() { return with(Kind::terminal); } // the pseudo-terminal of Launch::terminal
    static Input inherit() { return with(Kind::inherit); }   // the test's own descriptor 0

private:
    static Input with(Kind k, std::string b = {}) {
        Input i;
        i.kind = k;
        i.bytes = std::move(b);
        return i;
    }
};

// Where the child's standard output or error goes.
struct Output {
    enum class Kind { capture, null, closed, file, descriptor, reader_gone, terminal, inherit };
    Kind kind = Kind::capture;
    std::string path; // file
    int fd = -1;      // descriptor: the test's own, left open for it to close
    // capture: the bytes go here as they come instead of into the Result.
    std::function<void(std::string_view)> sink{};

    static Output capture() { return {}; } // into Result::out or err
    static Output to(std::function<void(std::string_view)> sink) {
        Output o;
        o.sink = std::move(sink);
        return o;
    }
    static Output null() { return with(Kind::null); }
    static Output closed() { return with(Kind::closed); }
    // A file created or truncated (a device such as /dev/full as it is); a
    // relative path names one in Launch::dir.
    static Output file(std::string path) {
        Output o = with(Kind::file);
        o.path = std::move(path);
        return o;
    }
    static Output descriptor(int fd) {
        Output o = with(Kind::descriptor);
        o.fd = fd;
        return o;
    }
    // A pipe whose reading end is closed before the child starts: every
    // write meets a vanished reader.
    static Output reader_gone() { return with(Kind::reader_gone); }
    static Output terminal() { return with(Kind::terminal); } // read into Result::out
    static Output inherit() { return with(Kind::inherit); }

private:
    static Output with(Kind k) {
        Output o;
        o.kind = k;
        return o;
    }
};

// NAME=VALUE for the child, or NAME taken out of its environment.
struct Env {
    std::string name;
    std::optional<std::string> value; // none: unset
};

struct Limit {
    int resource; // RLIMIT_AS, RLIMIT_NOFILE, RLIMIT_FSIZE ...
    rlim_t value; // soft and hard alike
};

// A pseudo-terminal: its size, and the child's terminal modes.
struct Terminal {
    unsigned short rows = 24, columns = 80;
    bool echo = true;      // the terminal echoes what is typed
    bool translate = true; // output processing (LF shown as CR LF)
};

struct Launch {
    std::vector<std::string> argv; // argv[0] looked up in the PATH unless it holds a '/'
    std::function<int()> code{};   // instead of argv: runs in the forked child, returns its status
    std::vector<Env> env{};        // applied in order, in the child, to the test's environment
    std::string dir{};             // working directory (empty: the test's)
    Input in = Input::null();
    Output out = Output::capture();
    Output err = Output::capture();
    std::vector<Limit> limits{};
    std::optional<Terminal> terminal{}; // a new pseudo-terminal, the child's controlling one
    std::function<void()> in_child{};   // the last thing in the child before its program or code
    double timeout_seconds = 30;        // from the start until it is killed
};

struct Result {
    bool started = false;   // its program was executed, or its code began
    int status = -1;        // exit status; -1 if a signal ended it or it never ran
    int signal = 0;         // the signal that ended it, 0 if it exited
    bool timed_out = false; // killed, with its process group, when its time was up
    std::string out, err;   // what it wrote where captured (a terminal's: out)
    long max_rss_kb = 0;    // its peak resident memory
    std::string error;      // what kept it from starting ("" if nothing)
    std::string command;    // its words, for messages
    double seconds = 0;     // from the start to its end

    // One paragraph for a failure message: how it ended and the last
    // kilobytes of what it wrote.
    //   sh -c 'echo started; sleep 9': killed with its process group after 0.2 s, its time being up
    //     standard output so far (8 bytes):
    //       | started
    //     standard error so far (0 bytes): (nothing)
    std::string describe() const;
};

namespace detail {

using Clock = std::chrono::steady_clock;

// The last `keep` bytes of `s` as indented lines, the bytes that do not
// show escaped: "a\r\nb" -> "    | a\\r\n    | b\n".
inline std::string shown_tail(const std::string& s, std::size_t keep = 2000) {
    if (s.empty()) return " (nothing)\n";
    std::string q = s.size() > keep ? " (the last " + std::to_string(keep) + " bytes)\n    | ..." : "\n    | ";
    const std::string shown = s.size() > keep ? s.substr(s.size() - keep) : s;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (c == '\n') q += i + 1 < shown.size() ? "\n    | " : "\n";
        else if (c == '\\') q += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, c == '\r' ? "\\r" : "\\x%02X", c);
            q += buf;
        } else q += static_cast<char>(c);
    }
    if (q.back() != '\n') q += "\n    (no line end)\n";
    return q;
}

inline std::string words_of(const std::vector<std::string>& argv) {
    std::string s;
    for (const std::string& w : argv) {
        const bool plain = !w.empty() && w.find_first_of(" '\"\\$`\t\n") == std::string::npos;
        s += (s.empty() ? "" : " ") + (plain ? w : "'" + w + "'");
    }
    return s.empty() ? "(code in a child)" : s;
}

// A path as the child in `dir` names it.
inline std::string in_dir(const std::string& dir, const std::string& path) {
    return path.empty() || path[0] == '/' || dir.empty() ? path : dir + "/" + path;
}

// The environment the program gets: the test's with `changes` applied.
inline std::vector<std::string> environment_with(const std::vector<Env>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const Env& c : changes) {
        env.erase(
            std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(c.name + "=", 0) == 0; }),
            env.end());
        if (c.value) env.push_back(c.name + "=" + *c.value);
    }
    return env;
}

// argv[0] as execvp finds it in the PATH of `env` (as given if it holds a
// '/' or is found nowhere, so that the exec reports why).
inline std::string program_path(const std::string& name, const std::vector<std::string>& env) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& e : env)
        if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
    std::istringstream dirs(path);
    for (std::string d; std::getline(dirs, d, ':');) {
        const std::string candidate = (d.empty() ? "." : d) + "/" + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return name;
}

// Writing to a pipe whose reader has gone fails with EPIPE instead of
// ending the test by SIGPIPE, for as long as one of these lives.
class NoSigpipe {
public:
    NoSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &old_);
    }
    ~NoSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }
    NoSigpipe(const NoSigpipe&) = delete;
    NoSigpipe& operator=(const NoSigpipe&) = delete;

private:
    struct sigaction old_ {};
};

inline void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child: reports errno at `stage` through `report` (the exec
// pipe) and ends with 127, as a shell does for a program it cannot run.
[[noreturn]] inline void fail_in_child(int report, int stage) {
    const int e[2] = {stage, errno};
    if (report >= 0 && ::write(report, e, sizeof e) != static_cast<ssize_t>(sizeof e)) { /* nothing more to do */
    }
    _exit(127);
}

} // namespace detail

class Process {
public:
    explicit Process(const Launch& launch);
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            kill_group();
            waitpid(pid_, nullptr, 0);
        }
        for (int* fd : {&to_child_, &out_, &err_, &exec_report_}) detail::close_fd(*fd);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // False once it has ended (and was reaped here).
    bool running() {
        reap(WNOHANG);
        return pid_ > 0 && !reaped_;
    }
    // Writes `bytes` into an Input::open_pipe within `seconds`; false if the
    // child stopped reading (or has gone) first.
    bool write(std::string_view bytes, double seconds = 30) { return write_to(to_child_, bytes, seconds); }
    // Types `bytes` at the Launch's pseudo-terminal (into its master side).
    bool write_terminal(std::string_view bytes, double seconds = 30) {
        return terminal_ && write_to(out_, bytes, seconds);
    }
    void close_input() { detail::close_fd(to_child_); }
    // Closes the reading end of captured standard output: the child's
    // next write meets no reader.
    void close_output() { detail::close_fd(out_); }
    // Reads standard output (or the terminal) until what came so far ends
    // with `tail`; false if the output ends or `seconds` pass first.
    bool read_until(std::string_view tail, double seconds = 30);
    // Collects output for at most `ms` milliseconds: true if some came.
    bool read_for(int ms);
    const std::string& out() const { return result_.out; }
    void send(int sig) {
        if (pid_ > 0 && !reaped_) kill(pid_, sig);
    }
    // Closes an open input, reads the outputs to their end and waits for
    // the exit, until the Launch's time is up (or `seconds` from now); then
    // kills the process group and keeps what came so far.
    Result wait() { return wait_until(deadline_); }
    Result wait(double seconds) { return wait_until(detail::Clock::now() + as_duration(seconds)); }

private:
    static detail::Clock::duration as_duration(double seconds) {
        return std::chrono::duration_cast<detail::Clock::duration>(std::chrono::duration<double>(seconds));
    }
    bool start(const Launch& launch);
    bool write_to(int fd, std::string_view bytes, double seconds);
    // What the child executes, its path looked up before the fork.
    struct Exec {
        std::string path;
        std::vector<char*> argv;
    };
    static Exec prepared(const Launch& launch);
    [[noreturn]] void become_child(const Launch& launch, const int sources[3], const int report[2], Exec& exec);
    bool placed_inputs(const Launch& launch, int sources[3]);
    bool placed_output(const Output& o, const std::string& dir, int target, int sources[3], int& reader);
    bool pump(int ms); // one round of feeding and reading; true if output came
    void read_into(int& fd, std::string& into, const std::function<void(std::string_view)>& sink, bool& got);
    void read_exec_report();
    void reap(int flags);
    void kill_group() {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
    }
    Result wait_until(detail::Clock::time_point deadline);
    bool open() const { return out_ >= 0 || err_ >= 0 || exec_report_ >= 0 || (to_child_ >= 0 && pending_input()); }
    bool pending_input() const { return feeding_ && fed_ < input_.size(); }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int to_child_ = -1, out_ = -1, err_ = -1, exec_report_ = -1;
    bool feeding_ = false;  // to_child_ carries Input::text, closed after the last byte
    bool terminal_ = false; // out_ is a pseudo-terminal's master side
    std::string input_;
    std::size_t fed_ = 0;
    std::function<void(std::string_view)> out_sink_, err_sink_;
    detail::Clock::time_point start_, deadline_;
    Result result_;
    std::vector<int> close_after_start_; // the child's ends, closed here once it has them
};

// Starts the child and waits for it (Process::wait).
inline Result run(const Launch& launch) { return Process(launch).wait(); }

// `code` in a forked child with standard output captured, standard input
// and error the test's: for code that ends the process itself (a stop, an
// exit, a signal).  Its return is the exit status.
//     child::run_code([] { std::printf("x"); return 3; })   // status 3, out "x"
inline Result run_code(std::function<int()> code, double timeout_seconds = 30) {
    Launch s;
    s.code = std::move(code);
    s.in = Input::inherit();
    s.err = Output::inherit();
    s.timeout_seconds = timeout_seconds;
    return run(s);
}

// ---------------------------------------------------------------------------
// Implementation
// ---------------------------------------------------------------------------

inline std::string Result::describe() const {
    std::ostringstream s;
    s << command << ": ";
    if (!error.empty()) s << "did not start (" << error << "); ";
    if (timed_out) s << "killed with its process group after " << seconds << " s, its time being up";
    else if (signal != 0)
        s << "ended by signal " << signal << " (" << strsignal(signal) << ") after " << seconds << " s";
    else s << "exited with " << status << " after " << seconds << " s";
    s << "\n  standard output so far (" << out.size() << " bytes):" << detail::shown_tail(out)
      << "  standard error so far (" << err.size() << " bytes):" << detail::shown_tail(err);
    return s.str();
}

inline Process::Process(const Launch& launch) {
    result_.command = detail::words_of(launch.argv);
    start_ = detail::Clock::now();
    deadline_ = start_ + as_duration(launch.timeout_seconds);
    if (!start(launch)) {
        for (int fd : close_after_start_) close(fd);
        close_after_start_.clear();
        for (int* fd : {&to_child_, &out_, &err_, &exec_report_}) detail::close_fd(*fd);
    }
}

// The source of standard input, opened here (before the fork) so that
// the child only moves descriptors.
inline bool Process::placed_inputs(const Launch& launch, int sources[3]) {
    const Input& in = launch.in;
    int pipe_ends[2];
    switch (in.kind) {
    case Input::Kind::null: sources[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC); break;
    case Input::Kind::closed: sources[0] = -1; return true;
    case Input::Kind::inherit: sources[0] = -2; return true;
    case Input::Kind::descriptor: sources[0] = in.fd; return in.fd >= 0;
    case Input::Kind::file: {
        const std::string path = detail::in_dir(launch.dir, in.bytes);
        sources[0] = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (sources[0] < 0) result_.error = "cannot open " + path + " for standard input: " + std::strerror(errno);
        break;
    }
    case Input::Kind::terminal: return true; // set with the terminal
    case Input::Kind::text:
    case Input::Kind::typed_ahead:
    case Input::Kind::open_pipe:
        if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
        sources[0] = pipe_ends[0];
        to_child_ = pipe_ends[1];
        if (in.kind == Input::Kind::text) {
            feeding_ = true;
            input_ = in.bytes;
            fcntl(to_child_, F_SETFL, O_NONBLOCK);
            if (input_.empty()) detail::close_fd(to_child_);
        } else if (in.kind == Input::Kind::typed_ahead) {
            detail::NoSigpipe quiet;
            fcntl(to_child_, F_SETFL, O_NONBLOCK); // nobody reads yet: a full pipe must not block
            const int capacity = fcntl(to_child_, F_GETPIPE_SZ);
            if (capacity >= 0 && static_cast<std::size_t>(capacity) < in.bytes.size())
                fcntl(to_child_, F_SETPIPE_SZ, static_cast<int>(in.bytes.size()));
            const ssize_t w = in.bytes.empty() ? 0 : ::write(to_child_, in.bytes.data(), in.bytes.size());
            detail::close_fd(to_child_);
            if (w != static_cast<ssize_t>(in.bytes.size())) {
                result_.error = "type-ahead of " + std::to_string(in.bytes.size()) + " bytes: only " +
                                std::to_string(w) + " went into the pipe before the start";
                close(pipe_ends[0]);
                return false;
            }
        }
        break;
    }
    if (sources[0] >= 0) close_after_start_.push_back(sources[0]);
    return sources[0] >= 0;
}

// The target of standard output (1) or error (2), opened here; `reader`
// gets the reading end of a capturing pipe.
inline bool Process::placed_output(const Output& o, const std::string& dir, int target, int sources[3], int& reader) {
    int pipe_ends[2];
    switch (o.kind) {
    case Output::Kind::closed: sources[target] = -1; return true;
    case Output::Kind::inherit: sources[target] = -2; return true;
    case Output::Kind::terminal: return true;
    case Output::Kind::descriptor: sources[target] = o.fd; return o.fd >= 0;
    case Output::Kind::null: sources[target] = ::open("/dev/null", O_WRONLY | O_CLOEXEC); break;
    case Output::Kind::file: {
        const std::string path = detail::in_dir(dir, o.path);
        sources[target] = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (sources[target] < 0) result_.error = "cannot open " + path + ": " + std::strerror(errno);
        break;
    }
    case Output::Kind::capture:
    case Output::Kind::reader_gone:
        if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
        sources[target] = pipe_ends[1];
        if (o.kind == Output::Kind::reader_gone) close(pipe_ends[0]);
        else reader = pipe_ends[0];
        break;
    }
    if (sources[target] >= 0) close_after_start_.push_back(sources[target]);
    return sources[target] >= 0;
}

inline bool Process::start(const Launch& launch) {
    int sources[3] = {-2, -2, -2}; // -1 closed, -2 inherited
    int master = -1, slave = -1;
    if (launch.terminal) {
        winsize size{};
        size.ws_row = launch.terminal->rows;
        size.ws_col = launch.terminal->columns;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            result_.error = std::string("no pseudo-terminal: ") + std::strerror(errno);
            return false;
        }
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        close_after_start_.push_back(slave);
        if (launch.in.kind == Input::Kind::terminal) sources[0] = slave;
        if (launch.out.kind == Output::Kind::terminal) sources[1] = slave;
        if (launch.err.kind == Output::Kind::terminal) sources[2] = slave;
    }
    int err_reader = -1;
    if (!placed_inputs(launch, sources) || !placed_output(launch.out, launch.dir, 1, sources, out_) ||
        !placed_output(launch.err, launch.dir, 2, sources, err_reader)) {
        if (result_.error.empty())
            result_.error = std::string("cannot arrange its descriptors: ") + std::strerror(errno);
        detail::close_fd(master);
        return false;
    }
    err_ = err_reader;
    if (master >= 0) {
        detail::close_fd(out_); // the terminal is what it shows
        out_ = master;
        terminal_ = true;
    }
    out_sink_ = launch.out.sink;
    err_sink_ = launch.err.sink;
    int report[2] = {-1, -1};
    if (!launch.code && pipe2(report, O_CLOEXEC) != 0) return false;
    Exec exec = prepared(launch);
    std::fflush(nullptr); // a code child must not write the test's buffered output again
    pid_ = fork();
    if (pid_ == 0) become_child(launch, sources, report, exec);
    if (report[1] >= 0) close(report[1]);
    exec_report_ = report[0];
    for (int fd : close_after_start_) close(fd);
    close_after_start_.clear();
    if (pid_ < 0) {
        result_.error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (!launch.terminal) setpgid(pid_, pid_); // as the child does itself, whichever comes first
    result_.started = true;                    // until the exec reports otherwise
    if (out_ >= 0) fcntl(out_, F_SETFL, O_NONBLOCK);
    if (err_ >= 0) fcntl(err_, F_SETFL, O_NONBLOCK);
    return true;
}

inline Process::Exec Process::prepared(const Launch& launch) {
    Exec e;
    if (launch.code) return e;
    e.path = detail::program_path(launch.argv.empty() ? "" : launch.argv[0], detail::environment_with(launch.env));
    for (const std::string& a : launch.argv) e.argv.push_back(const_cast<char*>(a.c_str()));
    e.argv.push_back(nullptr);
    return e;
}

// In the forked child: its own process group (or session, on a terminal),
// the standard descriptors from `sources`, the directory, the limits, and
// then its program or its code.
[[noreturn]] inline void Process::become_child(const Launch& launch, const int sources[3], const int report[2],
                                               Exec& exec) {
    if (launch.terminal) setsid();
    else setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // The test's ends of the child's pipes (and terminal) are not the
    // child's: holding the writing end of its own input, it would never
    // see that input end.
    for (int fd : {to_child_, out_, err_, report[0]})
        if (fd >= 0) close(fd);
    const int fail = report[1];
    // Each source first moved above the standard three, so that placing
    // one never overwrites another still to be placed.
    int moved[3];
    for (int t = 0; t < 3; ++t) {
        moved[t] = sources[t];
        if (sources[t] >= 0 && (moved[t] = fcntl(sources[t], F_DUPFD_CLOEXEC, 3)) < 0) detail::fail_in_child(fail, 1);
    }
    for (int fd : close_after_start_) close(fd);
    if (launch.terminal) {
        const int slave = moved[launch.in.kind == Input::Kind::terminal     ? 0
                                : launch.out.kind == Output::Kind::terminal ? 1
                                                                            : 2];
        if (slave >= 0) ioctl(slave, TIOCSCTTY, 0);
    }
    for (int t = 0; t < 3; ++t) {
        if (moved[t] >= 0 && dup2(moved[t], t) != t) detail::fail_in_child(fail, 1);
        if (moved[t] == -1) close(t);
    }
    for (int t = 0; t < 3; ++t)
        if (moved[t] > 2) close(moved[t]);
    if (launch.terminal && (!launch.terminal->echo || !launch.terminal->translate)) {
        termios t;
        const int tty = launch.out.kind == Output::Kind::terminal ? 1 : 0;
        if (tcgetattr(tty, &t) == 0) {
            if (!launch.terminal->echo) t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            if (!launch.terminal->translate) t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(tty, TCSANOW, &t);
        }
    }
    if (!launch.dir.empty() && chdir(launch.dir.c_str()) != 0) detail::fail_in_child(fail, 2);
    for (const Limit& l : launch.limits) {
        const rlimit lim{l.value, l.value};
        if (setrlimit(l.resource, &lim) != 0) detail::fail_in_child(fail, 3);
    }
    // The environment is changed here, in the child, so that in_child may
    // change it further (the program gets environ as it then stands).
    for (const Env& e : launch.env) {
        if (e.value) setenv(e.name.c_str(), e.value->c_str(), 1);
        else unsetenv(e.name.c_str());
    }
    if (launch.code) {
        if (launch.in_child) launch.in_child();
        _exit(launch.code());
    }
    if (close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (launch.in_child) launch.in_child();
    execve(exec.path.c_str(), exec.argv.data(), environ);
    detail::fail_in_child(fail, 4);
}

inline void Process::read_exec_report() {
    int e[2];
    const ssize_t n = ::read(exec_report_, e, sizeof e);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n == static_cast<ssize_t>(sizeof e)) {
        static const char* const stages[] = {"", "placing its descriptors", "entering its directory",
                                             "setting its limits", "executing"};
        result_.started = false;
        result_.error = std::string(stages[e[0] < 5 && e[0] > 0 ? e[0] : 0]) + ": " + std::strerror(e[1]);
    }
    detail::close_fd(exec_report_);
}

inline void Process::read_into(int& fd, std::string& into, const std::function<void(std::string_view)>& sink,
                               bool& got) {
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) { // the end: no writer left, or a terminal's EIO once its program has gone
        detail::close_fd(fd);
        return;
    }
    got = true;
    if (sink) sink(std::string_view(buf, static_cast<std::size_t>(n)));
    else into.append(buf, static_cast<std::size_t>(n));
}

inline bool Process::pump(int ms) {
    pollfd fds[4];
    nfds_t n = 0;
    int* which[4];
    auto watch = [&](int& fd, short events) {
        if (fd < 0) return;
        fds[n] = {fd, events, 0};
        which[n++] = &fd;
    };
    if (pending_input()) watch(to_child_, POLLOUT);
    watch(out_, POLLIN);
    watch(err_, POLLIN);
    watch(exec_report_, POLLIN);
    if (n == 0) {
        if (ms > 0) poll(nullptr, 0, ms);
        return false;
    }
    if (poll(fds, n, ms) <= 0) return false;
    bool got = false;
    for (nfds_t i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        int& fd = *which[i];
        if (&fd == &to_child_) {
            detail::NoSigpipe quiet;
            const ssize_t w = ::write(fd, input_.data() + fed_, input_.size() - fed_);
            if (w > 0) fed_ += static_cast<std::size_t>(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || fed_ >= input_.size()) detail::close_fd(to_child_);
        } else if (&fd == &out_) read_into(out_, result_.out, out_sink_, got);
        else if (&fd == &err_) read_into(err_, result_.err, err_sink_, got);
        else read_exec_report();
    }
    return got;
}

inline bool Process::write_to(int fd, std::string_view bytes, double seconds) {
    if (fd < 0) return false;
    detail::NoSigpipe quiet;
    const auto deadline = detail::Clock::now() + as_duration(seconds);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    while (!bytes.empty()) {
        const ssize_t w = ::write(fd, bytes.data(), bytes.size());
        if (w > 0) bytes.remove_prefix(static_cast<std::size_t>(w));
        else if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
        else if (detail::Clock::now() > deadline) return false;
        else pump(10); // while the child's output drains, so that it can read on
    }
    return true;
}

inline bool Process::read_until(std::string_view tail, double seconds) {
    const auto deadline = detail::Clock::now() + as_duration(seconds);
    auto done = [&] {
        const std::string& s = result_.out;
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    while (!done()) {
        if (out_ < 0 || detail::Clock::now() > deadline) return false;
        pump(20);
    }
    return true;
}

inline bool Process::read_for(int ms) {
    const auto deadline = detail::Clock::now() + std::chrono::milliseconds(ms);
    bool got = false;
    for (auto now = detail::Clock::now(); now < deadline && (out_ >= 0 || err_ >= 0); now = detail::Clock::now())
        got =
            pump(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1) ||
            got;
    return got;
}

inline void Process::reap(int flags) {
    if (pid_ <= 0 || reaped_) return;
    int st = 0;
    rusage used{};
    pid_t w;
    while ((w = wait4(pid_, &st, flags, &used)) < 0 && errno == EINTR) {}
    if (w != pid_) return;
    reaped_ = true;
    result_.seconds = std::chrono::duration<double>(detail::Clock::now() - start_).count();
    result_.max_rss_kb = used.ru_maxrss;
    if (WIFEXITED(st)) result_.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) result_.signal = WTERMSIG(st);
}

inline Result Process::wait_until(detail::Clock::time_point deadline) {
    if (!feeding_) close_input();
    while (pid_ > 0 && !reaped_) {
        const auto now = detail::Clock::now();
        if (now >= deadline) {
            result_.timed_out = true;
            kill_group();
            reap(0);
            break;
        }
        const int ms = static_cast<int>(
            std::min<long long>(50, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
        if (open()) pump(ms);
        else {
            reap(WNOHANG);
            if (!reaped_) poll(nullptr, 0, std::min(ms, 2));
        }
        if (!open()) reap(WNOHANG);
    }
    // What is still on its way; a descendant that kept an output open
    // past the end and the time is killed with the group.
    while (open() && detail::Clock::now() < deadline) pump(20);
    if (open()) {
        result_.timed_out = true;
        kill(-pid_, SIGKILL);
        while (pump(0)) {}
    }
    for (int* fd : {&to_child_, &out_, &err_, &exec_report_}) detail::close_fd(*fd);
    return result_;
}

} // namespace child
