// pty_support.h - the built program on a pseudo-terminal of its own, as a
// person at a terminal runs it: what it writes is read from the master side,
// what is typed goes in there, and a test can tell when the program sleeps
// waiting for a line (POSIX, x86-64 Linux for that wait).
//
//     e2e::Terminal t(dir, {.locale = {{"LANG", "C.UTF-8"}}});
//     ASSERT_TRUE(t.read_until(prompt));   // the prompt is on the screen
//     ASSERT_TRUE(t.waits_for_input());    // ... and the program reads
//     t.type("1000\n");
//     ...
//     EXPECT_EQ(t.finish(), 0);            // status, the rest read
#pragma once

#include <pty.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace e2e {

struct TerminalOptions {
    // Locale variables set for the program, after LC_ALL, LC_CTYPE and LANG
    // are taken out of its environment (none given: no locale at all).
    std::vector<std::pair<const char*, const char*>> locale{};
    // Standard input a pipe holding this text (closed after it) instead of
    // the terminal; standard output stays the terminal.
    std::optional<std::string> piped_input{};
};

// The program on a new pseudo-terminal, 200 columns wide so that no line
// wraps, with echo and output processing off so that what arrives is
// exactly what the program wrote.  It runs in `dir`; a program still running
// when the Terminal goes is killed.
class Terminal {
public:
    using Clock = std::chrono::steady_clock;

    explicit Terminal(const std::string& dir, const TerminalOptions& opt = {}) {
        int in[2] = {-1, -1};
        if (opt.piped_input && pipe(in) != 0) return;
        std::vector<std::string> args = program_argv();
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 200;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            termios t;
            tcgetattr(1, &t);
            t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(1, TCSANOW, &t);
            if (opt.piped_input && !place_descriptor(in[0], 0)) _exit(127);
            if (in[1] >= 0) close(in[1]);
            if (chdir(dir.c_str()) != 0) _exit(127);
            for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
            for (const auto& [name, value] : opt.locale) setenv(name, value, 1);
            exec_program(args);
        }
        if (opt.piped_input) {
            close(in[0]);
            const std::string& input = *opt.piped_input;
            if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
                ADD_FAILURE() << "input pipe";
            close(in[1]);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Reads until the output so far ends with `tail`, or `seconds` pass.
    bool read_until(const std::string& tail, double seconds = 30) {
        return e2e::read_until(master_, out_, tail, seconds);
    }

    // True once the program sleeps in a read of its standard input with
    // nothing written after the output read so far: its prompt is out and
    // it waits for the line.  False if it ends, or does not read within
    // `seconds`.
    bool waits_for_input(double seconds = 10) {
        const std::size_t seen = out_.size();
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!sleeping_in_read_of_stdin()) {
            if (Clock::now() > deadline || reaped(WNOHANG)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // What it wrote before that read may still be passing through the
        // terminal: a short quiet spell collects it.
        while (read_some(master_, out_, 20) == Got::data) {
        }
        return out_.size() == seen;
    }

    void type(const std::string& s) {
        if (write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size())) ADD_FAILURE() << "typing";
    }

    // Reads to the end of the output; the exit status (-1 if killed by a
    // signal, or still running after `seconds`).
    int finish(double seconds = 60) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!reaped(WNOHANG)) {
            if (Clock::now() > deadline) return -1;
            if (read_some(master_, out_, 50) != Got::data) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (read_some(master_, out_, 50) == Got::data) { // what the terminal still holds
        }
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }

    const std::string& output() const { return out_; }

private:
    // True once the program has ended; its wait status is then kept.
    bool reaped(int flags) {
        int st = 0;
        if (!status_ && pid_ > 0 && waitpid(pid_, &st, flags) == pid_) status_ = st;
        return status_.has_value();
    }

    // /proc/PID/syscall starts with the number of the system call the
    // process is blocked in and its first argument: "0 0x0 " is read(0,
    // ...) on x86-64; the state in /proc/PID/stat must be S (sleeping).
    bool sleeping_in_read_of_stdin() const {
        const std::string proc = "/proc/" + std::to_string(pid_);
        const std::string call = read_file(proc + "/syscall");
        const std::string stat = read_file(proc + "/stat");
        const std::size_t state = stat.rfind(") "); // the name in parentheses may hold spaces
        return call.rfind("0 0x0 ", 0) == 0 && state != std::string::npos && stat.compare(state + 2, 1, "S") == 0;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_; // the wait status once reaped
    std::string out_;
};

} // namespace e2e
