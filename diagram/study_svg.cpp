// study_svg.cpp - the study's page: the balance load Pymax above and the
// balance deflection ymax below, against the input varied, in the page
// style of the energy balance (same size, font, palette, axes and legend).
#include <algorithm>
#include <cmath>
#include <string>

#include "diagram/axis.h"
#include "diagram/layout.h"
#include "diagram/study.h"
#include "diagram/svg_doc.h"
#include "variant/variant.h"
#include "words/words.h"

namespace diagram {
namespace {

using namespace draw;

// The two plots share the x axis; the legend and the notes go below them.
constexpr Box kLoadBox{110, 150, 1140, 390};
constexpr Box kDeflectionBox{110, 420, 1140, 620};
constexpr double kLegendTop = 690;
constexpr double kNotesTop = 790;
constexpr double kTextLeft = 38;
constexpr int kLegendRows = 4;
constexpr std::string_view kShade = "#E8E8E8"; // inputs with no balance

// Where the search ended: a balance, or the no-overshoot course's pinned
// load (drawn, and marked as no balance).
bool found(const StudyPoint& p) { return p.course == variant::Course::Balance || p.course == variant::Course::NoOvershoot; }

struct Name {
    std::string symbol, words, unit;
    int decimals;
};

Name name_of(const std::string& n) {
    if (n == "gs") return {"Gs", "вес самолета", "кг", 0};
    if (n == "skr") return {"Skr", "площадь крыла", "м²", 1};
    return {"po", "давление в пневматике", "кг/см²", 2};
}

// The picture's words are Russian.
constexpr words::Lang kRu = words::Lang::Ru;

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

std::string inputs_line(const Study& s) {
    const std::string gap = "\u00A0\u00A0\u00A0\u00A0 "; // spaces that SVG keeps
    const Inputs& in = s.inputs;
    std::string line;
    if (s.name != "gs") line += "Gs = " + figure(in.GS, 0) + " кг" + gap;
    if (s.name != "skr") line += "Skr = " + figure(in.SKR, 1) + " м²" + gap;
    line += "prpos = " + figure(in.PRPOS, 0) + (in.PRPOS == 1 ? ": эксплуатационная работа" : ": максимальная работа");
    if (s.name != "po") line += gap + "po = " + figure(in.PO, 2) + " кг/см²";
    return line;
}

std::string series_line(const Study& s) {
    const Name n = name_of(s.name);
    const std::size_t k = s.points.size();
    if (k == 0) return "";
    return n.symbol + " от " + figure(s.points.front().value, n.decimals) + " до " +
           figure(s.points.back().value, n.decimals) + " " + n.unit + ", " +
           words::count(static_cast<long long>(k), words::Word::NounRun, kRu) + "; задано " + n.symbol + " = " + figure(s.given, n.decimals) + " " + n.unit;
}

void header(Svg& svg, const Study& s) {
    const Name n = name_of(s.name);
    svg.text(kTextLeft, 52, escaped("Нагрузка и прогиб оси при разном значении: " + n.words + " " + n.symbol), 22,
             "font-weight=\"bold\"");
    svg.text(kTextLeft, 76, escaped(inputs_line(s)), 15);
    svg.text(kTextLeft, 98, escaped(series_line(s)), 14.5);
}

// ---------------------------------------------------------------------------
// Plots
// ---------------------------------------------------------------------------

Axis value_axis(const Study& s, const Box& b) {
    Range r;
    for (const StudyPoint& p : s.points) r.add(p.value);
    r.add(s.given);
    return make_axis(r.lo, r.hi, b.x0, b.x1, 8);
}

// The x span of point i: halfway to its neighbours (the ends of the axis
// at the ends of the series).
std::pair<double, double> span_of(const Study& s, std::size_t i, const Plot& p) {
    const auto& pts = s.points;
    const double left = i == 0 ? p.box().x0 : (p.x(pts[i - 1].value) + p.x(pts[i].value)) / 2;
    const double right = i + 1 == pts.size() ? p.box().x1 : (p.x(pts[i].value) + p.x(pts[i + 1].value)) / 2;
    return {std::min(left, right), std::max(left, right)};
}

void no_balance_shade(Svg& svg, const Plot& p, const Study& s) {
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        if (s.points[i].course != variant::Course::Endless) continue;
        const auto [x0, x1] = span_of(s, i, p);
        svg.rect({x0, p.box().y0, x1, p.box().y1}, "class=\"no-balance\" fill=\"" + std::string(kShade) + "\"");
    }
}

// The series' line, broken where a run found no balance.
template <class Value>
void series_line(Svg& svg, const Plot& p, const Study& s, Value value, std::string_view id) {
    Points run;
    auto flush = [&] {
        if (run.size() > 1) svg.polyline(run, "class=\"" + std::string(id) + "\" " + stroke(kBlue, 2) + " stroke-linejoin=\"round\"");
        run.clear();
    };
    for (const StudyPoint& pt : s.points) {
        if (!found(pt)) {
            flush();
            continue;
        }
        run.emplace_back(p.x(pt.value), p.y(value(pt)));
    }
    flush();
}

template <class Value>
void series_points(Svg& svg, const Plot& p, const Study& s, Value value) {
    for (const StudyPoint& pt : s.points) {
        const double x = p.x(pt.value);
        if (!found(pt)) {
            if (pt.course != variant::Course::Endless) svg.square(x, p.box().y1 - 8, 4.5, "class=\"stop\" " + filled(kVermilion, kBlack, 1.2));
            continue;
        }
        const double y = p.y(value(pt));
        if (pt.course == variant::Course::NoOvershoot) svg.triangle(x, y, 5.5, "class=\"no-overshoot\" fill=\"" + std::string(kOrange) + "\"");
        else svg.circle(x, y, 3, "class=\"converged\" fill=\"" + std::string(kBlue) + "\"");
        if (pt.tyre_full) svg.circle(x, y, 6.5, "class=\"tyre-full\" fill=\"none\" " + stroke(kGreen, 2));
    }
}

void given_line(Svg& svg, const Plot& p, double given) {
    const double x = p.x(given);
    svg.line(x, p.box().y0, x, p.box().y1, kBlack, 1.5, "class=\"given\" stroke-dasharray=\"6 4\"");
}

template <class Value>
Range value_range(const Study& s, Value value) {
    Range r;
    for (const StudyPoint& pt : s.points)
        if (found(pt)) r.add(value(pt));
    if (r.empty()) r.add(0), r.add(1);
    return r;
}

template <class Value>
void panel(Svg& svg, const Study& s, const Box& box, std::string_view id, std::string_view y_title, bool x_title,
           Value value) {
    const Range r = value_range(s, value);
    Plot p(svg, id, box, value_axis(s, box), make_axis(r.lo, r.hi, box.y1, box.y0, 6));
    const Name n = name_of(s.name);
    p.open(x_title ? n.words + " " + n.symbol + ", " + n.unit : std::string(), y_title);
    no_balance_shade(svg, p, s);
    given_line(svg, p, s.given);
    series_line(svg, p, s, value, std::string(id) + "-line");
    series_points(svg, p, s, value);
    p.close();
}

// ---------------------------------------------------------------------------
// Legend and notes
// ---------------------------------------------------------------------------

bool any(const Study& s, bool (*pred)(const StudyPoint&)) { return std::any_of(s.points.begin(), s.points.end(), pred); }

std::vector<Entry> entries(const Study& s) {
    const Name n = name_of(s.name);
    std::vector<Entry> e;
    e.push_back({"баланс найден (поиск сошелся)", Sample::Dot, kBlue});
    if (any(s, [](const StudyPoint& p) { return p.course == variant::Course::NoOvershoot; }))
        e.push_back({std::string(words::text(words::Word::VerdictNoOvershoot, kRu)) + " (показан конец поиска)",
                     Sample::Triangle, kOrange});
    if (any(s, [](const StudyPoint& p) { return found(p) && p.tyre_full; }))
        e.push_back({"пневматик обжат полностью: dpn = dmd", Sample::Ring, kGreen});
    e.push_back({"задано: " + n.symbol + " = " + figure(s.given, n.decimals) + " " + n.unit, Sample::VerticalLine,
                 kBlack, 1.5, "6 4"});
    if (any(s, [](const StudyPoint& p) { return p.course == variant::Course::Endless; }))
        e.push_back({"серый фон: " + std::string(words::text(words::Word::VerdictEndless, kRu)), Sample::None});
    if (any(s, [](const StudyPoint& p) { return p.course == variant::Course::Stop || p.course == variant::Course::Refused; }))
        e.push_back({"расчет остановлен (см. ниже)", Sample::OffSquare});
    return e;
}

// One note per kind of stop, with the values where it came.
std::vector<std::string> stop_notes(const Study& s) {
    std::vector<std::string> notes;
    for (const StudyPoint& p : s.points) {
        if (found(p) || p.course == variant::Course::Endless) continue;
        const Name n = name_of(s.name);
        notes.push_back(n.symbol + " = " + p.text + ": " + p.verdict);
    }
    return notes;
}

void notes(Svg& svg, const Study& s) {
    std::vector<std::string> lines = stop_notes(s);
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 8; ++i) text += (i ? "; " : "") + lines[i];
    if (lines.size() > 8) text += "; ... (" + std::to_string(lines.size()) + " в серии)";
    double y = kNotesTop;
    for (const std::string& l : wrapped(text, 12.5, kPageWidth - 2 * kTextLeft)) {
        svg.text(kTextLeft, y, l, 12.5);
        y += 16;
    }
}

} // namespace

StudyPoint study_point(const variant::Outcome& o, std::string text, double value) {
    const bool ended = o.course == variant::Course::Balance || o.course == variant::Course::NoOvershoot;
    StudyPoint p{std::move(text), value, o.course, o.stop, variant::verdict(o, kRu), 0, 0, 0, false};
    if (ended) p.A = o.st.A, p.YMAX = o.st.YMAX, p.PYMAX = o.st.PYMAX, p.tyre_full = o.DPN == o.st.DMD;
    return p;
}

std::string study_svg(const Study& s) {
    Svg svg;
    svg.open_page(escaped(series_line(s)));
    header(svg, s);
    panel(svg, s, kLoadBox, "study-load", "Pymax, кг", false, [](const StudyPoint& p) { return p.A; });
    panel(svg, s, kDeflectionBox, "study-deflection", "ymax, м", true, [](const StudyPoint& p) { return p.YMAX; });
    legend(svg, entries(s), kTextLeft, kLegendTop, kLegendRows);
    notes(svg, s);
    svg.raw("</svg>\n");
    return svg.take();
}

} // namespace diagram
