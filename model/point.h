// point.h - evaluation of one point of the spring and tyre diagrams, shared
// by the balance search and the sweep (model-internal).
#pragma once

#include "extended/extended.h"
#include "model/model.h"
#include "textio/stop.h"

namespace model::detail {

using X = ext::Extended;

// Stop sites of one point evaluation, per routine.
struct PointSites {
    textio::Site load, tyre_ratio, tyre_work, tyre_deflection, spring_work, leg_work, travel, norm_work;
};

// Whether a step polls the fault flags right after itself (Each), or leaves
// them to one poll after the whole point (Deferred, see BALANS).
enum class Poll : bool { Deferred, Each };

inline void poll(Poll p, const textio::Site& site) {
    if (p == Poll::Each) textio::fp_check(site);
}

// The two terms of the load curve at Y, (Y*A2)*Y and Y*A1: the spring load
// is their sum, and the spring work takes each times Y once more.
struct SpringTerms {
    X quadratic, linear;
};

// PY = (Y*A2)*Y + Y*A1: the spring load at Y; returns its two terms.
inline SpringTerms spring_load(CalcState& st, const PointSites& at, Poll p) {
    const SpringTerms t{(X(st.Y) * X(st.A2)) * X(st.Y), X(st.Y) * X(st.A1)};
    st.PY = static_cast<double>(t.quadratic + t.linear);
    poll(p, at.load);
    return t;
}

// APN = (PY/PMD)^2 * AMD.  The ratio is polled on its own: with PMD = 0 the
// division by zero comes first, before inf * 0 turns invalid.
inline void tyre_work(CalcState& st, const PointSites& at, Poll p) {
    X ratio = X(st.PY) / X(st.PMD);
    poll(p, at.tyre_ratio);
    st.APN = static_cast<double>((ratio * ratio) * X(st.AMD));
    poll(p, at.tyre_work);
}

// DPN = (PY*DMD)/PMD: the tyre deflection, linear in the load.
inline void tyre_deflection(CalcState& st, const PointSites& at, Poll p) {
    st.DPN = static_cast<double>((X(st.PY) * X(st.DMD)) / X(st.PMD));
    poll(p, at.tyre_deflection);
}

// AR = ((Y*A2)*Y)*Y/3 + ((Y*A1)*Y)/2: the integral of the load curve, on
// the terms of the load at the same Y (the same products, worked out once;
// the load's poll has passed on them).
inline void spring_work(CalcState& st, const SpringTerms& t, const PointSites& at, Poll p) {
    const X y = st.Y;
    st.AR = static_cast<double>(t.quadratic * y / X(3) + (t.linear * y) / X(2));
    poll(p, at.spring_work);
}

// AST = (AR + APN)*2: the leg has two wheels' worth of spring and tyre.
inline void leg_work(CalcState& st, const PointSites& at, Poll p) {
    st.AST = static_cast<double>((X(st.AR) + X(st.APN)) * X(2));
    poll(p, at.leg_work);
}

// YCT = DPN + Y: the travel of the centre of gravity.
inline void travel(CalcState& st, const PointSites& at, Poll p) {
    st.YCT = static_cast<double>(X(st.DPN) + X(st.Y));
    poll(p, at.travel);
}

// The parts of the normative work that are the same at every point: the
// share of the weight not carried by lift, 1 - L, and the kinetic energy
// of the sink rate, ((VY*MC)*VY)/2.
struct NormParts {
    X unlifted, kinetic;
};

inline NormParts norm_parts(const CalcState& st) { return {X(1) - X(st.L), ((X(st.VY) * X(st.MC)) * X(st.VY)) / X(2)}; }

// ANORM = (((1-L)*YCT)*MC)*GG + ((VY*MC)*VY)/2: the work of the weight not
// carried by lift over the travel plus the kinetic energy of the sink rate.
// Deferred, on the parts worked out once beforehand; polled after each
// step, on the parts worked out again in this very step, so that a fault of
// theirs is this step's.
inline void norm_work(CalcState& st, const NormParts& parts, const PointSites& at, Poll p) {
    const NormParts n = p == Poll::Deferred ? parts : norm_parts(st);
    st.ANORM = static_cast<double>(((n.unlifted * X(st.YCT)) * X(st.MC)) * X(st.GG) + n.kinetic);
    poll(p, at.norm_work);
}

} // namespace model::detail
