// svg.cpp - the picture of one run: works against deflection, the spring
// load, and the course of the balance search, on one A4 landscape page.
//
// Colours come from a palette that stays apart for red-green colour
// blindness (blue, orange, vermilion, bluish green, black), and every pair
// that must be told apart also differs in lightness and in line style or
// marker shape, so the page survives a greyscale printer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cassert>
#include <limits>
#include <string>
#include <string_view>

#include "diagram/diagram.h"
#include "model/model.h"
#include "textio/field.h"

namespace diagram {
namespace {

// The page: 297 x 210 mm at 4 units to the millimetre.
constexpr double kPageWidth = 1188;
constexpr double kPageHeight = 840;

constexpr std::string_view kBlue = "#0072B2";      // Ast, advances of the search
constexpr std::string_view kOrange = "#E69F00";    // Anorm
constexpr std::string_view kVermilion = "#D55E00"; // overshoots, rows off the curve, Pymax
constexpr std::string_view kGreen = "#009E73";     // the tyre's limits
constexpr std::string_view kBlack = "#000000";
constexpr std::string_view kGrey = "#666666";
constexpr std::string_view kGrid = "#DDDDDD";

constexpr std::string_view kFont = "DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif";

// A rectangle of the page: left, top, right, bottom.
struct Box {
    double x0, y0, x1, y1;
};

// The plot areas: the works on the left, the load and the search (its
// deflections, and below them their distance from where the search ended)
// on the right, with a margin of 30 units (7.5 mm) round the page.
constexpr Box kWorksBox{100, 150, 640, 590};
constexpr Box kLoadBox{800, 150, 1140, 300};
constexpr Box kSearchBox{800, 448, 1140, 536};
constexpr Box kApproachBox{800, 554, 1140, 652};
// Without a balance, the small deflections where the search gave up, drawn
// larger in the upper left of the works, which the leg's work leaves free.
constexpr Box kZoomBox{205, 172, 445, 322};
constexpr double kZoomEnd = 0.12;

// Rows of the texts under the plots.
constexpr double kWorksLegendTop = 662;
constexpr double kLoadLegendTop = 368;
constexpr double kSearchLegendTop = 716;
constexpr double kNotesTop = 780;
constexpr double kRow = 18;

// Coordinates to the hundredth of a unit (1/400 mm).
std::string coord(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string shortest(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A figure as the program shows it (its real field), without the padding.
std::string field(double v, int decimals) {
    const textio::FieldText t = textio::real_text(v, decimals);
    std::string_view s = t.view();
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Axes: a value range widened to round ends, ticks at 1, 2 or 5 times a
// power of ten, and the mapping of values to page coordinates.
//
// The layout is plain double arithmetic with powers of ten read from their
// decimal form, so that the page comes out the same on every CPU. Works reach
// 1.8e308 for some inputs, where a round end or a difference of two ends
// would overflow: each such place below keeps to the finite doubles.
// ---------------------------------------------------------------------------

constexpr double kLargest = std::numeric_limits<double>::max();
// Ticks no finer than this, so that every power of ten the layout forms is a
// normal double; only a range of a few subnormal values is narrower.
constexpr double kFinestStep = 1e-300;
// A page coordinate is held within this many units (about 80 pages) of the
// page: points far off a plot are clipped anyway, and SVG has no infinity.
constexpr double kFarOff = 1e5;

double finite(double v) { return std::clamp(v, -kLargest, kLargest); }

// A positive finite value as its shortest decimal d.ddd x 10^exponent.
struct Decimal {
    double mantissa; // in [1, 10)
    int exponent;
};

Decimal decimal(double v) {
    assert(v > 0 && std::isfinite(v));
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
    *r.ptr = '\0';
    char* e = std::find(buf, r.ptr, 'e');
    *e = '\0'; // the mantissa is read up to the exponent
    // strtod, not from_chars: the WebAssembly build's libc++ has no
    // floating-point from_chars.  Both C libraries read correctly rounded,
    // and the program never sets a locale, so the point is '.'.
    return {std::strtod(buf, nullptr), static_cast<int>(std::strtol(e + 1, nullptr, 10))};
}

// The double nearest to k * m * 10^e, for an integer k, read from its
// decimal form so that it is the same on every CPU (0.6, not 3 * 0.2 =
// 0.6000000000000001), and held at the largest double past its range.
// With e >= -300 a nonzero k * m * 10^e is normal: the one range error is
// an overflow.
double multiple(double k, int m, int e) {
    assert(e >= -300 && k == std::floor(k));
    char buf[400];
    auto r = std::to_chars(buf, buf + 360, k * m, std::chars_format::fixed, 0);
    *r.ptr++ = 'e';
    r = std::to_chars(r.ptr, buf + sizeof buf - 1, e);
    *r.ptr = '\0';
    // Read as in decimal(); past the range strtod gives an infinity, which
    // finite() holds at the largest double.
    return finite(std::strtod(buf, nullptr));
}

double ten_to(int e) { return multiple(1, 1, e); }

struct Axis {
    double lo, hi;   // values at the two ends
    double from, to; // their coordinates
    double step;     // tick spacing, step_m * 10^step_exp
    int step_m;      // 1, 2 or 5; or any whole number for a step of 10^0
    int step_exp;
    int scale_exp;   // labels show value / 10^scale_exp (0 for ordinary magnitudes)
    bool powers = false; // the values are exponents: labels 10^v, and "0" at lo

    double at(double v) const {
        double offset = v - lo, span = hi - lo;
        // Ends of opposite signs near the double's end: halves stay finite.
        if (!std::isfinite(offset) || !std::isfinite(span)) {
            offset = v / 2 - lo / 2;
            span = hi / 2 - lo / 2;
        }
        return std::clamp(from + offset / span * (to - from), -kFarOff, kPageWidth + kFarOff);
    }
};

// Round ends and ticks for values from lo to hi, about `ticks` intervals.
// A range of one value is widened around it.
Axis make_axis(double lo, double hi, double from, double to, int ticks) {
    if (!(hi > lo)) {
        const double pad = lo == 0 ? 1 : std::fabs(lo) / 10;
        lo = finite(lo - pad);
        hi = finite(hi + pad);
    }
    double raw = (hi - lo) / ticks;
    if (!std::isfinite(raw)) raw = hi / ticks - lo / ticks; // a span wider than the largest double
    raw = std::max(raw, kFinestStep);
    const Decimal d = decimal(raw);
    int e = d.exponent;
    const double m = d.mantissa;
    int step_m = m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 1;
    if (m > 5) ++e; // 10 x 10^e as 1 x 10^(e+1)
    if (e > 308 || (e == 308 && step_m > 1)) step_m = 1, e = 308; // steps past the largest double: 1e308
    const double step = multiple(1, step_m, e);
    // A round end past the largest double is held at it: that end is then no tick.
    const double a = multiple(std::floor(lo / step), step_m, e);
    const double b = multiple(std::ceil(hi / step), step_m, e);
    const double biggest = std::max(std::fabs(a), std::fabs(b));
    int scale = 0;
    if (biggest >= 1e6 || e < -4) scale = decimal(biggest).exponent;
    assert(a < b);
    return {a, b, from, to, step, step_m, e, scale, false};
}

// An axis with ends and a step of its own, the step step_m * 10^step_exp.
Axis fixed_axis(double lo, double hi, int step_m, int step_exp, double from, double to) {
    return {lo, hi, from, to, multiple(1, step_m, step_exp), step_m, step_exp, 0, false};
}

// The tick values of an axis, lo first (at most a few dozen): the multiples
// of the step from lo to hi (an end held at the largest double is none).
std::vector<double> ticks_of(const Axis& a) {
    std::vector<double> t;
    const double first = std::ceil(a.lo / a.step - 1e-9), last = std::floor(a.hi / a.step + 1e-9);
    for (double k = first; k <= last && t.size() <= 60; ++k) t.push_back(multiple(k, a.step_m, a.step_exp));
    return t;
}

// A tick label: as many decimals as the step needs, after the axis scale.
std::string tick_label(const Axis& a, double v) {
    if (a.powers) {
        if (v == a.lo) return "0";
        return "10<tspan dy=\"-6\" font-size=\"75%\">" + std::to_string(std::lround(v)) +
               "</tspan>";
    }
    const int decimals = std::max(0, a.scale_exp - a.step_exp);
    const double shown = v / ten_to(a.scale_exp);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, shown == 0 ? 0.0 : shown, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------------------
// The document.
// ---------------------------------------------------------------------------

class Svg {
public:
    void raw(std::string_view s) { out_ += s; }

    // Text in the page's font; `attrs` are further attributes.
    void text(double x, double y, std::string_view content, double size, std::string_view attrs = {}) {
        out_ += "<text x=\"" + coord(x) + "\" y=\"" + coord(y) + "\" font-size=\"" + coord(size) + "\"";
        if (!attrs.empty()) {
            out_ += ' ';
            out_ += attrs;
        }
        out_ += '>';
        out_ += content; // already escaped, may hold tspans
        out_ += "</text>\n";
    }
    void line(double x0, double y0, double x1, double y1, std::string_view stroke, double width,
              std::string_view attrs = {}) {
        out_ += "<line x1=\"" + coord(x0) + "\" y1=\"" + coord(y0) + "\" x2=\"" + coord(x1) + "\" y2=\"" +
                coord(y1) + "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + coord(width) + "\"";
        if (!attrs.empty()) {
            out_ += ' ';
            out_ += attrs;
        }
        out_ += "/>\n";
    }
    void rect(const Box& b, std::string_view attrs) {
        out_ += "<rect x=\"" + coord(b.x0) + "\" y=\"" + coord(b.y0) + "\" width=\"" + coord(b.x1 - b.x0) +
                "\" height=\"" + coord(b.y1 - b.y0) + "\" " + std::string(attrs) + "/>\n";
    }
    void polyline(const std::vector<std::pair<double, double>>& pts, std::string_view attrs) {
        if (pts.empty()) return;
        out_ += "<polyline fill=\"none\" " + std::string(attrs) + " points=\"";
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (i) out_ += ' ';
            out_ += coord(pts[i].first) + "," + coord(pts[i].second);
        }
        out_ += "\"/>\n";
    }
    void square(double x, double y, double half, std::string_view attrs) {
        rect({x - half, y - half, x + half, y + half}, attrs);
    }
    void circle(double x, double y, double r, std::string_view attrs) {
        out_ += "<circle cx=\"" + coord(x) + "\" cy=\"" + coord(y) + "\" r=\"" + coord(r) + "\" " +
                std::string(attrs) + "/>\n";
    }
    // An upward triangle centred on (x, y).
    void triangle(double x, double y, double half, std::string_view attrs) {
        out_ += "<path d=\"M" + coord(x) + "," + coord(y - half) + " L" + coord(x + half) + "," +
                coord(y + half * 0.8) + " L" + coord(x - half) + "," + coord(y + half * 0.8) + " Z\" " +
                std::string(attrs) + "/>\n";
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

std::string stroke(std::string_view colour, double width, std::string_view dash = {}) {
    std::string s = "stroke=\"" + std::string(colour) + "\" stroke-width=\"" + coord(width) + "\"";
    if (!dash.empty()) s += " stroke-dasharray=\"" + std::string(dash) + "\"";
    return s;
}

std::string filled(std::string_view fill, std::string_view line, double width) {
    return "fill=\"" + std::string(fill) + "\" " + stroke(line, width);
}

// " (×10^n)" as text with a raised exponent, for a scaled axis title.
std::string scale_suffix(const Axis& a) {
    if (a.scale_exp == 0) return {};
    return ", ×10<tspan dy=\"-7\" font-size=\"75%\">" + std::to_string(a.scale_exp) + "</tspan><tspan dy=\"7\"></tspan>";
}

// One plot: its box, axes and clip; data drawn through x() and y().
class Plot {
public:
    Plot(Svg& svg, std::string_view id, const Box& box, const Axis& xa, const Axis& ya)
        : svg_(svg), box_(box), x_(xa), y_(ya), id_(id) {}

    double x(double v) const { return x_.at(v); }
    double y(double v) const { return y_.at(v); }
    const Box& box() const { return box_; }

    // Grid, frame, ticks and labels (no x labels with no x title: a plot
    // that shares the x axis of the one below it); opens the group that
    // holds the data (clipped to the box), which close() ends.
    void open(std::string_view x_title, std::string_view y_title) {
        svg_.raw("<g id=\"" + std::string(id_) + "\" class=\"plot\" data-x=\"" + axis_data(x_) + "\" data-y=\"" +
                 axis_data(y_) + "\">\n");
        svg_.rect(box_, "fill=\"#FFFFFF\" stroke=\"none\"");
        for (double t : ticks_of(x_)) {
            const double px = x(t);
            svg_.line(px, box_.y0, px, box_.y1, kGrid, 1);
            if (x_title.empty()) continue;
            svg_.line(px, box_.y1, px, box_.y1 + 5, kBlack, 1);
            svg_.text(px, box_.y1 + 20, tick_label(x_, t), 13, "text-anchor=\"middle\"");
        }
        for (double t : ticks_of(y_)) {
            const double py = y(t);
            svg_.line(box_.x0, py, box_.x1, py, kGrid, 1);
            svg_.line(box_.x0 - 5, py, box_.x0, py, kBlack, 1);
            svg_.text(box_.x0 - 8, py + 4.5, tick_label(y_, t), 12.5, "text-anchor=\"end\"");
        }
        if (x_.lo < 0 && x_.hi > 0) svg_.line(x(0), box_.y0, x(0), box_.y1, kGrey, 1);
        if (y_.lo < 0 && y_.hi > 0) svg_.line(box_.x0, y(0), box_.x1, y(0), kGrey, 1);
        svg_.rect(box_, "fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"");
        if (!x_title.empty()) {
            svg_.text((box_.x0 + box_.x1) / 2, box_.y1 + 42, std::string(x_title) + scale_suffix(x_), 14,
                      "text-anchor=\"middle\"");
        }
        const double ty = (box_.y0 + box_.y1) / 2;
        const double tx = box_.x0 - 66;
        if (!y_title.empty()) svg_.text(tx, ty, std::string(y_title) + scale_suffix(y_), 14,
                  "text-anchor=\"middle\" transform=\"rotate(-90 " + coord(tx) + " " + coord(ty) + ")\"");
        svg_.raw("<clipPath id=\"" + std::string(id_) + "-clip\"><rect x=\"" + coord(box_.x0 - 8) + "\" y=\"" +
                 coord(box_.y0 - 8) + "\" width=\"" + coord(box_.x1 - box_.x0 + 16) + "\" height=\"" +
                 coord(box_.y1 - box_.y0 + 16) + "\"/></clipPath>\n");
        svg_.raw("<g clip-path=\"url(#" + std::string(id_) + "-clip)\">\n");
    }
    void close() { svg_.raw("</g>\n</g>\n"); }

private:
    static std::string axis_data(const Axis& a) {
        return shortest(a.lo) + " " + shortest(a.hi) + " " + shortest(a.from) + " " + shortest(a.to);
    }

    Svg& svg_;
    Box box_;
    Axis x_, y_;
    std::string_view id_;
};

// Smallest and largest of the values fed in.
struct Range {
    double lo = INFINITY, hi = -INFINITY;
    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

double kg(double newtons, double gg) { return newtons / gg; }

// The deflection axis shared by the works and the load: 0 to the curve's
// end, ticks every 0.1 m.
Axis deflection_axis(const Box& b) { return fixed_axis(0, kCurveEnd, 1, -1, b.x0, b.x1); }

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

std::string case_in_words(std::int16_t flag) {
    return flag == 1 ? "эксплуатационная работа" : "максимальная работа";
}

std::string inputs_line(const Diagram& d) {
    const Inputs& in = d.inputs;
    const std::string gap = "\u00A0\u00A0\u00A0\u00A0 "; // spaces that SVG keeps
    return "Gs = " + field(in.GS, 0) + " кг" + gap + "Skr = " + field(in.SKR, 1) + " м²" + gap + "prpos = " +
           std::to_string(in.PRPOS) + ": " + case_in_words(in.PRPOS) + gap + "po = " + field(in.PO, 2) + " кг/см²";
}

std::string points_in_words(std::size_t n) {
    const std::size_t last2 = n % 100, last = n % 10;
    const char* word = (last2 >= 11 && last2 <= 14) ? "точек" : last == 1 ? "точка" : (last >= 2 && last <= 4) ? "точки" : "точек";
    return std::to_string(n) + " " + word;
}

std::string result_line(const Diagram& d) {
    const Balance& b = d.balance;
    switch (d.course) {
    case Course::Converged: {
        const auto& last = d.search.back();
        return "Баланс работ: ymax = " + field(b.YMAX, 3) + " м,  Pymax = " + field(b.A, 0) + " кг,  Ast = " +
               field(last.AST, 0) + " нм,  Anorm = " + field(last.ANORM, 0) + " нм;  поиск: " +
               points_in_words(d.search.size()) + ", " + std::to_string(d.restarts) + " возвратов с половинным шагом";
    }
    case Course::NoOvershoot:
        return "Перебега нет: 30 шагов от 0.1 м без возврата;  ymax = " + field(b.YMAX, 3) + " м,  Pymax = " +
               field(b.A, 0) + " кг (нагрузка при y = " + field(d.search.back().Y, 3) + " м)";
    case Course::Endless:
        break;
    }
    return "Баланс работ не найден: работа стойки превышает нормируемую при любом прогибе оси";
}

// Why there is no balance: the search's last point, the closest to 0.06 m
// that a double holds, still overshoots.
std::string endless_line(const Diagram& d) {
    const auto& last = d.search.back();
    return "уже при y = " + shortest(last.Y) + " м, ближайшем к 0.06 м: Ast = " + field(last.AST, 1) +
           " нм > Anorm = " + field(last.ANORM, 1) + " нм, а шаг назад больше не сдвигает y";
}

// A legend entry: a sample drawn by `sample` at (x, y), then the text.
template <class Sample>
void legend(Svg& svg, double x, double y, std::string_view text, Sample sample) {
    sample(x + 14, y - 5);
    svg.text(x + 34, y, escaped(text), 13);
}

// ---------------------------------------------------------------------------
// Panel 1: works against deflection
// ---------------------------------------------------------------------------

bool any_off_curve(const Diagram& d) {
    return std::any_of(d.table.begin(), d.table.end(), [](const TableRow& r) { return !r.on_curve; });
}

void panel_title(Svg& svg, const Box& b, std::string_view title) {
    svg.text(b.x0 - 62, b.y0 - 14, escaped(title), 15, "font-weight=\"bold\"");
}

// A line sample for a legend, 24 units long.
auto line_sample(Svg& svg, std::string_view colour, double width, std::string_view dash = {}) {
    return [&svg, colour, width, dash](double x, double y) {
        svg.line(x - 12, y, x + 12, y, colour, width,
                 dash.empty() ? std::string() : "stroke-dasharray=\"" + std::string(dash) + "\"");
    };
}

// The works' value range: the curves and the table rows, from 0.
Range works_range(const Diagram& d) {
    Range r;
    r.add(0);
    for (const CurvePoint& c : d.curve) {
        r.add(c.AST);
        r.add(c.ANORM);
    }
    for (const TableRow& t : d.table) {
        r.add(t.MAST);
        r.add(t.MANORM);
    }
    return r;
}

// A dashed vertical line in the tyre's colour at the deflection where the
// tyre is fully compressed, when the curve reaches it.
void tyre_full_line(Svg& svg, const Plot& p, const Diagram& d) {
    if (d.tyre_full_y <= 0) return;
    const double px = p.x(d.tyre_full_y);
    svg.line(px, p.box().y0, px, p.box().y1, kGreen, 2, "stroke-dasharray=\"3 4\"");
}

// The two works curves and the table rows on them; a row computed without
// the tyre's cap, where the cap is active, is drawn off the curve in its own colour.
void works_curves(Svg& svg, const Plot& p, const Diagram& d) {
    std::vector<std::pair<double, double>> ast, anorm;
    for (const CurvePoint& c : d.curve) {
        ast.push_back({p.x(c.Y), p.y(c.AST)});
        anorm.push_back({p.x(c.Y), p.y(c.ANORM)});
    }
    svg.polyline(anorm, "id=\"anorm\" " + stroke(kOrange, 3, "12 4") + " stroke-linejoin=\"round\"");
    svg.polyline(ast, "id=\"ast\" " + stroke(kBlue, 3) + " stroke-linejoin=\"round\"");
    for (const TableRow& t : d.table) {
        const std::string look = t.on_curve ? filled("#FFFFFF", kBlack, 1.5) : filled(kVermilion, kBlack, 1.2);
        svg.square(p.x(t.MY), p.y(t.MAST), 4.5, look);
        svg.square(p.x(t.MY), p.y(t.MANORM), 4.5, look);
    }
}

// The search's last point when a balance was found, else none.
const model::SearchPoint* found_balance(const Diagram& d) {
    if (d.course == Course::Endless || d.search.empty()) return nullptr;
    return &d.search.back();
}

// The balance point and its dotted leaders to both axes.
void balance_marker(Svg& svg, const Plot& p, const model::SearchPoint& last) {
    const double bx = p.x(last.Y), by = p.y(last.AST);
    svg.line(bx, by, bx, p.box().y1, kBlack, 1, "stroke-dasharray=\"2 3\"");
    svg.line(p.box().x0, by, bx, by, kBlack, 1, "stroke-dasharray=\"2 3\"");
    svg.circle(bx, by, 7, "id=\"balance\" fill=\"#000000\" stroke=\"#FFFFFF\" stroke-width=\"2\"");
}

// The balance label, beside the point on the side with more room: right of
// the middle, above and to the left of the point, over the normative work;
// else below and to the right, under it (the leg's work rises steeply past
// the point, the normative work slowly).
void balance_label(Svg& svg, const Plot& p, const Diagram& d, const model::SearchPoint& last) {
    const Box& box = p.box();
    const double bx = p.x(last.Y), by = p.y(last.AST);
    const bool left = bx > (box.x0 + box.x1) / 2;
    const double lx = left ? bx - 16 : bx + 16;
    const double ly = std::clamp(left ? by - 50 : by + 60, box.y0 + 24, box.y1 - 40);
    const std::string anchor = left ? "text-anchor=\"end\"" : "text-anchor=\"start\"";
    const std::string head = d.course == Course::Converged ? "баланс: Ast = Anorm = " + field(last.AST, 0) + " нм"
                                                           : "конец поиска: Ast = " + field(last.AST, 0) + " нм";
    const std::string values = "ymax = " + field(d.balance.YMAX, 3) + " м,  Pymax = " + field(d.balance.A, 0) + " кг";
    const double w = 262;
    svg.rect({left ? lx - w - 6 : lx - 6, ly - 17, left ? lx + 6 : lx + w + 6, ly + 24},
             "fill=\"#FFFFFF\" fill-opacity=\"0.92\" stroke=\"#000000\" stroke-width=\"0.8\"");
    svg.text(lx, ly, escaped(head), 13, anchor + " font-weight=\"bold\"");
    svg.text(lx, ly + 17, escaped(values), 13, anchor);
}

// The tyre's full deflection, written at the foot of its line on the side with room.
void tyre_full_label(Svg& svg, const Plot& p, const Diagram& d) {
    if (d.tyre_full_y <= 0) return;
    const double px = p.x(d.tyre_full_y);
    const bool room_right = px < p.box().x1 - 130;
    svg.text(room_right ? px + 5 : px - 5, p.box().y1 - 8, "dpn = dmd = " + field(d.parameters.DMD, 3) + " м", 12,
             std::string(room_right ? "" : "text-anchor=\"end\" ") + "fill=\"#006B4E\"");
}

void works_zoom(Svg& svg, const Diagram& d);

// Panel 1's legend, two columns under the plot: the curves and the table
// rows on the left, the balance (or the overshooting points) and the tyre
// on the right.
void works_legend(Svg& svg, const Box& box, const Diagram& d) {
    const double top = kWorksLegendTop, c1 = box.x0 - 62, c2 = 390;
    legend(svg, c1, top, "Ast: работа стойки, 2 (Ar + Apn)", line_sample(svg, kBlue, 3));
    legend(svg, c1, top + kRow, "Anorm: нормируемая работа", line_sample(svg, kOrange, 3, "8 3"));
    if (!d.table.empty()) {
        legend(svg, c1, top + 2 * kRow, "строки таблицы: MAST, MANORM",
               [&](double x, double y) { svg.square(x, y, 4.5, filled("#FFFFFF", kBlack, 1.5)); });
    }
    if (any_off_curve(d)) {
        legend(svg, c1, top + 3 * kRow, "строка таблицы вне кривой (без ограничения)",
               [&](double x, double y) { svg.square(x, y, 4.5, filled(kVermilion, kBlack, 1.2)); });
    }
    if (d.course != Course::Endless) {
        legend(svg, c2, top, d.course == Course::Converged ? "баланс Ast = Anorm при ymax" : "конец поиска, ymax",
               [&](double x, double y) { svg.circle(x, y, 6, "fill=\"#000000\""); });
    } else {
        legend(svg, c2, top, "точки поиска: все с перебегом",
               [&](double x, double y) { svg.triangle(x, y, 5, "fill=\"" + std::string(kVermilion) + "\""); });
        works_zoom(svg, d); // the points themselves, in an inset under this entry
    }
    if (d.tyre_full_y > 0) {
        legend(svg, c2, top + kRow, "пневматик обжат полностью, dpn = dmd,",
               [&](double x, double y) { svg.line(x, y - 8, x, y + 8, kGreen, 2, "stroke-dasharray=\"3 3\""); });
        legend(svg, c2, top + 2 * kRow, "при y = " + field(d.tyre_full_y, 3) + " м; правее Apn = Amd",
               [](double, double) {});
    }
}

void works_panel(Svg& svg, const Diagram& d) {
    const Box& box = kWorksBox;
    const Range r = works_range(d);
    Plot p(svg, "works", box, deflection_axis(box), make_axis(r.lo, r.hi, box.y1, box.y0, 8));
    panel_title(svg, box, "1. Работа стойки Ast и нормируемая работа Anorm");
    p.open("прогиб оси колеса y, м", "Ast, Anorm, нм");
    tyre_full_line(svg, p, d);
    works_curves(svg, p, d);
    const model::SearchPoint* last = found_balance(d);
    if (last != nullptr) balance_marker(svg, p, *last);
    p.close();

    if (last != nullptr) balance_label(svg, p, d, *last);
    tyre_full_label(svg, p, d);
    works_legend(svg, box, d);
}

// The works at small deflections and the search's points on them, for the
// endless course: every point overshoots down to just above 0.06 m.
void works_zoom(Svg& svg, const Diagram& d) {
    Range r;
    r.add(0);
    for (const CurvePoint& c : d.curve) {
        if (c.Y > kZoomEnd) break;
        r.add(c.AST);
        r.add(c.ANORM);
    }
    const Box& box = kZoomBox;
    svg.rect({box.x0 - 60, box.y0 - 24, box.x1 + 10, box.y1 + 50},
             "fill=\"#FFFFFF\" stroke=\"#999999\" stroke-width=\"0.8\"");
    Plot p(svg, "works-zoom", box, fixed_axis(0, kZoomEnd, 2, -2, box.x0, box.x1),
           make_axis(r.lo, r.hi, box.y1, box.y0, 4));
    svg.text(box.x0 - 52, box.y0 - 8, "увеличено: y до 0.12 м, точки поиска", 12.5);
    p.open("y, м", {});
    svg.line(p.x(0.06), box.y0, p.x(0.06), box.y1, kGrey, 1, "stroke-dasharray=\"2 3\"");
    std::vector<std::pair<double, double>> ast, anorm;
    for (const CurvePoint& c : d.curve) {
        if (c.Y > kZoomEnd) break;
        ast.push_back({p.x(c.Y), p.y(c.AST)});
        anorm.push_back({p.x(c.Y), p.y(c.ANORM)});
    }
    svg.polyline(anorm, stroke(kOrange, 2.5, "10 3"));
    svg.polyline(ast, stroke(kBlue, 2.5));
    for (const model::SearchPoint& s : d.search) {
        svg.triangle(p.x(s.Y), p.y(s.AST), 4.5, "fill=\"" + std::string(kVermilion) + "\"");
    }
    p.close();
}

// ---------------------------------------------------------------------------
// Panel 2: spring load against deflection
// ---------------------------------------------------------------------------

// The tyre's load limit is drawn when it lies near the spring's loads; a
// limit far above them (a high pressure) would only squash the curve.
bool pmd_shown(double pmd, const Range& loads) { return pmd > 0 && pmd < 1.25 * loads.hi; }

// The spring's load curve, the balance's leaders at PYMAX and YMAX, and the
// table rows. PYMAX is the load of the search's last point, which lies at
// YMAX unless the search ended without an overshoot (0.68 m against 0.70).
void load_curve(Svg& svg, const Plot& p, const Diagram& d) {
    const double gg = d.parameters.GG;
    const bool balanced = d.course != Course::Endless;
    if (balanced) {
        const double py = p.y(d.balance.A), px = p.x(d.balance.YMAX);
        svg.line(p.box().x0, py, px, py, kVermilion, 1.5, "stroke-dasharray=\"8 3\"");
        svg.line(px, py, px, p.box().y1, kVermilion, 1.5, "stroke-dasharray=\"8 3\"");
    }
    std::vector<std::pair<double, double>> load;
    for (const CurvePoint& c : d.curve) load.push_back({p.x(c.Y), p.y(kg(c.PY, gg))});
    svg.polyline(load, "id=\"py\" " + stroke(kBlack, 2.5) + " stroke-linejoin=\"round\"");
    for (const TableRow& t : d.table) svg.square(p.x(t.MY), p.y(t.MPY), 4, filled("#FFFFFF", kBlack, 1.5));
    if (balanced && !d.search.empty()) {
        svg.circle(p.x(d.search.back().Y), p.y(d.balance.A), 5.5, "fill=\"" + std::string(kVermilion) + "\"");
    }
}

// Panel 2's legend under the plot: the load, then PYMAX and the tyre's limit where drawn.
void load_legend(Svg& svg, const Box& box, const Diagram& d, double pmd, bool with_pmd) {
    const double c1 = box.x0 - 62;
    double row = kLoadLegendTop;
    legend(svg, c1, row, "Py: нагрузка на рессору", line_sample(svg, kBlack, 2.5));
    if (d.course != Course::Endless) {
        row += kRow;
        legend(svg, c1, row, "Pymax = " + field(d.balance.A, 0) + " кг при ymax = " + field(d.balance.YMAX, 3) + " м",
               line_sample(svg, kVermilion, 1.5, "8 3"));
    }
    if (with_pmd) {
        row += kRow;
        legend(svg, c1, row, "Pmd = " + field(pmd, 0) + " кг: наибольшая нагрузка пневматика",
               line_sample(svg, kGreen, 2, "3 4"));
    }
}

void load_panel(Svg& svg, const Diagram& d) {
    const double gg = d.parameters.GG;
    const double pmd = kg(d.parameters.PMD, gg);
    Range r;
    r.add(0);
    for (const CurvePoint& c : d.curve) r.add(kg(c.PY, gg));
    for (const TableRow& t : d.table) r.add(t.MPY);
    const bool with_pmd = pmd_shown(pmd, r);
    if (with_pmd) r.add(pmd);
    const Box& box = kLoadBox;
    Plot p(svg, "load", box, deflection_axis(box), make_axis(r.lo, r.hi, box.y1, box.y0, 5));
    panel_title(svg, box, "2. Нагрузка на рессору Py");
    p.open("прогиб оси колеса y, м", "Py, кг");
    if (with_pmd) svg.line(box.x0, p.y(pmd), box.x1, p.y(pmd), kGreen, 2, "stroke-dasharray=\"3 4\"");
    tyre_full_line(svg, p, d);
    load_curve(svg, p, d);
    p.close();
    load_legend(svg, box, d, pmd, with_pmd);
}

// ---------------------------------------------------------------------------
// Panel 3: the search as it ran
// ---------------------------------------------------------------------------

// The distance of a point from where the search ended, as a power of ten;
// the points at the end itself lie on the axis's bottom, labelled 0.
struct Approach {
    Axis axis;
    std::vector<double> exponent; // per point; axis.lo for a distance of 0
};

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
    const double step = std::max(1.0, std::ceil((std::ceil(r.hi) - std::floor(r.lo)) / 4));
    const double hi = std::ceil(r.hi / step) * step;
    const double lo = std::floor(r.lo / step) * step - step; // one row more: the points at the end
    Axis a = fixed_axis(lo, hi, static_cast<int>(step), 0, box.y1, box.y0);
    a.powers = true;
    for (double& v : e) v = std::isnan(v) ? lo : v;
    return {a, e};
}

void search_points(Svg& svg, const Plot& p, const Diagram& d, const std::vector<double>& ys) {
    std::vector<std::pair<double, double>> path;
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

void search_panel(Svg& svg, const Diagram& d) {
    const std::size_t n = d.search.size();
    Range r;
    for (const model::SearchPoint& s : d.search) r.add(s.Y);
    if (r.empty()) r.add(0.1);
    const double count = static_cast<double>(std::max<std::size_t>(n, 1));
    panel_title(svg, kSearchBox, "3. Ход поиска баланса по вычисленным точкам");

    std::vector<double> ys;
    for (const model::SearchPoint& s : d.search) ys.push_back(s.Y);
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

    const double x = kSearchBox.x0 - 62;
    legend(svg, x, kSearchLegendTop, "шаг вперёд: Ast ≤ Anorm, y = y + dy",
           [&](double cx, double cy) { svg.circle(cx, cy, 3, "fill=\"" + std::string(kBlue) + "\""); });
    legend(svg, x, kSearchLegendTop + kRow, "перебег: Ast > Anorm; y = y − dy, dy = dy / 2",
           [&](double cx, double cy) { svg.triangle(cx, cy, 5.5, "fill=\"" + std::string(kVermilion) + "\""); });
    legend(svg, x, kSearchLegendTop + 2 * kRow,
           "внизу: расстояние до последней точки поиска (y кон)",
           [](double, double) {});
}

// The notes at the foot of the page, each a few short lines.
void notes(Svg& svg, const Diagram& d) {
    std::vector<std::string> lines;
    if (any_off_curve(d)) {
        const std::string from = d.tyre_full_y > 0 ? " (правее y = " + field(d.tyre_full_y, 3) + " м)" : "";
        lines.push_back("Таблица программы вычислена без ограничения обжатия пневматика: в её строках, где dpn > dmd = " +
                        field(d.parameters.DMD, 3) + " м" + from + ", Apn > Amd,");
        lines.push_back("и её Ast и Anorm (залитые квадраты) лежат вне кривых, которые, как и поиск баланса, "
                        "берут dpn = dmd и Apn = Amd.");
    }
    if (d.course == Course::NoOvershoot) {
        lines.push_back("Перебега не было: поиск кончился после 30 шагов; ymax = 0.70 м — сумма шагов, а Pymax — "
                        "нагрузка в последней вычисленной точке " + field(d.search.back().Y, 3) + " м.");
    }
    if (d.course == Course::Endless) {
        lines.push_back("Баланса нет: уже в точке, ближайшей к 0.06 м, работа стойки больше нормируемой, а шаг "
                        "назад больше не сдвигает y; таблица не строится.");
    }
    double y = kNotesTop;
    for (const std::string& l : lines) {
        svg.text(38, y, escaped(l), 12.5, "fill=\"#333333\"");
        y += 16;
    }
}

} // namespace

std::string svg(const Diagram& d) {
    Svg s;
    s.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    s.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"297mm\" height=\"210mm\" viewBox=\"0 0 " +
          coord(kPageWidth) + " " + coord(kPageHeight) + "\" font-family=\"" + std::string(kFont) + "\">\n");
    s.raw("<title>tarvel: " + escaped(inputs_line(d)) + "</title>\n");
    s.raw("<style>@page { size: A4 landscape; margin: 0 }</style>\n");
    s.rect({0, 0, kPageWidth, kPageHeight}, "fill=\"#FFFFFF\"");
    s.text(38, 52, "Энергетический баланс основной стойки шасси", 22, "font-weight=\"bold\"");
    s.text(38, 76, escaped(inputs_line(d)), 15);
    s.text(38, 98, escaped(result_line(d)), 15,
           d.course == Course::Endless ? "fill=\"#A04400\" font-weight=\"bold\"" : "");
    if (d.course == Course::Endless) s.text(38, 118, escaped(endless_line(d)), 14, "fill=\"#A04400\"");
    works_panel(s, d);
    load_panel(s, d);
    search_panel(s, d);
    notes(s, d);
    s.raw("</svg>\n");
    return s.take();
}

} // namespace diagram
