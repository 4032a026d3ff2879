// Whole runs of the program: screen bytes, report bytes and exit status for
// the typical run, built line by line from the screen and report layouts.
#include <gtest/gtest.h>

#include "e2e_expect.h"

namespace {

using e2e::kTypical;

TEST(WholeRun, TypicalRunScreenAndReportByteForByte) {
    e2e::Run r = e2e::run(e2e::inputs("1000", "15", "1", "2"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 1990u);
    EXPECT_EQ(r.out, e2e::expected_screen(kTypical));
    EXPECT_EQ(r.report.size(), 1762u);
    EXPECT_EQ(r.report, e2e::expected_report(kTypical));
}

TEST(WholeRun, EndOfInputAtTheWaitStillWritesTheReport) {
    e2e::Run r = e2e::run("1000\n15\n1\n2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, e2e::expected_screen(kTypical));
    EXPECT_EQ(r.report, e2e::expected_report(kTypical));
}

TEST(WholeRun, ExistingReportIsReplaced) {
    e2e::Options opt;
    opt.prepare = [](const std::string& dir) {
        std::ofstream(dir + "/tarvel.out", std::ios::binary) << std::string(5000, 'x');
    };
    e2e::Run r = e2e::run(e2e::inputs("1000", "15", "1", "2"), opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, e2e::expected_report(kTypical));
}

} // namespace
