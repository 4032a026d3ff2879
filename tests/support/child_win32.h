// child_win32.h - the one way the Windows tests start a child process:
// CreateProcess with its arguments and working folder, standard input from
// given bytes (or the NUL device), standard output and error captured, or
// a console window of its own as a double-click opens; and a timeout, after
// which the child and every process it started (one job object) are
// terminated and what it wrote so far is kept for the failure message.
//
//     child::Launch s;
//     s.program = TARVEL_EXE;
//     s.dir = dir;
//     s.input = "1000\n15\n1\n2\n\n";
//     child::Result r = child::run(s);     // r.exit_code == 0, r.out: the screen
//
//     s.timeout_seconds = 0.5;             // a child that hangs:
//     r = child::run(s);                   // after 0.5 s: r.timed_out, r.exit_code == child::kKilled
//     EXPECT_FALSE(r.timed_out) << r.describe();
//
// A child that is watched while it runs is a child::Process:
//
//     s = {};
//     s.command_line = "cmd.exe /c \"\"" + exe + "\"\"";
//     s.new_console = true;             // (in no job: it alone is terminated)
//     child::Process p(s);
//     AttachConsole(p.id());  ...
//     DWORD code = p.wait(20).exit_code;
//
// Standard output and error go to temporary files rather than pipes, so
// that nothing the child writes can block it, and whatever it wrote before
// it was stopped is there to read.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace child {

// The exit code of a child terminated at its timeout.
inline constexpr DWORD kKilled = 0xDEAD;

struct Launch {
    std::string program;              // the executable (made absolute), or empty with command_line
    std::vector<std::string> args;    // after the program, quoted as the C run-time splits them
    std::string command_line;         // as given, instead of program and args ("cmd.exe /c ...")
    std::string dir;                  // working folder (empty: the test's)
    std::optional<std::string> input; // written to a pipe, closed after; none: the NUL device
    bool new_console = false;         // a console window of its own, no standard handles given
    double timeout_seconds = 30;      // from the start until it is terminated
};

struct Result {
    bool started = false;
    DWORD exit_code = ~0u;  // kKilled after a timeout, ~0u if it never ran
    bool timed_out = false; // terminated, with what it started, when its time was up
    std::string out, err;   // what it wrote (not with a console of its own)
    std::string error;      // what kept it from starting ("" if nothing)
    std::string command;    // its command line, for messages
    double seconds = 0;

    // One paragraph for a failure message: how it ended and the last
    // kilobytes of what it wrote.
    std::string describe() const {
        std::ostringstream s;
        s << command << ": ";
        if (!error.empty()) s << "did not start (" << error << ")";
        else if (timed_out) s << "terminated with its job after " << seconds << " s, its time being up";
        else s << "exited with " << exit_code << " after " << seconds << " s";
        s << "\n  standard output so far (" << out.size() << " bytes): " << tail(out) << "\n  standard error so far ("
          << err.size() << " bytes): " << tail(err);
        return s.str();
    }

private:
    static std::string tail(const std::string& s) {
        return s.size() > 2000 ? std::string("...").append(s, s.size() - 2000) : s;
    }
};

// One argument as the C run-time's command-line splitting gives it back:
//   abc -> abc    a b -> "a b"    a"b -> "a\"b"    "" for the empty one
inline std::string quoted_argument(const std::string& a) {
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');
    return q + "\"";
}

class Process {
public:
    explicit Process(const Launch& launch) : timeout_(launch.timeout_seconds) { start(launch); }
    ~Process() {
        if (process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            terminate();
            WaitForSingleObject(process_, 5000); // its files closed before the test removes them
        }
        finish_input();
        for (HANDLE h : {process_, job_, out_, err_})
            if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD id() const { return id_; }
    // True if it still runs after `ms` milliseconds.
    bool running_after(DWORD ms) { return process_ != nullptr && WaitForSingleObject(process_, ms) == WAIT_TIMEOUT; }
    // Waits for the end until the Launch's time is up (or `seconds` from
    // now), then terminates it and what it started; what it wrote so far.
    Result wait() { return wait_for(timeout_ - elapsed()); }
    Result wait(double seconds) { return wait_for(seconds); }

private:
    using Clock = std::chrono::steady_clock;

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    // A temporary file the child may write into, deleted once closed.
    static HANDLE capture_file() {
        char dir[MAX_PATH], name[MAX_PATH];
        if (GetTempPathA(MAX_PATH, dir) == 0 || GetTempFileNameA(dir, "tch", 0, name) == 0) return INVALID_HANDLE_VALUE;
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }

    static std::string read_back(HANDLE h) {
        std::string got;
        if (h == INVALID_HANDLE_VALUE || SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            return got;
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) got.append(buf, n);
        return got;
    }

    std::string command_line_of(const Launch& launch) {
        if (!launch.command_line.empty()) return launch.command_line;
        char full[MAX_PATH];
        program_ = GetFullPathNameA(launch.program.c_str(), MAX_PATH, full, nullptr) != 0 ? full : launch.program;
        std::string line = quoted_argument(program_);
        for (const std::string& a : launch.args) line.append(" ").append(quoted_argument(a));
        return line;
    }

    // The standard handles of a child that shares the test's console: input
    // from a pipe or the NUL device, output and error into files.
    bool std_handles(const Launch& launch, STARTUPINFOA& si, HANDLE& in_read) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (launch.input) {
            if (!CreatePipe(&in_read, &in_write_, &inherit, 65536)) return false;
            SetHandleInformation(in_write_, HANDLE_FLAG_INHERIT, 0);
        } else {
            in_read = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                  nullptr);
        }
        out_ = capture_file();
        err_ = capture_file();
        if (in_read == INVALID_HANDLE_VALUE || out_ == INVALID_HANDLE_VALUE || err_ == INVALID_HANDLE_VALUE)
            return false;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in_read;
        si.hStdOutput = out_;
        si.hStdError = err_;
        return true;
    }

    // A job that ends every process in it when the test's handle closes.
    void make_job() {
        job_ = CreateJobObjectA(nullptr, nullptr);
        if (job_ == nullptr) return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    void start(const Launch& launch) {
        start_ = Clock::now();
        std::string line = command_line_of(launch);
        result_.command = line;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        HANDLE in_read = INVALID_HANDLE_VALUE;
        if (!launch.new_console && !std_handles(launch, si, in_read)) {
            result_.error = "no pipe or file for its standard handles: error " + std::to_string(GetLastError());
            return;
        }
        // A console window of its own is started as Windows starts one for
        // a double-click, in no job: Wine's server does not survive a job
        // whose process opens a console of its own.  Such a child alone is
        // terminated at its timeout.
        if (!launch.new_console) make_job();
        PROCESS_INFORMATION pi{};
        const DWORD flags = launch.new_console ? CREATE_NEW_CONSOLE : CREATE_SUSPENDED;
        const BOOL ok = CreateProcessA(program_.empty() ? nullptr : program_.c_str(), line.data(), nullptr, nullptr,
                                       launch.new_console ? FALSE : TRUE, flags, nullptr,
                                       launch.dir.empty() ? nullptr : launch.dir.c_str(), &si, &pi);
        if (in_read != INVALID_HANDLE_VALUE) CloseHandle(in_read);
        if (!ok) {
            result_.error = "CreateProcess: error " + std::to_string(GetLastError());
            return;
        }
        if (job_ != nullptr && !AssignProcessToJobObject(job_, pi.hProcess)) {
            CloseHandle(job_); // a job that cannot hold it: it alone is terminated
            job_ = nullptr;
        }
        if (!launch.new_console) ResumeThread(pi.hThread);
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
        result_.started = true;
        if (launch.input) {
            // A thread of its own, so that a child that does not read
            // cannot hold the test: the write fails once the child ends.
            writer_ = std::thread([h = in_write_, bytes = *launch.input] {
                DWORD n = 0;
                if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
                CloseHandle(h);
            });
            in_write_ = nullptr;
        }
    }

    void terminate() {
        if (job_ != nullptr) TerminateJobObject(job_, kKilled);
        TerminateProcess(process_, kKilled);
    }

    void finish_input() {
        if (writer_.joinable()) writer_.join();
        if (in_write_ != nullptr && in_write_ != INVALID_HANDLE_VALUE) CloseHandle(in_write_);
        in_write_ = nullptr;
    }

    Result wait_for(double seconds) {
        if (process_ == nullptr) return result_;
        const DWORD ms = seconds <= 0 ? 0 : static_cast<DWORD>(seconds * 1000);
        if (WaitForSingleObject(process_, ms) == WAIT_TIMEOUT) {
            result_.timed_out = true;
            terminate();
            WaitForSingleObject(process_, 5000);
        }
        GetExitCodeProcess(process_, &result_.exit_code);
        result_.seconds = elapsed();
        finish_input();
        if (out_ != nullptr) result_.out = read_back(out_);
        if (err_ != nullptr) result_.err = read_back(err_);
        return result_;
    }

    double timeout_;
    Clock::time_point start_;
    std::string program_;
    HANDLE process_ = nullptr, job_ = nullptr, out_ = nullptr, err_ = nullptr, in_write_ = nullptr;
    DWORD id_ = 0;
    std::thread writer_;
    Result result_;
};

// Starts the child and waits for it (Process::wait).
inline Result run(const Launch& launch) { return Process(launch).wait(); }

} // namespace child
