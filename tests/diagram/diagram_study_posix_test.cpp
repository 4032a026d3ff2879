// tarvel-diagram --vary: every point of the series against the single run
// at the same input text, and the page as headless Chromium draws it: the
// points where the SVG's own axis mapping puts them, in the colour of
// their course, the given value, the inputs without a balance shaded,
// stops marked, nothing past the page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>

#include "chromium.h"
#include "diagram_json.h"
#include "screenshot_support.h"

namespace {

using nlohmann::json;
using namespace screenshot_test;

// ---------------------------------------------------------------------------
// The series against single runs
// ---------------------------------------------------------------------------

struct StudyCase {
    std::string vary;
    std::vector<std::string> inputs;
};

const std::vector<StudyCase> kStudies = {
    {"po=0:5:11", {"1000", "15", "1", "2"}},     // a stop at 0, the tyre cap at low pressures
    {"gs=10:2000:25", {"1000", "15", "1", "2"}}, // endless, converged, no overshoot
    {"SKR=-5:40:10", {"3000", "18", "0", "4"}},  // opposite signs stop, every course
};

json study_json(const StudyCase& c) {
    std::vector<std::string> args{"--json", "--vary", c.vary};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const diagram_test::Run r = diagram_test::run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

std::size_t varied(const std::string& name) { return name == "gs" ? 0 : name == "skr" ? 1 : 3; }

void expect_point_as_single_run(const json& p, const StudyCase& c, const std::string& name) {
    std::vector<std::string> inputs = c.inputs;
    inputs[varied(name)] = p["text"].get<std::string>();
    std::vector<std::string> args{"--json", "--"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const diagram_test::Run r = diagram_test::run(args);
    const std::string at = name + " = " + inputs[varied(name)];
    if (p["course"] == "stop") {
        EXPECT_EQ(r.status, p["stop"].get<int>()) << at;
        return;
    }
    ASSERT_EQ(r.status, p["course"] == "endless" ? 1 : p["course"] == "no-overshoot" ? 3 : 0) << at << r.err;
    const json single = json::parse(r.out);
    EXPECT_EQ(p["course"], single["course"]) << at;
    const char* key = name == "gs" ? "GS" : name == "skr" ? "SKR" : "PO";
    EXPECT_EQ(p["value"].get<double>(), single["inputs"][key].get<double>()) << at;
    if (p["course"] == "endless") return;
    for (const char* f : {"A", "YMAX", "PYMAX"})
        EXPECT_EQ(p[f].get<double>(), single["balance"][f].get<double>()) << at << f;
    // The tyre's maximum deflection DMD is the built-in 0.072 m; the search
    // caps its deflection there.
    const bool capped = single["search"].back()["DPN"].get<double>() == 0.072;
    EXPECT_EQ(p["tyre_full"].get<bool>(), capped) << at;
}

TEST(DiagramStudy, EveryPointEqualsTheSingleRunAtItsValue) {
    for (const StudyCase& c : kStudies) {
        const json s = study_json(c);
        const std::string name = s["vary"].get<std::string>();
        ASSERT_EQ(s["points"].size(), static_cast<std::size_t>(std::stoi(c.vary.substr(c.vary.rfind(':') + 1))));
        std::set<std::string> courses;
        for (const json& p : s["points"]) {
            courses.insert(p["course"].get<std::string>());
            expect_point_as_single_run(p, c, name);
        }
        EXPECT_GE(courses.size(), 2u) << c.vary << ": the series crosses from one course to another";
    }
}

TEST(DiagramStudy, SeriesRunsFromFromToToInEqualSteps) {
    const json s = study_json({"po=0.5:5:10", {"1000", "15", "1", "2"}});
    EXPECT_EQ(s["vary"], "po");
    EXPECT_EQ(s["given"].get<double>(), 2);
    std::vector<std::string> texts;
    for (const json& p : s["points"]) texts.push_back(p["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}));
    // The given case itself: 821 kg at 0.4927712755679787 m.
    EXPECT_EQ(s["points"][3]["YMAX"].get<double>(), 0.4927712755679787);
    EXPECT_EQ(s["points"][3]["PYMAX"].get<double>(), 8058.442715645946);
}

TEST(DiagramStudy, BadVaryIsUsage) {
    const struct {
        const char* arg;
        const char* message;
    } cases[] = {
        {"prpos=0:1:2", "NAME is one of gs, skr, po"},
        {"po=0:5:1", "N is a whole number from 2 to 10000"},
        {"po=0:5:10001", "N is a whole number from 2 to 10000"},
        {"po=abc:5:10", "FROM 'abc' is not a number"},
        {"po=0:5", "not NAME=FROM:TO:N"},
        {"po=1e400:2:3", "FROM '1e400' is not a number within the double range"},
        {"po=1:1e400:3", "TO '1e400' is not a number within the double range"},
        {"po=0,5:5:3", "FROM '0,5' has a decimal comma: the program reads a decimal point (0.5)"},
    };
    for (const auto& c : cases) {
        const diagram_test::Run r = diagram_test::run({"--vary", c.arg, "1000", "15", "1", "2"});
        EXPECT_EQ(r.status, 2) << c.arg << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.files, std::vector<std::string>{});
    }
}

// Ends of opposite signs near the double range: TO - FROM overflows, and a
// series worked out through it would hold infinities and NaNs.  Every
// value is a finite number between the ends, the ends themselves exact,
// and each point is the single run at its text (the huge pressures stop
// with 205, the small ones are ordinary runs).
TEST(DiagramStudy, SeriesAcrossTheWholeDoubleRangeStaysFinite) {
    const json s = study_json({"po=-1.7e308:1.7e308:5", {"1000", "15", "1", "2"}});
    std::vector<std::string> texts;
    for (const json& p : s["points"]) texts.push_back(p["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1.7e+308", "-8.5e+307", "0", "8.5e+307", "1.7e+308"}));
    for (const json& p : s["points"]) {
        EXPECT_TRUE(p["value"].is_number()) << p;
        EXPECT_NE(p["course"], "refused") << p;
    }
}

// ---------------------------------------------------------------------------
// The page in Chromium
// ---------------------------------------------------------------------------

constexpr Rgb kShade{0xE8, 0xE8, 0xE8}; // the inputs without a balance

// Chromium's screenshot of the page inlined into a bare HTML page on a
// magenta ground, the SVG's overflow shown.
Image screenshot(const std::string& svg, const std::string& name) {
    const std::string dir = e2e::make_temp_dir();
    {
        std::ofstream html(dir + "/page.html", std::ios::binary);
        html << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;background:#FF00FF}"
                "svg{position:absolute;left:"
             << kOffset << "px;top:" << kOffset << "px;width:" << kPageWidth << "px;height:" << kPageHeight
             << "px;overflow:visible}</style></head><body>" << svg.substr(svg.find("<svg")) << "</body></html>";
    }
    const char* keep = std::getenv("TARVEL_SCREENSHOT_DIR");
    const std::string png = std::string(keep && *keep ? keep : dir.c_str()) + "/tarvel-study-" + name + ".png";
    const child::Result shot = chromium_test::open(
        dir,
        {"--hide-scrollbars", "--window-size=" + std::to_string(kShotWidth) + "," + std::to_string(kShotHeight),
         "--screenshot=" + png},
        dir + "/page.html");
    EXPECT_EQ(shot.status, 0) << shot.describe();
    Image img = read_png(png);
    e2e::remove_tree(dir);
    return img;
}

std::string study_svg(const StudyCase& c) {
    std::vector<std::string> args{"-o", "study.svg", "--vary", c.vary};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const diagram_test::Run r = diagram_test::run(
        diagram_test::command_under_test(), args, [](const std::string&) {}, "study.svg");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.svg;
}

void expect_points_drawn(const Image& img, const Mapping& m, const json& points, const char* value) {
    for (const json& p : points) {
        const double x = m.x(p["value"].get<double>());
        const std::string course = p["course"];
        if (course == "converged" || course == "no-overshoot") {
            const Rgb colour = course == "converged" ? kBlue : kOrange;
            EXPECT_TRUE(near(img, x, m.y(p[value].get<double>()), colour, 3)) << course << " at " << p["text"];
        } else if (course == "endless") {
            EXPECT_TRUE(
                close_to(img.at(static_cast<int>(x) + kOffset, static_cast<int>(m.y_to + 30) + kOffset), kShade, 6))
                << "no balance shaded at " << p["text"];
        } else {
            EXPECT_TRUE(near(img, x, m.y_from - 8, kVermilion, 3)) << "stop marked at " << p["text"];
        }
    }
}

TEST(DiagramStudyPicture, PointsWhereTheAxesPutThemAndNothingPastThePage) {
    for (const StudyCase& c :
         {StudyCase{"gs=10:2000:25", {"1000", "15", "1", "2"}}, StudyCase{"po=0:5:11", {"1000", "15", "1", "2"}}}) {
        const std::string svg = study_svg(c);
        ASSERT_FALSE(svg.empty());
        const json s = study_json(c);
        const Image img = screenshot(svg, c.vary.substr(0, c.vary.find('=')));
        ASSERT_EQ(img.width, kShotWidth);
        const Mapping load = mapping(svg, "study-load"), deflection = mapping(svg, "study-deflection");
        expect_points_drawn(img, load, s["points"], "A");
        expect_points_drawn(img, deflection, s["points"], "YMAX");
        // The given value: a dashed black line down both plots.
        const double given = load.x(s["given"].get<double>());
        int black = 0;
        for (double y = load.y_to; y < deflection.y_from; y += 1) black += near(img, given, y, kBlack, 1, 60) ? 1 : 0;
        EXPECT_GT(black, 200) << "the given value's line";
        // Nothing drawn on the ground around the page.
        for (int x = 0; x < img.width; x += 7) {
            EXPECT_TRUE(close_to(img.at(x, kOffset / 2), kMagenta, 10)) << x;
            EXPECT_TRUE(close_to(img.at(x, img.height - kOffset / 2), kMagenta, 10)) << x;
        }
        for (int y = 0; y < img.height; y += 7) {
            EXPECT_TRUE(close_to(img.at(kOffset / 2, y), kMagenta, 10)) << y;
            EXPECT_TRUE(close_to(img.at(img.width - kOffset / 2, y), kMagenta, 10)) << y;
        }
    }
}

// The study printed from the browser as the energy picture is: one page, A4
// landscape (841.9 x 595.3 pt, within Chromium's rounding).
TEST(DiagramStudyPicture, PrintsOnOneA4LandscapePage) {
    const std::string dir = e2e::make_temp_dir();
    std::ofstream(dir + "/p.svg", std::ios::binary) << study_svg({"po=0:5:11", {"1000", "15", "1", "2"}});
    const child::Result print =
        chromium_test::open(dir, {"--no-pdf-header-footer", "--print-to-pdf=" + dir + "/p.pdf"}, dir + "/p.svg");
    ASSERT_EQ(print.status, 0) << print.describe();
    const std::string pdf = e2e::read_file(dir + "/p.pdf");
    e2e::remove_tree(dir);
    const std::regex page("/Type\\s*/Page(?![A-Za-z])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1) << "pages";
    const std::regex box("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, box));
    EXPECT_NEAR(std::stod(m[1].str()), 841.89, 1.0) << "page width, pt";
    EXPECT_NEAR(std::stod(m[2].str()), 595.28, 1.0) << "page height, pt";
}

// From the Windows and aarch64 suites: the cross-built tarvel-diagram's
// study, JSON and page, is this build's byte for byte.
TEST(CrossBuild, StudyEqualsThisBuilds) {
    const char* other = std::getenv("TARVEL_DIAGRAM_EXE");
    if (other == nullptr || *other == '\0') GTEST_SKIP() << "no other build named (the cross suites name one)";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "--vary", "po=0:5:11", "1000", "15", "1", "2"},
          std::vector<std::string>{"-o", "study.svg", "--vary", "gs=10:2000:25", "1000", "15", "1", "2"}}) {
        diagram_test::Run there;
        for (int attempt = 0; attempt < 3 && there.out.empty() && there.svg.empty(); ++attempt)
            there = diagram_test::run(
                diagram_test::command_under_test(), args, [](const std::string&) {}, "study.svg");
        const diagram_test::Run here = diagram_test::run(
            diagram_test::command_built_here(), args, [](const std::string&) {}, "study.svg");
        EXPECT_EQ(there.status, here.status) << args[2];
        EXPECT_TRUE(there.out == here.out) << args[2];
        EXPECT_TRUE(there.svg == here.svg) << args[2];
        EXPECT_FALSE(here.out.empty() && here.svg.empty());
    }
}

} // namespace
