// study_svg.cpp - the study's page: the balance load Pymax above and the
// balance deflection ymax below, against the input varied, in the page
// style of the energy balance (same size, font, palette, axes and legend;
// the same document writer, page.h).  Every word: texts.h.
#include <algorithm>
#include <cmath>
#include <string>

#include "diagram/axis.h"
#include "diagram/layout.h"
#include "diagram/page.h"
#include "diagram/study.h"
#include "diagram/svg_doc.h"
#include "diagram/texts.h"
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
constexpr int kLegendRows = 4;
constexpr std::string_view kShade = "#E8E8E8"; // inputs with no balance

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
        if (run.size() > 1)
            svg.polyline(run, "class=\"" + std::string(id) + "\" " + stroke(kBlue, 2) + " stroke-linejoin=\"round\"");
        run.clear();
    };
    for (const StudyPoint& pt : s.points) {
        if (!search_ended(pt)) {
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
        if (!search_ended(pt)) {
            if (pt.course != variant::Course::Endless)
                svg.square(x, p.box().y1 - 8, 4.5, "class=\"stop\" " + filled(kVermilion, kBlack, 1.2));
            continue;
        }
        const double y = p.y(value(pt));
        if (pt.course == variant::Course::NoOvershoot)
            svg.triangle(x, y, 5.5, "class=\"no-overshoot\" fill=\"" + std::string(kOrange) + "\"");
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
        if (search_ended(pt)) r.add(value(pt));
    if (r.empty()) r.add(0), r.add(1);
    return r;
}

// A plot of one value against the input varied; `x_title` empty for the
// upper plot, which shares the lower one's axis.
template <class Value>
void panel(Svg& svg, const Study& s, const Box& box, std::string_view id, const std::string& y_title,
           const std::string& x_title, Value value) {
    const Range r = value_range(s, value);
    Plot p(svg, id, box, value_axis(s, box), make_axis(r.lo, r.hi, box.y1, box.y0, 6));
    p.open(escaped(x_title), escaped(y_title));
    no_balance_shade(svg, p, s);
    given_line(svg, p, s.given);
    series_line(svg, p, s, value, std::string(id) + "-line");
    series_points(svg, p, s, value);
    p.close();
}

} // namespace

StudyPoint study_point(const variant::Outcome& o, std::string text, double value, words::Lang lang) {
    const bool ended = o.course == variant::Course::Balance || o.course == variant::Course::NoOvershoot;
    StudyPoint p{std::move(text), value, o.course, o.stop, variant::verdict(o, lang), 0, 0, 0, false};
    if (ended) p.A = o.st.A, p.YMAX = o.st.YMAX, p.PYMAX = o.st.PYMAX, p.tyre_full = o.DPN == o.st.DMD;
    return p;
}

std::string study_svg(const Study& s, words::Lang lang) {
    Svg svg;
    open_document(svg, texts::study_document_title(s, lang), lang);
    heading(svg, texts::study_heading(s, lang), {});
    panel(svg, s, kLoadBox, "study-load", texts::study_load_axis(lang), {}, [](const StudyPoint& p) { return p.A; });
    panel(svg, s, kDeflectionBox, "study-deflection", texts::study_deflection_axis(lang),
          texts::study_value_axis(s, lang), [](const StudyPoint& p) { return p.YMAX; });
    legend(svg, texts::study_legend(s, lang), kTextLeft, kLegendTop, kLegendRows);
    notes(svg, {texts::study_notes(s, lang)}, kNotesTop, {});
    return close_document(svg);
}

} // namespace diagram
