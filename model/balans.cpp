// balans.cpp - the energy balance search.
#include "model/point.h"

namespace model {
namespace {

using namespace detail;

constexpr textio::Routine kIn = textio::Routine::Balans;
constexpr PointSites kPoint{{0x00402034, kIn}, {0x0040206B, kIn}, {0x00402091, kIn}, {0x004020C3, kIn},
                            {0x00402118, kIn}, {0x0040213A, kIn}, {0x00402151, kIn}, {0x004021A6, kIn}};
constexpr textio::Site kAtStepBack{0x004021D9, kIn};
constexpr textio::Site kAtAdvance{0x0040220E, kIn};

// Advances without an overshoot that end the search.
constexpr int kAdvancesToEnd = 30;

// Evaluates the working fields at Y, with the tyre bottoming out at DMD.
void evaluate_point(CalcState& st) {
    spring_load(st, kPoint);
    tyre_work(st, kPoint);
    tyre_deflection(st, kPoint);
    if (st.DPN > st.DMD) { // the tyre is fully compressed: load beyond it goes to the spring
        st.DPN = st.DMD;
        st.APN = st.AMD;
    }
    spring_work(st, kPoint);
    leg_work(st, kPoint);
    travel(st, kPoint);
    norm_work(st, kPoint);
}

} // namespace

BalanceOutcome BALANS(CalcState& st) {
    BalanceOutcome out{true, 0, 0};
    st.Y = 0.1;
    st.DY = 0.02;
restart:
    st.I = 1;
    for (;;) {
        evaluate_point(st);
        ++out.evaluations;
        if (st.AST > st.ANORM) { // overshoot: step back, halve the step
            ++out.restarts;
            double back = static_cast<double>(X(st.Y) - X(st.DY));
            textio::fp_check(kAtStepBack);
            if (back == st.Y) { // Y can no longer move: every pass would overshoot at once
                out.found = false;
                return out;
            }
            st.Y = back;
            st.DY = static_cast<double>(X(st.DY) / X(2));
            goto restart;
        }
        st.Y = static_cast<double>(X(st.Y) + X(st.DY));
        textio::fp_check(kAtAdvance);
        st.PYMAX = st.PY; // the load of the point just evaluated ...
        st.YMAX = st.Y;   // ... but the advanced deflection
        if (st.I >= kAdvancesToEnd) return out;
        ++st.I;
    }
}

} // namespace model
