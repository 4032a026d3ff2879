// Faults arranged around the whole program: a report file that cannot be
// created or written, standard output that fails, standard descriptors
// closed at start, and standard input that fails or is odd.  Each run must
// end with its stop number as exit status (never a signal or a hang), keep
// standard output to what was written before the stop plus the stop block,
// and leave the report empty unless the fault lies in writing it.
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include "child.h"
#include "e2e_arrange.h"
#include "e2e_expect.h"

namespace {

using e2e::kTypical;

const std::string kTypicalInput = e2e::inputs("1000", "15", "1", "2");

// The uid and gid of "nobody": a user without rights on root's files.
constexpr uid_t kNobody = 65534;

// In the child: gives up root, so permission checks apply (root passes
// them all).  A failure ends the child with 126 rather than run as root.
void drop_to_nobody() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
}

// Copies `file` into `dir` readable and runnable by every user; the copy's
// path, or empty if the copy failed.
std::string copy_for_anyone(const std::string& file, const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string copy = dir + "/" + name;
    std::error_code ec;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(copy, static_cast<fs::perms>(0755), ec);
    return ec ? std::string() : copy;
}

// The program copied where any user may run it, since the build tree may
// lie below a directory closed to others, and with it the launcher's words
// that name the project's own files (the WebAssembly launcher's script; an
// emulator from the system is open to all already).  The program's path
// and the launcher to use; an empty path if a copy failed.
struct ForAnyone {
    std::string exe, launcher;
};
const ForAnyone& program_for_anyone() {
    static const ForAnyone found = [] {
        const std::string dir = e2e::make_temp_dir();
        if (dir.empty()) return ForAnyone{};
        std::vector<std::string> argv = e2e::program_argv();
        ForAnyone r{copy_for_anyone(argv.back(), dir, "tarvel"), {}};
        argv.pop_back();
        for (std::string& w : argv) {
            struct stat s {};
            if (w.rfind("/usr/", 0) != 0 && stat(w.c_str(), &s) == 0 && S_ISREG(s.st_mode)) {
                w = copy_for_anyone(w, dir, w.substr(w.rfind('/') + 1));
                if (w.empty()) return ForAnyone{};
            }
            r.launcher += (r.launcher.empty() ? "" : " ") + w;
        }
        return r;
    }();
    return found;
}

// Sets or unsets an environment variable to `value` (empty: unset).
void set_or_unset(const char* name, const std::string& value) {
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
}

// Runs with the child as "nobody" (when the tests run as root).  Empty
// `why_not` on success; otherwise the reason the arrangement is impossible.
e2e::Run run_unprivileged(std::string_view input, e2e::Options opt, std::string& why_not) {
    const ForAnyone& open = program_for_anyone();
    if (open.exe.empty()) {
        why_not = "could not copy the program to a place open to every user";
        return {};
    }
    const char* old_exe = std::getenv("TARVEL_EXE");
    const char* old_launcher = std::getenv("TARVEL_LAUNCHER");
    const std::string saved_exe = old_exe ? old_exe : "", saved_launcher = old_launcher ? old_launcher : "";
    set_or_unset("TARVEL_EXE", open.exe);
    set_or_unset("TARVEL_LAUNCHER", open.launcher);
    opt.in_child = drop_to_nobody;
    e2e::Run r = e2e::run(input, opt);
    set_or_unset("TARVEL_EXE", saved_exe);
    set_or_unset("TARVEL_LAUNCHER", saved_launcher);
    if (r.status == 126) why_not = "this machine does not let root become an unprivileged user (setuid refused)";
    if (r.status == 127) why_not = "an unprivileged user cannot reach the program or the temporary directory";
    return r;
}

// Mounts made by this test process stay private to it (and vanish with
// it).  Empty on success, else why mounting is impossible here.
std::string private_mounts() {
    static const std::string why_not = []() -> std::string {
        if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return {};
    }();
    return why_not;
}

// A run whose working directory is a fresh tmpfs mounted with `flags` and
// `data`; `fill` then runs in it before the program starts.
e2e::Run run_on_tmpfs(std::string_view input, unsigned long flags, const char* data,
                      std::function<void(const std::string&)> fill = {}) {
    e2e::Options opt;
    opt.prepare = [&](const std::string& dir) {
        if (mount("tmpfs", dir.c_str(), "tmpfs", flags & ~MS_RDONLY, data) != 0) return;
        chmod(dir.c_str(), 0777);
        if (fill) fill(dir);
        if (flags & MS_RDONLY) mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, data);
    };
    e2e::Run r = e2e::run(input, opt, /*keep_dir=*/true);
    umount(r.dir.c_str());
    e2e::remove_tree(r.dir);
    return r;
}

std::string block_of(int number, int returns) {
    return "(stop block " + std::to_string(number) + " with " + std::to_string(returns) + " return lines)";
}

// ---------------------------------------------------------------------------
// The report file cannot be created: the mapped stop before the banner,
// nothing on standard output but the stop block.
// ---------------------------------------------------------------------------

void expect_refused_before_banner(const e2e::Run& r, int stop) {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, stop);
    EXPECT_TRUE(e2e::is_stop_block(r.out, stop, 1)) << block_of(stop, 1) << " expected, got:\n" << r.out;
}

TEST(ReportRefused, StopsBeforeTheBannerWithTheMappedNumber) {
    struct Case {
        const char* fault;
        int stop;
        e2e::Options opt;
    } cases[] = {
        {"a directory named tarvel.out", 5, {.prepare = e2e::report_name_taken_by_a_directory}},
        // A WASI runtime cannot open a removed directory for the module:
        // it is given none, and a file it opens is one it has no right to.
        {"working directory removed", e2e::wasi_program() ? 5 : 3, {.in_child = e2e::working_directory_removed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        expect_refused_before_banner(e2e::run(kTypicalInput, c.opt), c.stop);
    }
}

TEST(ReportRefused, WithoutWritePermission) {
    struct Case {
        const char* fault;
        e2e::Options opt;
        const char* report_after; // what tarvel.out holds afterwards
    } cases[] = {
        {"read-only tarvel.out left from an earlier run",
         {.prepare =
              [](const std::string& dir) {
                  std::ofstream(dir + "/tarvel.out") << "earlier report";
                  chmod((dir + "/tarvel.out").c_str(), 0444);
              }},
         "earlier report"},
        {"working directory without write permission",
         {.prepare = [](const std::string& dir) { chmod(dir.c_str(), 0555); }},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string why_not;
        e2e::Run r = run_unprivileged(kTypicalInput, c.opt, why_not);
        if (!why_not.empty()) GTEST_SKIP() << why_not;
        expect_refused_before_banner(r, 5);
        EXPECT_EQ(r.report_exists, c.report_after != nullptr);
        if (c.report_after) { EXPECT_EQ(r.report, c.report_after); }
    }
}

TEST(ReportRefused, NoDescriptorLeftAndNoneTakenFromAClosedStandardOne) {
    if (e2e::kSanitizerRunTime) GTEST_SKIP() << "the sanitizer run-time cannot start without a free descriptor";
    if (e2e::wasi_program()) GTEST_SKIP() << e2e::kNodeNeedsDescriptors;
    // Three descriptors at most, one standard descriptor closed at start:
    // the null device that plugs the closed one takes the last descriptor,
    // so the report is refused.  Had the report taken the closed standard
    // descriptor instead, it would have been created.
    for (int closed : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "descriptor " << closed << " closed at start");
        e2e::Run r = e2e::run(kTypicalInput, {.in_child = e2e::descriptor_limit_with_closed(closed)});
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 4);
        // With standard output closed the stop block has nowhere to go.
        if (closed == 1) {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_TRUE(e2e::is_stop_block(r.out, 4, 1)) << r.out;
        }
        EXPECT_FALSE(r.report_exists);
    }
}

TEST(ReportRefused, FileSystemFaults) {
    if (std::string why_not = private_mounts(); !why_not.empty()) GTEST_SKIP() << why_not;
    struct Case {
        const char* fault;
        unsigned long flags;
        const char* data;
        int stop;
    } cases[] = {
        {"read-only file system", MS_RDONLY, "size=4k", 150},
        {"file system without a free file slot", 0, "size=4k,nr_inodes=1", 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        e2e::Run r = run_on_tmpfs(kTypicalInput, c.flags, c.data);
        expect_refused_before_banner(r, c.stop);
        EXPECT_FALSE(r.report_exists);
    }
}

// ---------------------------------------------------------------------------
// The report cannot be written completely
// ---------------------------------------------------------------------------

// The typical report is 1762 bytes: six whole 256-byte blocks (1536 bytes)
// go out while OUT1 writes, the last 226 bytes at the close in main.
constexpr std::size_t kBlock = 256;
constexpr std::size_t kBlocksWrittenByOut1 = 6;

TEST(ReportIncomplete, FileSizeLimitStopsWith101AndKeepsWholeBlocks) {
    const std::string full = e2e::expected_report(kTypical);
    ASSERT_EQ(full.size(), kBlocksWrittenByOut1 * kBlock + 226);
    const std::size_t limits[] = {0, 1, 255, 256, 300, 511, 1000, 1535, 1536, 1600, 1761};
    for (std::size_t limit : limits) {
        SCOPED_TRACE(testing::Message() << "file size limit " << limit);
        e2e::Run r = e2e::run(kTypicalInput, {.in_child = e2e::file_size_limit(limit)});
        const std::size_t whole_blocks = std::min(limit / kBlock, kBlocksWrittenByOut1);
        // A block that fails while OUT1 writes stops there (two return
        // lines); once all six are out, the tail fails at the close in main.
        const int returns = limit / kBlock < kBlocksWrittenByOut1 ? 2 : 1;
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 101);
        EXPECT_TRUE(e2e::stopped_after(r.out, e2e::expected_screen(kTypical), 101, returns))
            << block_of(101, returns) << " expected after the screen, got:\n"
            << r.out;
        EXPECT_EQ(r.report, full.substr(0, whole_blocks * kBlock));
    }
}

TEST(ReportIncomplete, FullDiskStopsAtTheFirstBlock) {
    if (std::string why_not = private_mounts(); !why_not.empty()) GTEST_SKIP() << why_not;
    // One page of space, taken by another file: the report is created, and
    // its first block finds no room.
    e2e::Run r = run_on_tmpfs(kTypicalInput, 0, "size=4k", [](const std::string& dir) {
        std::ofstream(dir + "/filler", std::ios::binary) << std::string(4096, 'f');
    });
    EXPECT_EQ(r.status, 101);
    EXPECT_TRUE(e2e::stopped_after(r.out, e2e::expected_screen(kTypical), 101, 2)) << r.out;
    EXPECT_TRUE(r.report_exists);
    EXPECT_EQ(r.report, "");
}

// In the child: descriptor `fd` becomes the null device opened with `flags`.
void reopen_null_device(int fd, int flags) {
    int null = open("/dev/null", flags);
    if (null < 0 || dup2(null, fd) != fd) _exit(125);
    close(null);
}

// ---------------------------------------------------------------------------
// Standard output fails: 101 from the first write, and the process ends
// with that status, not by a signal; the report stays empty.
// ---------------------------------------------------------------------------

TEST(StandardOutputFails, FirstWriteStopsWith101) {
    struct Case {
        const char* fault;
        e2e::Options opt;
    } cases[] = {
        {"standard output is /dev/full", {.stdout_path = "/dev/full"}},
        {"standard output closed at start", {.close_stdout = true}},
        {"standard output a pipe whose reader has gone", {.stdout_reader_gone = true}},
        {"all three standard descriptors closed at start",
         {.close_stdin = true, .close_stdout = true, .close_stderr = true}},
        {"standard output open for reading only", {.in_child = [] { reopen_null_device(1, O_RDONLY); }}},
    };
    for (const auto& c : cases) {
        if (e2e::wasi_program() && (c.opt.close_stdin || c.opt.close_stdout || c.opt.close_stderr)) {
            e2e::skip_case(c.fault, e2e::kNodeTakesClosedDescriptors);
            continue;
        }
        SCOPED_TRACE(c.fault);
        e2e::Run r = e2e::run(kTypicalInput, c.opt);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 101);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.report_exists);
        EXPECT_EQ(r.report, "");
    }
}

// ---------------------------------------------------------------------------
// A child with hand-arranged descriptors, for the faults that need the
// program stopped part-way: a reader that leaves in the middle of the run,
// and a look at the descriptors while the program is blocked.
// ---------------------------------------------------------------------------

// The program with standard input a pipe the test writes into (or closed),
// standard output `out`, standard error kept or closed.
child::Launch hand_arranged(const std::string& dir, bool close_stdin, child::Output out, bool close_stderr) {
    child::Launch s;
    s.argv = e2e::program_argv();
    s.dir = dir;
    s.in = close_stdin ? child::Input::closed() : child::Input::open_pipe();
    s.out = std::move(out);
    s.err = close_stderr ? child::Output::closed() : child::Output::inherit();
    s.timeout_seconds = 60;
    return s;
}

struct Scratch {
    std::string dir = e2e::make_temp_dir();
    ~Scratch() { e2e::remove_tree(dir); }
};

TEST(StandardOutputFails, ReaderLeavesAfterTheFirstPrompt) {
    // Like piping into a program that reads one screenful and quits.
    Scratch s;
    child::Process p(hand_arranged(s.dir, false, child::Output::capture(), false));
    ASSERT_TRUE(p.read_until(e2e::expected_banner() + e2e::prompt_weight())) << p.wait().describe();
    p.close_output();
    p.write(kTypicalInput); // it may have gone before all of it went in
    const child::Result r = p.wait();
    EXPECT_EQ(r.signal, 0) << r.describe();
    EXPECT_EQ(r.status, 101); // the wing-area prompt finds no reader
    EXPECT_EQ(e2e::read_file(s.dir + "/tarvel.out"), "");
}

// Every byte of the test's own pipe `fd` until its writers are gone, or
// what came within `seconds`.
std::string read_to_end(int fd, double seconds = 60) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

// The target of descriptor `fd` of process `pid` ("" if it is not open).
std::string descriptor_target(pid_t pid, int fd) {
    char link[PATH_MAX];
    std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string();
}

bool names_report(const std::string& target) {
    const std::string name = "/tarvel.out";
    return target.size() >= name.size() && target.compare(target.size() - name.size(), name.size(), name) == 0;
}

// The descriptor of `pid` that holds the report, or -1 once `seconds` pass.
int wait_for_report_descriptor(pid_t pid, double seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (int fd = 0; fd < 64; ++fd)
            if (names_report(descriptor_target(pid, fd))) return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

TEST(StandardDescriptors, ReportNeverLandsOnAClosedStandardDescriptor) {
    // Standard output is a full pipe, so the program blocks in its first
    // banner write with the report already created: its descriptors can be
    // looked at in that state.  A closed standard descriptor must hold the
    // null device, and the report a descriptor above 2.
    struct Case {
        const char* fault;
        bool close_stdin, close_stderr;
    } cases[] = {
        {"standard input closed", true, false},
        {"standard error closed", false, true},
        {"standard input and error closed", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Scratch s;
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        int capacity = fcntl(out[1], F_SETPIPE_SZ, 4096);
        ASSERT_GT(capacity, 0);
        const std::string filler(static_cast<std::size_t>(capacity), '#');
        ASSERT_EQ(write(out[1], filler.data(), filler.size()), capacity);
        child::Process p(hand_arranged(s.dir, c.close_stdin, child::Output::descriptor(out[1]), c.close_stderr));
        close(out[1]);

        int report_fd = wait_for_report_descriptor(p.pid());
        EXPECT_GT(report_fd, 2);
        EXPECT_EQ(e2e::read_file(s.dir + "/tarvel.out"), "");
        if (c.close_stdin) { EXPECT_EQ(descriptor_target(p.pid(), 0), "/dev/null"); }
        if (c.close_stderr) { EXPECT_EQ(descriptor_target(p.pid(), 2), "/dev/null"); }

        p.close_input();
        const std::string got = read_to_end(out[0]);
        close(out[0]);
        const child::Result r = p.wait();
        // No input either way: the weight read meets end of input at once.
        EXPECT_EQ(r.status, 106) << r.describe();
        EXPECT_TRUE(e2e::stopped_after(got, filler + e2e::expected_banner() + e2e::prompt_weight(), 106, 1)) << got;
        EXPECT_EQ(e2e::read_file(s.dir + "/tarvel.out"), "");
    }
}

// What the program does not need may be missing or tight.
TEST(StandardDescriptors, ClosedStandardErrorOrAFileSizeLimitOfTheWholeReportChangesNothing) {
    struct Case {
        const char* what;
        e2e::Options opt;
    } cases[] = {
        {"standard error closed at start", {.close_stderr = true}},
        {"file size limit of 1762 bytes, the whole report", {.in_child = e2e::file_size_limit(1762)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::expect_typical_run(e2e::run(kTypicalInput, c.opt));
    }
}

// ---------------------------------------------------------------------------
// Standard input fails or is odd
// ---------------------------------------------------------------------------

TEST(StandardInputFaults, FailedOrEmptyInputStopsTheWeightReadWith106) {
    // A refill that fails counts as end of input; a real read that finds
    // no text then stops with 106 whatever the platform's reason was.
    struct Case {
        const char* fault;
        e2e::Options opt;
    } cases[] = {
        {"standard input closed at start", {.close_stdin = true}},
        {"standard input a directory", {.stdin_path = "."}},
        {"standard input an empty file",
         {.prepare = [](const std::string& dir) { std::ofstream(dir + "/empty"); }, .stdin_path = "empty"}},
        {"standard input open for writing only", {.in_child = [] { reopen_null_device(0, O_WRONLY); }}},
        {"standard input /dev/null", {.stdin_from_devnull = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        e2e::Run r = e2e::run(kTypicalInput, c.opt);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 106);
        EXPECT_TRUE(e2e::stopped_after(r.out, e2e::expected_banner() + e2e::prompt_weight(), 106, 1)) << r.out;
        EXPECT_TRUE(r.report_exists);
        EXPECT_EQ(r.report, "");
    }
}

TEST(StandardInputFaults, InputFromAFile) {
    const std::string banner = e2e::expected_banner();
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        std::string shown; // screen before the stop block (status != 0)
    } cases[] = {
        {"no line end after the pressure", "1000\n15\n1\n2", 0, {}},
        {"CR LF line ends", "1000\r\n15\r\n1\r\n2\r\n\r\n", 0, {}},
        // Only the weight line: the wing-area read finds nothing.
        {"only the weight line", "1000\n", 106, banner + e2e::prompt_weight() + e2e::prompt_area()},
        // One more empty line: the wing area is read as 0 after a blank, the
        // flag as 0 at end of input, and the pressure read stops.
        {"weight line and an empty line", "1000\n\n", 106, e2e::expected_dialogue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options opt;
        opt.stdin_path = "input";
        opt.prepare = [&](const std::string& dir) { std::ofstream(dir + "/input", std::ios::binary) << c.bytes; };
        e2e::Run r = e2e::run("", opt);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 0) {
            e2e::expect_typical_run(r);
        } else {
            EXPECT_TRUE(e2e::stopped_after(r.out, c.shown, c.status, 1)) << r.out;
            EXPECT_EQ(r.report, "");
        }
    }
}

} // namespace
