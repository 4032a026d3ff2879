// tarvel-table's memory: whatever the width of its rows and the number of
// threads asked for, the whole table comes out and the process's peak stays
// under 96 MB, also where a limit on its address space leaves room for
// fewer threads than were asked for.  The peak is the child's own
// (getrusage), the limit set in the child before it starts (setrlimit).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <string>

#include "child.h"
#include "e2e_support.h"

namespace {

constexpr long kMostPeakKb = 96L * 1024;
constexpr rlim_t kAddressLimit = 150L << 20;

// A class table in `dir`/in.csv: the four input columns and `extra` empty
// columns after them in the header (`header_extra`) and in each of `rows`
// rows of the typical variant (a row of a million separators is a million
// empty cells: no text, the most cells a record can hold).
std::string write_table(const std::string& dir, std::size_t header_extra, std::size_t extra, std::size_t rows) {
    const std::string path = dir + "/in.csv";
    std::ofstream in(path, std::ios::binary);
    in << "gs,skr,prpos,po" << std::string(header_extra, ',') << '\n';
    const std::string row = "1000,15,1,2" + std::string(extra, ',') + '\n';
    for (std::size_t i = 0; i < rows; ++i) in << row;
    return path;
}

// Many narrow rows, each a different variant.
std::string write_narrow_table(const std::string& dir, std::size_t rows) {
    const std::string path = dir + "/in.csv";
    std::ofstream in(path, std::ios::binary);
    in << "gs,skr,prpos,po\n";
    for (std::size_t i = 0; i < rows; ++i) in << 200 + i % 1500 << ',' << 10 + i % 20 << ',' << i % 2 << ",2\n";
    return path;
}

struct TableRun {
    child::Result result;
    std::uint64_t lines = 0;            // output lines, the header's included
    std::uint64_t rows_with_status = 0; // rows whose status cell is one of the table's
};

// The table with `args`, its output counted as it comes; under
// kAddressLimit if `limited`.  Under a sanitizer the run-time's shadow
// memory alone takes more address space than the limit, and its peak would
// measure the run-time: there the rows are counted alone.
TableRun run_table(const std::string& input, std::vector<std::string> args, bool limited) {
    TableRun run;
    child::Launch launch;
    launch.argv = {TARVEL_TABLE_EXE, "--no-bom"};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.argv.push_back(input);
    if (limited && !e2e::kSanitizerRunTime) launch.limits = {{RLIMIT_AS, kAddressLimit}};
    // A row's status follows its given cells: ",converged," or another
    // status between separators; a row is counted at its line end by the
    // status seen since the last one (a tail kept across the pieces).
    std::string tail;
    bool seen = false;
    launch.out = child::Output::to([&](std::string_view bytes) {
        std::string text = tail + std::string(bytes);
        std::size_t from = 0;
        for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string_view line(text.data() + from, end - from);
            seen = seen || line.find(",converged,") != std::string_view::npos;
            run.rows_with_status += seen;
            ++run.lines;
            seen = false;
        }
        const std::string_view rest(text.data() + from, text.size() - from);
        seen = seen || rest.find(",converged,") != std::string_view::npos;
        tail = std::string(rest.substr(rest.size() > 16 ? rest.size() - 16 : 0));
    });
    launch.timeout_seconds = 100;
    run.result = child::run(launch);
    return run;
}

void expect_whole_and_small(const TableRun& r, std::uint64_t rows) {
    ASSERT_EQ(r.result.signal, 0) << r.result.describe();
    EXPECT_EQ(r.result.status, 0) << r.result.describe();
    EXPECT_EQ(r.lines, rows + 1) << "the header and every row";
    EXPECT_EQ(r.rows_with_status, rows) << "each row the typical variant's balance";
    if (!e2e::kSanitizerRunTime) { EXPECT_LT(r.result.max_rss_kb, kMostPeakKb) << "peak kB"; }
}

struct Wide {
    const char* name;
    std::size_t header_extra, extra, rows;
    std::vector<std::string> args;
    bool limited;
};

// Forty rows of a million cells: a block bounded by its count of rows
// alone would hold them all at once (some 160 MB of cells), on every
// thread's block.
TEST(TableMemory, RowsOfAMillionCellsStayUnderTheBound) {
    const Wide cases[] = {
        {"rows of a million empty cells, the default threads", 0, 1000000, 40, {}, false},
        {"a header as wide, 1024 threads asked for", 1000000, 1000000, 40, {"--threads", "1024"}, false},
        {"a header as wide, 1024 threads, 150 MB of address space", 1000000, 1000000, 40, {"--threads", "1024"}, true},
    };
    const std::string dir = e2e::make_temp_dir();
    for (const Wide& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = write_table(dir, c.header_extra, c.extra, c.rows);
        expect_whole_and_small(run_table(input, c.args, c.limited), c.rows);
    }
    e2e::remove_tree(dir);
}

// 1024 threads asked for on five million rows: the ring of blocks in flight
// stays the same few megabytes, and under a limit that holds fewer stacks
// the table is computed all the same (never out of memory, 71).
TEST(TableMemory, ManyThreadsOnManyRowsStayUnderTheBound) {
    // Under a sanitizer nothing is measured, and a tenth of the rows runs
    // the same ring in a tenth of the time.
    constexpr std::size_t kRows = e2e::kSanitizerRunTime ? 500000 : 5000000;
    const std::string dir = e2e::make_temp_dir();
    const std::string input = write_narrow_table(dir, kRows);
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "under 150 MB of address space" : "without a limit");
        const TableRun r = run_table(input, {"--threads", "1024"}, limited);
        ASSERT_EQ(r.result.signal, 0) << r.result.describe();
        EXPECT_EQ(r.result.status, 0) << r.result.describe();
        EXPECT_EQ(r.lines, kRows + 1) << "the header and every row";
        if (!e2e::kSanitizerRunTime) { EXPECT_LT(r.result.max_rss_kb, kMostPeakKb) << "peak kB"; }
    }
    e2e::remove_tree(dir);
}

} // namespace
