// tarvel.exe when the report file cannot be created: the create fails with
// "access denied" and the run stops with 5 before the banner, leaving the
// existing file as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

namespace {

struct RunResult {
    DWORD exit_code;
    std::string out;
};

// Runs the program in `dir` with `input` on a pipe as standard input and
// standard output captured.
RunResult run_program(const std::string& dir, const std::string& input) {
    char exe[MAX_PATH];
    if (GetFullPathNameA(TARVEL_EXE, MAX_PATH, exe, nullptr) == 0) return {~0u, "no program path"};

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in_rd, in_wr, out_rd, out_wr;
    if (!CreatePipe(&in_rd, &in_wr, &inherit, 65536)) return {~0u, "no pipe"};
    if (!CreatePipe(&out_rd, &out_wr, &inherit, 65536)) return {~0u, "no pipe"};
    SetHandleInformation(in_wr, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_rd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_rd;
    si.hStdOutput = out_wr;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string command = std::string("\"") + exe + "\"";
    BOOL started = CreateProcessA(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
    CloseHandle(in_rd);
    CloseHandle(out_wr);
    if (!started) {
        CloseHandle(in_wr);
        CloseHandle(out_rd);
        return {~0u, "cannot start " + std::string(exe)};
    }

    DWORD n = 0;
    WriteFile(in_wr, input.data(), static_cast<DWORD>(input.size()), &n, nullptr);
    CloseHandle(in_wr);
    RunResult result{~0u, {}};
    char buf[4096];
    while (ReadFile(out_rd, buf, sizeof buf, &n, nullptr) && n > 0) result.out.append(buf, n);
    CloseHandle(out_rd);
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &result.exit_code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return result;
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
        RunResult r = run_program(dir_, kTypicalInput);
        EXPECT_EQ(r.exit_code, 5u) << r.out;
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
