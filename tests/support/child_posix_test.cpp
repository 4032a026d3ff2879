// The child runner (child.h) itself: a child that hangs is killed with what
// it started, within its time, and what it wrote so far is reported; and
// each way of arranging a child arrives as asked.  The children are the
// system's shell and its tools, which every POSIX build runs natively.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "child.h"

namespace {

child::Launch shell(const std::string& script) {
    child::Launch s;
    s.argv = {"sh", "-c", script};
    return s;
}

TEST(ChildRunner, AChildThatSleepsIsKilledWithWhatItStartedAndReported) {
    // The shell waits for a sleep of its own, which holds standard output
    // open too: only a kill of the whole group ends the output in time.
    child::Launch s = shell("echo started; echo on error >&2; sleep 30 & wait");
    s.timeout_seconds = 0.3;
    const auto begin = std::chrono::steady_clock::now();
    const child::Result r = child::run(s);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(r.status, -1);
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 2.0) << "the kill took too long, or waited for the sleep";
    EXPECT_EQ(r.out, "started\n");
    EXPECT_EQ(r.err, "on error\n");
    const std::string told = r.describe();
    EXPECT_NE(told.find("killed with its process group"), std::string::npos) << told;
    EXPECT_NE(told.find("| started"), std::string::npos) << told;
    EXPECT_NE(told.find("| on error"), std::string::npos) << told;
}

TEST(ChildRunner, EachArrangementArrivesAsAsked) {
    struct Case {
        const char* what;
        child::Launch launch;
        int status;
        const char* out;
    };
    child::Launch with_env = shell("echo \"$TARVEL_RUNNER_SET-${TARVEL_RUNNER_GONE-unset}\"");
    setenv("TARVEL_RUNNER_GONE", "here", 1);
    with_env.env = {{"TARVEL_RUNNER_SET", "one"}, {"TARVEL_RUNNER_GONE", std::nullopt}};
    child::Launch in_dir = shell("pwd");
    in_dir.dir = "/";
    child::Launch limited = shell("ulimit -n");
    limited.limits = {{RLIMIT_NOFILE, 17}};
    child::Launch fed = shell("cat");
    fed.in = child::Input::text(std::string(300000, 'x')); // more than a pipe holds: fed while read
    child::Launch typed = shell("cat");
    typed.in = child::Input::typed_ahead("before the start");
    child::Launch nothing = shell("cat");
    child::Launch closed = shell("cat 2>/dev/null || echo cannot read");
    closed.in = child::Input::closed();
    child::Launch terminal = shell("test -t 0 && test -t 1 && echo on a terminal");
    terminal.terminal = child::Terminal{};
    terminal.in = child::Input::terminal();
    terminal.out = child::Output::terminal();
    child::Launch code;
    code.code = [] {
        std::printf("from the code");
        std::fflush(stdout);
        return 5;
    };
    child::Launch missing;
    missing.argv = {"/nonexistent/program"};
    Case cases[] = {
        {"the status", shell("exit 3"), 3, ""},
        {"environment set and unset", with_env, 0, "one-unset\n"},
        {"working directory", in_dir, 0, "/\n"},
        {"a resource limit", limited, 0, "17\n"},
        {"input fed while it runs", fed, 0, nullptr},
        {"input typed ahead", typed, 0, "before the start"},
        {"no input: the null device", nothing, 0, ""},
        {"input closed", closed, 0, "cannot read\n"},
        {"a pseudo-terminal", terminal, 0, "on a terminal\r\n"},
        {"code in a child", code, 5, "from the code"},
        {"a program that is not there", missing, 127, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const child::Result r = child::run(c.launch);
        EXPECT_EQ(r.status, c.status) << r.describe();
        EXPECT_FALSE(r.timed_out);
        if (c.out != nullptr) {
            EXPECT_EQ(r.out, c.out) << r.describe();
        } else {
            EXPECT_EQ(r.out, std::string(300000, 'x'));
        }
    }
    unsetenv("TARVEL_RUNNER_GONE");
    EXPECT_FALSE(child::run(missing).started);
    EXPECT_NE(child::run(missing).error.find("No such file"), std::string::npos);
}

TEST(ChildRunner, AChildIsTalkedToWhileItRuns) {
    child::Launch s = shell("read line; echo \"got $line\"; read rest; echo \"then $rest\"");
    s.in = child::Input::open_pipe();
    child::Process p(s);
    ASSERT_TRUE(p.write("first\n"));
    ASSERT_TRUE(p.read_until("got first\n", 10)) << p.out();
    ASSERT_TRUE(p.write("second\n"));
    const child::Result r = p.wait();
    EXPECT_EQ(r.out, "got first\nthen second\n");
    EXPECT_EQ(r.status, 0);
}

} // namespace
