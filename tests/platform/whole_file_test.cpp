// The whole-file write and the streaming output of the platform layer: the
// target gets every byte or keeps what it had, no temporary file stays
// behind, and a refusal names the fault of the user's own name.  Built for
// Linux and Windows alike (the POSIX-only checks are output_posix_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "scratch_dir.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"

namespace {

namespace fs = std::filesystem;
using platform::IoFault;

class WholeFile : public support::ScratchDir {
protected:
    WholeFile() : ScratchDir("tarvel-whole-file-") {}
    void SetUp() override {
        platform::init();
        ScratchDir::SetUp();
    }
    // The name of the temporary that an output to `target` (in the scratch
    // directory) makes, less its six random characters.
    std::string temporary_for(const std::string& target) {
        platform::Output out;
        if (platform::open_output(path(target), out) != IoFault::None) return "(not opened)";
        std::set<std::string> during = names();
        during.erase(target);
        platform::abandon_output(out);
        if (during.size() != 1 || !names().empty()) return "(not one temporary)";
        const std::string temporary = *during.begin();
        return temporary.substr(0, temporary.size() - 6);
    }
};

TEST_F(WholeFile, WritesANewFileAndReplacesAnOldOneWhole) {
    std::string failed = "untouched";
    const std::string target = path("x.svg");
    EXPECT_EQ(platform::write_whole_file(target, "first\r\n", failed), 0);
    EXPECT_EQ(contents(target), "first\r\n");
    EXPECT_EQ(platform::write_whole_file(target, std::string(70000, 'b'), failed), 0);
    EXPECT_EQ(contents(target), std::string(70000, 'b'));
    EXPECT_EQ(names(), std::set<std::string>{"x.svg"}); // no temporary file left
    EXPECT_EQ(failed, "untouched");                     // set only on a failure
}

TEST_F(WholeFile, LeftoversOfEarlierWritersNeitherBlockNorAreTouched) {
    // Names an older program version took for its temporaries, all of
    // them: another writer's files, neither used nor removed.
    std::set<std::string> expected{"x.svg"};
    for (int k = 0; k < 100; ++k) {
        const std::string name = "x.svg." + std::to_string(k) + ".tmp";
        put(path(name), "someone else's");
        expected.insert(name);
    }
    std::string failed;
    EXPECT_EQ(platform::write_whole_file(path("x.svg"), "new", failed), 0);
    EXPECT_EQ(contents(path("x.svg")), "new");
    EXPECT_EQ(contents(path("x.svg.99.tmp")), "someone else's");
    EXPECT_EQ(names(), expected);
}

TEST_F(WholeFile, AMissingDirectoryIsToldByTheNameGiven) {
    std::string failed;
    const std::string target = path("no/such/x.svg");
    EXPECT_EQ(platform::write_whole_file(target, "new", failed), platform::stop::kPathNotFound);
    EXPECT_EQ(failed, target); // the user's name, not the temporary's
    EXPECT_EQ(platform::write_whole(target, "new"), IoFault::NoSuchDirectory);
    EXPECT_TRUE(names().empty());
}

// Each refusal before anything is written: its fault, nothing made, and
// what stood at the name as it was.
TEST_F(WholeFile, RefusalsNameTheFaultAndChangeNothing) {
    put(path("afile"), "a file");
    put(path("locked.csv"), "old");
    fs::permissions(path("locked.csv"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(path("adir"));
    const struct {
        std::string target;
        IoFault fault;
    } cases[] = {
        {"afile/x.csv", IoFault::NotADirectory},     // a part of the path is a file
        {"missing/x.csv", IoFault::NoSuchDirectory}, // a directory of the path is not there
        {"locked.csv", IoFault::ReadOnlyFile},       // refused, never replaced
        {"adir", IoFault::IsDirectory},
        {std::string(256, 'n'), IoFault::NameTooLong}, // a directory entry holds 255 at most
    };
    for (const auto& c : cases) {
        platform::Output out;
        EXPECT_EQ(platform::open_output(path(c.target), out), c.fault) << c.target;
        EXPECT_EQ(names(), (std::set<std::string>{"adir", "afile", "locked.csv"})) << c.target;
    }
    EXPECT_EQ(contents(path("afile")), "a file");
    EXPECT_EQ(contents(path("locked.csv")), "old");
}

TEST_F(WholeFile, ANameOfTheLongestLengthWorks) {
    // The temporary's name is the target's shortened to fit one entry, so
    // the 255 bytes a directory entry holds are the target's own.
    const std::string longest(255, 'n');
    EXPECT_EQ(platform::write_whole(path(longest), "new"), IoFault::None);
    EXPECT_EQ(contents(path(longest)), "new");
    EXPECT_EQ(names(), std::set<std::string>{longest});
}

TEST_F(WholeFile, TheTemporaryIsNamedForItsTarget) {
    // ".NAME.tarvel-" and six characters: 1 + 240 + 14 fill an entry of
    // 255, so a longer NAME is cut to its first 240 (output_posix_test.cpp
    // holds the cut at a character's boundary).
    EXPECT_EQ(temporary_for("x.csv"), ".x.csv.tarvel-");
    EXPECT_EQ(temporary_for(std::string(250, 'n')), "." + std::string(240, 'n') + ".tarvel-");
}

TEST_F(WholeFile, StreamsIntoATemporaryBesideTheTargetUntilTheCommit) {
    put(path("x.csv"), "old");
    platform::Output out;
    ASSERT_EQ(platform::open_output(path("x.csv"), out), IoFault::None);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(platform::write_output(out, "part\n", 5), IoFault::None);
    EXPECT_EQ(contents(path("x.csv")), "old"); // nothing seen before the commit
    const std::set<std::string> during = names();
    ASSERT_EQ(during.size(), 2u);
    const std::string temporary = *during.begin(); // '.' sorts before 'x'
    EXPECT_EQ(temporary.rfind(".x.csv.tarvel-", 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), 20u);
    EXPECT_EQ(platform::commit_output(out), IoFault::None);
    EXPECT_EQ(contents(path("x.csv")), "part\npart\npart\n");
    EXPECT_EQ(names(), std::set<std::string>{"x.csv"});
}

TEST_F(WholeFile, AnAbandonedOutputLeavesTheTargetAsItWas) {
    put(path("x.csv"), "old");
    {
        platform::Output out;
        ASSERT_EQ(platform::open_output(path("x.csv"), out), IoFault::None);
        EXPECT_EQ(platform::write_output(out, "new", 3), IoFault::None);
        platform::abandon_output(out);
        EXPECT_EQ(names(), std::set<std::string>{"x.csv"});
        platform::abandon_output(out); // twice is harmless
        EXPECT_EQ(platform::commit_output(out), IoFault::InvalidHandle);
    }
    {
        platform::Output out; // going out of scope uncommitted abandons too
        ASSERT_EQ(platform::open_output(path("x.csv"), out), IoFault::None);
        EXPECT_EQ(platform::write_output(out, "new", 3), IoFault::None);
    }
    EXPECT_EQ(contents(path("x.csv")), "old");
    EXPECT_EQ(names(), std::set<std::string>{"x.csv"});
}

TEST_F(WholeFile, AHardLinkedTargetIsReplacedAndItsOtherNamesKeepTheOldBytes) {
    // As `sed -i` does: the name given gets a new file; a copy into the
    // shared one could be left half-written, with no old copy anywhere.
    put(path("a.csv"), "old");
    fs::create_hard_link(path("a.csv"), path("b.csv"));
    EXPECT_EQ(platform::write_whole(path("a.csv"), "new and longer"), IoFault::None);
    EXPECT_EQ(contents(path("a.csv")), "new and longer");
    EXPECT_EQ(contents(path("b.csv")), "old");
    EXPECT_EQ(fs::hard_link_count(path("a.csv")), 1u);
    EXPECT_EQ(fs::hard_link_count(path("b.csv")), 1u);
    EXPECT_EQ(names(), (std::set<std::string>{"a.csv", "b.csv"}));
}

TEST_F(WholeFile, InputsTellWhyTheyCannotBeRead) {
    put(path("in.csv"), "gs,skr\n");
    fs::create_directory(path("adir"));
    const struct {
        std::string name;
        IoFault fault;
    } cases[] = {
        {"missing.csv", IoFault::NoSuchFile},
        {"nodir/x.csv", IoFault::NoSuchDirectory},
        {"adir", IoFault::IsDirectory},
    };
    for (const auto& c : cases) {
        platform::Handle h = platform::kInvalidHandle;
        EXPECT_EQ(platform::open_input(path(c.name), h), c.fault) << c.name;
        EXPECT_EQ(h, platform::kInvalidHandle);
    }
    platform::Handle h = platform::kInvalidHandle;
    ASSERT_EQ(platform::open_input(path("in.csv"), h), IoFault::None);
    char buf[64];
    std::size_t got = 0;
    EXPECT_EQ(platform::read_input(h, buf, sizeof buf, got), IoFault::None);
    EXPECT_EQ(std::string(buf, got), "gs,skr\n");
    EXPECT_EQ(platform::read_input(h, buf, sizeof buf, got), IoFault::None);
    EXPECT_EQ(got, 0u); // the end
    platform::close_input(h);
}

} // namespace
