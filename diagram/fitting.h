// fitting.h - what the plots of one run's page span, and where a label may
// go: the deflection axis that the works and the load share, the works'
// and the loads' ranges, the search's distance axis of powers, the curve
// cut at the axis's end, and the free places for the labels.  No drawing
// and no words: svg.cpp draws with these.  Internal to diagram/.
//
// The deflection axis spans what the search and the table used, so a
// light aircraft's balance at 0.1 m is drawn as large as a heavy one's at
// 0.5 m:
//   1000 15 1 2 (search up to 0.5000000000000001 m) -> 0 .. 0.6 m
//   30 15 1 2   (the search never passes 0.1 m)     -> 0 .. 0.12 m
// and never past the curve's end, kCurveEnd (0.75 m).
#pragma once

#include <string_view>
#include <vector>

#include "diagram/axis.h"
#include "diagram/diagram.h"
#include "diagram/layout.h"
#include "diagram/svg_doc.h"
#include "model/model.h"

namespace diagram::fit {

using draw::Range;

// The lowest restart point the search can sink to: two first steps below
// its start (0.1 - 0.02 - 0.01 - 0.005 ... tends to 0.06).
inline constexpr double kRestartFloor = model::kSearchStartY - 2 * model::kSearchStartStep;

// A load in N as the page shows it, in kg.
inline double kg(double newtons, double gg) { return newtons / gg; }

// The search's last point when it ended (a balance, or the no-overshoot
// course's end), else none (the endless course).
const model::SearchPoint* found_balance(const Diagram& d);

// Whether a table row lies off the curves (the tyre cap is active there).
bool any_off_curve(const Diagram& d);

// From 0 to a round end a little past the deflections used, along b's width.
Axis deflection_axis(const Diagram& d, const Box& b);

// The works on the deflections up to y_hi, the table rows' and 0.
Range works_range(const Diagram& d, double y_hi);

// The spring loads (kg) on the deflections up to y_hi, the table rows' and 0.
Range load_range(const Diagram& d, double y_hi);

// The tyre's load limit is drawn when it lies near the spring's loads; a
// limit far above them (a high pressure) would only squash the curve.
bool pmd_shown(double pmd, const Range& loads);

// The curve's points in page coordinates up to the end of the deflection
// axis, the last one where the curve meets the frame.
template <class Value>
Points curve_points(const draw::Plot& p, const Diagram& d, Value value) {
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

// The distance of each search point from where the search ended, as a
// power of ten on an axis of powers along b's height; the points at the
// end itself lie on the axis's bottom row, labelled 0, below a break.
struct Approach {
    Axis axis;
    std::vector<double> exponent; // per point; axis.lo for a distance of 0
};
Approach approach(const Diagram& d, const Box& b);

// Where a box of w x h may go in `area`, nearest the point (px, py) first:
// every position on a grid of 6 units; false if none is free.
bool nearest_free(const Room& room, const Box& area, double w, double h, double px, double py, Box& found);

// A text's place beside a vertical line at px: as low in `area` as there
// is room, right of the line first, then left; false if there is none.
struct Beside {
    double x, y;
    Anchor anchor;
    Box box;
};
bool beside_line(const Room& room, const Box& area, double px, std::string_view text, double size, Beside& found);

} // namespace diagram::fit
