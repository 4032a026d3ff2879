// svg.cpp - the picture of one run: works against deflection, the spring
// load, and the course of the balance search, on one A4 landscape page.
//
// The deflection axis spans what the search and the table used, so a
// light aircraft's balance at 0.1 m is drawn as large as a heavy one's at
// 0.5 m.  Labels inside a plot go where nothing drawn is (Room); where no
// such place is, the legend says what the label would have said.
#include <algorithm>
#include <cmath>
#include <string>

#include "diagram/axis.h"
#include "diagram/diagram.h"
#include "diagram/layout.h"
#include "diagram/svg_doc.h"
#include "model/model.h"
#include "variant/variant.h"
#include "words/words.h"

namespace diagram {
namespace {

using namespace draw;


// The plot areas: the works on the left, the load and the search (its
// deflections, and below them their distance from where the search ended)
// on the right; texts keep 30 units (7.5 mm) from the page's edge.
constexpr Box kWorksBox{104, 150, 640, 566};
constexpr Box kLoadBox{800, 150, 1140, 290};
constexpr Box kSearchBox{800, 474, 1140, 534};
constexpr Box kApproachBox{800, 556, 1140, 642};

// Rows of the texts under the plots, and the notes' area at the foot.
constexpr double kWorksLegendTop = 640;
constexpr double kLoadLegendTop = 358;
constexpr double kSearchLegendTop = 708;
constexpr double kNotesTop = 782;
constexpr double kNoteRow = 16;
constexpr double kNoteSize = 12.5;
constexpr double kTextLeft = 38;
constexpr double kTextWidth = kPageWidth - 2 * kTextLeft;
constexpr int kLegendRows = 7;

// Headroom past the largest deflection the search or the table reached,
// so that the last point does not sit on the frame.
constexpr double kDeflectionHeadroom = 1.15;

// The lowest restart point the search can sink to: two first steps below
// its start (0.1 - 0.02 - 0.01 - 0.005 ... tends to 0.06).
constexpr double kRestartFloor = model::kSearchStartY - 2 * model::kSearchStartStep;

// Table-row markers: half their side; two markers of one row closer than
// this are drawn as one bar spanning both values.
constexpr double kRowHalf = 4.5;
constexpr double kRowApart = 2 * kRowHalf + 1.5;

double kg(double newtons, double gg) { return newtons / gg; }

std::string works(double v) { return figure(v, 0) + " Н·м"; }
std::string metres(double v) { return figure(v, 3) + " м"; }

// ---------------------------------------------------------------------------
// What the page says in words
// ---------------------------------------------------------------------------

std::string case_in_words(std::int16_t flag) { return flag == 1 ? "эксплуатационная работа" : "максимальная работа"; }

// The inputs; without markup for the document's title, which holds text only.
std::string inputs_line(const Diagram& d, bool markup = true) {
    const Inputs& in = d.inputs;
    const std::string gap = "\u00A0\u00A0\u00A0\u00A0 "; // spaces that SVG keeps
    return "Gs = " + figure(in.GS, 0, markup) + " кг" + gap + "Skr = " + figure(in.SKR, 1, markup) + " м²" + gap +
           "prpos = " + figure(in.PRPOS, 0, markup) + ": " + case_in_words(in.PRPOS) + gap + "po = " +
           figure(in.PO, 2, markup) + " кг/см²";
}

// The picture's words are Russian.
constexpr words::Lang kRu = words::Lang::Ru;

// "баланса нет" -> "Баланса нет": the first letter, two bytes in UTF-8.
std::string capitalised(std::string_view text) {
    static const std::string_view kLower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя", kUpper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    const std::size_t at = text.size() >= 2 ? kLower.find(text.substr(0, 2)) : std::string_view::npos;
    if (at == std::string_view::npos || at % 2 != 0) return std::string(text);
    return std::string(kUpper.substr(at, 2)) + std::string(text.substr(2));
}

// The heading's verdict: a balance with its figures, or why none was found
// (the load of the no-overshoot course is the 30th point's, not a balance).
std::string result_line(const Diagram& d) {
    const Balance& b = d.balance;
    const std::string at = "ymax = " + metres(b.YMAX) + ",  Pymax = " + figure(b.A, 0) + " кг";
    switch (d.course) {
    case variant::Course::Balance: {
        const auto& last = d.search.back();
        return "Баланс работ: " + at + ",  Ast = Anorm = " + works(last.AST) + ";  поиск: " +
               words::count(static_cast<long long>(d.search.size()), words::Word::NounPoint, kRu) + ", " +
               words::count(d.restarts, words::Word::NounRestart, kRu);
    }
    case variant::Course::NoOvershoot: {
        const auto& last = d.search.back();
        return capitalised(words::text(words::Word::VerdictNoOvershoot, kRu)) + " (Ast = " + works(last.AST) +
               " < Anorm = " + works(last.ANORM) + " в конце поиска);  " + at + " — не баланс";
    }
    case variant::Course::Endless:
    case variant::Course::Stop:
    case variant::Course::Refused: break;
    }
    return std::string(model::kNoBalanceSentence.text());
}

// Why there is no balance: the search's last point, the closest to the
// restart floor that a double holds, still overshoots.
std::string endless_line(const Diagram& d) {
    const auto& last = d.search.back();
    return "уже при y = " + metres(last.Y) + ", ближайшем к " + figure(kRestartFloor, 2) + " м: Ast = " +
           works(last.AST) + " > Anorm = " + works(last.ANORM) + ", а шаг назад больше не сдвигает y";
}

// The inputs that have no physical meaning but still computed.
std::string unphysical_line(const Diagram& d) {
    std::string what;
    const auto add = [&](bool bad, const std::string& s) {
        if (bad) what += (what.empty() ? "" : ", ") + s;
    };
    add(!(d.inputs.GS > 0), "вес Gs = " + figure(d.inputs.GS, 0) + " кг");
    add(!(d.inputs.SKR > 0), "площадь Skr = " + figure(d.inputs.SKR, 1) + " м²");
    add(!(d.inputs.PO > 0), "давление po = " + figure(d.inputs.PO, 2) + " кг/см²");
    if (what.empty()) return {};
    return "Вне физического смысла: " + what + " (не больше нуля); цифры — те, что даёт программа";
}

bool any_off_curve(const Diagram& d) {
    return std::any_of(d.table.begin(), d.table.end(), [](const TableRow& r) { return !r.on_curve; });
}

// The search's last point when a balance was found, else none.
const model::SearchPoint* found_balance(const Diagram& d) {
    if (d.course == variant::Course::Endless || d.search.empty()) return nullptr;
    return &d.search.back();
}

void panel_title(Svg& svg, const Box& b, std::string_view title) {
    svg.text(b.x0 - 66, b.y0 - 14, escaped(title), 15, "font-weight=\"bold\"");
}

// ---------------------------------------------------------------------------
// The deflection axis shared by the works and the load
// ---------------------------------------------------------------------------

// The largest deflection the search evaluated or the table holds.
double deflections_used(const Diagram& d) {
    double hi = model::kSearchStartY;
    for (const model::SearchPoint& s : d.search) hi = std::max(hi, s.Y);
    for (const TableRow& t : d.table) hi = std::max(hi, t.MY);
    return hi;
}

// From 0 to a round end a little past the deflections used, at most the
// curve's end (where the ends are no longer round, the ticks stay so).
Axis deflection_axis(const Diagram& d, const Box& b) {
    const Axis a = make_axis(0, deflections_used(d) * kDeflectionHeadroom, b.x0, b.x1, 6);
    if (a.hi <= kCurveEnd) return a;
    return fixed_axis(0, kCurveEnd, 1, -1, b.x0, b.x1);
}

// The curve's points in page coordinates up to the end of the deflection
// axis, the last one where the curve meets the frame.
template <class Value>
Points curve_points(const Plot& p, const Diagram& d, Value value) {
    Points pts;
    const double end = p.x_axis().hi;
    for (std::size_t i = 0; i < d.curve.size(); ++i) {
        const CurvePoint& c = d.curve[i];
        if (c.Y <= end || i == 0) {
            pts.push_back({p.x(c.Y), p.y(value(c))});
            continue;
        }
        const CurvePoint& b = d.curve[i - 1]; // the frame lies between b and c
        const double t = (end - b.Y) / (c.Y - b.Y);
        pts.push_back({p.x(end), p.y(value(b)) + t * (p.y(value(c)) - p.y(value(b)))});
        break;
    }
    return pts;
}

// ---------------------------------------------------------------------------
// Panel 1: works against deflection
// ---------------------------------------------------------------------------

// The works on the deflections shown, the table rows and the search's points, from 0.
Range works_range(const Diagram& d, double y_hi) {
    Range r;
    r.add(0);
    for (const CurvePoint& c : d.curve) {
        if (c.Y > y_hi) break;
        r.add(c.AST);
        r.add(c.ANORM);
    }
    for (const TableRow& t : d.table) {
        r.add(t.MAST);
        r.add(t.MANORM);
    }
    return r;
}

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

// Where a box of w x h may go in `area`, nearest the point (px, py) first:
// every position on a grid of `pitch` units.
bool nearest_free(const Room& room, const Box& area, double w, double h, double px, double py, Box& found) {
    constexpr double pitch = 6;
    double best = 1e300;
    for (double y0 = area.y0; y0 + h <= area.y1; y0 += pitch) {
        for (double x0 = area.x0; x0 + w <= area.x1; x0 += pitch) {
            const Box b{x0, y0, x0 + w, y0 + h};
            const double dx = std::max({b.x0 - px, 0.0, px - b.x1}), dy = std::max({b.y0 - py, 0.0, py - b.y1});
            const double dist = dx * dx + dy * dy;
            if (dist < best && room.is_free(b, area)) {
                best = dist;
                found = b;
            }
        }
    }
    return best < 1e300;
}

// The balance label's lines.
std::vector<std::string> balance_texts(const Diagram& d, const model::SearchPoint& last) {
    const std::string at = "ymax = " + metres(d.balance.YMAX) + ",  Pymax = " + figure(d.balance.A, 0) + " кг";
    if (d.course == variant::Course::Balance) return {"баланс: Ast = Anorm = " + works(last.AST), at};
    return {"конец поиска, y = " + metres(last.Y) + ":", "Ast = " + figure(last.AST, 0) + " < Anorm = " + works(last.ANORM),
            at};
}

// The balance label in a framed box near the point where nothing drawn is,
// its first line bold; false if there is no such place (the legend then
// carries it).
bool balance_label(Svg& svg, const Plot& p, const Diagram& d, const model::SearchPoint& last, Room& room) {
    std::vector<std::string> lines = balance_texts(d, last);
    double w = 0;
    for (std::string& line : lines) {
        line = escaped(line);
        w = std::max(w, text_width(line, 13, &line == &lines.front()));
    }
    const double h = 7 + 17 * static_cast<double>(lines.size());
    Box b{};
    if (!nearest_free(room, grown(p.box(), -3), w + 14, h, p.x(last.Y), p.y(last.AST), b)) return false;
    svg.rect(b, "class=\"label-bg\" fill=\"#FFFFFF\" fill-opacity=\"0.92\" stroke=\"#000000\" stroke-width=\"0.8\"");
    for (std::size_t i = 0; i < lines.size(); ++i)
        svg.label(b.x0 + 7, b.y0 + 17 + 17 * static_cast<double>(i), lines[i], 13, Anchor::Start, i == 0);
    room.add_box(b);
    return true;
}

// The tyre's full deflection written beside its line, as low as there is
// room, right of it first; nothing if there is no room (the legend says it).
void tyre_full_label(Svg& svg, const Plot& p, const Diagram& d, Room& room) {
    if (d.tyre_full_y <= 0 || d.tyre_full_y >= p.x_axis().hi) return;
    const std::string text = escaped("dpn = dmd = " + metres(d.parameters.DMD));
    const double px = p.x(d.tyre_full_y), size = 12;
    const Box area = grown(p.box(), -3);
    for (double y = area.y1 - 6; y > area.y0 + 14; y -= 6) {
        for (const bool right : {true, false}) {
            const double x = right ? px + 5 : px - 5;
            const Anchor anchor = right ? Anchor::Start : Anchor::End;
            const Box b = text_box(x, y, text, size, anchor, false);
            if (!room.is_free(grown(b, 1), area)) continue;
            svg.label(x, y, text, size, anchor, false, "fill=\"" + std::string(kDarkGreen) + "\"");
            room.add_box(b);
            return;
        }
    }
}

std::vector<Entry> works_entries(const Diagram& d, bool labelled, bool tyre_shown, bool bar) {
    std::vector<Entry> e;
    e.push_back({"Ast: работа стойки 2 (Ar + Apn)", Sample::Line, kBlue, 3});
    e.push_back({"Anorm: нормируемая работа", Sample::Line, kOrange, 3, "8 3"});
    if (!d.table.empty()) {
        e.push_back({"строки таблицы, столбцы Ast и Anorm", Sample::Square});
        if (bar) e.push_back({"строка, где Ast и Anorm сливаются", Sample::Bar});
    }
    if (any_off_curve(d)) e.push_back({"строка вне кривых (без ограничения)", Sample::OffSquare});
    if (const model::SearchPoint* last = found_balance(d)) {
        const std::string what = d.course == variant::Course::Balance ? "баланс Ast = Anorm при ymax"
                                                               : "последняя точка поиска";
        e.push_back({escaped(what + "; пунктир к осям"), Sample::Ring});
        if (!labelled)
            for (const std::string& line : balance_texts(d, *last)) e.push_back({escaped(line)});
    } else {
        e.push_back({"точки поиска: все с перебегом, Ast &gt; Anorm", Sample::Triangle, kVermilion});
        e.push_back({"y = " + figure(kRestartFloor, 2) + " м: предел точек возврата", Sample::VerticalLine, kGrey, 1.2,
                     "2 3"});
    }
    if (tyre_shown) {
        e.push_back({escaped("dpn = dmd = " + metres(d.parameters.DMD) + " при y = " + metres(d.tyre_full_y) + ":"),
                     Sample::VerticalLine, kGreen, 2, "3 3"});
        e.push_back({"пневматик обжат, правее Apn = Amd"});
    }
    return e;
}

void works_panel(Svg& svg, const Diagram& d) {
    const Box& box = kWorksBox;
    const Axis xa = deflection_axis(d, box);
    const Range r = works_range(d, xa.hi);
    Plot p(svg, "works", box, xa, make_axis(r.lo, r.hi, box.y1, box.y0, 8));
    panel_title(svg, box, "1. Работа стойки Ast и нормируемая работа Anorm");
    p.open("прогиб оси колеса y, м", "Ast, Anorm, Н·м");
    Room room;
    const bool tyre_shown = tyre_full_line(svg, p, d, room);
    works_curves(svg, p, d, room);
    const bool bar = works_rows(svg, p, d, room);
    const model::SearchPoint* last = found_balance(d);
    if (last != nullptr) balance_marker(svg, p, last->Y, last->AST, room, "balance");
    else endless_points(svg, p, d, room);
    p.close();
    const bool labelled = last != nullptr && balance_label(svg, p, d, *last, room);
    if (tyre_shown) tyre_full_label(svg, p, d, room);
    legend(svg, works_entries(d, labelled, tyre_shown, bar), kTextLeft, kWorksLegendTop, kLegendRows);
}

// ---------------------------------------------------------------------------
// Panel 2: spring load against deflection
// ---------------------------------------------------------------------------

// The tyre's load limit is drawn when it lies near the spring's loads; a
// limit far above them (a high pressure) would only squash the curve.
bool pmd_shown(double pmd, const Range& loads) { return pmd > 0 && pmd < 1.25 * loads.hi; }

// The spring's load curve, the table rows on it, and the balance's load
// PYMAX at the search's last point (0.68 m against YMAX 0.70 m when the
// search ended without an overshoot) with its leaders.
void load_curve(Svg& svg, const Plot& p, const Diagram& d) {
    const double gg = d.parameters.GG;
    Room room;
    if (const model::SearchPoint* last = found_balance(d)) balance_marker(svg, p, last->Y, d.balance.A, room, "pymax");
    const Points load = curve_points(p, d, [gg](const CurvePoint& c) { return kg(c.PY, gg); });
    svg.polyline(load, "id=\"py\" " + stroke(kBlack, 2.5) + " stroke-linejoin=\"round\"");
    for (std::size_t i = 0; i < d.table.size(); ++i) {
        const TableRow& t = d.table[i];
        row_marker(svg, room, p.x(t.MY), p.y(t.MPY), p.y(t.MPY), static_cast<int>(i) + 1,
                   filled("#FFFFFF", kBlack, 1.5));
    }
}

std::vector<Entry> load_entries(const Diagram& d, double pmd, bool with_pmd, bool tyre_shown) {
    std::vector<Entry> e;
    e.push_back({"Py: нагрузка на рессору", Sample::Line, kBlack, 2.5});
    if (!d.table.empty()) e.push_back({"строки таблицы: столбец Py", Sample::Square});
    if (d.course != variant::Course::Endless) {
        e.push_back({"Pymax = " + figure(d.balance.A, 0) + " кг в конце поиска; пунктир к осям", Sample::Ring});
    }
    if (with_pmd) {
        e.push_back({"Pmd = " + figure(pmd, 0) + " кг: наибольшая нагрузка пневматика", Sample::Line, kGreen, 2, "3 4"});
    }
    if (tyre_shown) {
        e.push_back({"y = " + metres(d.tyre_full_y) + ": пневматик обжат полностью", Sample::VerticalLine, kGreen, 2,
                     "3 3"});
    }
    return e;
}

void load_panel(Svg& svg, const Diagram& d) {
    const double gg = d.parameters.GG, pmd = kg(d.parameters.PMD, gg);
    const Box& box = kLoadBox;
    const Axis xa = deflection_axis(d, box);
    Range r;
    r.add(0);
    for (const CurvePoint& c : d.curve)
        if (c.Y <= xa.hi) r.add(kg(c.PY, gg));
    for (const TableRow& t : d.table) r.add(t.MPY);
    const bool with_pmd = pmd_shown(pmd, r);
    if (with_pmd) r.add(pmd);
    Plot p(svg, "load", box, xa, make_axis(r.lo, r.hi, box.y1, box.y0, 5));
    panel_title(svg, box, "2. Нагрузка на рессору Py");
    p.open("прогиб оси колеса y, м", "Py, кг");
    if (with_pmd) {
        svg.line(box.x0, p.y(pmd), box.x1, p.y(pmd), kGreen, 2, "class=\"guide\" stroke-dasharray=\"3 4\"");
    }
    Room no_labels; // the load plot holds no label: its legend says it all
    const bool tyre_shown = tyre_full_line(svg, p, d, no_labels);
    load_curve(svg, p, d);
    p.close();
    legend(svg, load_entries(d, pmd, with_pmd, tyre_shown), box.x0 - 62, kLoadLegendTop, kLegendRows);
}

// ---------------------------------------------------------------------------
// Panel 3: the search as it ran
// ---------------------------------------------------------------------------

// The distance of a point from where the search ended, as a power of ten;
// the points at the end itself lie on the axis's bottom row, labelled 0,
// below a break in the axis.
struct Approach {
    Axis axis;
    std::vector<double> exponent; // per point; axis.lo for a distance of 0
};

// At most this many rows of powers on the distance axis, so that their
// labels, with raised exponents, keep apart.
constexpr double kPowerRows = 3;

Approach approach(const Diagram& d, const Box& box) {
    const double end = d.search.empty() ? 0 : d.search.back().Y;
    Range r;
    std::vector<double> e;
    for (const model::SearchPoint& s : d.search) {
        const double dist = std::fabs(s.Y - end);
        // The logarithm places points only; a distance of a double nearest to
        // a power of ten comes out as its whole exponent on any library.
        e.push_back(dist > 0 ? std::log10(dist) : NAN);
        if (dist > 0) r.add(e.back());
    }
    if (r.empty()) r.add(-1);
    const double step = std::max(1.0, std::ceil((std::ceil(r.hi) - std::floor(r.lo)) / kPowerRows));
    const double hi = std::ceil(r.hi / step) * step;
    const double lo = std::floor(r.lo / step) * step - step; // one row more: the points at the end
    Axis a = fixed_axis(lo, hi, static_cast<int>(step), 0, box.y1, box.y0);
    a.powers = true;
    for (double& v : e) v = std::isnan(v) ? lo : v;
    return {a, e};
}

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

std::vector<Entry> search_entries() {
    const std::string start =
        " (от y = " + figure(model::kSearchStartY, 1) + " м, dy = " + figure(model::kSearchStartStep, 2) + " м)";
    return {
        {"шаг: Ast ≤ Anorm, y = y + dy" + start, Sample::Dot, kBlue},
        {"перебег: Ast &gt; Anorm; y = y − dy, dy = dy / 2", Sample::Triangle, kVermilion},
        {"точки в порядке вычисления;", Sample::Line, "#999999", 1},
        {"y кон: последняя, после " + std::to_string(model::kAdvancesToEnd) + " шагов подряд без перебега"},
    };
}

void search_panel(Svg& svg, const Diagram& d) {
    Range r;
    std::vector<double> ys;
    for (const model::SearchPoint& s : d.search) {
        r.add(s.Y);
        ys.push_back(s.Y);
    }
    if (r.empty()) r.add(model::kSearchStartY);
    const double count = static_cast<double>(std::max<std::size_t>(d.search.size(), 1));
    panel_title(svg, kSearchBox, "3. Ход поиска баланса по вычисленным точкам");
    Plot deflections(svg, "search", kSearchBox, make_axis(0, count, kSearchBox.x0, kSearchBox.x1, 6),
                     make_axis(r.lo, r.hi, kSearchBox.y1, kSearchBox.y0, 3));
    deflections.open({}, "y, м");
    search_points(svg, deflections, d, ys);
    deflections.close();

    const Approach a = approach(d, kApproachBox);
    Plot distance(svg, "approach", kApproachBox, make_axis(0, count, kApproachBox.x0, kApproachBox.x1, 6), a.axis);
    distance.open("номер вычисленной точки", "|y − y кон|, м");
    search_points(svg, distance, d, a.exponent);
    distance.close();
    axis_break(svg, distance);
    legend(svg, search_entries(), kSearchBox.x0 - 62, kSearchLegendTop, kLegendRows);
}

// ---------------------------------------------------------------------------
// The header and the notes at the foot
// ---------------------------------------------------------------------------

std::vector<std::string> note_texts(const Diagram& d, bool endless_in_header) {
    std::vector<std::string> notes;
    if (any_off_curve(d)) {
        const std::string from = d.tyre_full_y > 0 ? " (правее y = " + figure(d.tyre_full_y, 3, false) + " м)" : "";
        notes.push_back("Таблица программы вычислена без ограничения обжатия пневматика: в её строках, где dpn > dmd = " +
                        figure(d.parameters.DMD, 3, false) + " м" + from +
                        ", Apn > Amd, и её Ast и Anorm (залитые квадраты) лежат вне кривых, которые, как и поиск "
                        "баланса, берут dpn = dmd и Apn = Amd.");
    }
    if (d.course == variant::Course::NoOvershoot) {
        notes.push_back("Перебега не было: ymax = " + figure(d.balance.YMAX, 3, false) + " м — сумма " +
                        std::to_string(model::kAdvancesToEnd) + " шагов от y = " + figure(model::kSearchStartY, 1, false) +
                        " м, а Pymax — нагрузка в последней вычисленной точке y = " +
                        figure(d.search.back().Y, 3, false) + " м.");
    }
    if (d.course == variant::Course::Endless) {
        std::string text = "Баланса нет: уже в точке, ближайшей к " + figure(kRestartFloor, 2, false) +
                           " м, работа стойки больше нормируемой, а шаг назад больше не сдвигает y; таблица из " +
                           std::to_string(model::kTableRows) + " строк не строится.";
        notes.push_back(text);
        if (!endless_in_header) notes.push_back(endless_line(d));
    }
    return notes;
}

void notes(Svg& svg, const Diagram& d, bool endless_in_header) {
    double y = kNotesTop;
    for (const std::string& note : note_texts(d, endless_in_header)) {
        for (const std::string& line : wrapped(note, kNoteSize, kTextWidth)) {
            svg.text(kTextLeft, y, line, kNoteSize, "fill=\"#333333\"");
            y += kNoteRow;
        }
    }
}

// Title, inputs and result; a fourth line flags inputs without physical
// meaning, or else says why an endless course found no balance.  Returns
// whether the endless course's reason is there.
bool header(Svg& svg, const Diagram& d) {
    const bool endless = d.course == variant::Course::Endless;
    svg.text(kTextLeft, 52, "Энергетический баланс основной стойки шасси", 22, "font-weight=\"bold\"");
    svg.text(kTextLeft, 76, escaped(inputs_line(d)), 15);
    svg.text(kTextLeft, 98, escaped(result_line(d)), 14.5, endless ? "fill=\"#A04400\" font-weight=\"bold\"" : "");
    const std::string flag = unphysical_line(d);
    if (!flag.empty()) {
        svg.text(kTextLeft, 118, escaped(flag), 14, "fill=\"#A04400\" font-weight=\"bold\"");
        return false;
    }
    if (endless) svg.text(kTextLeft, 118, escaped(endless_line(d)), 14, "fill=\"#A04400\"");
    return endless;
}

} // namespace

std::string svg(const Diagram& d) {
    Svg s;
    s.open_page(escaped(inputs_line(d, false)));
    const bool endless_in_header = header(s, d);
    works_panel(s, d);
    load_panel(s, d);
    search_panel(s, d);
    notes(s, d, endless_in_header);
    s.raw("</svg>\n");
    return s.take();
}

} // namespace diagram
