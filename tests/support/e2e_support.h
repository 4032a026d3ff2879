// e2e_support.h - runs the built program as a child process in a fresh
// temporary directory, feeds its standard input, and collects standard
// output, the report file and the exit status.
//
// The program run is TARVEL_EXE from the environment if set (else the one
// built with these tests), prefixed by the words of TARVEL_LAUNCHER if set
// (for example "wine"), so the same cases can hold another build to the
// same bytes.
//
// Each run goes through the one child runner (child.h): a run that outlives
// Options::timeout_seconds is killed with its process group, and a case
// that checks a run can show what it wrote (Run::child.describe()).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"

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
    std::string out;    // standard output bytes
    std::string report; // tarvel.out bytes ("" if missing)
    bool report_exists = false;
    int status = -1;        // exit status, or -1 if killed
    int signal = 0;         // terminating signal, 0 if it exited
    bool timed_out = false; // killed after Options::timeout_seconds
    std::string dir;        // the working directory (removed by the caller's Scratch)
    child::Result child{};  // the runner's account, for a failure message (describe())
};

struct Options {
    bool close_stdin = false; // start with descriptor 0 closed
    bool stdin_from_devnull = false;
    std::function<void(const std::string& dir)> prepare{}; // runs before the child starts
    std::function<void()> in_child{};                      // runs in the child just before exec
    int timeout_seconds = 60;
    // Standard input opened read-only from this path instead of the pipe
    // (a relative path names something in the run directory, "." the
    // directory itself).
    std::string stdin_path{};
    // Standard output opened write-only from this path (for example
    // /dev/full) instead of the pipe; nothing is collected then.
    std::string stdout_path{};
    bool close_stdout = false; // start with descriptor 1 closed
    bool close_stderr = false; // start with descriptor 2 closed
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

// Where the options put the child's standard input and output.
inline child::Input input_of(std::string_view input, const Options& opt) {
    if (opt.close_stdin) return child::Input::closed();
    if (opt.stdin_from_devnull) return child::Input::null();
    if (!opt.stdin_path.empty()) return child::Input::file(opt.stdin_path);
    if (opt.input_before_start) return child::Input::typed_ahead(std::string(input));
    return child::Input::text(std::string(input));
}

inline child::Output output_of(const Options& opt) {
    if (opt.close_stdout) return child::Output::closed();
    if (!opt.stdout_path.empty()) return child::Output::file(opt.stdout_path);
    if (opt.stdout_reader_gone) return child::Output::reader_gone();
    return child::Output::capture();
}

// One run of the program with `input` on standard input (closed after the
// last byte) in a fresh directory; standard error stays the test's.
inline Run run_once(std::string_view input, const Options& opt, bool keep_dir) {
    Run r;
    r.dir = make_temp_dir();
    if (opt.prepare) opt.prepare(r.dir);
    child::Launch launch;
    launch.argv = program_argv();
    launch.dir = r.dir;
    launch.in = input_of(input, opt);
    launch.out = output_of(opt);
    launch.err = opt.close_stderr ? child::Output::closed() : child::Output::inherit();
    launch.in_child = opt.in_child;
    launch.timeout_seconds = opt.timeout_seconds;
    r.child = child::run(launch);
    if (!r.child.started && r.child.error.rfind("type-ahead", 0) == 0)
        ADD_FAILURE() << r.child.error << "; the program was not run"; // the test's own fault
    r.out = r.child.out;
    r.status = r.child.status;
    r.signal = r.child.signal;
    r.timed_out = r.child.timed_out;
    r.report = read_file(r.dir + "/tarvel.out", &r.report_exists);
    if (!keep_dir) remove_tree(r.dir);
    return r;
}

// True if `r` cannot have come from the program itself: it creates its
// report before anything else, and its status 1 (no balance) always comes
// with a message; an emulator that failed to start it leaves exactly this.
inline bool never_started(const Run& r) { return r.status == 1 && r.out.empty() && !r.report_exists; }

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
