// The whole-file write of the platform layer: the target gets every byte
// or keeps what it had, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "platform/stop_numbers.h"

namespace {

namespace fs = std::filesystem;

// Runs platform::write_whole_file in a directory of the test's own and checks its result from
// outside. Each test looks at the returned stop number, the bytes in the target, the names left in
// the directory and the path reported in failed. The directory is made anew before each test and
// removed after it, so a listing shows only what that test and the write put there.
class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        platform::init();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("tarvel-whole-file-" + std::string(info->name()));
        // Clears what an interrupted run may have left under the same name, since a leftover file
        // would upset the checks on names().
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps "\r\n" as two bytes on every platform. A file that cannot be opened reads
    // as an empty string, so names() is what tells a missing file from an empty one.
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary, so the file is closed by the end of the statement, before the
    // write under test starts.
    static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // A set, because directory iteration has no fixed order.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
        return out;
    }

    fs::path dir_;
};

TEST_F(WholeFile, WritesANewFileAndReplacesAnOldOneWhole) {
    std::string failed = "untouched";
    const std::string target = path("x.svg");
    EXPECT_EQ(platform::write_whole_file(target, "first\r\n", failed), 0);
    EXPECT_EQ(contents(target), "first\r\n");
    EXPECT_EQ(platform::write_whole_file(target, std::string(70000, 'b'), failed), 0);
    EXPECT_EQ(contents(target), std::string(70000, 'b'));
    EXPECT_EQ(names(), std::set<std::string>{"x.svg"}); // no temporary file left
    EXPECT_EQ(failed, "untouched");                       // set only on a failure
}

TEST_F(WholeFile, TakesTheFirstFreeTemporaryName) {
    // Another writer's temporary file is neither used nor removed.
    put(path("x.svg.0.tmp"), "someone else's");
    std::string failed;
    EXPECT_EQ(platform::write_whole_file(path("x.svg"), "new", failed), 0);
    EXPECT_EQ(contents(path("x.svg.0.tmp")), "someone else's");
    EXPECT_EQ(contents(path("x.svg")), "new");
    // The outer parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(names(), (std::set<std::string>{"x.svg", "x.svg.0.tmp"}));
}

TEST_F(WholeFile, EveryTemporaryNameTakenLeavesTheTargetAsItWas) {
    put(path("x.svg"), "old");
    for (int k = 0; k < platform::kTemporaryNames; ++k) put(path("x.svg." + std::to_string(k) + ".tmp"), "taken");
    std::string failed;
    EXPECT_EQ(platform::write_whole_file(path("x.svg"), "new", failed), platform::stop::kFileExists);
    // The path reported is the last name tried, numbered kTemporaryNames - 1 as counting starts at
    // 0.
    EXPECT_EQ(failed, path("x.svg." + std::to_string(platform::kTemporaryNames - 1) + ".tmp"));
    EXPECT_EQ(contents(path("x.svg")), "old");
    // The one added is x.svg itself.
    EXPECT_EQ(names().size(), static_cast<std::size_t>(platform::kTemporaryNames) + 1); // none removed
}

TEST_F(WholeFile, AMissingDirectoryIsPathNotFound) {
    std::string failed;
    const std::string target = path("no/such/x.svg");
    EXPECT_EQ(platform::write_whole_file(target, "new", failed), platform::stop::kPathNotFound);
    EXPECT_EQ(failed, target + ".0.tmp"); // the temporary file could not be made
    EXPECT_TRUE(names().empty());
}

} // namespace
