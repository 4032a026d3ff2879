// diagram.h - the energy balance of one run as data, as a picture (SVG) and
// as exact numbers (JSON).
//
// A Diagram is filled from the outcome of one variant (variant/variant.h)
// whose balance search ran with a SearchLog, so every figure in it is the
// program's, bit for bit.  Only the curve is worked out here: points of the
// balance search's own evaluation at round deflections.
//
//   diagram::SearchLog log;
//   variant::Outcome o = variant::run({"1000", "15", "1", "2"}, &log);
//   // o.course is Balance, NoOvershoot or Endless (a stop or a refusal has
//   // no diagram: its caller tells it in words)
//   diagram::Diagram d = diagram::describe(o, std::move(log));
//   std::string picture = diagram::svg(d, words::Lang::Ru), numbers = diagram::json(d);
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
#include "variant/variant.h"
#include "words/words.h"

namespace diagram {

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
    variant::Course course; // Balance, NoOvershoot or Endless
    Parameters parameters;
    Balance balance;                        // the search's end (a balance only for Balance); not for Endless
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

// The record of a variant that ran to its end (Balance, NoOvershoot or
// Endless), its search's points in `log`: the parameters, the search's
// points and, unless the course is endless, where it ended (A set) and the
// table (SWEEP run).  Samples the curve by model::balance_point; a curve
// point that raises a fault (a work beyond the double range, at absurdly
// small pressures) is left out, and the fault flags are clear again
// afterwards.
Diagram describe(const variant::Outcome& o, SearchLog log);

// One JSON object, each number the shortest decimal that reads back as the
// same double, ending in a line feed:
//   {"inputs": {"GS": 1000, "SKR": 15, "PRPOS": 1, "PO": 2},
//    "course": "converged", "parameters": {...}, "balance": {...} or null,
//    "search": [...], "table": [...] or null, "curve": [...]}
std::string json(const Diagram& d);

// The picture: one SVG document, A4 landscape (297 x 210 mm; viewBox
// 1188 x 840, 4 units to the millimetre), UTF-8, every word in `lang`
// (the svg element's xml:lang says which); the figures and the layout's
// arithmetic are the same in both languages, only the texts' widths move
// what they move (a label's place, a legend's columns).  Each plot carries
// its axis mapping as data-x and data-y attributes, "lo hi from to": the
// value lo is drawn at the coordinate from, hi at to.
//   svg(d, Lang::Ru) -> "... <text ...>Энергетический баланс основной стойки шасси</text> ..."
//   svg(d, Lang::En) -> "... <text ...>Energy balance of the main landing-gear leg</text> ..."
std::string svg(const Diagram& d, words::Lang lang);

} // namespace diagram
