// The output of the platform layer where POSIX alone can show it: modes and
// owners kept, symbolic links written through, temporaries removed by a
// terminating signal, a write that runs out of room, and standard output
// and input (open, or closed at start) in a child process.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "child.h"
#include "scratch_dir.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using platform::IoFault;

class Output : public support::ScratchDir {
protected:
    Output() : ScratchDir("tarvel-output-") {}
    void SetUp() override {
        platform::init();
        ScratchDir::SetUp();
    }
    static mode_t mode_of(const std::string& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    }
};

// A child process running `body` (whose return is its exit status), its
// descriptors the test's; how it ended.  The child never returns into the
// test framework.
child::Result in_child(const std::function<int()>& body) {
    child::Launch s;
    s.code = body;
    s.in = child::Input::inherit();
    s.out = child::Output::inherit();
    s.err = child::Output::inherit();
    return child::run(s);
}

TEST_F(Output, TheTargetsModeIsKeptAndANewFileGetsTheUsualOne) {
    put(path("secret.csv"), "old");
    ::chmod(path("secret.csv").c_str(), 0600);
    EXPECT_EQ(platform::write_whole(path("secret.csv"), "new"), IoFault::None);
    EXPECT_EQ(contents(path("secret.csv")), "new");
    EXPECT_EQ(mode_of(path("secret.csv")), 0600u);
    // mkstemp makes 0600; a new output is made as any file is: 0666 less
    // the mask.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(platform::write_whole(path("new.csv"), "new"), IoFault::None);
    ::umask(mask);
    EXPECT_EQ(mode_of(path("new.csv")), 0644u);
}

TEST_F(Output, TheTargetsOwnerIsKeptWhereWeMayGiveFilesAway) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    put(path("theirs.csv"), "old");
    ASSERT_EQ(::chown(path("theirs.csv").c_str(), 4321, 4322), 0);
    EXPECT_EQ(platform::write_whole(path("theirs.csv"), "new"), IoFault::None);
    struct stat st {};
    ASSERT_EQ(::stat(path("theirs.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

TEST_F(Output, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    fs::create_directory(path("sub"));
    put(path("real.csv"), "old");
    const struct {
        std::string link, to, file; // the link made, what it holds, the file it names
    } cases[] = {
        {"rel.csv", "real.csv", "real.csv"},
        {"sub/up.csv", "../real.csv", "real.csv"}, // relative to the link's own directory
        {"abs.csv", path("real.csv"), "real.csv"},
        {"chain.csv", "rel.csv", "real.csv"},             // a link to a link
        {"dangling.csv", "sub/made.csv", "sub/made.csv"}, // makes the file it names
    };
    for (const auto& c : cases) fs::create_symlink(c.to, path(c.link));
    for (const auto& c : cases) {
        const std::string bytes = "through " + c.link;
        EXPECT_EQ(platform::write_whole(path(c.link), bytes), IoFault::None) << c.link;
        EXPECT_TRUE(fs::is_symlink(path(c.link))) << c.link;
        EXPECT_EQ(fs::read_symlink(path(c.link)).string(), c.to);
        EXPECT_EQ(contents(path(c.file)), bytes) << c.link;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"abs.csv", "chain.csv", "dangling.csv", "real.csv", "rel.csv", "sub"}));
    fs::create_symlink("loop.csv", path("loop.csv"));
    EXPECT_EQ(platform::write_whole(path("loop.csv"), "x"), IoFault::Other); // a loop of links
    fs::create_symlink("/dev/null", path("device.csv"));
    EXPECT_EQ(platform::write_whole(path("device.csv"), "x"), IoFault::NotRegular);
    EXPECT_TRUE(fs::is_symlink(path("device.csv")));
}

TEST_F(Output, ALongTemporaryNameIsCutAtACharactersBoundary) {
    // 1 + 240 + 14 bytes fill a directory entry: a two-byte "ж" that would
    // straddle byte 240 is left out whole, one that ends there is kept.
    const std::string zh = "\xd0\xb6";
    const struct {
        std::string target, kept;
    } cases[] = {
        {std::string(239, 'n') + zh + "tail", std::string(239, 'n')},
        {std::string(238, 'n') + zh + "tail", std::string(238, 'n') + zh},
    };
    for (const auto& c : cases) {
        platform::Output out;
        ASSERT_EQ(platform::open_output(path(c.target), out), IoFault::None);
        const std::set<std::string> during = names();
        ASSERT_EQ(during.size(), 1u);
        const std::string temporary = *during.begin();
        EXPECT_EQ(temporary.substr(0, temporary.size() - 6), "." + c.kept + ".tarvel-");
        platform::abandon_output(out);
        EXPECT_TRUE(names().empty());
    }
}

TEST_F(Output, ATerminatingSignalRemovesTheTemporary) {
    put(path("x.csv"), "old");
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // The child tells on its standard output that its output is open.
        child::Launch s;
        s.code = [&] {
            platform::Output out;
            if (platform::open_output(path("x.csv"), out) != IoFault::None) return 10;
            if (platform::write_output(out, "new", 3) != IoFault::None) return 11;
            if (::write(1, "r", 1) != 1) return 12;
            for (;;) ::pause(); // the signal ends it, with the temporary there
        };
        child::Process p(s);
        ASSERT_TRUE(p.read_until("r")) << "the child could not open its output: " << p.wait().describe();
        EXPECT_EQ(names().size(), 2u) << "the temporary stands beside the target";
        p.send(sig);
        const child::Result r = p.wait();
        EXPECT_EQ(r.signal, sig) << r.describe();
        EXPECT_EQ(names(), std::set<std::string>{"x.csv"}) << sig;
        EXPECT_EQ(contents(path("x.csv")), "old");
    }
}

TEST_F(Output, AWriteBeyondTheRoomThereIsFailsAndLeavesNothing) {
    // A file size limit stands in for a full disk: the write past it fails
    // with EFBIG (SIGXFSZ ignored), as one past the last free block does
    // with ENOSPC.
    put(path("x.csv"), "old");
    const child::Result r = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        platform::Output out;
        if (platform::open_output(path("x.csv"), out) != IoFault::None) return 11;
        const std::string block(4096, 'b');
        if (platform::write_output(out, block.data(), block.size()) != IoFault::DiskFull) return 12;
        if (platform::write_output(out, "x", 1) != IoFault::DiskFull) return 13; // the fault stays
        return platform::commit_output(out) == IoFault::DiskFull ? 0 : 14;
    });
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(contents(path("x.csv")), "old");
    EXPECT_EQ(names(), std::set<std::string>{"x.csv"});
}

TEST_F(Output, DashIsStandardOutputAndAClosedStandardHandleIsToldSo) {
    put(path("in.csv"), "");
    // Standard output onto a file, written and committed.
    const child::Result written = in_child([&] {
        const int fd = ::open(path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0) return 10;
        platform::init();
        platform::Output out;
        if (platform::open_output("-", out) != IoFault::None) return 11;
        if (platform::write_output(out, "to standard output", 18) != IoFault::None) return 12;
        return platform::commit_output(out) == IoFault::None ? 0 : 13;
    });
    EXPECT_EQ(written.status, 0) << written.describe();
    EXPECT_EQ(contents(path("out.txt")), "to standard output");
    EXPECT_EQ(names(), (std::set<std::string>{"in.csv", "out.txt"})); // no temporary for "-"
    // Standard input and output closed before the program starts.
    const child::Result closed = in_child([] {
        ::close(0);
        ::close(1);
        platform::init();
        platform::Output out;
        platform::Handle in = platform::kInvalidHandle;
        if (platform::open_output("-", out) != IoFault::InvalidHandle) return 10;
        if (platform::open_input("-", in) != IoFault::InvalidHandle) return 11;
        return platform::open_input("", in) == IoFault::InvalidHandle ? 0 : 12;
    });
    EXPECT_EQ(closed.status, 0) << closed.describe();
}

} // namespace
