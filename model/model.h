// model.h - the landing-gear load model: one state record, the parameter
// derivation, the energy balance search and the ten-point deflection sweep.
//
// Arithmetic contract: every expression is evaluated in x87 extended
// precision (long double, 64-bit significand, nearest-even), operation by
// operation in the order written in the .cpp files, and rounded to a double
// exactly where a field is assigned.  The last bits of every figure depend
// on that order, so do not "simplify" a formula.
//
// Faults (division by zero 200, overflow 205, invalid operation 207) stop
// the run at the step that raises them; see the failure notes of each
// routine.
#pragma once

#include <array>
#include <cstdint>

#include "textio/textio.h"

namespace model {

// One table column: rows 1 to 14 (only 1 to 10 are used), indexed from 1.
struct Column {
    std::array<double, 14> row{};
    double& operator[](int i) { return row[static_cast<std::size_t>(i - 1)]; }
    double operator[](int i) const { return row[static_cast<std::size_t>(i - 1)]; }
};
inline constexpr int kColumnFirst = 1;
inline constexpr int kColumnLast = 14;

// Every named quantity of the run.  Units: kg for weights and shown loads,
// N for forces, m for deflections, N*m for works, mm for the section,
// kg/mm2 for the stress.
struct CalcState {
    // Inputs.
    double GS = 0, SKR = 0, PO = 0;
    std::int16_t PRPOS = 0;
    // Fixed and derived parameters.
    double MC = 0, GG = 0, POZ = 0, PMDZ = 0, DMD = 0, AMDZ = 0, PMD = 0, AMD = 0;
    double VYE = 0, VY = 0, L = 0;
    double A1 = 0, A2 = 0, C = 0, ZO = 0, B = 0, H = 0, IX = 0;
    // Working fields of the point evaluated last (search or sweep).
    double Y = 0, DY = 0, PY = 0, APN = 0, DPN = 0, AR = 0, AST = 0, YCT = 0, ANORM = 0;
    // Balance result.
    double PYMAX = 0, YMAX = 0, A = 0;
    // Root-section stress chain.
    double Z = 0, MX = 0, S = 0;
    // Table columns.
    Column MY, MPY, MAST, MANORM, MYCT, MS;
    // Shared loop counter.
    std::int16_t I = 0;
    // Report channel and its name.
    textio::Channel OUT;
};

// Fixes the built-in data and derives VYE, VY and L from the inputs GS,
// SKR, PRPOS, PO.  Stops: SKR = 0 -> 200 (0/0 -> 207); GS = 0 -> 200 (the
// logarithm of 0); GS and SKR of opposite signs -> 207; PO above about
// 4.27e304 -> 205; a fault left by the store of a typed PO -> 205 first.
//   1000 kg on 15 m2 -> VYE = 2.5790788095158335
//   300 kg on 20 m2  -> VYE = 2.13 (the floor)
void derive_parameters(CalcState& st);

// What the balance search did.
struct BalanceOutcome {
    bool found;       // false: the endless course (see BALANS)
    int evaluations;  // points evaluated
    int restarts;     // overshoots (each one a restart, or the end of an endless course)
};

// One point of the balance search: the deflection, the working fields
// evaluated there (tyre cap applied) and whether the leg's work overshot
// the normative work, AST > ANORM.
struct SearchPoint {
    double Y, PY, DPN, APN, AR, AST, YCT, ANORM;
    bool over;
};

// Receives every point the balance search evaluates, in order.  The search
// reuses the fields of a point it comes back to, and ends its final pass at
// once when the step no longer moves Y; each such point is handed over as
// often as the search counts it, with the same fields, so a record holds
// BalanceOutcome::evaluations points (1000, 15, 1, 2 -> 171).
class SearchRecord {
public:
    virtual void point(const SearchPoint& p) = 0;

protected:
    ~SearchRecord() = default;
};

// Steps up the spring diagram from 0.1 m by 0.02 m, stepping back and
// halving the step at every overshoot of the normative work, and ends after
// 30 advances in a row; sets PYMAX, YMAX and leaves the working fields at
// the last point evaluated.
//   1000, 15, 1, 2 -> 171 points, 50 restarts, YMAX = 0.4927712755679787
// Endless course: once a point overshoots and stepping back no longer moves
// Y (Y - DY rounds to Y), every later pass would overshoot at once for ever;
// the search then returns found = false instead of hanging.
// Stops: PMD = 0 -> 200; overflow of a stored work -> 205.
BalanceOutcome BALANS(CalcState& st);

// The same search, handing its points to `record` as they are evaluated.
// The program's own run calls the overload above, which records nothing.
BalanceOutcome BALANS(CalcState& st, SearchRecord& record);

// The point at deflection y worked out exactly as the balance search works
// out its points (the tyre cap included), on a copy of the parameters of
// `st`, which is not changed.  Nothing is polled: a fault that the point
// raises is left in the flags for the caller (textio::fp_fault()).
//   after derive_parameters for 1000, 15, 1, 2:
//   balance_point(st, 0.4927712755679787) -> AST = ANORM = 5162.515960886599
SearchPoint balance_point(const CalcState& st, double y);

// Tabulates ten deflections YMAX/10, 2*YMAX/10 (accumulated), ... with
// load, works, travel and root-section stress into rows 1 to 10; leaves the
// working fields at row 10.  No tyre cap here.  Stops: overflow -> 205.
void SWEEP(CalcState& st);

} // namespace model
