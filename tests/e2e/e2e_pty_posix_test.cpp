// The program at a real terminal: every prompt is visible before the
// program reads, and it truly waits at the final Enter with the report
// still empty, writing it only afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e_expect.h"
#include "pty_support.h"

namespace {

long file_size(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : -1;
}

TEST(Terminal, PromptsComeBeforeReadsAndTheReportAfterEnter) {
    std::string dir = e2e::make_temp_dir();
    {
        e2e::Terminal t(dir, {.locale = {{"LC_ALL", "C"}}}); // not a UTF-8 terminal: the program's own bytes
        // Each prompt is out, and the program blocked in its read; what it
        // shows in between is held to the whole screen at the end.
        for (const auto& [shown, typed] : e2e::typical_dialogue()) {
            ASSERT_TRUE(t.read_until(shown)) << t.output();
            ASSERT_TRUE(t.waits_for_input()) << "no read after:\n" << t.output();
            t.type(typed);
        }
        // Table shown, then the wait for Enter with the report still empty.
        std::string screen = e2e::expected_screen(e2e::kTypical);
        ASSERT_TRUE(t.read_until(screen.substr(screen.size() - 40))) << t.output();
        ASSERT_TRUE(t.waits_for_input()) << "no wait for Enter after:\n" << t.output();
        EXPECT_EQ(file_size(dir + "/tarvel.out"), 0);
        t.type("\n");
        EXPECT_EQ(t.finish(), 0);
        EXPECT_EQ(t.output(), screen);
    }
    EXPECT_EQ(e2e::read_file(dir + "/tarvel.out"), e2e::expected_report(e2e::kTypical));
    e2e::remove_tree(dir);
}

} // namespace
