// extended.h - the one extended-precision type of the program.
//
// `ext::Extended` is the x87 extended format as the program computes in it:
// 64-bit significand, round to nearest with ties to even, the 15-bit
// exponent range with its denormals, and three sticky exception flags that
// are polled rather than trapped.  On x86-64 it is `long double`, computed by
// the x87 itself at no cost; elsewhere it is `ext::Soft` (soft.h), which
// gives the same bits and the same flags in software.  Code written against
// this header compiles to the same x87 instructions as before on x86-64.
//
// Arithmetic: + - * / and unary minus, each rounded once, as for long double.
// Values are made exactly from doubles and integers (implicitly, as
// long double converts), and decimal constants with the literal suffix _x:
//     using namespace ext::literals;
//     0.51_x        -> 0.51 rounded to extended (= 0.51L on x86-64)
//     0x800000000C4D485Bp-115_x -> that significand and exponent, exactly
// A decimal literal may have at most 19 significant digits and a net power
// of ten of at most 10^19 up or 10^-38 down, so that it is rounded exactly
// once; one beyond that does not compile.  from_bits(0x3FFB,
// 0xCCCCCCCCCCCCCCCD) gives an extended value by its biased exponent (with
// the sign at bit 15) and significand.
//
// Comparisons: > >= < <= raise invalid when a side is a NaN (gcc compiles
// them to fcomi for long double), == and != do not (fucomi).
//
// Conversions (the same spelling on both sides):
//   static_cast<double>(x)        rounds to nearest even, to a double denormal
//                                 if need be; a finite x too large gives an
//                                 infinity and raises overflow (the delayed
//                                 fault of a typed value too large), an
//                                 infinity or NaN raises nothing;
//   static_cast<std::int64_t>(x)  toward zero; NaN, infinity or out of range
//   static_cast<int>(x)           raise invalid and give the most negative value;
//   ext::trunc(x)                 the integer part, toward zero, exactly;
//   ext::fraction(x)              x - trunc(x), the fraction, exactly (for
//                                 finite x; an infinity gives invalid).
//
// The logarithm and exponential as the x87 forms them:
//   ext::ln(x)   = ln2 * log2 x in one rounding (fldln2; fyl2x); x = +-0
//                  raises zero divide and gives -inf, x < 0 (or -inf)
//                  raises invalid, +inf gives +inf, ln 1 = +0;
//   ext::exp(x)  = t = x * log2e rounded (fldl2e; fmul), n = floor t,
//                  (2^(t-n) - 1) rounded (f2xm1), + 1 rounded, scaled by 2^n
//                  (fscale); exp(+-inf) raises invalid (inf - inf), a
//                  result too large overflows.  On x86-64 these are the
//                  x87 instructions; the software type works fyl2x and f2xm1
//                  to more than 120 bits and rounds once, so it can give the
//                  neighbour of the x87's result where the x87's own
//                  instruction is not correctly rounded (a few in 10^5).
//
// The square root: ext::sqrt(x), correctly rounded (fsqrt); -0 gives -0,
// x < 0 raises invalid.
//
// The environment and the flags (extended.cpp):
//   ext::set_up()       clears the flags and sets the x87 control word to
//                       0x037F (on the software side: clears its word);
//   ext::raised()       the sticky flags now up, a mask of kInvalid,
//                       kZeroDivide, kOverflow (x87 status word positions);
//   ext::clear()        clears them;
//   ext::control_word() the x87 control word in force, for tests
//                       (extended/testing.h).
// They are out of line on purpose: a call the optimiser cannot see into
// keeps every computation stored before it in front of the poll.  For a
// value only held in a register, settle(x) pins its computation first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "extended/literal.h"
#include "extended/soft.h"

// TARVEL_HAS_X87: the x87 is there (x86-64).  TARVEL_EXTENDED_X87: the
// program computes on it; defining TARVEL_EXTENDED_SOFT makes an x86-64
// build compute with the software type instead, as other CPUs do.
#if defined(__x86_64__)
#define TARVEL_HAS_X87 1
#include "extended/x87.h"
#else
#define TARVEL_HAS_X87 0
#endif
#if TARVEL_HAS_X87 && !defined(TARVEL_EXTENDED_SOFT)
#define TARVEL_EXTENDED_X87 1
#else
#define TARVEL_EXTENDED_X87 0
#endif

namespace ext {

#if TARVEL_EXTENDED_X87
using Extended = long double;
#else
using Extended = Soft;
#endif

void set_up();
std::uint16_t raised();
void clear();

// The same two inline, for code that is itself the out-of-line poll the
// program calls (a fault-polling translation unit of its own): there a
// call more would only cost, hundreds of times a run.
#if TARVEL_EXTENDED_X87
inline std::uint16_t raised_inline() { return x87::status_word() & kPolledFlags; }
inline void clear_inline() { x87::clear(); }
#else
inline std::uint16_t raised_inline() { return soft::raised(); }
inline void clear_inline() { soft::clear(); }
#endif

// Keeps the optimiser from moving the computation of x past this point.
template <typename T>
inline void settle(T& x) {
    __asm__ __volatile__("" : "+m"(x) : : "memory");
}

// to_soft(x): the same ten bytes as a Soft; from_soft(s): back to Extended.
#if TARVEL_EXTENDED_X87
constexpr Soft to_soft(long double x) { return x87::to_soft(x); }
constexpr long double from_soft(Soft s) { return x87::from_soft(s); }
inline long double trunc(long double x) { return x87::trunc(x); }
inline long double ln(long double x) { return x87::ln(x); }
inline long double exp(long double x) { return x87::exp(x); }
inline long double sqrt(long double x) { return x87::sqrt(x); }
#else
constexpr Soft to_soft(Soft x) { return x; }
constexpr Soft from_soft(Soft s) { return s; }
#endif

inline Soft trunc(Soft x) { return soft::trunc(x); }
inline Soft ln(Soft x) { return soft::fyl2x_ln2(x); }
inline Soft sqrt(Soft x) { return soft::sqrt(x); }
inline Soft exp(Soft x) {
    const Soft t = x * soft::kLog2e;
    const Soft n = soft::floor(t);
    return soft::fscale(soft::f2xm1(t - n) + Soft(1), n);
}

template <typename X>
inline X fraction(X x) {
    return x - trunc(x);
}

constexpr Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return from_soft(Soft::from_bits(sign_exponent, significand));
}

// 0.51_x, 0x800000000C4D485Bp-115_x: see the head of this header and
// extended/literal.h, which reads them while compiling.
namespace literals {

template <char... C>
consteval Extended operator""_x() {
    return from_soft(literal::value<C...>());
}

} // namespace literals

} // namespace ext
