// params.cpp - built-in landing-gear data and the design landing speed.
#include <cstdint>

#include "model/model.h"
#include "textio/stop.h"

namespace model {
namespace {

using X = long double;

// Stop addresses of the derivation (all inside main).
constexpr textio::Site kAtStart{0x00401A10, kInMain};
constexpr textio::Site kAtQuotient{0x00401A47, kInMain};
constexpr textio::Site kAtLogarithm{0x00401A5B, kInMain};
constexpr textio::Site kAtSpeed{0x00401A8C, kInMain};
constexpr textio::Site kAtTyreLoad{0x00401B0D, kInMain};
constexpr textio::Site kAtTyreWork{0x00401B26, kInMain};

// ln x as ln 2 * log2 x in one x87 operation (fyl2x); x = 0 raises zero
// divide, x < 0 invalid operation.
X x87_ln(X x) {
    X r;
    __asm__ __volatile__("fldln2\n\t"
                         "fxch\n\t"
                         "fyl2x"
                         : "=t"(r)
                         : "0"(x)
                         : "st(1)");
    return r;
}

// e^x as 2^t with t = x * log2 e: n = t rounded down (rounding control set
// to "down" for the one frndint and restored at once), 2^(t-n) formed as
// (2^(t-n) - 1) + 1 by f2xm1, then scaled by 2^n (fscale).
X x87_exp(X x) {
    X r;
    std::uint16_t saved, down;
    __asm__ __volatile__("fldl2e\n\t"
                         "fmulp\n\t"               // st0 = t
                         "fld %%st(0)\n\t"         // st0 = t, st1 = t
                         "fnstcw %1\n\t"
                         "movw %1, %%ax\n\t"
                         "andw $0xF3FF, %%ax\n\t"
                         "orw $0x0400, %%ax\n\t"   // rounding control 01: down
                         "movw %%ax, %2\n\t"
                         "fldcw %2\n\t"
                         "frndint\n\t"             // st0 = n, st1 = t
                         "fldcw %1\n\t"
                         "fxch\n\t"                // st0 = t, st1 = n
                         "fsub %%st(1), %%st\n\t"  // st0 = t - n
                         "f2xm1\n\t"
                         "fld1\n\t"
                         "faddp\n\t"               // st0 = 2^(t-n), st1 = n
                         "fscale\n\t"
                         "fstp %%st(1)"
                         : "=t"(r), "=m"(saved), "=m"(down)
                         : "0"(x)
                         : "ax", "st(1)", "st(2)");
    return r;
}

// VYE = 0.51 * exp(0.25 * ln(GG * MC / SKR)): a fourth root of the wing
// loading through the x87 logarithm and exponential, so that the last bits
// are those of that instruction sequence.  Each fault is polled right where
// it can first arise: a zero divide in the quotient or in the logarithm of
// 0 must win over the invalid operation the exponential of -inf raises.
double design_speed(const CalcState& st) {
    X q = X(st.GG) * X(st.MC) / X(st.SKR);
    textio::fp_check(kAtQuotient);
    X ln = x87_ln(q);
    textio::fp_check(kAtLogarithm);
    X root = x87_exp(0.25L * ln);
    return static_cast<double>(0.51L * root);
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
    if (2.13L > X(st.VYE)) st.VYE = 2.13;
    if (st.PRPOS == 1) { // operational work
        st.VY = st.VYE;
        st.L = 2.0 / 3.0;
    } else { // maximum work
        st.VY = static_cast<double>(X(st.VYE) * 1.2L);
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
