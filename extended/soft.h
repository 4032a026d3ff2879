// soft.h - the x87 extended format in software, for CPUs without an x87.
//
// A Soft holds the ten bytes of an x87 extended value as the x87 stores
// them: a 64-bit significand with an explicit integer bit, then sign and a
// 15-bit biased exponent (bias 16383).  Every operation gives the bits the
// x87 gives with its control word at 0x037F (64-bit precision, round to
// nearest with ties to even, every exception masked): one rounding per
// operation, gradual underflow into the extended denormals (exponent field
// 0, value sig * 2^-16445), overflow to infinity.  Of the exception flags it
// keeps the three a polling program reads (invalid, zero divide, overflow)
// in a sticky word of its own, at the bit positions of the x87 status word.
//
// Reachable encodings only: a Soft is always a zero, a denormal, a normal
// (integer bit set), an infinity (significand 2^63) or a quiet NaN.  No
// operation makes a signalling NaN, a pseudo-denormal or an unnormal, and a
// signalling NaN coming in from a double is quieted (with the invalid flag,
// as the x87's load does).
//
// The core operations are constexpr, so that constants can be made from
// them at compile time; evaluated there they raise no flag.  Their bodies
// are in extended/detail/soft_constexpr.h, included at the end: this header
// is the contract.
#pragma once

#include <bit>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace ext {

// The exception flags, at their bit positions in the x87 status word.
inline constexpr std::uint16_t kInvalid = 0x0001;    // 0/0, inf-inf, 0*inf, ln of a negative, NaN in > < >= <=
inline constexpr std::uint16_t kZeroDivide = 0x0004; // finite nonzero / 0, ln 0
inline constexpr std::uint16_t kOverflow = 0x0008;   // a result, or a store to double, too large
inline constexpr std::uint16_t kPolledFlags = kInvalid | kZeroDivide | kOverflow;

// The control word the program runs under: exceptions masked (bits 0-5),
// 64-bit precision (bits 8-9 = 11), round to nearest (bits 10-11 = 00).
inline constexpr std::uint16_t kControlWord = 0x037F;

namespace soft {

using u128 = unsigned __int128;

// The software status word: sticky, per thread like the x87's own.
inline thread_local std::uint16_t t_flags = 0;

constexpr void raise(std::uint16_t flag) {
    if (!std::is_constant_evaluated()) t_flags = static_cast<std::uint16_t>(t_flags | flag);
}

inline std::uint16_t raised() { return t_flags & kPolledFlags; }
inline void clear() { t_flags = 0; }

inline constexpr int kBias = 16383;
inline constexpr std::uint16_t kMaxField = 0x7FFF; // infinities and NaNs
inline constexpr std::uint64_t kIntegerBit = 1ULL << 63;
inline constexpr std::uint64_t kQuietBit = 1ULL << 62;
// sig * 2^kDenormalExp2 is the value of a denormal (and of the smallest
// normals' significand): 2^(1 - 16383 - 63).
inline constexpr int kDenormalExp2 = 1 - kBias - 63;

constexpr int leading_zeros(u128 v) {
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

} // namespace soft

class Soft {
public:
    std::uint64_t sig; // significand; bit 63 the integer bit
    std::uint16_t se;  // bit 15 the sign, bits 0-14 the biased exponent

    // Uninitialised like a long double; Soft{} is +0.
    Soft() = default;

    // Exact, as the x87 loads a double (fld m64).
    constexpr Soft(double d);

    // Exact, as the x87 loads an integer (fild): every 64-bit integer fits
    // the 64-bit significand.  Zero is +0.
    template <std::integral I>
    constexpr Soft(I v) {
        if constexpr (std::is_signed_v<I>) {
            const auto w = static_cast<std::int64_t>(v);
            *this = from_magnitude(w < 0, w < 0 ? 0 - static_cast<std::uint64_t>(w) : static_cast<std::uint64_t>(w));
        } else {
            *this = from_magnitude(false, static_cast<std::uint64_t>(v));
        }
    }

    static constexpr Soft from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
        Soft s;
        s.sig = significand;
        s.se = sign_exponent;
        return s;
    }

    constexpr bool negative() const { return (se >> 15) != 0; }
    constexpr std::uint16_t field() const { return se & soft::kMaxField; }
    constexpr bool is_nan() const { return field() == soft::kMaxField && (sig << 1) != 0; }
    constexpr bool is_inf() const { return field() == soft::kMaxField && (sig << 1) == 0; }
    constexpr bool is_zero() const { return field() == 0 && sig == 0; }

    // Rounding to double as the x87 stores one (fst m64): nearest even, with
    // the double denormals; a finite value too large becomes an infinity and
    // raises overflow.  Infinities and NaNs go over without a flag.
    constexpr explicit operator double() const;
    // Toward zero, as a C++ conversion does (fistp under chop): a NaN, an
    // infinity or a value out of range raises invalid and gives the
    // "integer indefinite", the most negative value.
    constexpr explicit operator std::int64_t() const;
    constexpr explicit operator std::int32_t() const;

    constexpr Soft operator-() const { return from_bits(static_cast<std::uint16_t>(se ^ 0x8000), sig); }

    friend constexpr Soft operator+(Soft a, Soft b);
    // A NaN operand goes through as it is, not negated.
    friend constexpr Soft operator-(Soft a, Soft b);
    friend constexpr Soft operator*(Soft a, Soft b);
    friend constexpr Soft operator/(Soft a, Soft b);
    constexpr Soft& operator+=(Soft b) { return *this = *this + b; }
    constexpr Soft& operator-=(Soft b) { return *this = *this - b; }
    constexpr Soft& operator*=(Soft b) { return *this = *this * b; }
    constexpr Soft& operator/=(Soft b) { return *this = *this / b; }

    // As gcc compiles them for long double: > >= < <= with fcomi, which
    // raises invalid when either side is a NaN (and is then false); == and
    // != with fucomi, which raises nothing for a quiet NaN.
    friend constexpr bool operator>(Soft a, Soft b);
    friend constexpr bool operator<(Soft a, Soft b) { return b > a; }
    friend constexpr bool operator>=(Soft a, Soft b);
    friend constexpr bool operator<=(Soft a, Soft b) { return b >= a; }
    friend constexpr bool operator==(Soft a, Soft b);
    friend constexpr bool operator!=(Soft a, Soft b) { return !(a == b); }

    // The value sig * 2^exp2 rounded once to extended (see soft.h's head);
    // `sig` carries any sticky bits in its low bits already.  Raises
    // overflow when the rounded value does not fit.
    static constexpr Soft round(bool negative, soft::u128 sig, int exp2);

    static constexpr Soft zero(bool negative) { return from_bits(negative ? 0x8000 : 0, 0); }
    static constexpr Soft infinity(bool negative) {
        return from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | soft::kMaxField), soft::kIntegerBit);
    }
    // The "real indefinite" the x87 gives for an invalid operation.
    static constexpr Soft indefinite() { return from_bits(0xFFFF, soft::kIntegerBit | soft::kQuietBit); }

    // The exponent of sig's unit for a finite value: value = sig * 2^exp2().
    constexpr int exp2() const { return (field() == 0 ? 1 : field()) - soft::kBias - 63; }

private:
    static constexpr Soft from_magnitude(bool negative, std::uint64_t m) {
        if (m == 0) return zero(false);
        return round(negative, m, 0);
    }
};

static_assert(std::is_trivially_copyable_v<Soft>);

// The ten bytes of an extended value as the x87 stores them, padded to 16.
struct Bits {
    std::uint64_t sig;
    std::uint16_t se;
    std::uint16_t pad[3] = {0, 0, 0};
};

namespace soft {

// Integer part toward zero (frndint under chop), exactly: infinities, NaNs
// and zeros are their own integer part.  trunc(-2.5) = -2, trunc(0.7) = 0.
constexpr Soft trunc(Soft a);
// Integer part down (frndint under rounding control "down"), exactly:
// floor(-2.5) = -3, floor(2.5) = 2.
constexpr Soft floor(Soft a);

// The x87's log and power steps, as the program uses them (soft.cpp):
//   fyl2x_ln2(x)  = ln2 * log2 x, ln2 the x87's rounded constant (fldln2),
//                   worked out to more than 120 bits and rounded once;
//   f2xm1(f)      = 2^f - 1, -1 <= f <= 1, the same way;
//   fscale(a, n)  = a * 2^trunc(n), rounded once (only at the range's ends).
Soft fyl2x_ln2(Soft x);
Soft f2xm1(Soft f);
Soft fscale(Soft a, Soft n);

// The square root as fsqrt gives it: correctly rounded (an exact root by
// digits, the remainder a sticky bit); -0 is -0, +inf +inf, a value below
// zero raises invalid and gives the real indefinite.
Soft sqrt(Soft x);

// The x87's constants as fldln2 and fldl2e load them when rounding to
// nearest: ln 2 and log2 e rounded to 64 bits.
inline constexpr Soft kLn2 = Soft::from_bits(0x3FFE, 0xB17217F7D1CF79ACULL);
inline constexpr Soft kLog2e = Soft::from_bits(0x3FFF, 0xB8AA3B295C17F0BCULL);

} // namespace soft

} // namespace ext

#include "extended/detail/soft_constexpr.h"
