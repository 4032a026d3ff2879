// fitting.cpp - the spans of one run's plots and the places of its labels.
#include "diagram/fitting.h"

#include <algorithm>
#include <cmath>

namespace diagram::fit {
namespace {

// Headroom past the largest deflection the search or the table reached,
// so that the last point does not sit on the frame.
constexpr double kDeflectionHeadroom = 1.15;

// At most this many rows of powers on the distance axis, so that their
// labels, with raised exponents, keep apart.
constexpr double kPowerRows = 3;

// The grid on which nearest_free tries places, and the step by which
// beside_line climbs.
constexpr double kPitch = 6;

// The largest deflection the search evaluated or the table holds.
double deflections_used(const Diagram& d) {
    double hi = model::kSearchStartY;
    for (const model::SearchPoint& s : d.search) hi = std::max(hi, s.Y);
    for (const TableRow& t : d.table) hi = std::max(hi, t.MY);
    return hi;
}

} // namespace

const model::SearchPoint* found_balance(const Diagram& d) {
    if (d.course == variant::Course::Endless || d.search.empty()) return nullptr;
    return &d.search.back();
}

bool any_off_curve(const Diagram& d) {
    return std::any_of(d.table.begin(), d.table.end(), [](const TableRow& r) { return !r.on_curve; });
}

// Where the ends are no longer round (past the curve's end), the ticks stay so.
Axis deflection_axis(const Diagram& d, const Box& b) {
    const Axis a = make_axis(0, deflections_used(d) * kDeflectionHeadroom, b.x0, b.x1, 6);
    if (a.hi <= kCurveEnd) return a;
    return fixed_axis(0, kCurveEnd, 1, -1, b.x0, b.x1);
}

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

Range load_range(const Diagram& d, double y_hi) {
    const double gg = d.parameters.GG;
    Range r;
    r.add(0);
    for (const CurvePoint& c : d.curve)
        if (c.Y <= y_hi) r.add(kg(c.PY, gg));
    for (const TableRow& t : d.table) r.add(t.MPY);
    return r;
}

bool pmd_shown(double pmd, const Range& loads) { return pmd > 0 && pmd < 1.25 * loads.hi; }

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

bool nearest_free(const Room& room, const Box& area, double w, double h, double px, double py, Box& found) {
    double best = 1e300;
    for (double y0 = area.y0; y0 + h <= area.y1; y0 += kPitch) {
        for (double x0 = area.x0; x0 + w <= area.x1; x0 += kPitch) {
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

bool beside_line(const Room& room, const Box& area, double px, std::string_view text, double size, Beside& found) {
    for (double y = area.y1 - kPitch; y > area.y0 + 14; y -= kPitch) {
        for (const bool right : {true, false}) {
            const double x = right ? px + 5 : px - 5;
            const Anchor anchor = right ? Anchor::Start : Anchor::End;
            const Box b = text_box(x, y, text, size, anchor, false);
            if (!room.is_free(grown(b, 1), area)) continue;
            found = {x, y, anchor, b};
            return true;
        }
    }
    return false;
}

} // namespace diagram::fit
