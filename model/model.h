// model.h - the landing-gear load model: one state record, the parameter
// derivation, the energy balance search and the ten-point deflection sweep.
//
// Arithmetic contract: every expression is evaluated in x87 extended
// precision (ext::Extended, 64-bit significand, nearest-even), operation by
// operation in the order written in the .cpp files, and rounded to a double
// exactly where a field is assigned.  The last bits of every figure depend
// on that order, so do not "simplify" a formula.
//
// Faults (division by zero 200, overflow 205, invalid operation 207) stop
// the run at the step that raises them; see the failure notes of each
// routine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "textio/cp866.h"
#include "textio/stop.h"

namespace model {

// Stop places.  derive_parameters and SWEEP are steps of the run's own
// sequence (main), and so are the places of app/: their stops have main's
// one return line, the return into the start-up code.  BALANS is a routine
// of its own called from main (balans.cpp).
inline constexpr std::uint32_t kReturnFromMain = 0x0040A6C5;
inline constexpr textio::ReturnChain kInMain{kReturnFromMain};

// The poll after A is set (calculate), a place of the run's own sequence.
inline constexpr textio::Site kAtBalanceLoad{0x004011E3, kInMain};

// The landing-case flag PRPOS is stored in 16 bits: a typed flag outside
// these limits stops the run (201) before it is stored.
inline constexpr std::int32_t kFlagMin = -32768;
inline constexpr std::int32_t kFlagMax = 32767;

// The balance search steps up the spring diagram from kSearchStartY (m) by
// kSearchStartStep (m), halving the step at every overshoot, and ends after
// kAdvancesToEnd advances in a row without one.  The sweep then tabulates
// kTableRows deflections up to the balance point.
inline constexpr double kSearchStartY = 0.1;
inline constexpr double kSearchStartStep = 0.02;
inline constexpr int kAdvancesToEnd = 30;
inline constexpr int kTableRows = 10;

// One table column: rows 1 to 14 (only 1 to kTableRows are used), indexed
// from 1.
struct Column {
    std::array<double, 14> row{};
    double& operator[](int i) { return row[static_cast<std::size_t>(i - 1)]; }
    double operator[](int i) const { return row[static_cast<std::size_t>(i - 1)]; }
};
inline constexpr int kColumnFirst = 1;
inline constexpr int kColumnLast = 14;

// Every quantity of the calculation, under the short names of the
// engineering symbols.  Units: kg for weights and shown loads, N for
// forces, m for deflections, N*m for works, mm for the section, kg/mm2 for
// the stress.  (The report channel and its file name belong to the report
// and the run, not to the calculation: report/report.h, app/tarvel/run.cpp.)
struct CalcState {
    // Inputs, as typed.
    double GS = 0;          // aircraft weight, kg
    double SKR = 0;         // wing area, m2
    double PO = 0;          // chosen tyre pressure, kg/cm2
    std::int16_t PRPOS = 0; // landing case: 1 operational work, any other value maximum work

    // Fixed and derived parameters (derive_parameters).
    double MC = 0;   // aircraft mass, kg (= GS)
    double GG = 0;   // gravitational acceleration, 9.81 m/s2
    double POZ = 0;  // reference tyre pressure, 2 kg/cm2
    double PMDZ = 0; // tyre maximum load at POZ, 8420 N
    double DMD = 0;  // tyre maximum deflection, 0.072 m (the same at every pressure)
    double AMDZ = 0; // tyre maximum work at POZ, N*m: DMD * PMDZ / 2
    double PMD = 0;  // tyre maximum load at PO, N
    double AMD = 0;  // tyre maximum work at PO, N*m
    double VYE = 0;  // operational vertical landing speed, m/s (at least 2.13)
    double VY = 0;   // design vertical speed of the landing case, m/s
    double L = 0;    // lift as a fraction of the weight in the landing case: 2/3 or 1
    double A1 = 0;   // spring load curve PY = A2*Y^2 + A1*Y: linear term, 24214 N/m
    double A2 = 0;   // ... quadratic term, -15952 N/m2
    double C = 0;    // growth of the root section's arm with the load, 1.507e-5 m/N
    double ZO = 0;   // the arm at no load, 598 mm
    double B = 0;    // width of the leg's rectangular root section, 60 mm
    double H = 0;    // height of the root section, 30 mm
    double IX = 0;   // second moment of area of the root section, mm4

    // Working fields: the point of the spring and tyre diagrams evaluated
    // last, by the balance search or the sweep.
    double Y = 0;     // axle deflection, m
    double DY = 0;    // the step of Y, m
    double PY = 0;    // spring load at Y, N
    double APN = 0;   // tyre work at the load PY, N*m
    double DPN = 0;   // tyre deflection at the load PY, m
    double AR = 0;    // spring work up to Y, N*m
    double AST = 0;   // leg work, twice the spring and tyre work, N*m
    double YCT = 0;   // travel of the centre of gravity, DPN + Y, m
    double ANORM = 0; // normative work: the energy the leg has to absorb over YCT, N*m

    // Balance result (BALANS; A by the run).
    double PYMAX = 0; // spring load at the balance point, N
    double YMAX = 0;  // axle deflection at the balance point, m
    double A = 0;     // balance load, PYMAX / GG, kg

    // Root-section stress chain of a sweep row.
    double Z = 0;  // arm of the load at the root section, mm
    double MX = 0; // bending moment at the root, kg*mm
    double S = 0;  // bending stress at the outer fibre, kg/mm2

    // Table columns, rows 1 to 10 (SWEEP).
    Column MY;     // axle deflection, m
    Column MPY;    // spring load, kg
    Column MAST;   // leg work, N*m
    Column MANORM; // normative work, N*m
    Column MYCT;   // travel of the centre of gravity, m
    Column MS;     // root-section bending stress, kg/mm2

    // The loop counter that the search, the sweep and both tables share.
    std::int16_t I = 0;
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
    bool found;      // false: the endless course (see BALANS)
    int evaluations; // points evaluated
    int restarts;    // overshoots (each one a restart, or the end of an endless course)
};

// What a person is told when the search finds no balance (the endless
// course): the screen shows it in code page 866 (cp866<kNoBalanceSentence>),
// the picture as UTF-8 (kNoBalanceSentence.text()).
inline constexpr textio::Utf8Literal kNoBalanceSentence{
    u8"Баланс работ не найден: работа стойки превышает нормируемую при любом прогибе оси"};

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
// The program's own run calls the overload above, whose code has nothing
// of a record in it.  A search that faults stops the run as the one above
// does, at the same step with the same number.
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

// A = PYMAX / GG: the balance load in kg, set after the search (it cannot
// fault: PYMAX is a finite load and GG is 9.81; calculate polls it anyway,
// where the run does).
void set_balance_load(CalcState& st);

// The steps of a calculation, in the order calculate takes them.
enum class Step : std::uint8_t { Parameters, Balance, Sweep };

// What a command does between the steps of calculate.  A stop inside a
// step ends the run there, so a command that reports stops in words of its
// own learns the step at fault from entering().
class CalcHooks {
public:
    // Just before `step` starts.
    virtual void entering(Step step) { (void)step; }
    // After the balance was found and A set, before the sweep: the console
    // shows the echo of the inputs and the result lines here, so that a
    // stop in the sweep comes after them on screen.
    virtual void balanced(const CalcState& st) { (void)st; }

protected:
    ~CalcHooks() = default;
};

// The whole calculation on the inputs GS, SKR, PRPOS, PO in `st`:
// derive_parameters, BALANS (handing its points to `record` if one is
// given), and when a balance is found: A, the poll after it
// (kAtBalanceLoad), hooks.balanced(st), SWEEP.  Returns what the search
// did; when it found no balance (the endless course) neither A nor the
// sweep is touched.  Stops as its steps do.
//   1000, 15, 1, 2 -> found, A = PYMAX / 9.81 = 821.452..., MS[10] set
//   30, 15, 1, 2   -> not found, nothing after BALANS
BalanceOutcome calculate(CalcState& st, CalcHooks& hooks, SearchRecord* record = nullptr);

} // namespace model
