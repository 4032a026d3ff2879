// params.cpp - built-in landing-gear data and the design landing speed.
#include <cstdint>

#include "extended/extended.h"
#include "model/model.h"
#include "textio/stop.h"

namespace model {
namespace {

using X = ext::Extended;
using namespace ext::literals;

// Stop addresses of the derivation (all inside main).
constexpr textio::Site kAtStart{0x00401A10, kInMain};
constexpr textio::Site kAtQuotient{0x00401A47, kInMain};
constexpr textio::Site kAtLogarithm{0x00401A5B, kInMain};
constexpr textio::Site kAtSpeed{0x00401A8C, kInMain};
constexpr textio::Site kAtTyreLoad{0x00401B0D, kInMain};
constexpr textio::Site kAtTyreWork{0x00401B26, kInMain};

// VYE = 0.51 * exp(0.25 * ln(GG * MC / SKR)): a fourth root of the wing
// loading through the x87's logarithm and exponential steps (ext::ln,
// ext::exp: the instructions themselves on x86-64), so that the last bits
// are those of that instruction sequence.  Each fault is polled right where
// it can first arise: a zero divide in the quotient or in the logarithm of
// 0 must win over the invalid operation the exponential of -inf raises.
double design_speed(const CalcState& st) {
    X q = X(st.GG) * X(st.MC) / X(st.SKR);
    textio::fp_check(kAtQuotient);
    X ln = ext::ln(q);
    textio::fp_check(kAtLogarithm);
    X root = ext::exp(0.25_x * ln);
    return static_cast<double>(0.51_x * root);
}

} // namespace

void derive_parameters(CalcState& st) {
    textio::fp_check(kAtStart); // a typed value too large for a double
    st.MC = st.GS;
    st.GG = 9.81;
    st.POZ = 2;
    st.PMDZ = 8420;
    st.DMD = 0.072;
    st.VYE = design_speed(st);
    textio::fp_check(kAtSpeed);
    // The operational speed never falls below 2.13 m/s.  The test compares
    // with the extended 2.13, the value assigned is the double.
    if (2.13_x > X(st.VYE)) st.VYE = 2.13;
    if (st.PRPOS == 1) { // operational work
        st.VY = st.VYE;
        st.L = 2.0 / 3.0;
    } else { // maximum work
        st.VY = static_cast<double>(X(st.VYE) * 1.2_x);
        st.L = 1;
    }
    st.A1 = 24214;
    st.A2 = -15952;
    st.C = 1.507e-5;
    st.ZO = 598;
    st.B = 60;
    st.H = 30;
    st.IX = static_cast<double>(((X(st.H) * X(st.B)) * X(st.H)) * X(st.H) / X(12));
    st.AMDZ = static_cast<double>((X(st.DMD) * X(st.PMDZ)) / X(2));
    st.PMD = static_cast<double>((X(st.PO) * X(st.PMDZ)) / X(st.POZ));
    textio::fp_check(kAtTyreLoad);
    st.AMD = static_cast<double>((X(st.PO) * X(st.AMDZ)) / X(st.POZ));
    textio::fp_check(kAtTyreWork);
}

} // namespace model
