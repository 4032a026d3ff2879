// layout.cpp - text widths of DejaVu Sans and the room left on the page.
#include "diagram/layout.h"

#include <algorithm>
#include <cstdint>

namespace diagram {
namespace {

// Advance widths of DejaVu Sans in thousandths of an em, regular and bold,
// for the characters the page uses (ASCII, Cyrillic, a few signs).
struct Advance {
    // The Unicode code point, which is the search key of the table.
    std::uint32_t code;
    std::uint16_t regular, bold;
};
// The rows must stay in ascending order of code, since advance() finds them by binary search. A
// row added out of order could be missed, or hide others, and the character would then be measured
// as kUnknownWidth.
constexpr Advance kAdvances[] = {
    {0x0020, 318, 348},   {0x0021, 401, 456}, {0x0022, 460, 521},   {0x0023, 838, 838},   {0x0024, 636, 696},
    {0x0025, 950, 1002},  {0x0026, 780, 872}, {0x0027, 275, 306},   {0x0028, 390, 457},   {0x0029, 390, 457},
    {0x002A, 500, 523},   {0x002B, 838, 838}, {0x002C, 318, 380},   {0x002D, 361, 415},   {0x002E, 318, 380},
    {0x002F, 337, 365},   {0x0030, 636, 696}, {0x0031, 636, 696},   {0x0032, 636, 696},   {0x0033, 636, 696},
    {0x0034, 636, 696},   {0x0035, 636, 696}, {0x0036, 636, 696},   {0x0037, 636, 696},   {0x0038, 636, 696},
    {0x0039, 636, 696},   {0x003A, 337, 400}, {0x003B, 337, 400},   {0x003C, 838, 838},   {0x003D, 838, 838},
    {0x003E, 838, 838},   {0x003F, 531, 580}, {0x0040, 1000, 1000}, {0x0041, 684, 774},   {0x0042, 686, 762},
    {0x0043, 698, 734},   {0x0044, 770, 830}, {0x0045, 632, 683},   {0x0046, 575, 683},   {0x0047, 775, 821},
    {0x0048, 752, 837},   {0x0049, 295, 372}, {0x004A, 295, 372},   {0x004B, 656, 775},   {0x004C, 557, 637},
    {0x004D, 863, 995},   {0x004E, 748, 837}, {0x004F, 787, 850},   {0x0050, 603, 733},   {0x0051, 787, 850},
    {0x0052, 695, 770},   {0x0053, 635, 720}, {0x0054, 611, 682},   {0x0055, 732, 812},   {0x0056, 684, 774},
    {0x0057, 989, 1103},  {0x0058, 685, 771}, {0x0059, 611, 724},   {0x005A, 685, 725},   {0x005B, 390, 457},
    {0x005C, 337, 365},   {0x005D, 390, 457}, {0x005E, 838, 838},   {0x005F, 500, 500},   {0x0060, 500, 500},
    {0x0061, 613, 675},   {0x0062, 635, 716}, {0x0063, 550, 593},   {0x0064, 635, 716},   {0x0065, 615, 678},
    {0x0066, 352, 435},   {0x0067, 635, 716}, {0x0068, 634, 712},   {0x0069, 278, 343},   {0x006A, 278, 343},
    {0x006B, 579, 665},   {0x006C, 278, 343}, {0x006D, 974, 1042},  {0x006E, 634, 712},   {0x006F, 612, 687},
    {0x0070, 635, 716},   {0x0071, 635, 716}, {0x0072, 411, 493},   {0x0073, 521, 595},   {0x0074, 392, 478},
    {0x0075, 634, 712},   {0x0076, 592, 652}, {0x0077, 818, 924},   {0x0078, 592, 645},   {0x0079, 592, 652},
    {0x007A, 525, 582},   {0x007B, 636, 712}, {0x007C, 337, 365},   {0x007D, 636, 712},   {0x007E, 838, 838},
    {0x00A0, 318, 348},   {0x00AB, 612, 646}, {0x00B0, 500, 500},   {0x00B2, 401, 438},   {0x00B7, 318, 380},
    {0x00BB, 612, 646},   {0x00D7, 838, 838}, {0x0401, 632, 683},   {0x0410, 684, 774},   {0x0411, 686, 762},
    {0x0412, 686, 762},   {0x0413, 610, 637}, {0x0414, 781, 891},   {0x0415, 632, 683},   {0x0416, 1077, 1224},
    {0x0417, 641, 710},   {0x0418, 748, 837}, {0x0419, 748, 837},   {0x041A, 710, 817},   {0x041B, 752, 831},
    {0x041C, 863, 995},   {0x041D, 752, 837}, {0x041E, 787, 850},   {0x041F, 752, 837},   {0x0420, 603, 733},
    {0x0421, 698, 734},   {0x0422, 611, 682}, {0x0423, 609, 771},   {0x0424, 861, 992},   {0x0425, 685, 771},
    {0x0426, 776, 928},   {0x0427, 686, 808}, {0x0428, 1069, 1235}, {0x0429, 1094, 1326}, {0x042A, 833, 939},
    {0x042B, 882, 1036},  {0x042C, 686, 762}, {0x042D, 698, 734},   {0x042E, 1080, 1174}, {0x042F, 695, 770},
    {0x0430, 613, 675},   {0x0431, 617, 698}, {0x0432, 589, 633},   {0x0433, 525, 522},   {0x0434, 691, 808},
    {0x0435, 615, 678},   {0x0436, 901, 995}, {0x0437, 532, 581},   {0x0438, 650, 701},   {0x0439, 650, 701},
    {0x043A, 604, 679},   {0x043B, 639, 732}, {0x043C, 754, 817},   {0x043D, 654, 691},   {0x043E, 612, 687},
    {0x043F, 654, 691},   {0x0440, 635, 716}, {0x0441, 550, 593},   {0x0442, 583, 580},   {0x0443, 592, 652},
    {0x0444, 855, 992},   {0x0445, 592, 645}, {0x0446, 681, 741},   {0x0447, 591, 687},   {0x0448, 915, 1062},
    {0x0449, 942, 1105},  {0x044A, 707, 751}, {0x044B, 790, 904},   {0x044C, 589, 632},   {0x044D, 549, 593},
    {0x044E, 842, 972},   {0x044F, 602, 642}, {0x0451, 615, 678},   {0x2013, 500, 500},   {0x2014, 1000, 1000},
    {0x2026, 1000, 1000}, {0x2192, 838, 838}, {0x2212, 838, 838},   {0x2248, 838, 838},   {0x2264, 838, 838},
    {0x2265, 838, 838},
};
// A character the table lacks: a full em, wider than any it holds.
constexpr double kUnknownWidth = 1000;
// The line box of DejaVu Sans (its ascent and descent), in ems.
constexpr double kAscent = 0.93, kDescent = 0.24;

// The result is in thousandths of an em; text_width scales the finished sum once.
double advance(std::uint32_t code, bool bold) {
    const auto* end = std::end(kAdvances);
    const auto* it = std::lower_bound(std::begin(kAdvances), end, code,
                                      [](const Advance& a, std::uint32_t c) { return a.code < c; });
    // lower_bound gives the first row whose code is not below the one sought, which may be a
    // neighbour: 0x0450 lands on the row of 0x0451 and so counts as unknown. The end test has to
    // come first, because `end` must not be dereferenced.
    if (it == end || it->code != code) return kUnknownWidth;
    return bold ? it->bold : it->regular;
}

// The next code point of a UTF-8 text from position i (advanced past it).
std::uint32_t next_code(std::string_view s, std::size_t& i) {
    // Through unsigned char first: where char is signed, a byte such as 0xD0 would otherwise widen
    // to 0xFFFFFFD0 and spoil the comparisons and masks below.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
    // At least one byte is consumed on every call, which keeps the loop in text_width moving. The
    // caller must ensure i < s.size().
    const std::uint32_t b = byte(i++);
    // The lead byte tells how many bytes follow. For D0 96, more is 1, the lead leaves 0x10, and
    // (0x10 << 6) | 0x16 gives 0x0416. A stray continuation byte (0x80 to 0xBF) is taken as a code
    // by itself.
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    std::uint32_t code = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
    // The size test ends a sequence cut off by the end of the text without reading past it.
    for (; more > 0 && i < s.size(); --more) code = (code << 6) | (byte(i++) & 0x3F);
    return code;
}

// True if segment (x0, y0)-(x1, y1) enters the box (Liang-Barsky clipping).
bool crosses(double x0, double y0, double x1, double y1, const Box& b) {
    // A point of the segment is (x0 + t*dx, y0 + t*dy) with t from 0 to 1; it lies within side k
    // (left, right, top, bottom) when p[k] * t <= q[k].
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side, so t cannot change the answer and a division by zero is avoided:
        // either the whole segment is outside, or the side sets no limit. A segment of zero length
        // passes here four times and becomes a point test.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        // Negative p enters through the side and raises t0, positive p leaves and lowers t1. From
        // (0, 5) to (10, 5) against the box 2, 0, 4, 10, t runs from 0.2 to 0.4: a hit. Ending at
        // (1, 5) instead, t0 becomes 2, above t1 = 1: a miss.
        const double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Touching an edge counts as entering, stricter than overlap() is between boxes.
    return true;
}

} // namespace

// Sums the advances without kerning. Regular "a&lt;b" at size 10 gives 613 + 636 + 635 = 1884, so
// 18.84 units.
double text_width(std::string_view text, double size, bool bold) {
    double total = 0;
    // No step in the loop header: each branch moves i past what it has read.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') { // markup: up to its end
            const std::size_t close = text.find('>', i);
            // With no closing '>' the rest of the text counts as markup and adds no width.
            i = close == std::string_view::npos ? text.size() : close + 1;
            continue;
        }
        if (text[i] == '&') { // an entity: one character, about the width of a digit
            const std::size_t semi = text.find(';', i);
            i = semi == std::string_view::npos ? text.size() : semi + 1;
            total += advance('0', bold);
            continue;
        }
        total += advance(next_code(text, i), bold);
    }
    return total / 1000 * size;
}

// Page y grows downwards, so the ascent is subtracted: size 10 on baseline 100 spans 90.7 to
// 102.4. A width of 20 at x = 50 starts at 50, 40 or 30 for Start, Middle or End.
Box text_box(double x, double y, std::string_view text, double size, Anchor anchor, bool bold) {
    const double w = text_width(text, size, bold);
    const double left = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - w / 2 : x - w;
    return {left, y - kAscent * size, left + w, y + kDescent * size};
}

// Strict comparisons: boxes that merely share an edge do not overlap.
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Inclusive, so a box may lie flush with the border of the outer one.
bool inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// Lets a caller demand a margin: beside_line tests its text's box grown by 1.
Box grown(const Box& b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// Starting at 1 makes an empty or one-point line add nothing.
void Room::add_line(const Points& pts) {
    for (std::size_t i = 1; i < pts.size(); ++i)
        add_segment(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second);
}

void Room::add_segment(double x0, double y0, double x1, double y1) { segments_.push_back({x0, y0, x1, y1}); }

// Only asks and reserves nothing: after placing a label the caller must add its box, or the next
// one may land on it.
bool Room::is_free(const Box& b, const Box& area) const {
    if (!inside(b, area)) return false;
    for (const Segment& s : segments_)
        if (crosses(s.x0, s.y0, s.x1, s.y1, b)) return false;
    // With no boxes stored, none_of is true.
    return std::none_of(boxes_.begin(), boxes_.end(), [&](const Box& o) { return overlap(o, b); });
}

} // namespace diagram
