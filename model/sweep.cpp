// sweep.cpp - ten deflections up to the balance point, and the bending
// stress in the leg's rectangular root section.
#include "model/model.h"
#include "model/point.h"
#include "textio/stop.h"

namespace model {
namespace {

using namespace detail;

constexpr textio::ReturnChain kIn = kInMain;
constexpr PointSites kPoint{{0x00401C22, kIn}, {0x00401C59, kIn}, {0x00401C7F, kIn}, {0x00401CE4, kIn},
                            {0x00401CB1, kIn}, {0x00401CC6, kIn}, {0x00401CFB, kIn}, {0x00401D50, kIn}};
constexpr textio::Site kAtStep{0x00401BE8, kIn};
constexpr textio::Site kAtRow{0x00401C0A, kIn};
constexpr textio::Site kAtColumns{0x00401D9E, kIn};
constexpr textio::Site kAtStress{0x00401E31, kIn};

// The clearing runs one row past the table (a row no one reads).
constexpr int kRowsCleared = kTableRows + 1;

// Sets rows 1 to 11 of every column to 0.
void clear_columns(CalcState& st) {
    for (st.I = 1; st.I <= kRowsCleared; ++st.I) {
        textio::range_check(st.I, kColumnFirst, kColumnLast, kAtRow);
        st.MY[st.I] = st.MPY[st.I] = st.MAST[st.I] = st.MANORM[st.I] = st.MYCT[st.I] = st.MS[st.I] = 0;
    }
}

// Z, MX, S: arm growing with the load from 598 mm, moment in kg*mm, stress
// at the outer fibre, M/IX * H/2.
void root_stress(CalcState& st) {
    st.Z = static_cast<double>(((X(st.PY) * X(st.C)) * X(1000)) + X(st.ZO));
    st.MX = static_cast<double>((X(st.Z) * X(st.PY)) / X(st.GG));
    st.S = static_cast<double>((X(st.MX) / X(st.IX)) * (X(st.H) / X(2)));
    textio::fp_check(kAtStress);
}

// One row's deflection and point: the accumulated step, then the steps of
// the point in the table's order, polled after each one or, deferred, not
// at all (the caller polls once after the row).
template <Poll P>
void row_point(CalcState& st, const NormParts& parts) {
    // Accumulated, not I * DY: row k is the k-fold sum of the step.
    st.Y = static_cast<double>(X(st.Y) + X(st.DY));
    const SpringTerms terms = spring_load(st, kPoint, P);
    tyre_work(st, kPoint, P);
    spring_work(st, terms, kPoint, P);
    leg_work(st, kPoint, P);
    tyre_deflection(st, kPoint, P); // no cap: the table shows the uncapped tyre
    travel(st, kPoint, P);
    norm_work(st, parts, kPoint, P);
}

} // namespace

void SWEEP(CalcState& st) {
    clear_columns(st);
    st.Y = 0;
    st.DY = static_cast<double>(X(st.YMAX) / X(kTableRows));
    textio::fp_check(kAtStep);
    const NormParts parts = norm_parts(st); // its flags are polled after the first row
    for (st.I = 1; st.I <= kTableRows; ++st.I) {
        // As in the balance search: one poll for the row's point, on the
        // parts of the normative work worked out once, which is worked out
        // again from the same deflection with a poll after each step (the
        // parts in their own) only if a fault flag is up (none is when a
        // row starts, but what the parts raised).
        const double y = st.Y;
        row_point<Poll::Deferred>(st, parts);
        if (textio::fp_fault() != 0) {
            st.Y = y;
            textio::fp_clear();
            row_point<Poll::Each>(st, parts);
        }
        textio::range_check(st.I, kColumnFirst, kColumnLast, kAtRow);
        st.MY[st.I] = st.Y;
        st.MPY[st.I] = static_cast<double>(X(st.PY) / X(st.GG));
        st.MAST[st.I] = st.AST;
        st.MANORM[st.I] = st.ANORM;
        st.MYCT[st.I] = st.YCT;
        textio::fp_check(kAtColumns);
        root_stress(st);
        st.MS[st.I] = st.S;
    }
}

} // namespace model
