// describe.cpp - the record of one run: the program's own figures, and the
// curve of the balance search's own evaluation.
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "diagram/diagram.h"
#include "extended/extended.h"
#include "model/model.h"
#include "textio/stop.h"

namespace diagram {
namespace {

// Curve samples: kCurveEnd / kCurveSteps = 2.5 mm apart, fine enough for a
// smooth line on A4 and a few hundred points in all.
constexpr int kCurveSteps = 300;

// The search's point at y, with any fault it raised cleared again; false if
// it raised one (its works then do not fit a double).
bool curve_point(const model::CalcState& st, double y, model::SearchPoint& p) {
    p = model::balance_point(st, y);
    const bool clean = textio::fp_fault() == 0;
    textio::fp_clear();
    return clean;
}

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The deflection at which the spring load A2*y^2 + A1*y reaches the tyre's
// maximum load PMD, so that the tyre is fully compressed (DPN = DMD) from
// there on; -1 if it never does between 0 and kCurveEnd (PMD <= 0, or above
// the largest spring load, 9189 N at 0.76 m).  The smaller root of the
// quadratic; a marker on the picture, not one of the program's figures.
double tyre_full_deflection(const model::CalcState& st) {
    using X = ext::Extended;
    if (!(st.PMD > 0) || !(st.A2 < 0)) return -1;
    const X disc = X(st.A1) * X(st.A1) + X(4) * X(st.A2) * X(st.PMD);
    if (disc < X(0)) return -1;
    const double y = static_cast<double>((X(st.A1) - ext::sqrt(disc)) / (X(-2) * X(st.A2)));
    return y > 0 && y <= kCurveEnd ? y : -1;
}

std::vector<CurvePoint> sample_curve(const model::CalcState& st, std::vector<double> extra) {
    std::vector<double> ys;
    ys.reserve(kCurveSteps + 1 + extra.size());
    for (int k = 0; k <= kCurveSteps; ++k) ys.push_back(static_cast<double>(k) * kCurveEnd / kCurveSteps);
    for (double y : extra)
        if (y >= 0 && y <= kCurveEnd) ys.push_back(y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<CurvePoint> curve;
    curve.reserve(ys.size());
    for (double y : ys) {
        model::SearchPoint p;
        if (curve_point(st, y, p)) curve.push_back({p.Y, p.PY, p.AST, p.ANORM});
    }
    return curve;
}

} // namespace

Diagram describe(const variant::Outcome& o, SearchLog log) {
    const model::CalcState& st = o.st;
    const model::BalanceOutcome& outcome = o.search;
    Diagram d{};
    d.inputs = {st.GS, st.SKR, st.PRPOS, st.PO};
    d.course = o.course;
    d.parameters = {st.VYE, st.VY, st.L, st.PMD, st.AMD, st.DMD, st.GG};
    d.restarts = outcome.restarts;
    d.search = std::move(log.points);
    d.tyre_full_y = tyre_full_deflection(st);
    std::vector<double> extra{d.tyre_full_y};
    if (outcome.found) {
        d.balance = {st.YMAX, st.PYMAX, st.A};
        extra.push_back(st.YMAX);
        for (int i = 1; i <= model::kTableRows; ++i) {
            model::SearchPoint p;
            const bool clean = curve_point(st, st.MY[i], p);
            const bool on_curve = clean && same(p.AST, st.MAST[i]) && same(p.ANORM, st.MANORM[i]);
            d.table.push_back({st.MY[i], st.MPY[i], st.MAST[i], st.MANORM[i], st.MYCT[i], st.MS[i], on_curve});
        }
    }
    d.curve = sample_curve(st, std::move(extra));
    return d;
}

} // namespace diagram
