// soft_constexpr.h - the bodies of the constexpr operations of ext::Soft
// (the contract is extended/soft.h, which includes this at its end).
//
// Every operation works on the exact value and rounds once (Soft::round):
// the significands are multiplied, added or divided in 128 bits with the
// bits shifted out gathered into a sticky bit, so that a tie is told from a
// value just above or below it.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "extended/soft.h"

namespace ext {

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

// A value below the normals: m normalised (top bit set), `field` <= 0 the
// biased exponent its top bit would need.  The unit of the last place is
// that of the denormals, 2^-16445: m shifted down to it, what falls off
// kept as a sticky bit (1 when everything falls off).
constexpr u128 to_denormal_unit(u128 m, int field) {
    const int shift = 1 - field;
    if (shift >= 128) return 1;
    const bool sticky = (m & ((u128{1} << shift) - 1)) != 0;
    return (m >> shift) | (sticky ? 1 : 0);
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
        m = soft::to_denormal_unit(m, field);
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

namespace soft {

// a / b where an operand is a NaN, an infinity or a zero: true with the
// result in `out` (raising invalid or zero divide as the x87 does), false
// when both are finite and nonzero.
constexpr bool divide_special(Soft a, Soft b, Soft& out) {
    const bool neg = a.negative() != b.negative();
    if (a.is_nan() || b.is_nan()) {
        out = nan_result(a, b);
    } else if (a.is_inf()) {
        if (b.is_inf()) raise(kInvalid);
        out = b.is_inf() ? Soft::indefinite() : Soft::infinity(neg);
    } else if (b.is_inf()) {
        out = Soft::zero(neg);
    } else if (b.is_zero()) {
        raise(a.is_zero() ? kInvalid : kZeroDivide);
        out = a.is_zero() ? Soft::indefinite() : Soft::infinity(neg);
    } else if (a.is_zero()) {
        out = Soft::zero(neg);
    } else {
        return false;
    }
    return true;
}

// a / b for finite nonzero a, b.  Normalised significands (a denormal has
// leading zeros), so that their quotient lies in (1/2, 2); two 64-bit steps
// of long division give 128 quotient bits, the remainder a sticky bit.
constexpr Soft divide_finite(Soft a, Soft b) {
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
    return Soft::round(a.negative() != b.negative(), q | (sticky ? 1 : 0), q_exp2);
}

} // namespace soft

constexpr Soft operator/(Soft a, Soft b) {
    Soft special;
    if (soft::divide_special(a, b, special)) return special;
    return soft::divide_finite(a, b);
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

constexpr Soft trunc(Soft a) {
    if (a.field() == kMaxField || a.is_zero()) return a;
    const int k = a.field() - kBias; // a's integer bit is worth 2^k
    if (k < 0) return Soft::zero(a.negative());
    if (k >= 63) return a;
    a.sig &= ~((1ULL << (63 - k)) - 1);
    return a;
}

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

} // namespace ext
