// The picture's layout as a reader meets it, measured in headless Chromium
// (tests/browser/measure.js): over a seeded spread of aircraft and over
// the cases that once went wrong, in English and in Russian (texts of
// other widths take other places), no text overlaps another, no curve,
// marker, guide line or frame crosses a text, no two table-row markers
// overlap, and nothing reaches the printer's margin; a light aircraft's
// ten table rows stand apart along its curves.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "diagram_json.h"

namespace {

using nlohmann::json;

struct Case {
    std::string gs, skr, prpos, po;
    std::string name() const { return gs + "_" + skr + "_" + prpos + "_" + po; }
};

std::string number(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
    return std::string(buf, r.ptr);
}

// u in [0, 1) from the generator's raw output, the same on every library
// (std::mt19937's sequence is fixed by the standard; its distributions are not).
double unit(std::mt19937& g) { return static_cast<double>(g()) / 4294967296.0; }

// Between lo and hi evenly on a log scale: light and heavy aircraft alike.
double log_between(std::mt19937& g, double lo, double hi) { return lo * std::pow(hi / lo, unit(g)); }

// Weights 50-20,000 kg, areas 2-60 m2, pressures 0.3-8 kg/cm2, the two
// landing cases in turn; the seed fixes the spread.
std::vector<Case> spread(int n) {
    std::mt19937 g(20261224);
    std::vector<Case> cases;
    for (int k = 0; k < n; ++k) {
        const double gs = log_between(g, 50, 20000), skr = log_between(g, 2, 60), po = log_between(g, 0.3, 8);
        cases.push_back({number(gs), number(skr), k % 2 == 0 ? "1" : "0", number(po)});
    }
    return cases;
}

// The cases that once drew wrongly, the courses' edges, and inputs far
// outside the spread.
const std::vector<Case> kNamed = {
    {"100", "15", "1", "2"},
    {"600", "12", "1", "0.5"},
    {"1000", "5", "1", "2"},
    {"2000", "15", "1", "2"},
    {"1000", "15", "1", "2"},
    {"1000", "15", "0", "2"},
    {"3000", "18", "1", "4"},
    {"30", "15", "1", "2"},
    {"1000", "15", "1", "-2"},
    {"-1000", "-15", "1", "2"},
    {"20000", "40", "1", "5"},
    {"50", "60", "0", "0.3"},
    {"20000", "2", "1", "8"},
    {"1000", "15", "1", "-0.1"},
    // Without physical meaning, but computed: works of six digits and more
    // below zero (a small negative pressure), figures near 1e300.
    {"1000", "15", "1", "-0.005"},
    {"12340", "64.93", "1", "-0.002233"},
    {"1e200", "15", "0", "2"},
    {"1e306", "1e306", "0", "1e-10"},
};

// Draws every case in each language into a fresh directory (named by the
// language and the inputs) and measures them all in one Chromium; the
// records by file name.
std::map<std::string, json> measure(const std::vector<Case>& cases,
                                    const std::vector<std::string>& languages = {"en"}) {
    const std::string dir = e2e::make_temp_dir();
    for (const std::string& lang : languages) {
        for (const Case& c : cases) {
            const diagram_test::Run r = diagram_test::run({"--lang", lang, "--", c.gs, c.skr, c.prpos, c.po});
            EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 3) << c.name() << ": " << r.err;
            std::ofstream(dir + "/" + lang + "_" + c.name() + ".svg", std::ios::binary) << r.svg;
        }
    }
    // Within the case's own time, so that a browser that hangs is reported
    // with what it wrote.
    child::Launch node;
    node.argv = {TARVEL_NODE, TARVEL_SOURCE_DIR "/tests/browser/measure.js", dir};
    node.env = {{"NODE_PATH", TARVEL_BROWSER_MODULES}, {"TARVEL_CHROMIUM", TARVEL_CHROMIUM}};
    node.timeout_seconds = 270;
    const child::Result r = child::run(node);
    EXPECT_EQ(r.status, 0) << r.describe();
    std::map<std::string, json> by_file;
    for (const json& record : json::parse(r.out)) by_file[record["file"]] = record;
    e2e::remove_tree(dir);
    return by_file;
}

void expect_readable(const std::map<std::string, json>& measured, std::size_t expected) {
    EXPECT_EQ(measured.size(), expected);
    for (const auto& [file, record] : measured) {
        int shown = 0;
        for (const json& p : record["problems"]) {
            if (++shown <= 8) ADD_FAILURE() << file << ": " << p.get<std::string>();
        }
    }
}

TEST(DiagramLayout, ReadableOverASeededSpread) {
    const std::vector<Case> cases = spread(320);
    expect_readable(measure(cases, {"en", "ru"}), 2 * cases.size());
}

TEST(DiagramLayout, ReadableForTheCasesThatOnceWentWrong) {
    expect_readable(measure(kNamed, {"en", "ru"}), 2 * kNamed.size());
}

// The light aircraft's ten rows: one marker (or bar) per row and value in
// each panel, each row there, every one on its curves.
TEST(DiagramLayout, LightAircraftShowsTenDistinctRowsAlongTheCurves) {
    const std::map<std::string, json> m = measure({{"100", "15", "1", "2"}});
    ASSERT_EQ(m.size(), 1u);
    const json& record = m.begin()->second;
    EXPECT_TRUE(record["problems"].empty()) << record["problems"].dump();
    for (const char* plot : {"works", "load"}) {
        SCOPED_TRACE(plot);
        std::set<int> rows;
        for (const json& r : record["rows"][plot]) {
            rows.insert(r["row"].get<int>());
            EXPECT_LT(r["curve"].get<double>(), 2.0) << "row " << r["row"] << " off its curve";
        }
        EXPECT_EQ(rows, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}

} // namespace
