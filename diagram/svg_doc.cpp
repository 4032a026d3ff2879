// svg_doc.cpp - the picture's drawing kit: document, plots, figures, legends.
#include "diagram/svg_doc.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "rounded/rounded.h"
#include "textio/field.h"
#include "textio/quote.h"

namespace diagram::draw {
namespace {

// A figure longer than this many characters is written in powers of ten.
constexpr std::size_t kLongestFigure = 12;
// Legend geometry: the sample's centre and the text's start from the row's
// left edge, the gap between columns, the text size.
constexpr double kSampleAt = 14, kTextAt = 34, kColumnGap = 26, kLegendSize = 13;
constexpr double kLegendRow = 18;

// The sign put in takes three bytes in UTF-8, so lengths must be measured before this call. It is
// for text that is read; coordinates and attributes need the ASCII minus that coord() leaves.
std::string with_unicode_minus(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '-') out += "\u2212";
        else out += c;
    }
    return out;
}

// v as d.ddd·10^n, the exponent raised in a tspan or after a caret.
std::string powers_of_ten(double v, bool markup) {
    // For example, 1234567890123 is first written as 1.235e+12, then split at the e into 1.235 and
    // 12, giving 1.235·10^12. The value must be finite, as an infinity or a NaN has no e to split
    // at; figure() checks this.
    char buf[64];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 3);
    const std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    int exponent = 0;
    const char* digits = s.c_str() + e + 1;
    // from_chars accepts a leading minus but not a plus, and would leave the exponent at 0.
    if (*digits == '+') ++digits;
    std::from_chars(digits, s.c_str() + s.size(), exponent);
    // Going through an integer drops the zero padding of the exponent: e-05 becomes −5.
    const std::string power = with_unicode_minus(std::to_string(exponent));
    if (!markup) return with_unicode_minus(s.substr(0, e)) + "·10^" + power;
    // Raised a little and small, so that the line's box hardly grows, and
    // by a baseline shift, which (unlike dy) leaves the text after it on
    // the line.
    return with_unicode_minus(s.substr(0, e)) + "·10<tspan baseline-shift=\"4\" font-size=\"70%\">" + power +
           "</tspan>";
}

// Here x and y are the middle of the sample, not a text baseline; legend() converts. The sizes and
// colours repeat those of the plots' own markers by hand, so a marker changed there must be
// changed here too.
void draw_sample(Svg& svg, const Entry& e, double x, double y) {
    const std::string colour(e.colour);
    switch (e.sample) {
    case Sample::None: break;
    case Sample::Line:
        svg.line(x - 12, y, x + 12, y, e.colour, e.width,
                 e.dash.empty() ? std::string() : "stroke-dasharray=\"" + std::string(e.dash) + "\"");
        break;
    case Sample::VerticalLine:
        svg.line(x, y - 8, x, y + 7, e.colour, e.width, "stroke-dasharray=\"" + std::string(e.dash) + "\"");
        break;
    case Sample::Square: svg.square(x, y, 4.5, filled("#FFFFFF", kBlack, 1.5)); break;
    case Sample::OffSquare: svg.square(x, y, 4.5, filled(kVermilion, kBlack, 1.2)); break;
    case Sample::Bar: svg.rect({x - 4.5, y - 7.5, x + 4.5, y + 6.5}, filled("#FFFFFF", kBlack, 1.5)); break;
    case Sample::Ring: svg.circle(x, y, 6.5, "fill=\"none\" " + stroke(colour, 2.5)); break;
    case Sample::Dot: svg.circle(x, y, 3, "fill=\"" + colour + "\""); break;
    case Sample::Triangle: svg.triangle(x, y, 5.5, "fill=\"" + colour + "\""); break;
    }
}

} // namespace

std::string coord(double v) {
    char buf[64];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    // A small negative value such as -0.004 rounds to -0.00; the sign is dropped so that equal
    // positions are written alike.
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string figure(double v, int decimals, bool markup) {
    const textio::FieldText t = textio::real_text(v, decimals);
    std::string_view s = t.view();
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // The leading blanks are gone by now, so only the figure itself is counted: 12 characters stay
    // as they are, 13 go to powers of ten. The minus is still one byte here. Infinities and NaN
    // keep the text they have, however long.
    if (s.size() > kLongestFigure && std::isfinite(v)) return powers_of_ten(v, markup);
    return with_unicode_minus(std::string(s));
}

// Escapes a text but lets the tspan tags made by powers_of_ten() through unchanged. Any other < is
// ordinary text, even if a > follows somewhere later.
std::string escaped(std::string_view text) {
    std::string out;
    std::size_t plain = 0; // the start of the text not yet written
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        if (end != std::string_view::npos && (text.substr(i, 6) == "<tspan" || text.substr(i, 8) == "</tspan>")) {
            // The text before the tag is escaped first, then the tag is copied whole; plain then
            // moves past it so that nothing is written twice.
            out += textio::markup_text(text.substr(plain, i - plain));
            out += text.substr(i, end - i + 1); // a figure's raised exponent: markup of our own
            i = end;
            plain = end + 1;
        }
    }
    return out + textio::markup_text(text.substr(plain));
}

// The result has no blank at either end, so callers put their own between it and other attributes.
std::string stroke(std::string_view colour, double width, std::string_view dash) {
    std::string s = "stroke=\"" + std::string(colour) + "\" stroke-width=\"" + coord(width) + "\"";
    if (!dash.empty()) s += " stroke-dasharray=\"" + std::string(dash) + "\"";
    return s;
}

std::string filled(std::string_view fill, std::string_view line, double width) {
    return "fill=\"" + std::string(fill) + "\" " + stroke(line, width);
}

// The content is written as it comes, because it may hold tspan markup; callers must escape it
// first.
void Svg::text(double x, double y, std::string_view content, double size, std::string_view attrs) {
    out_ += "<text x=\"" + coord(x) + "\" y=\"" + coord(y) + "\" font-size=\"" + coord(size) + "\"";
    if (!attrs.empty()) {
        out_ += ' ';
        out_ += attrs;
    }
    out_ += '>';
    out_ += content;
    out_ += "</text>\n";
}

// Returns the box the text is reckoned to take up, from which legend() works out its column
// widths.
Box Svg::label(double x, double y, std::string_view content, double size, Anchor anchor, bool bold,
               std::string_view attrs) {
    std::string a = anchor == Anchor::Middle ? "text-anchor=\"middle\""
                    : anchor == Anchor::End  ? "text-anchor=\"end\""
                                             : "";
    if (bold) a += std::string(a.empty() ? "" : " ") + "font-weight=\"bold\"";
    if (!attrs.empty()) a += std::string(a.empty() ? "" : " ") + std::string(attrs);
    text(x, y, content, size, a);
    return text_box(x, y, content, size, anchor, bold);
}

void Svg::line(double x0, double y0, double x1, double y1, std::string_view stroke_colour, double width,
               std::string_view attrs) {
    out_ += "<line x1=\"" + coord(x0) + "\" y1=\"" + coord(y0) + "\" x2=\"" + coord(x1) + "\" y2=\"" + coord(y1) +
            "\" " + stroke(stroke_colour, width);
    if (!attrs.empty()) {
        out_ += ' ';
        out_ += attrs;
    }
    out_ += "/>\n";
}

// The corners must be in order, x0 <= x1 and y0 <= y1, because SVG does not allow a negative width
// or height.
void Svg::rect(const Box& b, std::string_view attrs) {
    out_ += "<rect x=\"" + coord(b.x0) + "\" y=\"" + coord(b.y0) + "\" width=\"" + coord(b.x1 - b.x0) + "\" height=\"" +
            coord(b.y1 - b.y0) + "\" " + std::string(attrs) + "/>\n";
}

void Svg::polyline(const Points& pts, std::string_view attrs) {
    if (pts.empty()) return;
    out_ += "<polyline fill=\"none\" " + std::string(attrs) + " points=\"";
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i) out_ += ' ';
        out_ += coord(pts[i].first) + "," + coord(pts[i].second);
    }
    out_ += "\"/>\n";
}

void Svg::square(double x, double y, double half, std::string_view attrs) {
    rect({x - half, y - half, x + half, y + half}, attrs);
}

void Svg::circle(double x, double y, double r, std::string_view attrs) {
    out_ +=
        "<circle cx=\"" + coord(x) + "\" cy=\"" + coord(y) + "\" r=\"" + coord(r) + "\" " + std::string(attrs) + "/>\n";
}

// The page's y grows downwards, so the tip points up. With half = 5 the tip is 5 above y and the
// base 4 below, which is why endless_points() reserves 6 above and 5 below.
void Svg::triangle(double x, double y, double half, std::string_view attrs) {
    out_ += "<path d=\"M" + coord(x) + "," + coord(y - half) + " L" + coord(x + half) + "," + coord(y + half * 0.8) +
            " L" + coord(x - half) + "," + coord(y + half * 0.8) + " Z\" " + std::string(attrs) + "/>\n";
}

// " , ×10^n" with a raised exponent, for a scaled axis title.
std::string scale_suffix(const Axis& a) {
    // The suffix is markup already, so it is added to a title after that title has been escaped;
    // escaping happens before Plot::open().
    if (a.scale_exp == 0) return {};
    return ", ×10<tspan dy=\"-7\" font-size=\"75%\">" + with_unicode_minus(std::to_string(a.scale_exp)) +
           "</tspan><tspan dy=\"7\"></tspan>";
}

// The values at the two ends of the axis, then the page positions they map to. Written into the
// plot's group, they let a reader of the picture turn positions back into values.
std::string axis_data(const Axis& a) {
    std::string s;
    for (double v : {a.lo, a.hi, a.from, a.to}) {
        if (!s.empty()) s += ' ';
        s += rounded::shortest(v);
    }
    return s;
}

// SVG paints in document order, so the ground comes first, the grid over it and the frame over the
// grid's ends. Two groups are still open on return, the plot's and the clipped one from clip(),
// and what is drawn next falls inside both; close() must follow before anything outside the plot
// is drawn.
void Plot::open(std::string_view x_title, std::string_view y_title) {
    svg_.raw("<g id=\"" + std::string(id_) + "\" class=\"plot\" data-x=\"" + axis_data(x_) + "\" data-y=\"" +
             axis_data(y_) + "\">\n");
    svg_.rect(box_, "class=\"ground\" fill=\"#FFFFFF\" stroke=\"none\"");
    grid_and_ticks(!x_title.empty());
    // A zero line is drawn only when zero lies strictly inside the axis; at either end the frame
    // already stands there.
    if (x_.lo < 0 && x_.hi > 0) svg_.line(x(0), box_.y0, x(0), box_.y1, kGrey, 1, "class=\"grid\"");
    if (y_.lo < 0 && y_.hi > 0) svg_.line(box_.x0, y(0), box_.x1, y(0), kGrey, 1, "class=\"grid\"");
    svg_.rect(box_, "class=\"frame\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"");
    titles(x_title, y_title);
    clip();
}

void Plot::grid_and_ticks(bool x_labels) {
    for (double t : ticks_of(x_)) {
        const double px = x(t);
        svg_.line(px, box_.y0, px, box_.y1, kGrid, 1, "class=\"grid\"");
        // A plot without an x title keeps its vertical grid lines but has no ticks or numbers, as
        // for the upper study plot, which shares the axis of the lower one.
        if (!x_labels) continue;
        svg_.line(px, box_.y1, px, box_.y1 + 5, kBlack, 1, "class=\"tick\"");
        svg_.text(px, box_.y1 + 20, tick_label(x_, t), 13, "text-anchor=\"middle\"");
    }
    const double size = tick_size();
    for (double t : ticks_of(y_)) {
        const double py = y(t);
        svg_.line(box_.x0, py, box_.x1, py, kGrid, 1, "class=\"grid\"");
        svg_.line(box_.x0 - 5, py, box_.x0, py, kBlack, 1, "class=\"tick\"");
        // The baseline is set 4.5 below the tick so that the digits stand level with it.
        svg_.text(box_.x0 - 8, py + 4.5, tick_label(y_, t), size, "text-anchor=\"end\"");
    }
}

void Plot::titles(std::string_view x_title, std::string_view y_title) {
    if (!x_title.empty()) {
        svg_.text((box_.x0 + box_.x1) / 2, box_.y1 + 42, std::string(x_title) + scale_suffix(x_), 14,
                  "text-anchor=\"middle\"");
    }
    if (y_title.empty()) return;
    // Clear of the widest tick label: its right edge (the baseline plus the
    // descent, once turned) 4 units left of it.
    double widest = 0;
    for (double t : ticks_of(y_)) widest = std::max(widest, text_width(tick_label(y_, t), tick_size(), false));
    // The title normally stands 60 left of the box and moves out only for wide labels. With x0 =
    // 110 and a widest label of 40, the second term is 54.64 and the title stays at 50; with 60 it
    // is 34.64, and the title goes there.
    const double ty = (box_.y0 + box_.y1) / 2, tx = std::min(box_.x0 - 60, box_.x0 - 8 - widest - 4 - 0.24 * 14);
    // The text turns about its own anchor point, so it stays centred on the height of the plot.
    svg_.text(tx, ty, std::string(y_title) + scale_suffix(y_), 14,
              "text-anchor=\"middle\" transform=\"rotate(-90 " + coord(tx) + " " + coord(ty) + ")\"");
}

// The clip reaches 8 units beyond the box on each side, so a small marker centred on the frame is
// not cut in half. Its id is built from the plot's id, which must therefore be unique within the
// document.
void Plot::clip() {
    svg_.raw("<clipPath id=\"" + std::string(id_) + "-clip\"><rect x=\"" + coord(box_.x0 - 8) + "\" y=\"" +
             coord(box_.y0 - 8) + "\" width=\"" + coord(box_.x1 - box_.x0 + 16) + "\" height=\"" +
             coord(box_.y1 - box_.y0 + 16) + "\"/></clipPath>\n");
    svg_.raw("<g class=\"data\" clip-path=\"url(#" + std::string(id_) + "-clip)\">\n");
}

void Range::add(double v) {
    // An infinity would leave the axis without a finite end, so such values are skipped and both
    // ends stay as they were.
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

// The rows an entry takes: itself and the lines without a sample after it.
int rows_of(const std::vector<Entry>& entries, std::size_t i) {
    // The count starts at the entry itself, whatever its sample: the given line of a study
    // followed by the endless entry makes 2.
    int n = 1;
    while (i + n < entries.size() && entries[i + n].sample == Sample::None) ++n;
    return n;
}

// Fills columns from the top down, at most `rows` entries each, and returns the right edge of the
// widest text placed, or x if there are no entries.
double legend(Svg& svg, const std::vector<Entry>& entries, double x, double top, int rows) {
    double column = x, widest = 0, right = x;
    int row = 0;
    for (std::size_t i = 0; i < entries.size(); ++i, ++row) {
        // An entry and its further lines stay in one column.
        const bool head = entries[i].sample != Sample::None;
        // An entry that would be parted from its further lines starts a new column. In a study
        // with 4 rows and all six entries, the given line would be at row 3 and needs 2, so it
        // moves to the next column with the endless line under it. Requiring row > 0 avoids an
        // empty column when a group is taller than a column; such a group is broken at the row
        // limit.
        if (row >= rows || (head && row > 0 && row + rows_of(entries, i) > rows)) {
            // The next column begins after the widest text of this one: a text 100 wide puts it 34
            // + 100 + 26 = 160 further right.
            column += kTextAt + widest + kColumnGap;
            widest = 0;
            row = 0;
        }
        const double y = top + row * kLegendRow;
        // y is the text's baseline; the sample is centred 5 above it, about the middle of the
        // letters.
        draw_sample(svg, entries[i], column + kSampleAt, y - 5);
        const Box b = svg.label(column + kTextAt, y, escaped(entries[i].text), kLegendSize, Anchor::Start, false);
        widest = std::max(widest, b.x1 - b.x0);
        right = std::max(right, b.x1);
    }
    return right;
}

// The first blank at or after `at` that stands outside a tag (a figure's
// tspan has blanks between its attributes); the text's size if none.
static std::size_t next_blank(const std::string& text, std::size_t at) {
    // The scan assumes that `at` itself is outside a tag. wrapped() keeps to this by starting at 0
    // or just after a blank found here.
    bool in_tag = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '<') in_tag = true;
        else if (text[i] == '>') in_tag = false;
        else if (text[i] == ' ' && !in_tag) return i;
    }
    return text.size();
}

// Breaks a text into lines greedily, at blanks outside tags. It takes unescaped text and returns
// escaped lines, which must not be escaped again. An empty text gives no lines.
std::vector<std::string> wrapped(const std::string& text, double size, double width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    // After the last word, at becomes size + 1, which ends the loop.
    while (at <= text.size()) {
        const std::size_t space = next_blank(text, at);
        const std::string word = text.substr(at, space - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // The width is measured on the escaped form, the one that is written. A word is never
        // split: one wider than the limit gets a line of its own and sticks out.
        if (!line.empty() && text_width(escaped(longer), size, false) > width) {
            lines.push_back(escaped(line));
            line = word;
        } else {
            line = longer;
        }
        at = space + 1;
    }
    if (!line.empty()) lines.push_back(escaped(line));
    return lines;
}

} // namespace diagram::draw
