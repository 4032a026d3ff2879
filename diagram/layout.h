// layout.h - room on the page: how wide a text is, and where a label can go
// without touching a curve, a marker, a guide line or another text.
//
// Widths are those of DejaVu Sans, the page's first font (the narrower
// Liberation Sans and Arial that may stand in for it only leave more room);
// a text's box is the font's whole line box, ascent 0.93 and descent 0.24
// of the size, as a browser measures it.
//
//   text_width("Ast = 5163 Н·м", 13, false)  -> 100.8 units
//   Room room;  room.add_line(pts);  room.add_box(marker);
//   Box b = text_box(x, y, "dpn = dmd", 12, Anchor::Start, false);
//   if (room.is_free(b, plot_box)) { room.add_box(b); ... draw it ... }
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace diagram {

// A rectangle of the page: left, top, right, bottom.
struct Box {
    double x0, y0, x1, y1;
};

enum class Anchor { Start, Middle, End };

// The advance width of a UTF-8 text at a font size, in page units.  Markup
// (<tspan ...>) is skipped and an entity (&lt;) counts as one character;
// a character the table lacks counts as one em.
double text_width(std::string_view text, double size, bool bold);

// The line box of a text whose baseline starts at (x, y) with this anchor.
Box text_box(double x, double y, std::string_view text, double size, Anchor anchor, bool bold);

bool overlap(const Box& a, const Box& b);
bool inside(const Box& inner, const Box& outer);
Box grown(const Box& b, double by);

using Points = std::vector<std::pair<double, double>>;

// What is drawn so far in one area: polylines (curves, guide lines) and
// boxes (markers, texts).  A box is free if nothing drawn enters it.
class Room {
public:
    void add_line(const Points& pts);
    void add_segment(double x0, double y0, double x1, double y1);
    void add_box(const Box& b) { boxes_.push_back(b); }

    // True if b lies within `area` and no segment or box drawn enters it.
    bool is_free(const Box& b, const Box& area) const;

private:
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> segments_;
    std::vector<Box> boxes_;
};

} // namespace diagram
