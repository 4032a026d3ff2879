// table_exact_posix_test.cpp - how far a cross-built tarvel-table (aarch64
// under qemu-user, the WebAssembly module under Node, Windows under Wine)
// stands from this build's on a whole seeded class of plausible variants.
//
// Those builds take the logarithm and the exponential in software,
// correctly rounded; the x87 here is within one unit of the last place.
// So now and then a row's extended result differs in its last bit, which
// the *_exact columns (the shortest decimal that reads back) show.  What a
// person reads never differs: every other column (the status, the reason,
// the result line, the report's line and its ten rows, all at the
// screen's precision) is the same in every row, and the *_exact columns
// differ in a rare row only.  The count is printed for the documents that
// state it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "diagram_support.h"
#include "files.h"

namespace {

constexpr int kRows = 200000;
// A row whose *_exact columns differ at most once in this many: fifty
// times the rate measured (about 2 in 100,000, a last bit of a logarithm
// or an exponential the x87 rounds the other way), so that chance never
// reaches it, while software rounding that were wrong in a noticeable
// share of its calls would differ in most rows (each row takes hundreds).
constexpr int kRowsPerExactDifference = 1000;

// The variants of a class of light aircraft, from a fixed seed: the same
// rows on every run, on every machine (mt19937_64 is fully specified, and
// every figure is written from integers).
std::string seeded_class(int rows) {
    std::mt19937_64 draw(20270103);
    const auto between = [&](int lo, int hi) {
        return lo + static_cast<int>(draw() % static_cast<std::uint64_t>(hi - lo + 1));
    };
    std::string t = "gs,skr,prpos,po\n";
    for (int i = 0; i < rows; ++i) {
        const int gs = between(300, 3000), skr = between(80, 300), prpos = between(0, 1), po = between(50, 600);
        t += std::to_string(gs) + ',' + std::to_string(skr / 10) + '.' + std::to_string(skr % 10) + ',' +
             std::to_string(prpos) + ',' + std::to_string(po / 100) + '.' + std::to_string(po / 10 % 10) +
             std::to_string(po % 10) + '\n';
    }
    return t;
}

// The cells of one CSV record of a line (quoted cells as written).
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

struct Comparison {
    long rows = 0, shown_differ = 0, exact_differ = 0;
    std::string first_shown; // the first row whose shown figures differ, both ways
    bool same_header = false;
};

// Reads both tables a line at a time (each is some 120 MB).
Comparison compare(const std::string& here_path, const std::string& there_path) {
    std::ifstream here(here_path, std::ios::binary), there(there_path, std::ios::binary);
    Comparison c;
    std::string a, b;
    if (!std::getline(here, a) || !std::getline(there, b)) return c;
    c.same_header = a == b;
    std::vector<bool> exact;
    for (const std::string& name : cells(a)) exact.push_back(name.ends_with("_exact"));
    while (std::getline(here, a) && std::getline(there, b)) {
        ++c.rows;
        if (a == b) continue;
        const std::vector<std::string> x = cells(a), y = cells(b);
        bool shown = x.size() != y.size() || x.size() != exact.size(), in_exact = false;
        for (std::size_t i = 0; !shown && i < x.size(); ++i) {
            if (x[i] == y[i]) continue;
            (exact[i] ? in_exact : shown) = true;
        }
        c.shown_differ += shown;
        c.exact_differ += in_exact && !shown;
        if (shown && c.first_shown.empty()) c.first_shown = a + "\n" + b;
    }
    if (std::getline(here, a) || std::getline(there, b)) c.rows = -1; // one table is longer
    return c;
}

diagram_test::Run table_to(const diagram_test::Command& cmd, const std::string& input, const std::string& out) {
    return diagram_test::run(
        cmd, {"--rows", "--no-bom", "in.csv"},
        [&](const std::string& dir) { std::ofstream(dir + "/in.csv", std::ios::binary) << input; }, "none", out);
}

// From the cross suites: the other build's table of 200,000 variants.
TEST(CrossBuild, ShownFiguresAlwaysAndExactOnesAlmostAlwaysEqualThisBuilds) {
    const char* other = std::getenv("TARVEL_TABLE_EXE");
    if (other == nullptr || *other == '\0') GTEST_SKIP() << "no other build named (the cross suites name one)";
    diagram_test::Command there = diagram_test::command_under_test();
    there.exe = other;
    there.timeout_seconds = 240;
    const diagram_test::Command here = {{}, TARVEL_TABLE_EXE, {}, 120};
    const std::string input = seeded_class(kRows), dir = e2e::make_temp_dir();
    const diagram_test::Run mine = table_to(here, input, dir + "/here.csv");
    // A start the emulator itself failed (status 1, not a word) is tried again.
    diagram_test::Run theirs = table_to(there, input, dir + "/there.csv");
    for (int attempt = 1; attempt < 3 && theirs.status == 1 && theirs.err.empty(); ++attempt)
        theirs = table_to(there, input, dir + "/there.csv");
    ASSERT_EQ(mine.status, 0) << mine.child.describe();
    ASSERT_EQ(theirs.status, 0) << theirs.child.describe();
    const Comparison c = compare(dir + "/here.csv", dir + "/there.csv");
    e2e::remove_tree(dir);
    EXPECT_TRUE(c.same_header);
    ASSERT_EQ(c.rows, kRows) << "both tables have every row";
    EXPECT_EQ(c.shown_differ, 0) << "a shown figure differs, first:\n" << c.first_shown;
    std::cout << "the *_exact columns differ in " << c.exact_differ << " of " << c.rows << " rows\n";
    RecordProperty("exact_rows_differing", static_cast<int>(c.exact_differ));
    EXPECT_LE(c.exact_differ * kRowsPerExactDifference, c.rows);
}

} // namespace
