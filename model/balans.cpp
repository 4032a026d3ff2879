// balans.cpp - the energy balance search.
#include <bit>
#include <cassert>
#include <cstdint>

#include "model/model.h"
#include "model/point.h"
#include "textio/stop.h"

namespace model {
namespace {

using namespace detail;

// BALANS is called from main and returns into it here.
constexpr std::uint32_t kReturnIntoMain = 0x00401B2E;
constexpr textio::ReturnChain kIn = textio::called_from(kInMain, kReturnIntoMain);
constexpr PointSites kPoint{{0x00402034, kIn}, {0x0040206B, kIn}, {0x00402091, kIn}, {0x004020C3, kIn},
                            {0x00402118, kIn}, {0x0040213A, kIn}, {0x00402151, kIn}, {0x004021A6, kIn}};

// Evaluates the working fields at Y, with the tyre bottoming out at DMD.
template <Poll P>
void evaluate_point(CalcState& st, const NormParts& parts) {
    const SpringTerms terms = spring_load(st, kPoint, P);
    tyre_work(st, kPoint, P);
    tyre_deflection(st, kPoint, P);
    if (st.DPN > st.DMD) { // the tyre is fully compressed: load beyond it goes to the spring
        st.DPN = st.DMD;
        st.APN = st.AMD;
    }
    spring_work(st, terms, kPoint, P);
    leg_work(st, kPoint, P);
    travel(st, kPoint, P);
    norm_work(st, parts, kPoint, P);
}

// The working fields of one point, and the bits of the deflection they
// belong to.  Before a point is kept there, the bits are those of a NaN,
// which no deflection is (Y stays finite, see pass).
struct PointFields {
    static constexpr std::uint64_t kNoDeflection = 0x7FF8000000000000ULL;
    std::uint64_t y_bits = kNoDeflection;
    double PY = 0, APN = 0, DPN = 0, AR = 0, AST = 0, YCT = 0, ANORM = 0;

    bool at(double y) const { return y_bits == std::bit_cast<std::uint64_t>(y); }
    bool overshoots() const { return AST > ANORM; }
};

PointFields save_point(const CalcState& st) {
    return {std::bit_cast<std::uint64_t>(st.Y), st.PY, st.APN, st.DPN, st.AR, st.AST, st.YCT, st.ANORM};
}

// The point at y as a record gets it.
SearchPoint searched(double y, const PointFields& f) {
    return {y, f.PY, f.DPN, f.APN, f.AR, f.AST, f.YCT, f.ANORM, f.overshoots()};
}

// The program's own search keeps no record: the statements that hand a
// point over are not even compiled into it (kKeeps), so its code is the
// search's alone.  Records are handed over by value (this one is empty,
// the other a pointer).
struct NoRecord {
    static constexpr bool kKeeps = false;
    void point(const SearchPoint&) const {}
};

// Hands the points to a record of the caller's.
struct ToRecord {
    static constexpr bool kKeeps = true;
    SearchRecord* record;
    void point(const SearchPoint& p) const { record->point(p); }
};

void restore_point(CalcState& st, const PointFields& f) {
    st.PY = f.PY;
    st.APN = f.APN;
    st.DPN = f.DPN;
    st.AR = f.AR;
    st.AST = f.AST;
    st.YCT = f.YCT;
    st.ANORM = f.ANORM;
}

// The course comes back to points it has already worked out: every
// restart steps back onto the last point that did not overshoot, the
// second half step lands on the point that did, and the final pass stays
// on one point.  A point is a function of its deflection alone here, so
// the fields of the last point on either side are kept and reused when the
// deflection is bit for bit the same; a typical course of 171 points works
// out 81.  The search reads a point's fields where they are kept, and puts
// the last one's back into the state when it ends.
struct KeptPoints {
    PointFields fit, over;
};

// The fields of the point at Y: kept, or evaluated (with its steps polled
// as P says) and kept.
template <Poll P>
const PointFields& point_at(CalcState& st, KeptPoints& kept, const NormParts& parts) {
    assert(std::bit_cast<std::uint64_t>(st.Y) != PointFields::kNoDeflection);
    if (kept.fit.at(st.Y)) return kept.fit;
    if (kept.over.at(st.Y)) return kept.over;
    evaluate_point<P>(st, parts);
    PointFields& slot = st.AST > st.ANORM ? kept.over : kept.fit;
    slot = save_point(st);
    return slot;
}

// How a pass of the search ended, and at which point.
struct PassEnd {
    enum Kind : bool {
        Overshoot, // the point at Y overshot: step back and start a new pass
        Balanced,  // kAdvancesToEnd advances in a row: PYMAX and YMAX are the balance point
    } kind;
    const PointFields* last; // the point evaluated last
};

// One pass: from the point at Y, advance by DY while no point overshoots,
// up to kAdvancesToEnd advances, I counting them; every point counted goes to `record`
// (a reused point as often as it is counted).
//
// The moves of Y are not polled: Y and DY are finite doubles with 0.05 < Y
// < 1.3 and 0 <= DY <= 0.02 all along (a pass adds at most 30 steps, each
// pass after the first with half the step of the one before, and stepping
// back returns to a point already passed), so Y + DY and Y - DY can raise
// none of the three fault flags.
template <Poll P, class Record>
PassEnd pass(CalcState& st, KeptPoints& kept, const NormParts& parts, BalanceOutcome& out, Record record) {
    for (st.I = 1;; ++st.I) {
        const PointFields& point = point_at<P>(st, kept, parts);
        ++out.evaluations;
        if constexpr (Record::kKeeps) record.point(searched(st.Y, point));
        if (point.overshoots()) return {PassEnd::Overshoot, &point};
        const double before = st.Y;
        st.Y = static_cast<double>(X(st.Y) + X(st.DY));
        st.PYMAX = point.PY; // the load of the point just evaluated ...
        st.YMAX = st.Y;      // ... but the advanced deflection
        if (st.I >= kAdvancesToEnd) return {PassEnd::Balanced, &point};
        if (std::bit_cast<std::uint64_t>(st.Y) == std::bit_cast<std::uint64_t>(before)) {
            // The step no longer moves Y: the rest of the pass would be the
            // same point, the same advance and the same fields every time.
            out.evaluations += kAdvancesToEnd - st.I;
            if constexpr (Record::kKeeps) {
                for (int k = st.I; k < kAdvancesToEnd; ++k) record.point(searched(st.Y, point));
            }
            st.I = kAdvancesToEnd;
            return {PassEnd::Balanced, &point};
        }
    }
}

// After an overshoot: back by one step, and half the step.  False, with
// nothing moved, when Y - DY rounds to Y: then every pass would overshoot
// at once for ever.
bool step_back(CalcState& st) {
    const double back = static_cast<double>(X(st.Y) - X(st.DY));
    if (back == st.Y) return false;
    st.Y = back;
    st.DY = static_cast<double>(X(st.DY) / X(2));
    return true;
}

// The search from kSearchStartY by kSearchStartStep, its points' steps polled as P says.
template <Poll P, class Record>
BalanceOutcome search(CalcState& st, const NormParts& parts, Record record) {
    BalanceOutcome out{true, 0, 0};
    KeptPoints kept;
    st.Y = kSearchStartY;
    st.DY = kSearchStartStep;
    for (;;) {
        const PassEnd end = pass<P>(st, kept, parts, out, record);
        if (end.kind == PassEnd::Overshoot) {
            ++out.restarts;
            out.found = step_back(st);
            if (out.found) continue;
        }
        restore_point(st, *end.last);
        return out;
    }
}

} // namespace

// The search runs with a single poll at its end, on the parts of the
// normative work worked out once.  No fault flag is up when it starts
// (every step before was polled), the flags are sticky, and the course is
// a function of the inputs alone, so a clear poll at the end means that
// every step's own poll would have passed, the parts' own included.  If
// one is up, the search runs again from the start with a poll after each
// step, the parts in their own step: the same course up to the step that
// faulted first, where the run stops.
BalanceOutcome BALANS(CalcState& st) {
    const NormParts parts = norm_parts(st);
    const BalanceOutcome out = search<Poll::Deferred>(st, parts, NoRecord{});
    if (textio::fp_fault() == 0) return out;
    textio::fp_clear();
    return search<Poll::Each>(st, parts, NoRecord{});
}

// The same, recording the points; a search that faults goes again as the
// program's own, which stops the run where the fault arises (what the
// record holds by then serves nothing).  The search with a poll after each
// step thus exists once, in the program's own BALANS.
BalanceOutcome BALANS(CalcState& st, SearchRecord& record) {
    const BalanceOutcome out = search<Poll::Deferred>(st, norm_parts(st), ToRecord{&record});
    if (textio::fp_fault() == 0) return out;
    textio::fp_clear();
    return BALANS(st);
}

SearchPoint balance_point(const CalcState& st, double y) {
    CalcState at = st;
    at.Y = y;
    evaluate_point<Poll::Deferred>(at, norm_parts(at));
    return searched(y, save_point(at));
}

} // namespace model
