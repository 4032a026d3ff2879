// Whole runs beyond the typical one: the tyre cap, the pinned no-overshoot
// course, six-digit works, the arithmetic stops, typed values too large for
// a double, and the endless balance search.
#include <gtest/gtest.h>

#include "e2e_expect.h"

namespace {

using e2e::crlf_lines;

// Lines of `s` without their CR LF; the text after the last CR LF is the
// final element (empty when `s` ends in CR LF).
std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = s.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(s.substr(start, p - start));
    lines.push_back(s.substr(start));
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& utf8) {
    std::string want = e2e::cp866(utf8);
    for (const auto& l : lines)
        if (l == want) return true;
    return false;
}

// The report's 33 lines, and nothing after the last CR LF.
std::vector<std::string> report_lines(const e2e::Run& r) {
    std::vector<std::string> lines = split_lines(r.report);
    EXPECT_EQ(lines.back(), "");
    lines.pop_back();
    return lines;
}

struct ResultCase {
    const char *gs, *skr, *flag, *po;
    const char *screen, *report; // result lines (UTF-8)
    std::string row10 = {};      // the start of the report's row 10, if given
};

// Row 10 of the tyre-cap run: Ast 3784 above Anorm 2825, yct 0.559 with the
// uncapped tyre.
std::string tyre_cap_row10_start() {
    using e2e::pad;
    return std::string(" ") + "0.340" + "    " + pad("652", 5) + "     " + pad("3784", 5) + "       " + pad("2825", 5) +
           "       " + "0.559";
}

TEST(WholeRun, ResultLinesOnScreenAndInReport) {
    const ResultCase cases[] = {
        // Tyre cap active at the balance point: the report shows row 10's uncapped tyre.
        {"600", "12", "1", "0.5", "Pymax=  652кг  dpn=0.072м   ymax=0.340м   Ar= 1193нм   Apn=   76нм",
         "Pymax=  652кг  dpn=0.219м   ymax=0.340м   Ar= 1193нм   Apn=  699нм", tyre_cap_row10_start()},
        // No overshoot: the search's last point is 0.68, the sweep's row 10 is 0.70.
        {"3000", "18", "1", "4", "Pymax=  927кг  dpn=0.039м   ymax=0.700м   Ar= 3926нм   Apn=  177нм",
         "Pymax=  927кг  dpn=0.039м   ymax=0.700м   Ar= 4109нм   Apn=  178нм"},
        {"1000", "15", "0", "2", "Pymax=  802кг  dpn=0.067м   ymax=0.471м   Ar= 2130нм   Apn=  265нм", nullptr},
        {"100", "15", "1", "2", "Pymax=  226кг  dpn=0.019м   ymax=0.098м   Ar=  111нм   Apn=   21нм", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gs << "/" << c.skr << "/" << c.flag << "/" << c.po);
        e2e::Run r = e2e::run(e2e::inputs(c.gs, c.skr, c.flag, c.po));
        ASSERT_EQ(r.status, 0);
        std::vector<std::string> screen = split_lines(r.out);
        std::vector<std::string> report = report_lines(r);
        ASSERT_EQ(report.size(), 33u);
        EXPECT_TRUE(contains(screen, c.screen));
        EXPECT_EQ(report[11], e2e::cp866(c.report ? c.report : c.screen));
        if (!c.row10.empty()) { EXPECT_EQ(report[28].substr(0, c.row10.size()), c.row10); }
    }
}

TEST(WholeRun, SixDigitWorksWidenTheirField) {
    e2e::Run r = e2e::run(e2e::inputs("20000", "40", "1", "5"));
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> report = report_lines(r);
    ASSERT_EQ(report.size(), 33u);
    // Normative works from 187103 (row 1) to 229986 (row 10), printed whole,
    // shifting the rest of the row right by one.
    EXPECT_NE(report[19].find("       187103       "), std::string::npos) << report[19];
    EXPECT_NE(report[28].find("       229986       "), std::string::npos) << report[28];
    EXPECT_EQ(report[19].size(), 61u);
    std::vector<std::string> screen = split_lines(r.out);
    bool found = false;
    for (const auto& l : screen) found = found || l.find("  Anorm=229986   yct=") != std::string::npos;
    EXPECT_TRUE(found);
}

struct StopCase {
    const char *gs, *skr, *flag, *po;
    int stop;
    int returns; // 1 in main, 2 inside the balance search
};

TEST(WholeRun, ArithmeticFaultsStopAfterTheDialogue) {
    const StopCase cases[] = {
        {"1000", "0", "1", "2", 200, 1},   // wing loading divides by zero
        {"0", "0", "1", "2", 207, 1},      // 0/0
        {"0", "15", "1", "2", 200, 1},     // logarithm of 0
        {"1000", "-15", "1", "2", 207, 1}, // logarithm of a negative loading
        {"-1000", "15", "0", "2", 207, 1},
        {"1000", "15", "1", "1e305", 205, 1},  // tyre load beyond the double range
        {"1000", "15", "1", "0", 200, 2},      // zero tyre load, first point of the search
        {"1e207", "15", "1", "2", 205, 2},     // normative work beyond the double range
        {"1000", "15", "1", "1e-306", 205, 2}, // tyre work beyond the double range, stored before its cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gs << "/" << c.skr << "/" << c.flag << "/" << c.po);
        e2e::Run r = e2e::run(e2e::inputs(c.gs, c.skr, c.flag, c.po));
        EXPECT_EQ(r.status, c.stop);
        EXPECT_TRUE(e2e::stopped_after(r.out, e2e::expected_dialogue(), c.stop, c.returns)) << r.out;
        EXPECT_TRUE(r.report_exists);
        EXPECT_EQ(r.report, "");
    }
}

// Between 4e-306 and 6.7e-306 the capped tyre work keeps the search finite,
// but the sweep applies no cap and its leg work overflows in an upper row:
// the stop follows the echo and result lines, which are already shown.
TEST(WholeRun, UncappedTyreWorkOverflowsInTheSweep) {
    e2e::Run r = e2e::run(e2e::inputs("1000", "15", "1", "5e-306"));
    EXPECT_EQ(r.status, 205);
    const std::string dialogue = e2e::expected_dialogue();
    ASSERT_EQ(r.out.compare(0, dialogue.size(), dialogue), 0) << r.out;
    const std::size_t stop = r.out.find("Runtime error ");
    ASSERT_NE(stop, std::string::npos) << r.out;
    EXPECT_TRUE(e2e::is_stop_block(r.out.substr(stop), 205, 1)) << r.out;
    std::vector<std::string> shown = split_lines(r.out.substr(dialogue.size(), stop - dialogue.size()));
    ASSERT_EQ(shown.size(), 9u) << r.out; // echo and result lines, none of the table
    EXPECT_EQ(shown[8], "");              // the stop block starts a line
    EXPECT_EQ(shown[6].compare(0, 6, "Pymax="), 0) << shown[6];
    EXPECT_EQ(r.report, "");
}

TEST(WholeRun, TypedValueTooLargeIsReportedByTheNextArithmetic) {
    const std::string banner = e2e::expected_banner();
    struct Case {
        std::string input, shown;
        int stop;
    };
    const Case cases[] = {
        // Weight: the line is discarded, the next prompt shown, then 205.
        {"1e400 junk\n15\n1\n2\n\n", banner + e2e::prompt_weight() + e2e::prompt_area(), 205},
        // Wing area: the flag is still read and stored first ...
        {"1000\n1e400\n1\n2\n\n", e2e::expected_dialogue(), 205},
        // ... so a bad flag stops first.
        {"1000\n1e400\n40000\n2\n\n",
         banner + e2e::prompt_weight() + e2e::prompt_area() + e2e::flag_info_line() + e2e::prompt_flag(), 201},
        // Pressure: nothing more is written.
        {"1000\n15\n1\n1e400\n\n", e2e::expected_dialogue(), 205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        e2e::Run r = e2e::run(c.input);
        EXPECT_EQ(r.status, c.stop);
        EXPECT_TRUE(e2e::stopped_after(r.out, c.shown, c.stop, 1)) << r.out;
        EXPECT_EQ(r.report, "");
    }
}

TEST(WholeRun, EndlessBalanceSearchEndsWithAMessage) {
    const char* cases[][4] = {{"30", "15", "1", "2"}, {"-1000", "-15", "1", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        e2e::Run r = e2e::run(e2e::inputs(c[0], c[1], c[2], c[3]));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(
            r.out,
            e2e::expected_dialogue() +
                crlf_lines({"Баланс работ не найден: работа стойки превышает нормируемую при любом прогибе оси"}));
        EXPECT_TRUE(r.report_exists);
        EXPECT_EQ(r.report, "");
    }
}

} // namespace
