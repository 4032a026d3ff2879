// tarvel.exe when the report file cannot be created: the create fails with
// "access denied" and the run stops with 5 before the banner, leaving the
// existing file as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

#include "child_win32.h"

namespace {

// Runs the program in `dir` with `input` on a pipe as standard input and
// standard output captured.
child::Result run_program(const std::string& dir, const std::string& input) {
    child::Launch s;
    s.program = TARVEL_EXE;
    s.dir = dir;
    s.input = input;
    return child::run(s);
}

// A fresh working directory under the temporary path.
class ReportRefused : public ::testing::Test {
protected:
    void SetUp() override {
        char base[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, base), 0u);
        dir_ = std::string(base) + "tarvel-refused-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << GetLastError();
        report_ = dir_ + "\\tarvel.out";
    }
    void TearDown() override {
        remove_report();
        RemoveDirectoryA(dir_.c_str());
    }
    void remove_report() {
        SetFileAttributesA(report_.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(report_.c_str())) RemoveDirectoryA(report_.c_str());
    }
    // "old", read-only.
    void make_read_only_report() {
        HANDLE h = CreateFileA(report_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        WriteFile(h, "old", 3, &n, nullptr);
        CloseHandle(h);
        ASSERT_TRUE(SetFileAttributesA(report_.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    std::string dir_;
    std::string report_;
};

// The stop block of a stop in main: the stop line, the repeated address,
// one return line and an empty line, nothing written before it.
const std::regex kStop5Block("Runtime error 5 at \\$([0-9A-F]{8})\r\n  \\$\\1\r\n  \\$[0-9A-F]{8}\r\n\r\n");

const char kTypicalInput[] = "1000\n15\n1\n2\n\n";

// A read-only report left from an earlier run, and a directory of the
// report's name: both are access denied, and the read-only report keeps
// its bytes.
TEST_F(ReportRefused, ReadOnlyReportOrDirectoryStopsWith5BeforeTheBanner) {
    struct Case {
        const char* what;
        bool directory;
    } cases[] = {
        {"read-only report", false},
        {"directory named like the report", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.directory) {
            ASSERT_TRUE(CreateDirectoryA(report_.c_str(), nullptr));
        } else {
            ASSERT_NO_FATAL_FAILURE(make_read_only_report());
        }
        const child::Result r = run_program(dir_, kTypicalInput);
        EXPECT_EQ(r.exit_code, 5u) << r.describe();
        EXPECT_TRUE(std::regex_match(r.out, kStop5Block)) << r.out;
        if (!c.directory) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            ASSERT_TRUE(GetFileAttributesExA(report_.c_str(), GetFileExInfoStandard, &data));
            EXPECT_EQ(data.nFileSizeLow, 3u) << "the read-only report was touched";
        }
        remove_report();
    }
}

} // namespace
