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
// them at compile time; evaluated there they raise no flag.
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

using ext::Soft;

// The x87's choice of a NaN operand: a single NaN goes through (quieted);
// of two, the one with the larger significand, the positive one on a tie.
constexpr Soft nan_result(Soft a, Soft b) {
    if (a.is_nan()) a.sig |= kQuietBit;
    if (b.is_nan()) b.sig |= kQuietBit;
    if (!b.is_nan()) return a;
    if (!a.is_nan()) return b;
    if (a.sig != b.sig) return a.sig > b.sig ? a : b;
    return a.negative() ? b : a;
}

// Ordering of magnitudes: for every non-NaN value the exponent field and
// significand read as one number sort as the values do (a denormal has
// field 0 and no integer bit, so it sorts below the smallest normal).
constexpr u128 magnitude_key(Soft a) { return (u128{a.field()} << 64) | a.sig; }

enum class Order { Less, Equal, Greater, Unordered };

constexpr Order compare(Soft a, Soft b) {
    if (a.is_nan() || b.is_nan()) return Order::Unordered;
    const bool an = a.negative() && !a.is_zero();
    const bool bn = b.negative() && !b.is_zero();
    if (an != bn) return an ? Order::Less : Order::Greater;
    const u128 ka = a.is_zero() ? 0 : magnitude_key(a);
    const u128 kb = b.is_zero() ? 0 : magnitude_key(b);
    if (ka == kb) return Order::Equal;
    return (ka > kb) != an ? Order::Greater : Order::Less;
}

} // namespace soft

constexpr Soft Soft::round(bool negative, soft::u128 m, int exp2) {
    using soft::u128;
    if (m == 0) return zero(negative);
    const int lz = soft::leading_zeros(m);
    m <<= lz;
    exp2 -= lz;
    // m's top bit is now worth 2^(exp2 + 127).
    int field = exp2 + 127 + soft::kBias;
    if (field <= 0) {
        // Below the normals: the unit of the last place is that of the
        // denormals, 2^-16445; shift down to it, keeping what falls off as
        // a sticky bit.
        const int shift = 1 - field;
        if (shift >= 128) {
            m = 1;
        } else {
            const bool sticky = (m & ((u128{1} << shift) - 1)) != 0;
            m = (m >> shift) | (sticky ? 1 : 0);
        }
        field = 0;
    }
    auto kept = static_cast<std::uint64_t>(m >> 64);
    const auto rest = static_cast<std::uint64_t>(m);
    constexpr std::uint64_t kHalf = 1ULL << 63;
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) { // carried out of the significand: 2^64
            kept = soft::kIntegerBit;
            ++field;
        }
    }
    // A denormal that rounded up to 2^63 units is the smallest normal.
    if (field == 0 && (kept & soft::kIntegerBit) != 0) field = 1;
    if (field >= soft::kMaxField) {
        soft::raise(kOverflow);
        return infinity(negative);
    }
    // A normal has its integer bit, a denormal not (the encodings the x87 makes).
    assert((field == 0) == ((kept & soft::kIntegerBit) == 0));
    return from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), kept);
}

constexpr Soft::Soft(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const bool neg = (bits >> 63) != 0;
    const auto field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t mantissa = bits & ((1ULL << 52) - 1);
    const auto sign = static_cast<std::uint16_t>(neg ? 0x8000 : 0);
    if (field == 0x7FF) {
        sig = soft::kIntegerBit | (mantissa << 11);
        se = static_cast<std::uint16_t>(sign | soft::kMaxField);
        if (mantissa != 0 && (sig & soft::kQuietBit) == 0) { // signalling
            soft::raise(kInvalid);
            sig |= soft::kQuietBit;
        }
    } else if (field == 0) {
        // Zero, or a double denormal, mantissa * 2^-1074: a normal here.
        *this = mantissa == 0 ? zero(neg) : round(neg, mantissa, -1074);
    } else {
        sig = soft::kIntegerBit | (mantissa << 11);
        se = static_cast<std::uint16_t>(sign | (field - 1023 + soft::kBias));
    }
}

constexpr Soft operator+(Soft a, Soft b) {
    using soft::u128;
    if (a.is_nan() || b.is_nan()) return soft::nan_result(a, b);
    if (a.is_inf() || b.is_inf()) {
        if (a.is_inf() && b.is_inf() && a.negative() != b.negative()) {
            soft::raise(kInvalid);
            return Soft::indefinite();
        }
        return a.is_inf() ? a : b;
    }
    if (a.is_zero() && b.is_zero()) return Soft::zero(a.negative() && b.negative());
    if (a.is_zero()) return b;
    if (b.is_zero()) return a;
    if (a.exp2() < b.exp2()) {
        const Soft t = a;
        a = b;
        b = t;
    }
    // Both significands sit 62 bits up, so that a sum has room for its
    // carry and the smaller operand keeps 62 bits below a's last place;
    // what is shifted out beyond them is kept as a sticky bit, which
    // rounds correctly because it lies far below the rounding position.
    const int d = a.exp2() - b.exp2();
    const u128 ma = u128{a.sig} << 62;
    u128 mb = u128{b.sig} << 62;
    if (d >= 127) {
        mb = 1;
    } else if (d > 0) {
        const bool sticky = (mb & ((u128{1} << d) - 1)) != 0;
        mb = (mb >> d) | (sticky ? 1 : 0);
    }
    const int exp2 = a.exp2() - 62;
    if (a.negative() == b.negative()) return Soft::round(a.negative(), ma + mb, exp2);
    if (ma == mb) return Soft::zero(false); // x - x is +0 when rounding to nearest
    return ma > mb ? Soft::round(a.negative(), ma - mb, exp2) : Soft::round(b.negative(), mb - ma, exp2);
}

constexpr Soft operator-(Soft a, Soft b) {
    if (a.is_nan() || b.is_nan()) return soft::nan_result(a, b);
    return a + -b;
}

constexpr Soft operator*(Soft a, Soft b) {
    const bool neg = a.negative() != b.negative();
    if (a.is_nan() || b.is_nan()) return soft::nan_result(a, b);
    if (a.is_inf() || b.is_inf()) {
        if (a.is_zero() || b.is_zero()) {
            soft::raise(kInvalid);
            return Soft::indefinite();
        }
        return Soft::infinity(neg);
    }
    if (a.is_zero() || b.is_zero()) return Soft::zero(neg);
    return Soft::round(neg, soft::u128{a.sig} * b.sig, a.exp2() + b.exp2());
}

constexpr Soft operator/(Soft a, Soft b) {
    using soft::u128;
    const bool neg = a.negative() != b.negative();
    if (a.is_nan() || b.is_nan()) return soft::nan_result(a, b);
    if (a.is_inf()) {
        if (b.is_inf()) {
            soft::raise(kInvalid);
            return Soft::indefinite();
        }
        return Soft::infinity(neg);
    }
    if (b.is_inf()) return Soft::zero(neg);
    if (b.is_zero()) {
        if (a.is_zero()) {
            soft::raise(kInvalid);
            return Soft::indefinite();
        }
        soft::raise(kZeroDivide);
        return Soft::infinity(neg);
    }
    if (a.is_zero()) return Soft::zero(neg);
    // Normalised significands (a denormal has leading zeros), so that their
    // quotient lies in (1/2, 2); two 64-bit steps of long division give 128
    // quotient bits, the remainder a sticky bit.
    const int la = std::countl_zero(a.sig);
    const int lb = std::countl_zero(b.sig);
    const std::uint64_t sa = a.sig << la;
    const std::uint64_t sb = b.sig << lb;
    const int exp2 = (a.exp2() - la) - (b.exp2() - lb);
    const u128 n1 = u128{sa} << 64;
    const u128 q_hi = n1 / sb;
    const u128 n2 = (n1 % sb) << 64;
    const u128 q_lo = n2 / sb;
    bool sticky = n2 % sb != 0;
    u128 q;
    int q_exp2;
    if (q_hi >> 64 != 0) { // 65 bits: the quotient of sa/sb is at least 1
        q = (q_hi << 63) | (q_lo >> 1);
        sticky = sticky || (q_lo & 1) != 0;
        q_exp2 = exp2 - 127;
    } else {
        q = (q_hi << 64) | q_lo;
        q_exp2 = exp2 - 128;
    }
    return Soft::round(neg, q | (sticky ? 1 : 0), q_exp2);
}

constexpr bool operator>(Soft a, Soft b) {
    const auto o = soft::compare(a, b);
    if (o == soft::Order::Unordered) soft::raise(kInvalid);
    return o == soft::Order::Greater;
}

constexpr bool operator>=(Soft a, Soft b) {
    const auto o = soft::compare(a, b);
    if (o == soft::Order::Unordered) soft::raise(kInvalid);
    return o == soft::Order::Greater || o == soft::Order::Equal;
}

constexpr bool operator==(Soft a, Soft b) { return soft::compare(a, b) == soft::Order::Equal; }

constexpr Soft::operator double() const {
    using soft::u128;
    const std::uint64_t sign = negative() ? 1ULL << 63 : 0;
    constexpr std::uint64_t kInfBits = 0x7FFULL << 52;
    if (is_nan()) return std::bit_cast<double>(sign | kInfBits | ((sig >> 11) & ((1ULL << 52) - 1)));
    if (is_inf()) return std::bit_cast<double>(sign | kInfBits);
    if (is_zero()) return std::bit_cast<double>(sign);
    const int lz = std::countl_zero(sig);
    const std::uint64_t s = sig << lz;
    const int field = exp2() - lz + 63 + 1023; // the double's biased exponent
    // Units of the result's last place below s's top bit: 11 for a normal
    // double, more for a denormal (whose unit is 2^-1074 whatever field is).
    const int shift = field >= 1 ? 11 : 12 - field;
    if (shift > 64) return std::bit_cast<double>(sign); // below half the smallest denormal
    u128 kept = shift == 64 ? 0 : s >> shift;
    const u128 rest = s & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    if (field < 1) return std::bit_cast<double>(sign | static_cast<std::uint64_t>(kept)); // may be the smallest normal
    int f = field;
    if (kept >> 53 != 0) { // rounded up to the next power of two
        kept >>= 1;
        ++f;
    }
    if (f >= 0x7FF) {
        soft::raise(kOverflow);
        return std::bit_cast<double>(sign | kInfBits);
    }
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(f) << 52) |
                                 (static_cast<std::uint64_t>(kept) & ((1ULL << 52) - 1)));
}

// Integer part and fraction, and the conversions to integers.
namespace soft {

// Toward zero (frndint under chop): exact; infinities, NaNs and zeros are
// their own integer part.
constexpr Soft trunc(Soft a) {
    if (a.field() == kMaxField || a.is_zero()) return a;
    const int k = a.field() - kBias; // a's integer bit is worth 2^k
    if (k < 0) return Soft::zero(a.negative());
    if (k >= 63) return a;
    a.sig &= ~((1ULL << (63 - k)) - 1);
    return a;
}

// Down (frndint under rounding control "down"): exact.
constexpr Soft floor(Soft a) {
    if (a.field() == kMaxField) return a;
    const Soft t = trunc(a);
    if (a.negative() && !(t == a)) return t - Soft(1);
    return t;
}

// The magnitude of a finite a truncated, or nothing fits (k >= 64).
constexpr bool truncated_magnitude(Soft a, std::uint64_t& m) {
    if (a.is_zero()) {
        m = 0;
        return true;
    }
    const int k = a.field() - kBias;
    if (k < 0) {
        m = 0;
        return true;
    }
    if (k >= 64) return false;
    m = a.sig >> (63 - k);
    return true;
}

template <typename Int>
constexpr Int to_integer(Soft a) {
    using U = std::make_unsigned_t<Int>;
    constexpr auto kIndefinite = static_cast<Int>(U{1} << (sizeof(Int) * 8 - 1));
    std::uint64_t m = 0;
    if (a.field() == kMaxField || !truncated_magnitude(a, m)) {
        raise(kInvalid);
        return kIndefinite;
    }
    constexpr std::uint64_t kLimit = std::uint64_t{1} << (sizeof(Int) * 8 - 1); // |most negative|
    if (m > kLimit || (m == kLimit && !a.negative())) {
        raise(kInvalid);
        return kIndefinite;
    }
    if (m == kLimit) return kIndefinite; // exactly the most negative
    const auto v = static_cast<Int>(m);
    return a.negative() ? static_cast<Int>(-v) : v;
}

} // namespace soft

constexpr Soft::operator std::int64_t() const { return soft::to_integer<std::int64_t>(*this); }
constexpr Soft::operator std::int32_t() const { return soft::to_integer<std::int32_t>(*this); }

namespace soft {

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

// For tests of the rounding: the sign of (exact result - midpoint of a and
// b) for fyl2x_ln2(x) and f2xm1(f), judged through the inverse function
// (x against 2^(m / ln2), f against log2(1 + m)), so by the other series
// from the one that gave the result.  0 when the two cannot be told apart.
int ln_above_midpoint(Soft x, Soft a, Soft b);
int f2xm1_above_midpoint(Soft f, Soft a, Soft b);

// The x87's constants as fldln2 and fldl2e load them when rounding to
// nearest: ln 2 and log2 e rounded to 64 bits.
inline constexpr Soft kLn2 = Soft::from_bits(0x3FFE, 0xB17217F7D1CF79ACULL);
inline constexpr Soft kLog2e = Soft::from_bits(0x3FFF, 0xB8AA3B295C17F0BCULL);

} // namespace soft

} // namespace ext
