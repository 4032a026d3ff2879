// The Windows child runner (child_win32.h) itself: a child that hangs is
// terminated with the process it started, within its time, and what it
// wrote so far is reported; input, output, error and the exit code arrive
// as asked.  The child is child_fixture.exe (child_fixture.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>

#include "child_win32.h"

namespace {

child::Launch fixture(const std::string& mode) {
    child::Launch s;
    s.program = TARVEL_CHILD_FIXTURE;
    s.args = {mode};
    return s;
}

TEST(ChildRunner, InputOutputErrorAndExitCode) {
    child::Launch s = fixture("echo");
    s.input = "typed in\r\n";
    const child::Result r = child::run(s);
    EXPECT_TRUE(r.started) << r.describe();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 3u) << r.describe();
    EXPECT_EQ(r.out, "typed in\r\n");
    EXPECT_EQ(r.err, "on error\n");
}

TEST(ChildRunner, AChildThatSleepsIsTerminatedWithWhatItStartedAndReported) {
    child::Launch s = fixture("spawn");
    s.timeout_seconds = 1;
    const auto begin = std::chrono::steady_clock::now();
    const child::Result r = child::run(s);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_TRUE(r.timed_out) << r.describe();
    EXPECT_EQ(r.exit_code, child::kKilled);
    EXPECT_LT(took, 10.0);
    const DWORD grandchild = std::stoul(r.out);
    const std::string told = r.describe();
    EXPECT_NE(told.find("terminated with its job"), std::string::npos) << told;
    EXPECT_NE(told.find(r.out), std::string::npos) << told;
    // The child's own child went with it.
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, grandchild);
    if (h != nullptr) {
        EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0) << "the grandchild still runs";
        CloseHandle(h);
    }
}

} // namespace
