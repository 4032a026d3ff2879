// The Win32 platform layer: Windows error codes become the program's error
// numbers, a vanished writer is end of input, a vanished reader or a
// missing handle fails a write with 101, create-always truncates, and an
// output keeps its target's attributes and refuses a device.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/output.h"
#include "platform/platform.h"

namespace {

// A fresh directory under the temporary path; removes what the test made.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        char base[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, base), 0u);
        dir_ = std::string(base) + "tarvel-platform-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << GetLastError();
    }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
        }
        RemoveDirectoryA(dir_.c_str());
    }

    std::string path(const char* name) {
        made_.push_back(dir_ + "\\" + name);
        return made_.back();
    }
    void make_file(const std::string& p, const char* content, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD n = 0;
        WriteFile(h, content, static_cast<DWORD>(std::strlen(content)), &n, nullptr);
        CloseHandle(h);
        ASSERT_TRUE(SetFileAttributesA(p.c_str(), attributes));
    }
    static std::string contents(const std::string& p) {
        HANDLE h = CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<cannot open>";
        std::string s(4096, '\0');
        DWORD n = 0;
        ReadFile(h, s.data(), static_cast<DWORD>(s.size()), &n, nullptr);
        CloseHandle(h);
        s.resize(n);
        return s;
    }

    std::string dir_;
    std::vector<std::string> made_;
};

using CreateAlways = Scratch;

// Each refusal of the create names the Windows error behind it and the
// number the program stops with.
TEST_F(CreateAlways, RefusalsGiveMappedNumbers) {
    const std::string read_only = path("read-only.out");
    make_file(read_only, "old", FILE_ATTRIBUTE_READONLY);
    const std::string directory = path("directory.out");
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));

    const struct {
        std::string name;
        const char* what;
        std::uint16_t expected;
    } cases[] = {
        {read_only, "read-only file: access denied", 5},
        {directory, "directory of that name: access denied", 5},
        {dir_ + "\\no-such-dir\\tarvel.out", "missing directory: path not found", 3},
    };
    for (const auto& c : cases) {
        platform::CreateResult r = platform::create_always(c.name.c_str());
        EXPECT_EQ(r.error, c.expected) << c.what;
        EXPECT_EQ(r.handle, platform::kInvalidHandle) << c.what;
    }
    EXPECT_EQ(contents(read_only), "old");
}

TEST_F(CreateAlways, TruncatesAnExistingFileAndWritesWholeBlocks) {
    const std::string name = path("tarvel.out");
    make_file(name, "left from an earlier run");
    platform::CreateResult r = platform::create_always(name.c_str());
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(contents(name), "");
    const std::string block(256, 'x');
    EXPECT_EQ(platform::write_all(r.handle, block.data(), block.size()), 0);
    platform::close(r.handle);
    EXPECT_EQ(contents(name), block);
}

using OutputFile = Scratch;

// ReplaceFileW gives the new file the old one's attributes (and access
// control list), as a POSIX output keeps the mode.
TEST_F(OutputFile, KeepsTheTargetsAttributes) {
    const std::string name = path("hidden.csv");
    make_file(name, "old", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(platform::write_whole(name, "new"), platform::IoFault::None);
    EXPECT_EQ(contents(name), "new");
    const DWORD a = GetFileAttributesA(name.c_str());
    ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(a & FILE_ATTRIBUTE_HIDDEN) << a;
}

TEST_F(OutputFile, ADeviceIsNotReplaced) {
    platform::Output out;
    EXPECT_EQ(platform::open_output("NUL", out), platform::IoFault::NotRegular);
}

// An anonymous pipe with one end already closed.
struct HalfPipe {
    HANDLE open_end;
};
HalfPipe pipe_without(bool writer) {
    HANDLE rd, wr;
    if (!CreatePipe(&rd, &wr, nullptr, 0)) return {INVALID_HANDLE_VALUE};
    CloseHandle(writer ? wr : rd);
    return {writer ? rd : wr};
}

TEST(PipeEnds, VanishedWriterIsEndOfInput) {
    HalfPipe p = pipe_without(/*writer=*/true);
    ASSERT_NE(p.open_end, INVALID_HANDLE_VALUE);
    char buf[256];
    platform::ReadResult r = platform::read(reinterpret_cast<platform::Handle>(p.open_end), buf, sizeof buf);
    EXPECT_EQ(r.bytes, 0u);
    EXPECT_EQ(r.error, 0);
    std::size_t got = 1;
    EXPECT_EQ(platform::read_input(reinterpret_cast<platform::Handle>(p.open_end), buf, sizeof buf, got),
              platform::IoFault::None);
    EXPECT_EQ(got, 0u);
    CloseHandle(p.open_end);
}

TEST(PipeEnds, VanishedReaderFailsTheWriteWith101) {
    HalfPipe p = pipe_without(/*writer=*/false);
    ASSERT_NE(p.open_end, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::write_all(reinterpret_cast<platform::Handle>(p.open_end), "x\r\n", 3), 101);
    CloseHandle(p.open_end);
}

// A standard handle missing at start is kInvalidHandle: reading it is an
// invalid handle (6), writing it an incomplete write (101).
TEST(MissingHandle, ReadGives6AndWriteGives101) {
    char buf[16];
    EXPECT_EQ(platform::read(platform::kInvalidHandle, buf, sizeof buf).error, 6);
    EXPECT_EQ(platform::write_all(platform::kInvalidHandle, "x", 1), 101);
}

} // namespace
