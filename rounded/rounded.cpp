// A double's exact decimal value, rounded once where the form asks.
#include "rounded/rounded.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace rounded {
namespace {

// The largest integer needed is a subnormal's: m * 5^1074 with m < 2^53,
// below 2^(53 + 2494) = 2^2547, within 80 limbs of 32 bits.  A normal
// double's m * 2^e stays below 2^1024.
constexpr int kLimbs = 80;

struct Big {
    std::uint32_t limb[kLimbs]; // least significant first
    int size = 0;               // limbs in use; the top one is not zero
};

// b *= k.
void multiply(Big& b, std::uint32_t k) {
    std::uint64_t carry = 0;
    for (int i = 0; i < b.size; ++i) {
        const std::uint64_t p = std::uint64_t{b.limb[i]} * k + carry;
        b.limb[i] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
    }
    if (carry != 0) {
        assert(b.size < kLimbs);
        b.limb[b.size++] = static_cast<std::uint32_t>(carry);
    }
}

// b *= base^times, in steps of the largest power of base that fits a limb.
void multiply_power(Big& b, std::uint32_t base, std::uint32_t step_power, int step_exponent, int times) {
    for (; times >= step_exponent; times -= step_exponent) multiply(b, step_power);
    for (; times > 0; --times) multiply(b, base);
}

// b /= d; returns the remainder.
std::uint32_t divide(Big& b, std::uint32_t d) {
    std::uint64_t rest = 0;
    for (int i = b.size - 1; i >= 0; --i) {
        const std::uint64_t n = (rest << 32) | b.limb[i];
        b.limb[i] = static_cast<std::uint32_t>(n / d);
        rest = n % d;
    }
    while (b.size > 0 && b.limb[b.size - 1] == 0) --b.size;
    return static_cast<std::uint32_t>(rest);
}

// b in decimal, nine digits at a time from the low end.
std::string decimal_digits(Big b) {
    char buf[780]; // b < 2^2560 < 10^771
    char* p = buf + sizeof buf;
    while (b.size > 0) {
        std::uint32_t chunk = divide(b, 1'000'000'000);
        for (int i = 0; i < 9 && (chunk != 0 || b.size > 0); ++i, chunk /= 10) {
            assert(p > buf);
            *--p = static_cast<char>('0' + chunk % 10);
        }
    }
    return {p, buf + sizeof buf};
}

// A non-negative decimal: int(digits) * 10^exponent, digits without
// leading or trailing zeros; no digits is zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

void drop_trailing_zeros(Decimal& x) {
    const std::size_t kept = x.digits.find_last_not_of('0') + 1; // npos + 1 == 0: all zeros
    x.exponent += static_cast<int>(x.digits.size() - kept);
    x.digits.resize(kept);
}

// c * 2^e exactly: c * 5^-e / 10^-e when e < 0.
Decimal exact(std::uint64_t c, int e) {
    Big b;
    b.limb[0] = static_cast<std::uint32_t>(c);
    b.limb[1] = static_cast<std::uint32_t>(c >> 32);
    b.size = b.limb[1] != 0 ? 2 : b.limb[0] != 0 ? 1 : 0;
    Decimal x;
    if (e >= 0) {
        multiply_power(b, 2, 1U << 31, 31, e);
    } else {
        multiply_power(b, 5, 1'220'703'125, 13, -e); // 5^13, the largest power of 5 in a limb
        x.exponent = e;
    }
    x.digits = decimal_digits(b);
    drop_trailing_zeros(x);
    return x;
}

// A finite non-negative double as m * 2^e, m < 2^53.
struct Binary {
    std::uint64_t m;
    int e;
    bool lower_gap_halved; // a power of two above the smallest normal: the double below is nearer
};

Binary binary(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    return {biased != 0 ? fraction | std::uint64_t{1} << 52 : fraction, std::max(biased, 1) - 1075,
            fraction == 0 && biased > 1};
}

// |v| exactly, for a finite v.
Decimal exact(double v) {
    const Binary b = binary(std::fabs(v));
    return exact(b.m, b.e);
}

// The power of ten of x's first digit (x not zero): x = d.ddd * 10^this.
int scientific_exponent(const Decimal& x) { return static_cast<int>(x.digits.size()) - 1 + x.exponent; }

// Adds one unit in the last place of the digits kept.
void round_up(Decimal& x) {
    std::size_t i = x.digits.size();
    while (i > 0 && x.digits[i - 1] == '9') x.digits[--i] = '0';
    if (i == 0) x.digits.insert(x.digits.begin(), '1');
    else ++x.digits[i - 1];
}

// x to its first `keep` digits (none when keep <= 0), to nearest, a tie to
// the even last digit (0 when none is kept).
void round_to(Decimal& x, long keep) {
    const long n = static_cast<long>(x.digits.size());
    if (keep >= n) return;
    bool up = false;
    if (keep >= 0) {
        const char next = x.digits[keep];
        const bool beyond = keep + 1 < n; // a digit after `next`, and so not zero
        const bool odd = keep > 0 && (x.digits[keep - 1] - '0') % 2 == 1;
        up = next > '5' || (next == '5' && (beyond || odd));
    }
    x.exponent += static_cast<int>(n - std::max(keep, 0L));
    x.digits.resize(static_cast<std::size_t>(std::max(keep, 0L)));
    if (up) round_up(x);
    drop_trailing_zeros(x);
}

// A whole number scaled by 10^precision, as text with its point.
std::string with_point(std::string scaled, int precision) {
    if (scaled.size() <= static_cast<std::size_t>(precision)) scaled.insert(0, precision + 1 - scaled.size(), '0');
    if (precision > 0) scaled.insert(scaled.size() - precision, 1, '.');
    return scaled;
}

// |value| with `precision` decimals.
std::string fixed(Decimal x, int precision) {
    round_to(x, static_cast<long>(x.digits.size()) + x.exponent + precision);
    // Now x * 10^precision is a whole number: its digits and zeros.
    return with_point(x.digits.empty() ? "0" : x.digits + std::string(x.exponent + precision, '0'), precision);
}

// The same for the picture's coordinates, at most three decimals of a
// value below 2^53, in 64-bit integers: m * 10^p < 2^63 is exact, and
// shifting it right by -e leaves the whole part and a remainder to round
// by, a tie to even.  (Below 2^-11 with -e > 63 it is under half a unit:
// zero.)  False where this does not hold.
bool fixed_small(double magnitude, int precision, std::string& out) {
    const Binary b = binary(magnitude);
    if (precision > 3 || b.e > 0) return false; // e <= 0: below 2^53
    std::uint64_t scaled = b.m;
    for (int i = 0; i < precision; ++i) scaled *= 10;
    const int k = -b.e;
    std::uint64_t whole = 0;
    if (k == 0) {
        whole = scaled;
    } else if (k < 64) {
        whole = scaled >> k;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << k) - 1), half = std::uint64_t{1} << (k - 1);
        whole += rest > half || (rest == half && whole % 2 == 1);
    }
    out = with_point(std::to_string(whole), precision);
    return true;
}

// |value| as d.ddd (precision decimals) e±XX.
std::string scientific(Decimal x, int precision) {
    int exponent = 0;
    if (!x.digits.empty()) {
        round_to(x, precision + 1L);
        exponent = scientific_exponent(x);
    }
    std::string digits = x.digits.empty() ? "0" : x.digits;
    digits.resize(static_cast<std::size_t>(precision) + 1, '0');
    std::string out(1, digits[0]);
    if (precision > 0) out += '.' + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    const std::string power = std::to_string(std::abs(exponent));
    return out + (power.size() < 2 ? "0" : "") + power;
}

// Trailing zeros of the decimals off, and the point when none are left.
std::string without_trailing_zeros(std::string s) {
    const std::size_t point = s.find('.');
    if (point == std::string::npos) return s;
    const std::size_t e = std::min(s.find('e'), s.size());
    std::size_t end = e;
    while (end > point + 1 && s[end - 1] == '0') --end;
    if (end == point + 1) end = point;
    return s.substr(0, end) + s.substr(e);
}

// |value| as %.*g writes it.
std::string general(const Decimal& x, int precision) {
    const int p = std::max(precision, 1);
    int exponent = 0;
    if (!x.digits.empty()) {
        Decimal y = x;
        round_to(y, p);
        exponent = scientific_exponent(y);
    }
    const bool as_fixed = exponent < p && exponent >= -4;
    return without_trailing_zeros(as_fixed ? fixed(x, p - 1 - exponent) : scientific(x, p - 1));
}

// x (not zero) as d.ddd e±XX with all its digits.
std::string scientific_form(const Decimal& x) { return scientific(x, static_cast<int>(x.digits.size()) - 1); }

// Whether a < b, for decimals that are not zero.
bool less(const Decimal& a, const Decimal& b) {
    const int ea = scientific_exponent(a), eb = scientific_exponent(b);
    return ea != eb ? ea < eb : a.digits < b.digits; // digits without trailing zeros compare as text
}

// The decimals that read back as a double: those between the midpoints to
// its neighbours, the midpoints themselves too when its m is even (a tie
// is read to the even one).  Above the largest double, the midpoint is
// where reading overflows.
struct ReadsBack {
    Decimal low, high;
    bool ends;

    explicit ReadsBack(double v) {
        const Binary b = binary(v);
        low = b.lower_gap_halved ? exact(4 * b.m - 1, b.e - 2) : exact(2 * b.m - 1, b.e - 1);
        high = exact(2 * b.m + 1, b.e - 1);
        ends = b.m % 2 == 0;
    }
    bool operator()(const Decimal& x) const {
        return ends ? !less(x, low) && !less(high, x) : less(low, x) && less(x, high);
    }
};

// The p-digit decimal nearest to v that reads back as v, if one does
// (`found`).  The nearest of all is the one to try first; its neighbour on
// the other side of v may still read back where the double's interval is
// wider on that side (at a power of two).
Decimal candidate(const ReadsBack& reads_back, const Decimal& x, long p, bool& found) {
    Decimal nearest = x;
    round_to(nearest, p);
    found = true;
    if (reads_back(nearest)) return nearest;
    Decimal other = x; // x to p digits towards zero, or away if nearest is that
    other.exponent += static_cast<int>(x.digits.size() - p);
    other.digits.resize(static_cast<std::size_t>(p));
    Decimal cut = other;
    drop_trailing_zeros(cut);
    if (nearest.digits == cut.digits && nearest.exponent == cut.exponent) round_up(other);
    drop_trailing_zeros(other);
    found = reads_back(other);
    return other;
}

// The fewest significant digits that read back as v (finite, > 0), and of
// those the nearest to v.  Whether some p-digit decimal reads back only
// turns from no to yes as p grows (a p-digit decimal is one of p + 1
// digits too), and 17 digits always do: the fewest are found by halving.
Decimal shortest(double v, const Decimal& x) {
    const ReadsBack reads_back(v);
    long lo = 1, hi = std::min(17L, static_cast<long>(x.digits.size()));
    while (lo < hi) {
        const long mid = (lo + hi) / 2;
        bool found = false;
        candidate(reads_back, x, mid, found);
        if (found) hi = mid;
        else lo = mid + 1;
    }
    bool found = false;
    const Decimal s = candidate(reads_back, x, lo, found);
    assert(found);
    return s;
}

// |value| (finite, not zero) in the shortest form that reads back: the
// fewest characters of the fixed and the scientific, the fixed on a tie.
// A whole number has no shorter fixed form than all its digits, exactly.
std::string shortest_text(double magnitude, std::chars_format format) {
    const Decimal x = exact(magnitude);
    const Decimal s = shortest(magnitude, x);
    const int n = static_cast<int>(s.digits.size());
    const int e = scientific_exponent(s);
    const std::string sci = scientific_form(s);
    if (format == std::chars_format::scientific) return sci;
    std::string fix;
    if (e >= n - 1) {
        assert(x.exponent >= 0); // so large a double is a whole number
        fix = x.digits + std::string(x.exponent, '0');
    } else if (e >= 0) {
        fix = s.digits.substr(0, e + 1) + "." + s.digits.substr(e + 1);
    } else {
        fix = "0." + std::string(-e - 1, '0') + s.digits;
    }
    return format == std::chars_format::fixed || fix.size() <= sci.size() ? fix : sci;
}

std::string magnitude_text(double magnitude, std::chars_format format, int precision) {
    if (std::isinf(magnitude)) return "inf";
    if (std::isnan(magnitude)) return "nan";
    if (std::string small; format == std::chars_format::fixed && fixed_small(magnitude, precision, small)) return small;
    const Decimal x = exact(magnitude);
    switch (format) {
    case std::chars_format::fixed: return fixed(x, precision);
    case std::chars_format::scientific: return scientific(x, precision);
    default: assert(format == std::chars_format::general); return general(x, precision);
    }
}

// The sign, then the text of |value|.
std::to_chars_result written(char* first, char* last, double value, std::string magnitude) {
    std::string text = std::signbit(value) ? "-" : "";
    text += magnitude;
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

std::string special_text(double magnitude) {
    if (std::isinf(magnitude)) return "inf";
    if (std::isnan(magnitude)) return "nan";
    assert(magnitude == 0);
    return "0";
}

} // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
    const double m = std::fabs(value);
    return written(first, last, value, std::isfinite(m) && m != 0 ? shortest_text(m, {}) : special_text(m));
}

std::string shortest(double value) {
    char buf[400]; // a whole number's 309 digits at the most, and its sign
    return {buf, to_chars(buf, buf + sizeof buf, value).ptr};
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format) {
    assert(format == std::chars_format::fixed || format == std::chars_format::scientific);
    const double m = std::fabs(value);
    if (m == 0 && format == std::chars_format::scientific) return written(first, last, value, "0e+00");
    return written(first, last, value, std::isfinite(m) && m != 0 ? shortest_text(m, format) : special_text(m));
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision) {
    assert(precision >= 0);
    return written(first, last, value, magnitude_text(std::fabs(value), format, precision));
}

} // namespace rounded
