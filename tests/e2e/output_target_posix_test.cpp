// What `-o FILE` does to the file a person names, seen with the real
// commands: a hard-linked target replaced while its other name keeps the old
// bytes, a symbolic link written through with the file's mode and owner
// kept, a full disk (a small tmpfs mounted for the test), SIGTERM and
// SIGKILL in the middle of a table, two writers at once; and standard
// output a closed pipe, which ends a command as it ends a filter.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// A command that writes the file -o names: its words before "-o out/a".
struct Writer {
    std::string shown; // the name its messages begin with
    std::vector<std::string> argv;
};

// A streamed table of many rows (some hundred kilobytes), a picture
// written whole, a kit's file.
const Writer kTable{"tarvel-table", {TARVEL_TABLE_EXE, "in.csv"}};
const Writer kDiagram{"tarvel-diagram", {TARVEL_DIAGRAM_EXE, "1000", "15", "1", "2"}};
const Writer kGenerate{"tarvel-table", {TARVEL_TABLE_EXE, "--generate", "5", "--seed", "7"}};

// A class table of `rows` rows with the inputs of one variant.
std::string class_table(int rows, const std::string& inputs = "1000,15,1,2") {
    std::string t = "gs,skr,prpos,po\r\n";
    for (int k = 0; k < rows; ++k) t += inputs + "\r\n";
    return t;
}

class OutputTarget : public support::ScratchDir {
protected:
    OutputTarget() : ScratchDir("tarvel-output-target-") {}
    void SetUp() override {
        ScratchDir::SetUp();
        put(path("in.csv"), class_table(2000));
        fs::create_directory(path("out"));
    }

    child::Launch launch(const Writer& w, const std::string& target) const {
        child::Launch s;
        s.argv = w.argv;
        s.argv.insert(s.argv.end(), {"-o", target});
        s.dir = dir_.string();
        s.env = {{"LANG", "C"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};
        return s;
    }
    child::Result write(const Writer& w, const std::string& target) const { return child::run(launch(w, target)); }

    // What `w` writes alone into a file of no other name: the bytes every
    // target below must hold whole, or not at all.
    std::string written_alone(const Writer& w) {
        const child::Result r = write(w, "alone");
        EXPECT_EQ(r.status, 0) << r.describe();
        const std::string bytes = contents(path("alone"));
        fs::remove(path("alone"));
        return bytes;
    }

    // out/a holding "old", and out/b another name of the same file.
    void linked_pair() {
        put(path("out/a"), "old");
        fs::create_hard_link(path("out/a"), path("out/b"));
    }
    void expect_old_pair_alone() {
        EXPECT_EQ(contents(path("out/a")), "old");
        EXPECT_EQ(contents(path("out/b")), "old");
        EXPECT_EQ(names_in("out"), (Names{"a", "b"})) << "no temporary left";
    }
    Names names_in(const std::string& sub) const {
        Names n;
        for (const auto& e : fs::directory_iterator(dir_ / sub)) n.insert(e.path().filename().string());
        return n;
    }
    // The size of the one temporary in out/, or -1 while there is none.
    long temporary_size() const {
        for (const auto& e : fs::directory_iterator(dir_ / "out"))
            if (e.path().filename().string().rfind(".a.tarvel-", 0) == 0) return static_cast<long>(e.file_size());
        return -1;
    }
};

TEST_F(OutputTarget, AHardLinkedTargetIsReplacedAndItsOtherNameKeepsTheOldBytes) {
    for (const Writer& w : {kTable, kDiagram, kGenerate}) {
        SCOPED_TRACE(w.argv[1]);
        const std::string expected = written_alone(w);
        linked_pair();
        const child::Result r = write(w, "out/a");
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.err.rfind(w.shown + ": wrote out/a", 0), 0u) << r.err;
        EXPECT_EQ(contents(path("out/a")), expected);
        EXPECT_EQ(contents(path("out/b")), "old");
        EXPECT_EQ(fs::hard_link_count(path("out/b")), 1u);
        EXPECT_EQ(names_in("out"), (Names{"a", "b"}));
        fs::remove_all(path("out"));
        fs::create_directory(path("out"));
    }
}

TEST_F(OutputTarget, ASymbolicLinkIsWrittenThroughAndTheFileKeepsItsModeAndOwner) {
    const bool root = ::geteuid() == 0; // only root may give a file to another owner
    for (const Writer& w : {kTable, kDiagram, kGenerate}) {
        SCOPED_TRACE(w.argv[1]);
        const std::string expected = written_alone(w);
        put(path("out/real"), "old");
        ASSERT_EQ(::chmod(path("out/real").c_str(), 0640), 0);
        if (root) { ASSERT_EQ(::chown(path("out/real").c_str(), 4321, 4322), 0); }
        fs::create_symlink("real", path("out/link"));
        const child::Result r = write(w, "out/link");
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(fs::read_symlink(path("out/link")).string(), "real");
        EXPECT_EQ(contents(path("out/real")), expected);
        struct stat st {};
        ASSERT_EQ(::stat(path("out/real").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(st.st_uid, 4321u);
            EXPECT_EQ(st.st_gid, 4322u);
        }
        EXPECT_EQ(names_in("out"), (Names{"link", "real"}));
        fs::remove_all(path("out"));
        fs::create_directory(path("out"));
    }
}

// A tmpfs of `kib` KiB mounted on a directory, taken off again at the end.
struct SmallDisk {
    std::string at;
    bool mounted = false;
    SmallDisk(std::string dir, long kib) : at(std::move(dir)) {
        const std::string size = "size=" + std::to_string(kib) + "k";
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    }
};

TEST_F(OutputTarget, AFullDiskLeavesTheOldFileWholeAndSaysNothingWasWritten) {
    for (const Writer& w : {kTable, kDiagram}) {
        SCOPED_TRACE(w.argv[1]);
        const std::string expected = written_alone(w);
        const long kib = static_cast<long>(expected.size() / 1024) + 1;
        // Room for the old file and the whole temporary, not for a second
        // copy of the new bytes; then room for half of them.
        for (const long disk : {kib + 16, kib / 2}) {
            SmallDisk small(path("out"), disk);
            if (!small.mounted) GTEST_SKIP() << "mounting a tmpfs needs CAP_SYS_ADMIN";
            linked_pair();
            const child::Result r = write(w, "out/a");
            if (disk > kib) {
                EXPECT_EQ(r.status, 0) << r.describe();
                EXPECT_EQ(contents(path("out/b")), "old");
                EXPECT_EQ(contents(path("out/a")), expected);
                continue;
            }
            EXPECT_EQ(r.status, 74) << r.describe();
            EXPECT_EQ(r.err.rfind(w.shown + ": cannot write out/a: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find("; nothing written\n"), std::string::npos) << r.err;
            expect_old_pair_alone();
        }
    }
}

TEST_F(OutputTarget, ASignalInTheMiddleOfATableLeavesTheOldFileWhole) {
    // SIGTERM: the temporary removed; SIGKILL cannot be caught, and the one
    // it leaves is hidden and named for its target.
    for (const int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        linked_pair();
        child::Launch s = launch(kTable, "out/a");
        s.argv.erase(s.argv.begin() + 1); // the table from standard input
        s.in = child::Input::open_pipe();
        child::Process p(s);
        ASSERT_TRUE(p.write(class_table(500)));
        for (int k = 0; k < 1000 && temporary_size() <= 0; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(temporary_size(), 0) << "the table has begun in its temporary";
        ASSERT_TRUE(p.write(class_table(500).substr(17)));
        p.send(sig);
        const child::Result r = p.wait();
        EXPECT_EQ(r.signal, sig) << r.describe();
        EXPECT_EQ(contents(path("out/b")), "old");
        EXPECT_EQ(contents(path("out/a")), "old");
        Names left = names_in("out");
        left.erase("a"), left.erase("b");
        EXPECT_EQ(left.size(), sig == SIGKILL ? 1u : 0u);
        for (const std::string& n : left) EXPECT_EQ(n.substr(0, n.size() - 6), ".a.tarvel-") << n;
        fs::remove_all(path("out"));
        fs::create_directory(path("out"));
    }
}

TEST_F(OutputTarget, OfTwoWritersAtOnceTheLastWholeTableStands) {
    // Both have their temporaries open before either ends; each tells the
    // truth ("wrote"), and the file is one table whole, never a mix.
    const std::string first = class_table(3000), second = class_table(1000, "600,12,1,0.5");
    put(path("first.csv"), first);
    put(path("second.csv"), second);
    const std::string expected[] = {written_alone({"tarvel-table", {TARVEL_TABLE_EXE, "first.csv"}}),
                                    written_alone({"tarvel-table", {TARVEL_TABLE_EXE, "second.csv"}})};
    linked_pair();
    child::Launch s = launch(kTable, "out/a");
    s.argv.erase(s.argv.begin() + 1); // the tables from standard input
    s.in = child::Input::open_pipe();
    child::Process one(s), two(s);
    ASSERT_TRUE(one.write(first.substr(0, first.size() / 2)));
    ASSERT_TRUE(two.write(second.substr(0, second.size() / 2)));
    for (int k = 0; k < 1000 && names_in("out").size() < 4; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(names_in("out").size(), 4u) << "a, b and the two temporaries";
    ASSERT_TRUE(one.write(first.substr(first.size() / 2)));
    ASSERT_TRUE(two.write(second.substr(second.size() / 2)));
    one.close_input(), two.close_input();
    for (child::Process* p : {&one, &two}) {
        const child::Result r = p->wait();
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.err.rfind("tarvel-table: wrote out/a: ", 0), 0u) << r.err;
    }
    const std::string now = contents(path("out/a"));
    EXPECT_TRUE(now == expected[0] || now == expected[1]) << now.size() << " bytes, neither table";
    EXPECT_EQ(contents(path("out/b")), "old");
    EXPECT_EQ(names_in("out"), (Names{"a", "b"}));
}

// Standard output a pipe whose reader has gone: the command ends at once,
// says nothing, and its parent sees SIGPIPE, as `cat` or `grep` there.
TEST_F(OutputTarget, AClosedPipeEndsACommandAsItEndsAFilter) {
    const std::vector<std::string> study = {
        TARVEL_DIAGRAM_EXE, "--json", "--vary", "po=1:2:5000", "1000", "15", "1", "2"};
    for (const std::vector<std::string>& argv : {kGenerate.argv, kTable.argv, study}) {
        SCOPED_TRACE(argv[1]);
        child::Launch s;
        s.argv = argv;
        s.dir = dir_.string();
        s.out = child::Output::reader_gone();
        const child::Result r = child::run(s);
        EXPECT_EQ(r.signal, SIGPIPE) << r.describe();
        EXPECT_EQ(r.err, "");
        // A few bytes fit in the pipe whole, and a filter that wrote them
        // all ends well.  Some hundred kilobytes do not: as a shell's
        // pipeline shows it, `| head -c 10` takes the first bytes, the
        // command's status is 128 + SIGPIPE, standard error empty.
        if (argv == kGenerate.argv) continue;
        s.argv = {"bash", "-c", "\"$@\" 2>err.txt | head -c 10 >head.txt; echo \"${PIPESTATUS[0]}\"", "bash"};
        s.argv.insert(s.argv.end(), argv.begin(), argv.end());
        s.out = child::Output::capture();
        const child::Result shell = child::run(s);
        EXPECT_EQ(shell.out, std::to_string(128 + SIGPIPE) + "\n") << shell.describe();
        EXPECT_EQ(contents(path("err.txt")), "");
        EXPECT_EQ(contents(path("head.txt")).size(), 10u);
    }
}

} // namespace
