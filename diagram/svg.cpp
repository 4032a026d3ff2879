// svg.cpp - the picture of one run: works against deflection, the spring
// load, and the course of the balance search, on one A4 landscape page.
// What the plots span and where labels go: fitting.h; every word: texts.h;
// the document's frame: page.h.
//
// Labels inside a plot go where nothing drawn is (Room); where no such
// place is, the legend says what the label would have said.
#include <algorithm>
#include <cmath>
#include <string>

#include "diagram/axis.h"
#include "diagram/diagram.h"
#include "diagram/fitting.h"
#include "diagram/layout.h"
#include "diagram/page.h"
#include "diagram/svg_doc.h"
#include "diagram/texts.h"
#include "model/model.h"
#include "variant/variant.h"
#include "words/words.h"

namespace diagram {
namespace {

using namespace draw;
using fit::curve_points;
using fit::found_balance;
using fit::kRestartFloor;
using words::Lang;

// The plot areas: the works on the left, the load and the search (its
// deflections, and below them their distance from where the search ended)
// on the right.
constexpr Box kWorksBox{104, 150, 640, 566};
constexpr Box kLoadBox{800, 150, 1140, 290};
constexpr Box kSearchBox{800, 474, 1140, 534};
constexpr Box kApproachBox{800, 556, 1140, 642};

// Rows of the texts under the plots, and the notes' area at the foot.
constexpr double kWorksLegendTop = 640;
constexpr double kLoadLegendTop = 358;
constexpr double kSearchLegendTop = 708;
constexpr double kNotesTop = 782;
constexpr int kLegendRows = 7;

// Table-row markers: half their side; two markers of one row closer than
// this are drawn as one bar spanning both values.
constexpr double kRowHalf = 4.5;
constexpr double kRowApart = 2 * kRowHalf + 1.5;

// The looks of warnings in the heading: a result without a balance, and
// inputs without physical meaning, in bold; an endless course's reason plain.
constexpr std::string_view kWarning = "fill=\"#A04400\" font-weight=\"bold\"";
constexpr std::string_view kReason = "fill=\"#A04400\"";

void panel_title(Svg& svg, const Box& b, std::string_view title) {
    svg.text(b.x0 - 66, b.y0 - 14, escaped(title), 15, "font-weight=\"bold\"");
}

// A plot opened with its titles.
void open_plot(Svg& svg, Plot& p, const texts::PlotTitles& t) {
    if (!t.title.empty()) panel_title(svg, p.box(), t.title);
    p.open(escaped(t.x), escaped(t.y));
}

// ---------------------------------------------------------------------------
// Panel 1: works against deflection
// ---------------------------------------------------------------------------

// A dashed vertical line in the tyre's colour where the tyre is fully
// compressed, when that lies on the deflections shown; false if not.
bool tyre_full_line(Svg& svg, const Plot& p, const Diagram& d, Room& room) {
    if (d.tyre_full_y <= 0 || d.tyre_full_y >= p.x_axis().hi) return false;
    const double px = p.x(d.tyre_full_y);
    svg.line(px, p.box().y0, px, p.box().y1, kGreen, 2, "class=\"guide\" stroke-dasharray=\"3 4\"");
    room.add_segment(px, p.box().y0, px, p.box().y1);
    return true;
}

void works_curves(Svg& svg, const Plot& p, const Diagram& d, Room& room) {
    const Points ast = curve_points(p, d, [](const CurvePoint& c) { return c.AST; });
    const Points anorm = curve_points(p, d, [](const CurvePoint& c) { return c.ANORM; });
    svg.polyline(anorm, "id=\"anorm\" " + stroke(kOrange, 3, "12 4") + " stroke-linejoin=\"round\"");
    svg.polyline(ast, "id=\"ast\" " + stroke(kBlue, 3) + " stroke-linejoin=\"round\"");
    room.add_line(ast);
    room.add_line(anorm);
}

// One table row's marker (or markers): a square at each of two values far
// enough apart, else one bar from the one to the other; true for a bar.
bool row_marker(Svg& svg, Room& room, double x, double y1, double y2, int row, std::string_view look) {
    const std::string attrs = "class=\"row\" data-row=\"" + std::to_string(row) + "\" " + std::string(look);
    const auto add = [&](const Box& b) {
        svg.rect(b, attrs);
        room.add_box(grown(b, 1));
    };
    if (std::fabs(y1 - y2) >= kRowApart) {
        add({x - kRowHalf, y1 - kRowHalf, x + kRowHalf, y1 + kRowHalf});
        add({x - kRowHalf, y2 - kRowHalf, x + kRowHalf, y2 + kRowHalf});
        return false;
    }
    add({x - kRowHalf, std::min(y1, y2) - kRowHalf, x + kRowHalf, std::max(y1, y2) + kRowHalf});
    return y1 != y2;
}

// The table rows at their Ast and Anorm: on the curves in white; where the
// tyre cap is active (the table works without it), off them in vermilion.
// True if a row's two works were drawn as one bar.
bool works_rows(Svg& svg, const Plot& p, const Diagram& d, Room& room) {
    bool bar = false;
    for (std::size_t i = 0; i < d.table.size(); ++i) {
        const TableRow& t = d.table[i];
        const std::string look = t.on_curve ? filled("#FFFFFF", kBlack, 1.5) : filled(kVermilion, kBlack, 1.2);
        bar |= row_marker(svg, room, p.x(t.MY), p.y(t.MAST), p.y(t.MANORM), static_cast<int>(i) + 1, look);
    }
    return bar;
}

// A ring round a point (the balance), wide enough to show the table row
// that lies on it; and its dotted leaders to both axes.
void balance_marker(Svg& svg, const Plot& p, double y, double value, Room& room, std::string_view id) {
    const double bx = p.x(y), by = p.y(value);
    svg.line(bx, by + 9, bx, p.box().y1, kBlack, 1, "class=\"guide\" stroke-dasharray=\"2 3\"");
    svg.line(p.box().x0, by, bx - 9, by, kBlack, 1, "class=\"guide\" stroke-dasharray=\"2 3\"");
    svg.circle(bx, by, 8.5, "id=\"" + std::string(id) + "\" class=\"balance\" fill=\"none\" " + stroke(kBlack, 2.5));
    room.add_segment(bx, by, bx, p.box().y1);
    room.add_segment(p.box().x0, by, bx, by);
    room.add_box({bx - 11, by - 11, bx + 11, by + 11});
}

// Without a balance: the search's points, every one an overshoot, and the
// floor its restart points sink to.
void endless_points(Svg& svg, const Plot& p, const Diagram& d, Room& room) {
    const double fx = p.x(kRestartFloor);
    svg.line(fx, p.box().y0, fx, p.box().y1, kGrey, 1.2, "class=\"guide\" stroke-dasharray=\"2 3\"");
    room.add_segment(fx, p.box().y0, fx, p.box().y1);
    for (const model::SearchPoint& s : d.search) {
        svg.triangle(p.x(s.Y), p.y(s.AST), 5, "class=\"over\" fill=\"" + std::string(kVermilion) + "\"");
        room.add_box({p.x(s.Y) - 6, p.y(s.AST) - 6, p.x(s.Y) + 6, p.y(s.AST) + 5});
    }
}

// The balance label in a framed box near the point where nothing drawn is,
// its first line bold; false if there is no such place (the legend then
// carries it).
bool balance_label(Svg& svg, const Plot& p, const Diagram& d, const model::SearchPoint& last, Room& room, Lang lang) {
    std::vector<std::string> lines = texts::balance_label(d, last, lang);
    double w = 0;
    for (std::string& line : lines) {
        line = escaped(line);
        w = std::max(w, text_width(line, 13, &line == &lines.front()));
    }
    const double h = 7 + 17 * static_cast<double>(lines.size());
    Box b{};
    if (!fit::nearest_free(room, grown(p.box(), -3), w + 14, h, p.x(last.Y), p.y(last.AST), b)) return false;
    svg.rect(b, "class=\"label-bg\" fill=\"#FFFFFF\" fill-opacity=\"0.92\" stroke=\"#000000\" stroke-width=\"0.8\"");
    for (std::size_t i = 0; i < lines.size(); ++i)
        svg.label(b.x0 + 7, b.y0 + 17 + 17 * static_cast<double>(i), lines[i], 13, Anchor::Start, i == 0);
    room.add_box(b);
    return true;
}

// The tyre's full deflection written beside its line, as low as there is
// room, right of it first; nothing if there is no room (the legend says it).
void tyre_full_label(Svg& svg, const Plot& p, const Diagram& d, Room& room, Lang lang) {
    if (d.tyre_full_y <= 0 || d.tyre_full_y >= p.x_axis().hi) return;
    const std::string text = escaped(texts::tyre_label(d, lang));
    constexpr double size = 12;
    fit::Beside at{};
    if (!fit::beside_line(room, grown(p.box(), -3), p.x(d.tyre_full_y), text, size, at)) return;
    svg.label(at.x, at.y, text, size, at.anchor, false, "fill=\"" + std::string(kDarkGreen) + "\"");
    room.add_box(at.box);
}

void works_panel(Svg& svg, const Diagram& d, Lang lang) {
    const Box& box = kWorksBox;
    const Axis xa = fit::deflection_axis(d, box);
    const Range r = fit::works_range(d, xa.hi);
    Plot p(svg, "works", box, xa, make_axis(r.lo, r.hi, box.y1, box.y0, 8));
    open_plot(svg, p, texts::works_titles(lang));
    Room room;
    const bool tyre_shown = tyre_full_line(svg, p, d, room);
    works_curves(svg, p, d, room);
    const bool bar = works_rows(svg, p, d, room);
    const model::SearchPoint* last = found_balance(d);
    if (last != nullptr) balance_marker(svg, p, last->Y, last->AST, room, "balance");
    else endless_points(svg, p, d, room);
    p.close();
    const bool labelled = last != nullptr && balance_label(svg, p, d, *last, room, lang);
    if (tyre_shown) tyre_full_label(svg, p, d, room, lang);
    legend(svg, texts::works_legend(d, labelled, tyre_shown, bar, lang), kTextLeft, kWorksLegendTop, kLegendRows);
}

// ---------------------------------------------------------------------------
// Panel 2: spring load against deflection
// ---------------------------------------------------------------------------

// The spring's load curve, the table rows on it, and the balance's load
// PYMAX at the search's last point (0.68 m against YMAX 0.70 m when the
// search ended without an overshoot) with its leaders.
void load_curve(Svg& svg, const Plot& p, const Diagram& d) {
    const double gg = d.parameters.GG;
    Room room;
    if (const model::SearchPoint* last = found_balance(d)) balance_marker(svg, p, last->Y, d.balance.A, room, "pymax");
    const Points load = curve_points(p, d, [gg](const CurvePoint& c) { return fit::kg(c.PY, gg); });
    svg.polyline(load, "id=\"py\" " + stroke(kBlack, 2.5) + " stroke-linejoin=\"round\"");
    for (std::size_t i = 0; i < d.table.size(); ++i) {
        const TableRow& t = d.table[i];
        row_marker(svg, room, p.x(t.MY), p.y(t.MPY), p.y(t.MPY), static_cast<int>(i) + 1,
                   filled("#FFFFFF", kBlack, 1.5));
    }
}

void load_panel(Svg& svg, const Diagram& d, Lang lang) {
    const double pmd = fit::kg(d.parameters.PMD, d.parameters.GG);
    const Box& box = kLoadBox;
    const Axis xa = fit::deflection_axis(d, box);
    Range r = fit::load_range(d, xa.hi);
    const bool with_pmd = fit::pmd_shown(pmd, r);
    if (with_pmd) r.add(pmd);
    Plot p(svg, "load", box, xa, make_axis(r.lo, r.hi, box.y1, box.y0, 5));
    open_plot(svg, p, texts::load_titles(lang));
    if (with_pmd) {
        svg.line(box.x0, p.y(pmd), box.x1, p.y(pmd), kGreen, 2, "class=\"guide\" stroke-dasharray=\"3 4\"");
    }
    Room no_labels; // the load plot holds no label: its legend says it all
    const bool tyre_shown = tyre_full_line(svg, p, d, no_labels);
    load_curve(svg, p, d);
    p.close();
    legend(svg, texts::load_legend(d, pmd, with_pmd, tyre_shown, lang), box.x0 - 62, kLoadLegendTop, kLegendRows);
}

// ---------------------------------------------------------------------------
// Panel 3: the search as it ran
// ---------------------------------------------------------------------------

// Two short slanted strokes across the axis between the zero row and the
// first power: the scale does not run down to 0.
void axis_break(Svg& svg, const Plot& p) {
    const Axis& a = p.y_axis();
    const double y = p.y(a.lo + a.step / 2), x = p.box().x0;
    svg.rect({x - 6, y - 4, x + 6, y + 4}, "class=\"break\" fill=\"#FFFFFF\" stroke=\"none\"");
    svg.line(x - 6, y + 1, x + 6, y - 5, kBlack, 1.2, "class=\"break\"");
    svg.line(x - 6, y + 5, x + 6, y - 1, kBlack, 1.2, "class=\"break\"");
}

void search_points(Svg& svg, const Plot& p, const Diagram& d, const std::vector<double>& ys) {
    Points path;
    for (std::size_t i = 0; i < ys.size(); ++i) path.push_back({p.x(static_cast<double>(i + 1)), p.y(ys[i])});
    svg.polyline(path, stroke("#999999", 1));
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (d.search[i].over) {
            svg.triangle(path[i].first, path[i].second, 5, "class=\"over\" fill=\"" + std::string(kVermilion) + "\"");
        } else {
            svg.circle(path[i].first, path[i].second, 2.6, "class=\"advance\" fill=\"" + std::string(kBlue) + "\"");
        }
    }
}

// The search's deflections above, their distance from its end below.
void search_panel(Svg& svg, const Diagram& d, Lang lang) {
    Range r;
    std::vector<double> ys;
    for (const model::SearchPoint& s : d.search) {
        r.add(s.Y);
        ys.push_back(s.Y);
    }
    if (r.empty()) r.add(model::kSearchStartY);
    const double count = static_cast<double>(std::max<std::size_t>(d.search.size(), 1));
    Plot deflections(svg, "search", kSearchBox, make_axis(0, count, kSearchBox.x0, kSearchBox.x1, 6),
                     make_axis(r.lo, r.hi, kSearchBox.y1, kSearchBox.y0, 3));
    open_plot(svg, deflections, texts::search_titles(lang));
    search_points(svg, deflections, d, ys);
    deflections.close();

    const fit::Approach a = fit::approach(d, kApproachBox);
    Plot distance(svg, "approach", kApproachBox, make_axis(0, count, kApproachBox.x0, kApproachBox.x1, 6), a.axis);
    open_plot(svg, distance, texts::approach_titles(lang));
    search_points(svg, distance, d, a.exponent);
    distance.close();
    axis_break(svg, distance);
    legend(svg, texts::search_legend(lang), kSearchBox.x0 - 62, kSearchLegendTop, kLegendRows);
}

} // namespace

std::string svg(const Diagram& d, Lang lang) {
    Svg s;
    open_document(s, texts::run_document_title(d, lang), lang);
    const texts::Heading h = texts::run_heading(d, lang);
    const bool endless = d.course == variant::Course::Endless;
    heading(s, h, {endless ? kWarning : std::string_view(), h.unphysical.empty() ? kReason : kWarning});
    works_panel(s, d, lang);
    load_panel(s, d, lang);
    search_panel(s, d, lang);
    notes(s, texts::run_notes(d, !h.endless_reason.empty(), lang), kNotesTop, "fill=\"#333333\"");
    return close_document(s);
}

} // namespace diagram
