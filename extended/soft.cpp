// soft.cpp - the x87's logarithm and power steps in software.
//
// fyl2x and f2xm1 give transcendental values, which the x87 rounds once to
// 64 bits.  Here they are worked out in a wide binary floating point of
// 128-bit significand (truncating arithmetic, a few units of 2^-127 of
// relative error in all) and then rounded once to the extended format.
// The values rounded that way are irrational (log2 of a rational that is no
// power of two, 2^f for a fraction f), so they never lie exactly on a
// halfway point, and a sticky bit is set before the rounding to say so;
// the result is the correctly rounded one unless the true value lies within
// about 2^-120 of a halfway point, which for 64-bit operands is a chance of
// the order of 2^-56.  The x87's own instructions are accurate to within one
// unit of the last place, not correctly rounded everywhere, so now and then
// they give the neighbour.
#include "extended/soft.h"
#include "extended/testing.h"

namespace ext::soft {
namespace {

// value = (neg ? -1 : 1) * m * 2^e; m has its top bit set, or is 0.
struct Wide {
    u128 m;
    int e;
    bool neg;
};

constexpr u128 kTop = u128{1} << 127;

constexpr Wide normalized(bool neg, u128 m, int e) {
    if (m == 0) return {0, 0, neg};
    const int lz = leading_zeros(m);
    return {m << lz, e - lz, neg};
}

// A finite extended value, exactly.
constexpr Wide wide_of(Soft a) { return normalized(a.negative(), a.sig, a.exp2()); }

constexpr Wide wide_of(std::int64_t v) {
    return normalized(v < 0, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v), 0);
}

// The top 128 bits of the 256-bit product of the significands.
constexpr Wide mul(Wide a, Wide b) {
    const bool neg = a.neg != b.neg;
    if (a.m == 0 || b.m == 0) return {0, 0, neg};
    const auto al = static_cast<std::uint64_t>(a.m), ah = static_cast<std::uint64_t>(a.m >> 64);
    const auto bl = static_cast<std::uint64_t>(b.m), bh = static_cast<std::uint64_t>(b.m >> 64);
    const u128 p0 = u128{al} * bl, p1 = u128{al} * bh, p2 = u128{ah} * bl, p3 = u128{ah} * bh;
    const u128 mid = (p0 >> 64) + static_cast<std::uint64_t>(p1) + static_cast<std::uint64_t>(p2);
    u128 hi = p3 + (p1 >> 64) + (p2 >> 64) + (mid >> 64);
    int e = a.e + b.e + 128;
    if ((hi & kTop) == 0) { // product of two significands in [2^127, 2^128) is at least 2^254
        hi = (hi << 1) | (static_cast<std::uint64_t>(mid) >> 63);
        --e;
    }
    return {hi, e, neg};
}

constexpr Wide add(Wide a, Wide b) {
    if (a.m == 0) return b;
    if (b.m == 0) return a;
    if (a.e < b.e) {
        const Wide t = a;
        a = b;
        b = t;
    }
    // One bit of headroom for a carry; b's bits below a's last are dropped.
    const int d = a.e - b.e + 1;
    const u128 ma = a.m >> 1;
    const u128 mb = d >= 128 ? 0 : b.m >> d;
    const int e = a.e + 1;
    if (a.neg == b.neg) return normalized(a.neg, ma + mb, e);
    return ma >= mb ? normalized(a.neg, ma - mb, e) : normalized(b.neg, mb - ma, e);
}

// a / k for a small k (at most 2^32), the remainder's bits brought in.
constexpr Wide div_small(Wide a, std::uint32_t k) {
    const u128 q = a.m / k;
    const u128 r = a.m % k;
    if (q == 0) return {0, 0, a.neg};
    const int lz = leading_zeros(q);
    return {(q << lz) | ((r << lz) / k), a.e - lz, a.neg};
}

// a / b by restoring division, one quotient bit at a time.
constexpr Wide div(Wide a, Wide b) {
    u128 q = 0;
    u128 r = a.m;
    bool carry = false; // r's bit 128, shifted out
    for (int i = 0; i < 128; ++i) {
        q <<= 1;
        if (carry || r >= b.m) {
            r -= b.m;
            q |= 1;
        }
        carry = (r & kTop) != 0;
        r <<= 1;
    }
    return normalized(a.neg != b.neg, q, a.e - b.e - 127);
}

constexpr Wide kOne{kTop, -127, false};

// atanh t = t + t^3/3 + t^5/5 + ..., |t| < 1/2, until the terms fall
// below 2^-130 of the sum.
constexpr Wide atanh_series(Wide t) {
    const Wide t2 = mul(t, t);
    Wide sum = t;
    Wide power = t;
    for (std::uint32_t k = 3;; k += 2) {
        power = mul(power, t2);
        const Wide term = div_small(power, k);
        if (term.m == 0 || term.e < sum.e - 130) break;
        sum = add(sum, term);
    }
    return sum;
}

// e^z - 1 = z + z^2/2! + z^3/3! + ..., 0 < z < 1.
constexpr Wide expm1_series(Wide z) {
    Wide sum = z;
    Wide term = z;
    for (std::uint32_t k = 2;; ++k) {
        term = div_small(mul(term, z), k);
        if (term.m == 0 || term.e < sum.e - 130) break;
        sum = add(sum, term);
    }
    return sum;
}

// ln 2 = 2 atanh(1/3), and log2 e = 1 / ln 2, to about 126 bits.
constexpr Wide ln2_wide() {
    Wide third = div(kOne, normalized(false, 3, 0));
    Wide l = atanh_series(third);
    l.e += 1;
    return l;
}
constexpr Wide kLn2Wide = ln2_wide();
constexpr Wide kLog2eWide = div(kOne, kLn2Wide);

// The x87's rounded ln 2 over the true one: ln m times this is
// ln2_x87 * log2 m.
constexpr Wide kLn2x87OverLn2 = mul(wide_of(kLn2), kLog2eWide);

// Rounds a wide value that is known to be inexact (see the file's head).
constexpr Soft rounded(Wide w) { return Soft::round(w.neg, w.m | 1, w.e); }

// The constants that fldln2 and fldl2e load are these values rounded.
static_assert(rounded(kLn2Wide).sig == kLn2.sig && rounded(kLn2Wide).se == kLn2.se);
static_assert(rounded(kLog2eWide).sig == kLog2e.sig && rounded(kLog2eWide).se == kLog2e.se);

// floor(sqrt 2 * 2^63): significands above it are taken as m/2 with the
// exponent one up, so that the logarithm's series argument stays small.
constexpr std::uint64_t kSqrt2Significand = 0xB504F333F9DE6484ULL;

} // namespace

Soft fyl2x_ln2(Soft x) {
    if (x.is_nan()) return nan_result(x, x);
    if (x.is_zero()) {
        raise(kZeroDivide);
        return Soft::infinity(true);
    }
    if (x.negative()) {
        raise(kInvalid);
        return Soft::indefinite();
    }
    if (x.is_inf()) return x;
    // x = (s / 2^63) * 2^E with s normalised.
    const int lz = std::countl_zero(x.sig);
    const std::uint64_t s = x.sig << lz;
    int e = x.exp2() - lz + 63;
    // A power of two: ln2 * E in one rounding (+0 for x = 1).
    if (s == kIntegerBit) return kLn2 * Soft(e);
    // ln m = 2 atanh((m - 1) / (m + 1)), m = s / 2^63, or s / 2^64 above sqrt 2.
    const u128 unit = s > kSqrt2Significand ? u128{1} << 64 : u128{1} << 63;
    if (s > kSqrt2Significand) ++e;
    const bool below_one = s < unit;
    const Wide t = div(normalized(below_one, below_one ? unit - s : s - unit, 0), normalized(false, unit + s, 0));
    Wide ln_m = atanh_series(t);
    ln_m.e += 1;
    // ln2 * log2 x = ln2 * E + ln m * (ln2 / true ln 2); for E != 0 the
    // first term is at least twice the second, so nothing cancels.
    return rounded(add(mul(wide_of(kLn2), wide_of(std::int64_t{e})), mul(ln_m, kLn2x87OverLn2)));
}

Soft f2xm1(Soft f) {
    if (f.is_nan()) return nan_result(f, f);
    if (f.is_zero()) return f;
    if (f.is_inf()) return f.negative() ? Soft(-1) : f;
    // Outside [-1, 1] the instruction is not defined; the x87 leaves its
    // operand as it is.
    if (f.field() >= kBias && !(f.field() == kBias && f.sig == kIntegerBit)) return f;
    // 2^|f| - 1 = e^z - 1 with z = |f| ln 2.
    Wide z = mul(wide_of(f), kLn2Wide);
    z.neg = false;
    const Wide u = expm1_series(z);
    if (!f.negative()) return rounded(u);
    // 2^-|f| - 1 = -(u / (u + 1)).
    Wide v = div(u, add(u, kOne));
    v.neg = true;
    return rounded(v);
}

Soft sqrt(Soft x) {
    if (x.is_nan()) return nan_result(x, x);
    if (x.is_zero()) return x;
    if (x.negative()) {
        raise(kInvalid);
        return Soft::indefinite();
    }
    if (x.is_inf()) return x;
    // x = m * 2^e with m normalised, e made even by doubling m (m < 2^65).
    const int lz = std::countl_zero(x.sig);
    u128 m = u128{x.sig << lz};
    int e = x.exp2() - lz;
    if (e % 2 != 0) {
        m <<= 1;
        --e;
    }
    // The root of m * 4^33 digit by digit: m's 33 bit pairs, then 33 pairs
    // of zeros.  r = floor(sqrt(m) * 2^33) has 65 or 66 bits, rem < 2r + 1.
    u128 r = 0, rem = 0;
    for (int i = 0; i < 66; ++i) {
        const int shift = 64 - 2 * i;
        rem = (rem << 2) | (shift >= 0 ? (m >> shift) & 3 : 0);
        const u128 trial = (r << 2) | 1;
        r <<= 1;
        if (rem >= trial) {
            rem -= trial;
            r |= 1;
        }
    }
    // One more place for the sticky bit, well below the rounding position.
    return Soft::round(false, (r << 1) | (rem != 0 ? 1 : 0), e / 2 - 33 - 1);
}

Soft fscale(Soft a, Soft n) {
    if (a.is_nan() || n.is_nan()) return nan_result(a, n);
    if (n.is_inf()) {
        if (n.negative() ? a.is_inf() : a.is_zero()) { // inf * 2^-inf, 0 * 2^inf
            raise(kInvalid);
            return Soft::indefinite();
        }
        if (a.is_zero() || a.is_inf()) return a;
        return n.negative() ? Soft::zero(a.negative()) : Soft::infinity(a.negative());
    }
    if (a.is_zero() || a.is_inf()) return a;
    // Beyond 2^20 every scaling overflows or underflows alike: the widest
    // span of finite extended values is 2^15 + 64 binary places.
    constexpr std::uint64_t kFarEnough = 1u << 20;
    std::uint64_t m = kFarEnough;
    if (!truncated_magnitude(n, m) || m > kFarEnough) m = kFarEnough;
    const int k = static_cast<int>(m);
    return Soft::round(a.negative(), a.sig, a.exp2() + (n.negative() ? -k : k));
}

namespace {

int sign_of_difference(Wide a, Wide b) {
    const Wide d = add(a, Wide{b.m, b.e, !b.neg});
    return d.m == 0 ? 0 : d.neg ? -1 : 1;
}

Wide midpoint(Soft a, Soft b) {
    Wide m = add(wide_of(a), wide_of(b));
    m.e -= 1;
    return m;
}

// 2^y for |y| < 2^15, as 2^n (1 + (e^(phi ln 2) - 1)), n = floor y.
Wide power_of_two(Wide y) {
    const int shift = -y.e;
    const u128 whole = shift >= 128 ? 0 : y.m >> shift;
    const u128 part = shift >= 128 ? y.m : y.m - (whole << shift);
    auto n = static_cast<int>(whole);
    Wide phi = normalized(false, part, y.e);
    if (y.neg && part != 0) {
        n = -n - 1;
        phi = add(kOne, Wide{phi.m, phi.e, true});
    } else if (y.neg) {
        n = -n;
    }
    Wide r = phi.m == 0 ? kOne : add(expm1_series(mul(phi, kLn2Wide)), kOne);
    r.e += n;
    return r;
}

} // namespace

int ln_above_midpoint(Soft x, Soft a, Soft b) {
    const Wide y = div(midpoint(a, b), wide_of(kLn2));
    return sign_of_difference(wide_of(x), power_of_two(y));
}

int f2xm1_above_midpoint(Soft f, Soft a, Soft b) {
    const Wide m = midpoint(a, b);
    const Wide one_plus = add(m, kOne);
    Wide ln = atanh_series(div(m, add(one_plus, kOne)));
    ln.e += 1;
    return sign_of_difference(wide_of(f), mul(ln, kLog2eWide));
}

} // namespace ext::soft
