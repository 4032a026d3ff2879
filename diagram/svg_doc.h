// svg_doc.h - the pictures' drawing kit, shared by their parts: the
// document's elements, a plot with its axes and clip, legends, figures and
// texts as the page shows them (the document's frame: page.h).  Internal
// to diagram/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagram/axis.h"
#include "diagram/layout.h"

namespace diagram::draw {

// The page: 297 x 210 mm at 4 units to the millimetre.
inline constexpr double kPageWidth = 1188;
inline constexpr double kPageHeight = 840;

// Colours from a palette that stays apart for red-green colour blindness;
// every pair that must be told apart also differs in lightness and in line
// style or marker shape, so the page survives a greyscale printer.
inline constexpr std::string_view kBlue = "#0072B2";      // Ast, advances of the search
inline constexpr std::string_view kOrange = "#E69F00";    // Anorm
inline constexpr std::string_view kVermilion = "#D55E00"; // overshoots, rows off the curve, Pymax
inline constexpr std::string_view kGreen = "#009E73";     // the tyre's limits
inline constexpr std::string_view kDarkGreen = "#006B4E"; // texts about the tyre
inline constexpr std::string_view kBlack = "#000000";
inline constexpr std::string_view kGrey = "#666666";
inline constexpr std::string_view kGrid = "#DDDDDD";

// Coordinates to the hundredth of a unit (1/400 mm).
std::string coord(double v);
// A figure as the program shows it (its real field, unpadded), a minus as
// U+2212; a figure longer than a dozen characters (works near 1e308) as
// d.ddd·10^n with the exponent raised (`markup`) or after a caret, so
// that it fits a line.
std::string figure(double v, int decimals, bool markup = true);
// A text with <, >, & and " escaped for SVG, except the tspans of the
// figures written by figure() (the page's texts are all its own).
std::string escaped(std::string_view text);

std::string stroke(std::string_view colour, double width, std::string_view dash = {});
std::string filled(std::string_view fill, std::string_view line, double width);

// The document being written.
class Svg {
public:
    void raw(std::string_view s) { out_ += s; }
    // Text in the page's font; `content` is escaped already (it may hold
    // tspans); `attrs` are further attributes.
    void text(double x, double y, std::string_view content, double size, std::string_view attrs = {});
    // The same with an anchor and weight, returning its box.
    Box label(double x, double y, std::string_view content, double size, Anchor anchor, bool bold,
              std::string_view attrs = {});
    void line(double x0, double y0, double x1, double y1, std::string_view stroke, double width,
              std::string_view attrs = {});
    void rect(const Box& b, std::string_view attrs);
    void polyline(const Points& pts, std::string_view attrs);
    void square(double x, double y, double half, std::string_view attrs);
    void circle(double x, double y, double r, std::string_view attrs);
    // An upward triangle centred on (x, y).
    void triangle(double x, double y, double half, std::string_view attrs);
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// One plot: its box, axes and clip; data drawn through x() and y().
class Plot {
public:
    Plot(Svg& svg, std::string_view id, const Box& box, const Axis& xa, const Axis& ya)
        : svg_(svg), box_(box), x_(xa), y_(ya), id_(id) {}

    double x(double v) const { return x_.at(v); }
    double y(double v) const { return y_.at(v); }
    const Box& box() const { return box_; }
    const Axis& x_axis() const { return x_; }
    const Axis& y_axis() const { return y_; }

    // Grid, frame, ticks and titles (no x labels with no x title: a plot
    // that shares the x axis of the one below it); opens the group that
    // holds the data, clipped a little outside the box, which close() ends.
    void open(std::string_view x_title, std::string_view y_title);
    void close() { svg_.raw("</g>\n</g>\n"); }

private:
    void grid_and_ticks(bool x_labels);
    void titles(std::string_view x_title, std::string_view y_title);
    void clip();
    // The y tick labels' size: smaller on an axis of powers, whose raised
    // exponents would otherwise reach the next label.
    double tick_size() const { return y_.powers ? 11.5 : 12.5; }

    Svg& svg_;
    Box box_;
    Axis x_, y_;
    std::string_view id_;
};

// Smallest and largest of the finite values fed in.
struct Range {
    double lo = 1.0 / 0.0, hi = -1.0 / 0.0;
    void add(double v);
    bool empty() const { return lo > hi; }
};

// A legend: rows of a sample and a text, in columns side by side.
enum class Sample { None, Line, VerticalLine, Square, OffSquare, Bar, Ring, Dot, Triangle };
struct Entry {
    Entry(std::string t, Sample s = Sample::None, std::string_view c = kBlack, double w = 2, std::string_view d = {})
        : text(std::move(t)), sample(s), colour(c), width(w), dash(d) {}
    std::string text; // plain text (the legend escapes it)
    Sample sample;
    std::string_view colour;
    double width;          // of a line sample
    std::string_view dash; // of a line sample
};

// Lays out entries from (x, top) down, `rows` to a column, the next column
// after the widest text of the one before; an entry without a sample is a
// further line of the one before it, kept in its column.  Returns the
// right edge reached.
double legend(Svg& svg, const std::vector<Entry>& entries, double x, double top, int rows);

// Text lines wrapped to `width` at spaces, each line escaped already.
std::vector<std::string> wrapped(const std::string& text, double size, double width);

} // namespace diagram::draw
