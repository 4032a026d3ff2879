// A double's exact decimal value, rounded once where the form asks.
#include "rounded/rounded.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
    std::string reversed;
    while (b.size > 0) {
        std::uint32_t chunk = divide(b, 1'000'000'000);
        for (int i = 0; i < 9 && (chunk != 0 || b.size > 0); ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    }
    return {reversed.rbegin(), reversed.rend()};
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

// |v| exactly, for a finite v: m * 2^e is m * 5^-e / 10^-e when e < 0.
Decimal exact(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased != 0 ? fraction | std::uint64_t{1} << 52 : fraction;
    const int e = std::max(biased, 1) - 1075;
    Big b;
    b.limb[0] = static_cast<std::uint32_t>(m);
    b.limb[1] = static_cast<std::uint32_t>(m >> 32);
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

// |value| with `precision` decimals.
std::string fixed(Decimal x, int precision) {
    round_to(x, static_cast<long>(x.digits.size()) + x.exponent + precision);
    // Now x * 10^precision is a whole number: its digits and zeros.
    std::string scaled = x.digits.empty() ? "0" : x.digits + std::string(x.exponent + precision, '0');
    if (scaled.size() <= static_cast<std::size_t>(precision)) scaled.insert(0, precision + 1 - scaled.size(), '0');
    if (precision > 0) scaled.insert(scaled.size() - precision, 1, '.');
    return scaled;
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

// Whether x reads back as v.  The text has no decimal point, so that no
// locale can change its reading: "4935e-4".
bool reads_back(const Decimal& x, double v) {
    const std::string text = x.digits + "e" + std::to_string(x.exponent);
    return std::strtod(text.c_str(), nullptr) == v;
}

// The fewest significant digits that read back as v (finite, > 0), and of
// those the nearest to v.  The nearest p-digit decimal is the one to try
// first; its neighbour on the other side of v may still read back where
// the double's interval is wider on that side (at a power of two).  17
// digits always read back.
Decimal shortest(double v, const Decimal& x) {
    for (long p = 1;; ++p) {
        Decimal nearest = x;
        round_to(nearest, p);
        if (reads_back(nearest, v)) return nearest;
        Decimal other = x; // x to p digits towards zero, or away if nearest is that
        other.exponent += static_cast<int>(other.digits.size() - p);
        other.digits.resize(static_cast<std::size_t>(p));
        Decimal cut = other;
        drop_trailing_zeros(cut);
        if (nearest.digits == cut.digits && nearest.exponent == cut.exponent) round_up(other);
        drop_trailing_zeros(other);
        if (reads_back(other, v)) return other;
        assert(p < 17);
    }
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
