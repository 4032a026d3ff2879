// diagram.h - the energy balance of one run as data, as a picture (SVG) and
// as exact numbers (JSON).
//
// A Diagram is filled from the program's own state after its own steps have
// run (parameters, balance search with a SearchLog, sweep), so every figure
// in it is the program's, bit for bit.  Only the curve is worked out here:
// points of the balance search's own evaluation at round deflections.
//
//   model::CalcState st = ...;  model::derive_parameters(st);
//   diagram::SearchLog log;
//   model::BalanceOutcome out = model::BALANS(st, log);
//   ... A, SWEEP as the program does when out.found ...
//   diagram::Diagram d = diagram::describe(st, out, log);
//   std::string picture = diagram::svg(d), numbers = diagram::json(d);
//
// For 1000, 15, 1, 2 the record holds 171 search points, the balance at
// YMAX = 0.4927712755679787 with AST = ANORM = 5162.515960886599 there and
// PYMAX = 8058.442715645946, and ten table rows whose loads show as 118 ...
// 821 kg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace diagram {

// How the balance search ended.
enum class Course : std::uint8_t {
    Converged,   // it stepped back at least once and came to rest below the crossing
    NoOvershoot, // 30 advances from 0.1 without an overshoot: YMAX = 0.70, PYMAX the load at 0.68
    Endless,     // it overshoots at every deflection down to just above 0.06: no balance
};

struct Inputs {
    double GS, SKR;
    std::int16_t PRPOS;
    double PO;
};

struct Parameters {
    double VYE, VY, L, PMD, AMD; // derived from the inputs
    double DMD, GG;              // built in: tyre maximum deflection, gravity
};

struct Balance {
    double YMAX, PYMAX, A;
};

// One row of the program's table, and whether it lies on the search's curve:
// the table works without the tyre cap, so where the cap is active at a row
// its works and travel leave the curve.
struct TableRow {
    double MY, MPY, MAST, MANORM, MYCT, MS;
    bool on_curve;
};

// One point of the balance search's own evaluation (tyre cap included).
struct CurvePoint {
    double Y, PY, AST, ANORM;
};

struct Diagram {
    Inputs inputs;
    Course course;
    Parameters parameters;
    Balance balance;                        // meaningful unless the course is endless
    int restarts;                           // overshoots of the search
    std::vector<model::SearchPoint> search; // every evaluated point, in order
    std::vector<TableRow> table;            // ten rows; none when the course is endless
    std::vector<CurvePoint> curve;          // ascending deflection, 0 to kCurveEnd
    double tyre_full_y;                     // deflection where the tyre load reaches PMD; < 0: not on the curve
};

// The curve spans the deflections 0 to this (m): past every point the
// search or the table can reach (0.7000000000000005 at most).
inline constexpr double kCurveEnd = 0.75;

// Collects the points of a balance search in order.
class SearchLog final : public model::SearchRecord {
public:
    void point(const model::SearchPoint& p) override { points.push_back(p); }
    std::vector<model::SearchPoint> points;
};

// The record of a run whose steps have run on `st`: the parameters, the
// search's outcome and points, and, unless the course is endless, the
// balance (A set) and the table (SWEEP run).  Samples the curve by
// model::balance_point; a curve point that raises a fault (a work beyond
// the double range, at absurdly small pressures) is left out, and the
// fault flags are clear again afterwards.
Diagram describe(const model::CalcState& st, const model::BalanceOutcome& outcome, SearchLog log);

// One JSON object, each number the shortest decimal that reads back as the
// same double, ending in a line feed:
//   {"inputs": {"GS": 1000, "SKR": 15, "PRPOS": 1, "PO": 2},
//    "course": "converged", "parameters": {...}, "balance": {...} or null,
//    "search": [...], "table": [...] or null, "curve": [...]}
std::string json(const Diagram& d);

// The picture: one SVG document, A4 landscape (297 x 210 mm; viewBox
// 1188 x 840, 4 units to the millimetre), UTF-8, Russian labels.  Each plot
// carries its axis mapping as data-x and data-y attributes, "lo hi from to":
// the value lo is drawn at the coordinate from, hi at to.
std::string svg(const Diagram& d);

} // namespace diagram
