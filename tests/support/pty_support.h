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

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child.h"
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

    explicit Terminal(const std::string& dir, const TerminalOptions& opt = {}) : process_(launch(dir, opt)) {}

    // Reads until the output so far ends with `tail`, or `seconds` pass.
    bool read_until(const std::string& tail, double seconds = 30) { return process_.read_until(tail, seconds); }

    // True once the program sleeps in a read of its standard input with
    // nothing written after the output read so far: its prompt is out and
    // it waits for the line.  False if it ends, or does not read within
    // `seconds`.
    bool waits_for_input(double seconds = 10) {
        const std::size_t seen = process_.out().size();
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!sleeping_in_read_of_stdin()) {
            if (Clock::now() > deadline || !process_.running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // What it wrote before that read may still be passing through the
        // terminal: a short quiet spell collects it.
        while (process_.read_for(20)) {}
        return process_.out().size() == seen;
    }

    void type(const std::string& s) {
        if (!process_.write_terminal(s)) ADD_FAILURE() << "typing";
    }

    // Reads to the end of the output; the exit status (-1 if killed by a
    // signal, or still running after `seconds`, when it is killed).
    int finish(double seconds = 60) {
        result_ = process_.wait(seconds);
        return result_.timed_out ? -1 : result_.status;
    }

    const std::string& output() const { return process_.out(); }
    // The runner's account of the run, for a failure message.
    std::string describe() const { return result_.describe(); }

private:
    static child::Launch launch(const std::string& dir, const TerminalOptions& opt) {
        child::Launch s;
        s.argv = program_argv();
        s.dir = dir;
        s.terminal = child::Terminal{50, 200, /*echo=*/false, /*translate=*/false};
        s.in = opt.piped_input ? child::Input::text(*opt.piped_input) : child::Input::terminal();
        s.out = child::Output::terminal();
        s.err = child::Output::terminal();
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) s.env.push_back({name, std::nullopt});
        for (const auto& [name, value] : opt.locale) s.env.push_back({name, std::string(value)});
        return s;
    }

    // /proc/PID/syscall starts with the number of the system call the
    // process is blocked in and its first argument: "0 0x0 " is read(0,
    // ...) on x86-64; the state in /proc/PID/stat must be S (sleeping).
    bool sleeping_in_read_of_stdin() const {
        const std::string proc = "/proc/" + std::to_string(process_.pid());
        const std::string call = read_file(proc + "/syscall");
        const std::string stat = read_file(proc + "/stat");
        const std::size_t state = stat.rfind(") "); // the name in parentheses may hold spaces
        return call.rfind("0 0x0 ", 0) == 0 && state != std::string::npos && stat.compare(state + 2, 1, "S") == 0;
    }

    child::Process process_;
    child::Result result_;
};

} // namespace e2e
