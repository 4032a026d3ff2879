// x87.h - the x86-64 side of ext::Extended: the x87 itself (long double).
// Included by extended.h only; nothing else uses x87 instructions.  It is
// there on every x86-64 build, also one that computes with the software
// type (TARVEL_EXTENDED_SOFT), so that the two can be held side by side.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

#include "extended/soft.h"

namespace ext::x87 {

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) == sizeof(Bits),
              "long double must be the x87 extended format");

constexpr Soft to_soft(long double x) {
    const Bits b = std::bit_cast<Bits>(x);
    return Soft::from_bits(b.se, b.sig);
}
constexpr long double from_soft(Soft s) { return std::bit_cast<long double>(Bits{s.sig, s.se}); }

// ln x as ln 2 * log2 x in one x87 operation (fyl2x on fldln2's constant).
inline long double ln(long double x) {
    long double r;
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
inline long double exp(long double x) {
    long double r;
    std::uint16_t saved, down;
    __asm__ __volatile__("fldl2e\n\t"
                         "fmulp\n\t"       // st0 = t
                         "fld %%st(0)\n\t" // st0 = t, st1 = t
                         "fnstcw %1\n\t"
                         "movw %1, %%ax\n\t"
                         "andw $0xF3FF, %%ax\n\t"
                         "orw $0x0400, %%ax\n\t" // rounding control 01: down
                         "movw %%ax, %2\n\t"
                         "fldcw %2\n\t"
                         "frndint\n\t" // st0 = n, st1 = t
                         "fldcw %1\n\t"
                         "fxch\n\t"               // st0 = t, st1 = n
                         "fsub %%st(1), %%st\n\t" // st0 = t - n
                         "f2xm1\n\t"
                         "fld1\n\t"
                         "faddp\n\t" // st0 = 2^(t-n), st1 = n
                         "fscale\n\t"
                         "fstp %%st(1)"
                         : "=t"(r), "=m"(saved), "=m"(down)
                         : "0"(x)
                         : "ax", "st(1)", "st(2)");
    return r;
}

// The square root (fsqrt), correctly rounded.
inline long double sqrt(long double x) {
    long double r;
    __asm__ __volatile__("fsqrt" : "=t"(r) : "0"(x));
    return r;
}

// The integer part toward zero: frndint under rounding control "chop",
// as gcc compiles std::trunc for long double.
inline long double trunc(long double x) { return __builtin_truncl(x); }

// The status word (fnstsw), straight into AX.
inline std::uint16_t status_word() {
    std::uint16_t sw;
    __asm__ __volatile__("fnstsw %0" : "=a"(sw));
    return sw;
}

inline void clear() { __asm__ __volatile__("fnclex"); }

inline void set_up() {
    std::uint16_t cw = kControlWord;
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw));
}

inline std::uint16_t control_word() {
    std::uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    return cw;
}

} // namespace ext::x87
