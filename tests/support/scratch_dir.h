// scratch_dir.h - a test fixture with a directory of its own, made afresh
// for each test under the system's temporary directory and removed after
// it (write rights given back first, so a read-only leftover goes too;
// symbolic links not followed); portable, for the tests built for Linux
// and Windows alike.
//
//     class Output : public support::ScratchDir { ... };
//     TEST_F(Output, X) { put(path("a.txt"), "x"); EXPECT_EQ(names(), std::set<std::string>{"a.txt"}); }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

namespace support {

class ScratchDir : public ::testing::Test {
protected:
    // `prefix` names the suite in the directory's name: "tarvel-output-".
    explicit ScratchDir(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / (prefix_ + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ec; // a leftover is harmless; a symbolic link (a loop, say) is left as it is
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // The names in the directory, not below it.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) out.insert(e.path().filename().string());
        return out;
    }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

} // namespace support
