// tarvel-diagram's picture: well-formed SVG (xmllint), and what a person
// sees in a real browser: headless Chromium draws it, and the screenshot
// is checked pixel by pixel where the record and the SVG's own axis
// mapping put the curves, the balance and the table rows; nothing lies
// outside the page or in its printer's margin; printed, it fills one A4
// landscape page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

#include "chromium.h"
#include "diagram_json.h"
#include "screenshot_support.h"

namespace {

using nlohmann::json;
using namespace screenshot_test;

std::string temp_dir() { return e2e::make_temp_dir(); }

// Runs headless Chromium on a local file with the given options, its
// profile under `dir`; the browser's status.
int chromium(const std::string& dir, const std::vector<std::string>& options, const std::string& file) {
    const child::Result r = chromium_test::open(dir, options, file);
    EXPECT_EQ(r.status, 0) << r.describe();
    return r.status;
}

// Chromium's screenshot of the page inlined into a bare HTML page, with the
// SVG's overflow shown, so that anything drawn past the page would appear
// on the magenta ground.
Image screenshot(const std::string& svg, const std::string& png_path) {
    const std::string dir = temp_dir();
    {
        std::ofstream html(dir + "/page.html", std::ios::binary);
        html << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;background:#FF00FF}"
                "svg{position:absolute;left:"
             << kOffset << "px;top:" << kOffset << "px;width:" << kPageWidth << "px;height:" << kPageHeight
             << "px;overflow:visible}</style></head><body>" << svg.substr(svg.find("<svg")) << "</body></html>";
    }
    chromium(dir,
             {"--hide-scrollbars", "--window-size=" + std::to_string(kShotWidth) + "," + std::to_string(kShotHeight),
              "--screenshot=" + png_path},
             dir + "/page.html");
    Image img = read_png(png_path);
    e2e::remove_tree(dir);
    return img;
}

// Where screenshots are kept for a person to look at.
std::string shot_path(const std::string& name) {
    const char* dir = std::getenv("TARVEL_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/tarvel-diagram-" + name + ".png";
}

struct Drawn {
    json data;
    std::string svg;
    Image shot;
};

Drawn draw(const std::vector<std::string>& inputs, const std::string& name) {
    Drawn d;
    d.data = diagram_test::json_of(inputs);
    std::vector<std::string> args{"--lang", "ru", "--"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    d.svg = diagram_test::run(args).svg;
    d.shot = screenshot(d.svg, shot_path(name));
    return d;
}

void expect_page_alone(const Image& img) {
    ASSERT_EQ(img.width, kShotWidth);
    ASSERT_EQ(img.height, kShotHeight);
    int outside = 0, margin = 0;
    const int band = 20; // 5 mm of the page kept free for the printer
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool in_page = x >= kOffset && x < kOffset + kPageWidth && y >= kOffset && y < kOffset + kPageHeight;
            const Rgb c = img.at(x, y);
            if (!in_page && !close_to(c, kMagenta, 8)) ++outside;
            const bool in_band = in_page && (x < kOffset + band || x >= kOffset + kPageWidth - band ||
                                             y < kOffset + band || y >= kOffset + kPageHeight - band);
            if (in_band && !close_to(c, kWhite, 8)) ++margin;
        }
    EXPECT_EQ(outside, 0) << "pixels drawn outside the page";
    EXPECT_EQ(margin, 0) << "pixels drawn in the printer's margin";
}

// Checks a curve's colour at its points, away from where markers and the
// other curve may cover it.
void expect_curve(const Image& img, const Mapping& m, const json& curve, const char* field, Rgb colour,
                  const std::vector<double>& avoid, double scale = 1) {
    int checked = 0, missing = 0;
    for (const json& c : curve) {
        const double y = c["Y"].get<double>();
        if (y > m.x_hi) break; // the deflection axis ends there
        bool clear = true;
        for (double a : avoid) clear = clear && std::fabs(m.x(y) - m.x(a)) > 12;
        if (!clear) continue;
        ++checked;
        if (!near(img, m.x(y), m.y(c[field].get<double>() / scale), colour, 3)) {
            ++missing;
            ADD_FAILURE() << field << " not drawn at y = " << y;
            if (missing > 5) break;
        }
    }
    EXPECT_GT(checked, 50); // of about 240 up to the axis end, away from the ten rows, the balance and the tyre line
}

TEST(DiagramSvg, IsWellFormedForEveryCourse) {
    const std::vector<std::vector<std::string>> cases = {
        {"1000", "15", "1", "2"},      {"600", "12", "1", "0.5"},  {"3000", "18", "1", "4"},
        {"30", "15", "1", "2"},        {"1000", "15", "1", "-2"},  {"1e200", "15", "0", "2"},
        {"1000", "15", "1", "7e-306"}, {"-1000", "-15", "1", "2"}, {"1e306", "1e306", "0", "1e-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1] + " " + c[2] + " " + c[3]);
        const std::string dir = temp_dir();
        const diagram_test::Run r = diagram_test::run({"--", c[0], c[1], c[2], c[3]});
        ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 3) << r.err;
        { std::ofstream(dir + "/p.svg", std::ios::binary) << r.svg; }
        const child::Result lint = child::run({.argv = {TARVEL_XMLLINT, "--noout", dir + "/p.svg"}});
        EXPECT_EQ(lint.status, 0) << lint.describe();
        EXPECT_NE(r.svg.find("viewBox=\"0 0 1188.00 840.00\""), std::string::npos);
        EXPECT_NE(r.svg.find("width=\"297mm\" height=\"210mm\""), std::string::npos);
        // Works up to 1.8e308 and distances down to 1e-20: every number still finite.
        EXPECT_EQ(r.svg.find("inf"), std::string::npos);
        EXPECT_EQ(r.svg.find("nan"), std::string::npos);
        e2e::remove_tree(dir);
    }
}

TEST(DiagramSvg, ShowsTheCurvesAndTheBalanceWhereTheDataPutThem) {
    const Drawn d = draw({"1000", "15", "1", "2"}, "1000-15-1-2");
    expect_page_alone(d.shot);
    const Mapping works = mapping(d.svg, "works");
    ASSERT_GT(works.x_hi, works.x_lo);
    // Deflections from 0 to a round end past the search's first overshoot
    // (0.5000000000000001 m, the farthest point it evaluated): 0.6 m.
    EXPECT_EQ(works.x_lo, 0);
    EXPECT_EQ(works.x_hi, 0.6);

    std::vector<double> avoid{d.data["balance"]["YMAX"].get<double>()};
    for (const json& r : d.data["table"]) avoid.push_back(r["MY"].get<double>());
    expect_curve(d.shot, works, d.data["curve"], "AST", kBlue, avoid);
    expect_curve(d.shot, works, d.data["curve"], "ANORM", kOrange, avoid);

    // The balance marker, a black ring round (YMAX, AST) of the search's
    // last point, with the table's last row inside it.
    const json& last = d.data["search"].back();
    const double bx = works.x(last["Y"].get<double>()), by = works.y(last["AST"].get<double>());
    for (const auto& [dx, dy] : {std::pair{8.5, 0.0}, {-8.5, 0.0}, {0.0, 8.5}, {0.0, -8.5}})
        EXPECT_TRUE(near(d.shot, bx + dx, by + dy, kBlack, 1, 40)) << dx << " " << dy;
    EXPECT_TRUE(near(d.shot, bx, by, kWhite, 0, 30));
    // Table rows: white squares with a black edge, on the curves here.
    for (const json& r : d.data["table"]) {
        const double x = works.x(r["MY"].get<double>()), y = works.y(r["MAST"].get<double>());
        if (std::fabs(x - works.x(last["Y"].get<double>())) < 12) continue; // under the balance marker
        EXPECT_TRUE(near(d.shot, x, y, kWhite, 0, 30)) << r["MY"];
        EXPECT_TRUE(near(d.shot, x, y, kBlack, 6, 60)) << r["MY"];
    }

    // The spring load, black, in kg (the curve's PY in N over 9.81).
    const Mapping load = mapping(d.svg, "load");
    expect_curve(d.shot, load, d.data["curve"], "PY", kBlack, avoid, 9.81);

    // The search: the first overshoot (the 21st point) in vermilion, the
    // points before it in blue.
    const Mapping search = mapping(d.svg, "search");
    const json& first_over = d.data["search"][20];
    EXPECT_TRUE(near(d.shot, search.x(21), search.y(first_over["Y"].get<double>()), kVermilion, 2));
    EXPECT_TRUE(near(d.shot, search.x(5), search.y(d.data["search"][4]["Y"].get<double>()), kBlue, 2));
}

TEST(DiagramSvg, TableRowsOffTheCurveStandOutWhereTheTyreCapHolds) {
    const Drawn d = draw({"600", "12", "1", "0.5"}, "600-12-1-0.5");
    expect_page_alone(d.shot);
    const Mapping works = mapping(d.svg, "works");
    int off = 0;
    for (const json& r : d.data["table"]) {
        const double x = works.x(r["MY"].get<double>()), y = works.y(r["MAST"].get<double>());
        // Rows above the tyre's full deflection (0.093 m) are filled vermilion.
        const bool capped = r["MY"].get<double>() > 0.093;
        EXPECT_TRUE(near(d.shot, x, y, capped ? kVermilion : kWhite, 0, 40)) << r["MY"];
        off += capped ? 1 : 0;
    }
    EXPECT_EQ(off, 8);
    EXPECT_NE(d.svg.find("без ограничения обжатия пневматика"), std::string::npos); // the note says why
}

TEST(DiagramSvg, EndlessCourseSaysSoAndShowsTheDescent) {
    const Drawn d = draw({"30", "15", "1", "2"}, "30-15-1-2");
    expect_page_alone(d.shot);
    EXPECT_NE(d.svg.find("Баланс работ не найден"), std::string::npos);
    EXPECT_EQ(d.svg.find("id=\"balance\""), std::string::npos); // no balance marker
    // The works, drawn out to 0.12 m (the search never went past 0.1 m),
    // show the search's points, all overshoots, at their works.
    const Mapping works = mapping(d.svg, "works");
    EXPECT_EQ(works.x_hi, 0.12);
    for (const json& s : d.data["search"]) {
        EXPECT_TRUE(near(d.shot, works.x(s["Y"].get<double>()), works.y(s["AST"].get<double>()), kVermilion, 3))
            << s["Y"];
    }
    const Mapping search = mapping(d.svg, "search");
    const json& last = d.data["search"].back();
    EXPECT_TRUE(near(d.shot, search.x(static_cast<double>(d.data["search"].size())), search.y(last["Y"].get<double>()),
                     kVermilion, 2));
}

// The SVG file itself printed from the browser, as a teacher would print it
// for a lecture: one page, A4 landscape (297 x 210 mm = 841.9 x 595.3 pt;
// Chromium rounds the page to its own units, within a point).
TEST(DiagramSvg, PrintsOnOneA4LandscapePage) {
    for (const std::vector<std::string>& inputs :
         {std::vector<std::string>{"1000", "15", "1", "2"}, std::vector<std::string>{"30", "15", "1", "2"}}) {
        SCOPED_TRACE(inputs[0]);
        const std::string dir = temp_dir();
        { std::ofstream(dir + "/p.svg", std::ios::binary) << diagram_test::run(inputs).svg; }
        ASSERT_EQ(chromium(dir, {"--no-pdf-header-footer", "--print-to-pdf=" + dir + "/p.pdf"}, dir + "/p.svg"), 0);
        const std::string pdf = e2e::read_file(dir + "/p.pdf");
        e2e::remove_tree(dir);
        const std::regex page("/Type\\s*/Page(?![A-Za-z])"); // a page object, not the page tree
        EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1)
            << "pages";
        const std::regex box("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]");
        int boxes = 0;
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it, ++boxes) {
            EXPECT_NEAR(std::stod((*it)[1].str()), 841.89, 1.0) << "page width, pt";
            EXPECT_NEAR(std::stod((*it)[2].str()), 595.28, 1.0) << "page height, pt";
        }
        EXPECT_EQ(boxes, 1);
    }
}

// The page's texts, markup removed, one per element.
std::vector<std::string> texts_of(const std::string& svg) {
    std::vector<std::string> out;
    const std::regex text("<text[^>]*>(.*?)</text>"), tag("<[^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        out.push_back(std::regex_replace((*it)[1].str(), tag, ""));
    return out;
}

bool any_text_has(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Units in standard notation and true minus signs in every text, for each course.
TEST(DiagramSvg, TextsUseStandardUnitsAndMinusSigns) {
    for (const auto& inputs : {std::vector<std::string>{"1000", "15", "1", "2"},
                               {"30", "15", "1", "2"},
                               {"2000", "15", "1", "2"},
                               {"1000", "15", "1", "-2"},
                               {"-1000", "-15", "1", "2"}}) {
        SCOPED_TRACE(inputs[0] + " " + inputs[3]);
        const std::vector<std::string> texts =
            texts_of(diagram_test::run({"--lang", "ru", "--", inputs[0], inputs[1], inputs[2], inputs[3]}).svg);
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(any_text_has(texts, "Н·м"));
        EXPECT_TRUE(any_text_has(texts, "кг/см²"));
        for (const std::string& t : texts) {
            EXPECT_EQ(t.find(" нм"), std::string::npos) << t;
            EXPECT_FALSE(std::regex_search(t, std::regex("-[0-9.]"))) << "a hyphen for a minus: " << t;
        }
    }
}

// Without an overshoot the page says that the leg's work at the search's
// last point stayed below the normative work, with both figures (those of
// that point, as the program rounds them); ymax always as 0.700.
TEST(DiagramSvg, NoOvershootSaysTheLegsWorkStayedBelowTheNorm) {
    const json data = diagram_test::json_of({"2000", "15", "1", "2"});
    const std::string svg = diagram_test::run({"--lang", "ru", "2000", "15", "1", "2"}).svg;
    const json& last = data["search"].back();
    const std::string ast = std::to_string(std::lround(last["AST"].get<double>()));
    const std::string anorm = std::to_string(std::lround(last["ANORM"].get<double>()));
    ASSERT_LT(last["AST"].get<double>(), last["ANORM"].get<double>());
    // The heading says first that this is no balance, in the words every
    // command uses, then the works where the search ended and its figures.
    EXPECT_NE(svg.find("Баланса нет: перебега нет до 0.70 м (Ast = " + ast + " Н·м &lt; Anorm = " + anorm +
                       " Н·м в конце поиска)"),
              std::string::npos);
    EXPECT_NE(svg.find("ymax = 0.700 м"), std::string::npos);
    EXPECT_NE(svg.find("кг — не баланс"), std::string::npos);
    // The search's rules as the model states them: 30 steps from 0.1 m by 0.02 m.
    EXPECT_NE(svg.find("30 шагов подряд без перебега"), std::string::npos);
    EXPECT_NE(svg.find("от y = 0.1 м, dy = 0.02 м"), std::string::npos);
}

// Inputs of no physical meaning that still compute are flagged; the ones
// that have meaning are not.  The endless course's header is rounded.
TEST(DiagramSvg, FlagsInputsWithoutPhysicalMeaning) {
    const std::string negative = diagram_test::run({"--lang", "ru", "--", "1000", "15", "1", "-2"}).svg;
    EXPECT_NE(negative.find("Вне физического смысла: давление po = −2.00 кг/см²"), std::string::npos);
    const std::string both = diagram_test::run({"--lang", "ru", "--", "-1000", "-15", "1", "2"}).svg;
    EXPECT_NE(both.find("Вне физического смысла: вес Gs = −1000 кг, площадь Skr = −15.0 м²"), std::string::npos);
    EXPECT_EQ(diagram_test::run({"--lang", "ru", "1000", "15", "1", "2"}).svg.find("Вне физического смысла"),
              std::string::npos);
    const std::string endless = diagram_test::run({"--lang", "ru", "30", "15", "1", "2"}).svg;
    EXPECT_NE(endless.find("уже при y = 0.060 м"), std::string::npos);
    EXPECT_EQ(endless.find("0.060000000000000005"), std::string::npos);
}

// Another build's tarvel-diagram (the Windows or the aarch64 suite names it
// through TARVEL_DIAGRAM_EXE and TARVEL_LAUNCHER) draws the same page, byte
// for byte: the layout is double arithmetic read from decimal text, the
// same on every CPU and C library.
TEST(CrossBuild, SvgEqualsThisBuilds) {
    const char* other = std::getenv("TARVEL_DIAGRAM_EXE");
    if (other == nullptr || *other == '\0') GTEST_SKIP() << "no other build named (the cross suites name one)";
    for (const auto& c : std::vector<std::vector<std::string>>{{"1000", "15", "1", "2"},
                                                               {"100", "15", "1", "2"},
                                                               {"2000", "15", "1", "2"},
                                                               {"30", "15", "1", "2"},
                                                               {"600", "12", "1", "0.5"},
                                                               {"1e306", "1e306", "0", "1e-10"}}) {
        const std::vector<std::string> args{"--", c[0], c[1], c[2], c[3]};
        // An emulator that failed to start the program leaves no picture:
        // such a start is tried again, twice at most.
        diagram_test::Run there;
        for (int attempt = 0; attempt < 3 && there.svg.empty(); ++attempt) {
            there = diagram_test::run(diagram_test::command_under_test(), args);
        }
        const diagram_test::Run here = diagram_test::run(diagram_test::command_built_here(), args);
        EXPECT_EQ(there.status, here.status) << c[0];
        EXPECT_TRUE(there.svg == here.svg) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        EXPECT_FALSE(here.svg.empty());
    }
}

// The picture in the README is the one the current code draws.
TEST(DiagramSvg, CommittedExampleIsCurrent) {
    const std::string committed = e2e::read_file(TARVEL_SOURCE_DIR "/docs/tarvel-diagram-1000-15-1-2.svg");
    ASSERT_FALSE(committed.empty());
    const std::string drawn = diagram_test::run({"--lang", "ru", "1000", "15", "1", "2"}).svg;
    const auto diff = std::mismatch(drawn.begin(), drawn.end(), committed.begin(), committed.end());
    EXPECT_TRUE(drawn == committed) << "first difference at byte " << (diff.first - drawn.begin())
                                    << "; draw it again with: make diagram-example";
}

} // namespace
