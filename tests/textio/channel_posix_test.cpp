// Output channels: when buffered bytes reach the file, the pending errors a
// channel leaves, and the stop block on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/platform.h"
#include "textio/channel.h"
#include "textio/stop.h"

namespace {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the test ends.
struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = ::testing::TempDir() + "channel_test_XXXXXX";
        if (const char* dir = mkdtemp(pattern.data())) path = dir;
        EXPECT_FALSE(path.empty());
    }
    ~TempDir() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

std::string file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The i-th byte a test writes: a file that holds the right bytes in the
// right order, not just the right count, compares equal.
char pattern_byte(int i) { return static_cast<char>('A' + i % 26); }

std::string pattern_text(int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i) s += pattern_byte(i);
    return s;
}

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override { textio::set_pending_error(0); }
    void TearDown() override { textio::set_pending_error(0); }
};

TEST_F(ChannelTest, ReportFileGrowsInWholeBlocksAndGetsItsTailAtClose) {
    TempDir dir;
    const std::string path = dir.path + "/tarvel.out";
    textio::Channel out;
    textio::bind(out, path);
    textio::create(out);
    ASSERT_EQ(textio::pending_error(), 0);
    ASSERT_EQ(out.mode, textio::Mode::Output);
    EXPECT_FALSE(out.writes_out_at_end);

    struct Step {
        int bytes_written_so_far; // after this step
        std::size_t file_size;
    };
    // A full buffer stays until a byte does not fit; end_write does not
    // write out a file channel.
    const Step steps[] = {{255, 0}, {256, 0}, {257, 256}, {512, 256}, {513, 512}};
    int written = 0;
    for (const Step& s : steps) {
        const std::string text = pattern_text(written, s.bytes_written_so_far - written);
        textio::write_text(out, text);
        textio::end_write(out);
        written = s.bytes_written_so_far;
        EXPECT_EQ(textio::pending_error(), 0);
        EXPECT_EQ(file_contents(path), pattern_text(0, static_cast<int>(s.file_size))) << "after " << written;
    }
    textio::close(out);
    EXPECT_EQ(textio::pending_error(), 0);
    EXPECT_EQ(out.mode, textio::Mode::Closed);
    EXPECT_EQ(file_contents(path), pattern_text(0, written));
}

TEST_F(ChannelTest, CreateTruncatesAnExistingFile) {
    TempDir dir;
    const std::string path = dir.path + "/tarvel.out";
    { std::ofstream(path, std::ios::binary) << "left over from an earlier run"; }
    textio::Channel out;
    textio::bind(out, path);
    textio::create(out);
    ASSERT_EQ(textio::pending_error(), 0);
    EXPECT_EQ(file_contents(path), "");
    textio::close(out);
}

TEST_F(ChannelTest, PendingErrors) {
    // Every write operation on a closed channel leaves 103, close included.
    textio::Channel closed;
    textio::bind(closed, "never-created");
    using Op = void (*)(textio::Channel&);
    const Op on_closed[] = {
        [](textio::Channel& c) { textio::write_text(c, "x"); },
        [](textio::Channel& c) { textio::write_char(c, 'x'); },
        [](textio::Channel& c) { textio::write_integer(c, 1, 2); },
        [](textio::Channel& c) { textio::write_real(c, 1.0, 4, 1); },
        [](textio::Channel& c) { textio::end_line(c); },
        [](textio::Channel& c) { textio::close(c); },
    };
    for (Op op : on_closed) {
        textio::set_pending_error(0);
        op(closed);
        EXPECT_EQ(textio::pending_error(), 103);
        EXPECT_EQ(closed.fill, 0);
    }

    // A channel open for input refuses output with 105.
    textio::Channel input;
    input.mode = textio::Mode::Input;
    textio::set_pending_error(0);
    textio::write_text(input, "x");
    EXPECT_EQ(textio::pending_error(), 105);

    // A missing directory: path not found.
    textio::Channel missing;
    TempDir dir;
    textio::bind(missing, dir.path + "/no-such-dir/tarvel.out");
    textio::set_pending_error(0);
    textio::create(missing);
    EXPECT_EQ(textio::pending_error(), 3);
    EXPECT_EQ(missing.mode, textio::Mode::Closed);
}

TEST_F(ChannelTest, FailedWriteOutLeaves101AndEmptiesTheBuffer) {
    // /dev/full refuses every write (no space left on device).
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    textio::Channel full;
    full.handle = fd;
    full.mode = textio::Mode::Output;

    textio::write_text(full, pattern_text(0, 256));
    EXPECT_EQ(textio::pending_error(), 0); // still all in the buffer
    textio::write_char(full, 'x');         // does not fit: write-out fails
    EXPECT_EQ(textio::pending_error(), 101);
    EXPECT_EQ(full.fill, 1); // the failed block is dropped

    textio::set_pending_error(0);
    textio::close(full); // the write-out at close fails too
    EXPECT_EQ(textio::pending_error(), 101);
    EXPECT_EQ(full.mode, textio::Mode::Closed);
}

// Runs a stop in a child whose standard output is a pipe.
child::Result run_stop_in_child(std::uint16_t number, textio::Site site) {
    return child::run_code([&] {
        platform::init();
        textio::open_console();
        textio::run_time_stop(number, site);
        return 0;
    });
}

TEST(RunTimeStop, BlockOnStandardOutputAndExitStatus) {
    struct Row {
        std::uint16_t number;
        textio::Site site;
        int return_lines; // one per active routine
    };
    const Row rows[] = {
        {106, {0x00401234, {0x0040A6C5}}, 1},
        {101, {0x0040ABCD, {0x00401F7A, 0x0040A6C5}}, 2},
        {205, {0x00000F00, {0x00401B2E, 0x0040A6C5}}, 2},
    };
    const std::regex return_line(R"(  \$[0-9A-F]{8}\r\n)");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        const child::Result got = run_stop_in_child(r.number, r.site);
        EXPECT_EQ(got.status, r.number);

        char head[64];
        std::snprintf(head, sizeof head, "Runtime error %u at $%08X\r\n  $%08X\r\n", unsigned{r.number},
                      unsigned{r.site.address}, unsigned{r.site.address});
        ASSERT_EQ(got.out.compare(0, std::string(head).size(), head), 0) << got.out;
        std::string rest = got.out.substr(std::string(head).size());
        for (int i = 0; i < r.return_lines; ++i) {
            ASSERT_GE(rest.size(), 13u) << got.out;
            EXPECT_TRUE(std::regex_match(rest.substr(0, 13), return_line)) << got.out;
            rest = rest.substr(13);
        }
        EXPECT_EQ(rest, "\r\n"); // the empty line ends the block
    }
}

} // namespace
