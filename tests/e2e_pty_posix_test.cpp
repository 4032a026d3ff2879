// The program at a real terminal: every prompt is visible before the
// program reads, and it truly waits at the final Enter with the report
// still empty, writing it only afterwards.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include "e2e_expect.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program under a pseudo-terminal with echo and output processing off,
// so the bytes read from the master are exactly the program's own.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& dir) {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            termios t;
            tcgetattr(0, &t);
            t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(0, TCSANOW, &t);
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("LC_ALL", "C", 1); // not a UTF-8 terminal: the program's own bytes
            std::vector<std::string> args = e2e::program_argv();
            e2e::exec_program(args);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    // Reads until the output seen so far ends with `tail`, or `seconds` pass.
    bool read_until(const std::string& tail, double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!ends_with(tail)) {
            if (Clock::now() > deadline) return false;
            if (!read_some(100)) continue;
        }
        return true;
    }

    // Waits until the program sleeps in a read of its standard input (the
    // terminal), for `seconds` at most; false if it never does.
    bool blocked_in_read(double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!sleeping_in_read_of_stdin()) {
            if (Clock::now() > deadline || ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void type(const std::string& s) {
        if (write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size())) ADD_FAILURE() << "write to pty";
    }

    int wait_exit() {
        // Drain what is left; the master reports EIO once the child is gone.
        while (read_some(100)) {
        }
        int st = 0;
        waitpid(pid_, &st, 0);
        exited_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    const std::string& output() const { return out_; }

private:
    // True once the program has ended (it is then reaped).
    bool ended() {
        int st;
        exited_ = exited_ || waitpid(pid_, &st, WNOHANG) == pid_;
        return exited_;
    }
    // /proc/PID/syscall starts with the number of the system call the
    // process is blocked in and its first argument: "0 0x0 " is read(0,
    // ...) on x86-64; the state in /proc/PID/stat must be S (sleeping).
    bool sleeping_in_read_of_stdin() const {
        const std::string proc = "/proc/" + std::to_string(pid_);
        const std::string call = e2e::read_file(proc + "/syscall");
        const std::string stat = e2e::read_file(proc + "/stat");
        const std::size_t state = stat.rfind(") "); // the name in parentheses may hold spaces
        return call.rfind("0 0x0 ", 0) == 0 && state != std::string::npos && stat.compare(state + 2, 1, "S") == 0;
    }
    bool ends_with(const std::string& tail) const {
        return out_.size() >= tail.size() && out_.compare(out_.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Reads what is available within `ms`; false on timeout or end.
    bool read_some(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[1024];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string out_;
};

long file_size(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : -1;
}

TEST(Terminal, PromptsComeBeforeReadsAndTheReportAfterEnter) {
    std::string dir = e2e::make_temp_dir();
    {
        TerminalRun t(dir);
        const std::pair<std::string, std::string> steps[] = {
            {e2e::expected_banner() + e2e::prompt_weight(), "1000\n"},
            {e2e::prompt_area(), "15\n"},
            {e2e::flag_info_line() + e2e::prompt_flag(), "1\n"},
            {e2e::prompt_pressure(), "2\n"},
        };
        // Each prompt is out, and the program blocked in its read; what it
        // shows in between is held to the whole screen at the end.
        for (const auto& [shown, typed] : steps) {
            ASSERT_TRUE(t.read_until(shown)) << t.output();
            ASSERT_TRUE(t.blocked_in_read()) << "no read after:\n" << t.output();
            t.type(typed);
        }
        // Table shown, then the wait for Enter with the report still empty.
        std::string screen = e2e::expected_screen(e2e::kTypical);
        ASSERT_TRUE(t.read_until(screen.substr(screen.size() - 40))) << t.output();
        ASSERT_TRUE(t.blocked_in_read()) << "no wait for Enter after:\n" << t.output();
        EXPECT_EQ(file_size(dir + "/tarvel.out"), 0);
        t.type("\n");
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_EQ(t.output(), screen);
    }
    EXPECT_EQ(e2e::read_file(dir + "/tarvel.out"), e2e::expected_report(e2e::kTypical));
    e2e::remove_tree(dir);
}

} // namespace
