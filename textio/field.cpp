// field.cpp - integer and real number fields.
//
// The real field is produced digit by digit in extended arithmetic, one
// rounded operation at a time and in a fixed order: the roundings of the
// successive quotients and the lift added before rounding decide the last
// digit near a halfway point, so only this order gives the same text every
// time.  No library formatting is used for the digits: library conversions
// round the exact binary value with ties to even (2.5 -> "2", 0.015 -> "0.01").
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "extended/extended.h"
#include "textio/detail/copy.h"
#include "textio/field.h"

namespace textio {

FieldText integer_text(std::int32_t value) {
    FieldText t; // only the first `length` bytes are ever read
    t.length = 0;
    // Magnitude in 64 bits so that -2147483648 needs no special case.
    std::int64_t v = value;
    bool negative = v < 0;
    std::uint64_t m = static_cast<std::uint64_t>(negative ? -v : v);
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (negative) t.bytes[t.length++] = '-';
    while (n > 0) t.bytes[t.length++] = digits[--n];
    return t;
}

using ext::Extended;
using namespace ext::literals;

namespace {

// Significant digits a real field carries, and the most decimals it shows.
constexpr int kSignificantDigits = 15;
constexpr int kMaxDecimals = 15;
// Above this power of ten of the first digit the field turns scientific.
constexpr int kLargestFixedExponent = 35;
// Quotients x/10^k above the lift threshold: at most 309 for a finite double.
constexpr int kMaxQuotients = 310;

// The rounding lift 2.2204460493e-16 (one double ulp of 1 written with ten
// digits, so slightly above 2^-52) and 0.1, both as rounded extended values,
// written as their exact 64-bit significands and binary exponents (biased
// exponents 0x3FCB and 0x3FFB) so that they are constants, not start-up work.
constexpr Extended kLift = 0x800000000C4D485Bp-115_x;
constexpr Extended kTenth = 0xCCCCCCCCCCCCCCCDp-67_x;

// The thresholds "at least one" (L) and "at least a tenth" (T) as the
// field's own rounded subtractions give them.  Constant expressions are
// rounded to nearest in the extended format, which is the mode the run
// works in, so these are the very values the subtractions give at run time.
constexpr Extended kBelowOne = 1.0_x - kLift;
constexpr Extended kBelowTenth = kTenth - kLift;

Extended integer_part(Extended v) { return ext::trunc(v); }
Extended fraction_part(Extended v) { return ext::fraction(v); }

// A decimal digit held in an extended value known to lie in [0, 10).
int as_digit(Extended v) {
    int d = static_cast<int>(v);
    assert(d >= 0 && d <= 9);
    return d;
}

// Powers of ten up to the largest digit budget; all exact in extended, so
// each equals the product of that many successive multiplications by 10.
constexpr Extended kPowerOfTen[kSignificantDigits + 1] = {1e0_x, 1e1_x, 1e2_x,  1e3_x,  1e4_x,  1e5_x,  1e6_x,  1e7_x,
                                                          1e8_x, 1e9_x, 1e10_x, 1e11_x, 1e12_x, 1e13_x, 1e14_x, 1e15_x};

// Half a unit of the last place shown, 0.5 / 10^B, for each budget B: the
// rounded quotient, as a constant (see kBelowOne).
constexpr std::array<Extended, kSignificantDigits + 1> kHalfUnit = [] {
    std::array<Extended, kSignificantDigits + 1> h{};
    for (int b = 0; b <= kSignificantDigits; ++b) h[static_cast<std::size_t>(b)] = 0.5_x / kPowerOfTen[b];
    return h;
}();

// Below this the integer digits are those of the integer part (see
// integer_digits_below_2_53).
constexpr double kTwoTo53 = 9007199254740992.0;

// 10^0 to 10^16 as integers: an integer part below 2^53 has at most 16
// digits.
constexpr std::uint64_t kPowerOfTenInt[17] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL};

// Rounds a fraction f in [0, 1) at the last place of a budget of B
// places: the lift first (f plus f times the lift), then half a unit of
// that place once f has reached it.  f then lies in [0, 2); true when it
// reached 1, which is a carry into the place above the first shown, and f
// less that 1 is left.
bool round_at_last_place(Extended& f, int budget) {
    const Extended half_unit = kHalfUnit[static_cast<std::size_t>(budget)];
    f = f + kLift * f;
    if (f >= half_unit) f = f + half_unit;
    if (f < 1.0_x) return false;
    f = f - 1.0_x;
    return true;
}

// Writes `count` digits of a fraction f in [0, 1): each the integer part of
// f*10, which lies in [0, 10), and taking it off leaves the next fraction
// exactly.
char* put_fraction_digits(char* out, Extended f, int count) {
    for (int i = 0; i < count; ++i) {
        f = f * 10.0_x;
        const int d = as_digit(f);
        *out++ = static_cast<char>('0' + d);
        f = f - Extended(d);
    }
    return out;
}

// The digit string, held as the characters '0' to '9': element 0 is the
// carry digit that takes a carry out of the first real digit.  At most 15
// digits follow it; one more place lets the integer digits be written
// whole before the 16th is rounded off.  Only the first `size` elements
// are ever read.
struct DigitString {
    char d[2 + kSignificantDigits];
    int size = 1;

    DigitString() { d[0] = '0'; }
    void append(int digit) {
        assert(digit >= 0 && digit <= 9);
        assert(size < 1 + kSignificantDigits);
        d[size++] = static_cast<char>('0' + digit);
    }
    // Adds one to the last digit, rippling tens toward the carry digit.
    void carry() {
        for (int i = size - 1; i >= 0; --i) {
            if (++d[i] <= '9') return;
            d[i] = '0';
        }
        assert(false && "carry out of the carry digit");
    }
};

// Digit k of the integer digits: q[k] less ten times the integer part of
// the next quotient (nothing for the leading quotient q[n-1]).
int integer_digit(const Extended* q, int n, int k) {
    Extended above = (k == n - 1) ? 0.0_x : 10.0_x * integer_part(q[k + 1]);
    return as_digit(integer_part(q[k] - above));
}

// The number of quotients x, x/10, x/100, ... above L, each the rounded
// quotient of the one before: the field's own count of integer digits.
int quotient_count(Extended x) {
    int n = 1;
    for (Extended next = x / 10.0_x; next > kBelowOne; next = next / 10.0_x) ++n;
    return n;
}

// The digit pairs "00" to "99": two digits per division by 100.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// Writes m as exactly `count` decimal digits (m < 10^count; leading zeros
// if it has fewer), two at a time from the last.
template <typename Unsigned>
void put_decimal_as(char* out, Unsigned m, int count) {
    char* p = out + count;
    for (; p - out >= 2; m /= 100) {
        p -= 2;
        std::memcpy(p, &kDigitPairs[static_cast<std::size_t>(m % 100) * 2], 2);
    }
    if (p != out) *--p = static_cast<char>('0' + m);
}

// The same for any m below 10^16; most integer parts fit in 32 bits, where
// the divisions are cheaper.
void put_decimal(char* out, std::uint64_t m, int count) {
    if (m <= 0xFFFFFFFFu) put_decimal_as(out, static_cast<std::uint32_t>(m), count);
    else put_decimal_as(out, m, count);
}

// Writes `count` zeros (none for count <= 0); mostly none or a few.
char* put_zeros(char* out, int count) {
    for (int i = 0; i < count; ++i) *out++ = '0';
    return out;
}

// The number of decimal digits of m (0 has one), m < 10^16.
int decimal_length(std::uint64_t m) {
    int nd = 1;
    while (m >= kPowerOfTenInt[nd]) ++nd;
    return nd;
}

// How the quotients x, x/10, x/100, ... (each the rounded quotient of the
// one before) relate to the integer part m of an x with L < x < 2^53.
//
// Their integer digits are the decimal digits of m, with one more leading 0
// when they count one more.  Quotient q[k] is x/10^k within a relative
// k*2^-64 (k rounded divisions), while x/10^k lies at least min(x*2^-53,
// 1)/10^k from every integer it is not (x is a multiple of its own ulp,
// which is at least x*2^-53, or of 1): far more than that error for k <=
// 16, so the integer part of q[k] is that of x/10^k.  The same margin holds
// for q[k] less ten times the integer part of q[k+1] (one more rounding of
// a value below 10), so each digit is (m / 10^k) mod 10, and a top quotient
// between L and 1 gives 0.
//
// Their count: with nd the digits of m, q[nd-1] is within 2^-60 below
// x/10^(nd-1) >= 1, above L = 1 - 2^-52.  Unless m is all nines, x < m + 1
// <= 10^nd - 1, so x/10^nd < 1 - 10^-15 (below 0.91 for nd = 16, x being
// below 2^53), and q[nd] falls below L: nd quotients.  Only an x just below
// 10^nd can have one more, and there the quotients must be counted.
bool count_is_that_of_integer_part(std::uint64_t m, int nd) { return m + 1 != kPowerOfTenInt[nd]; }

// The integer digits of x, L < x < 2^53, into s as the quotients give them
// (see count_is_that_of_integer_part), with rounding on the 16th if there
// is one; returns the budget left (-1 when it was spent with places left)
// and sets the exponent of the first.
int integer_digits_below_2_53(double x, DigitString& s, int& exponent) {
    assert(x < kTwoTo53);
    const std::uint64_t m = static_cast<std::uint64_t>(x);
    const int nd = decimal_length(m);
    const int n = count_is_that_of_integer_part(m, nd) ? nd : quotient_count(x);
    assert(n == nd || n == nd + 1);
    exponent = n - 1;
    s.d[1] = '0'; // the leading 0 of one more quotient, overwritten otherwise
    put_decimal(s.d + 1 + (n - nd), m, nd);
    if (n <= kSignificantDigits) {
        s.size = 1 + n;
        return kSignificantDigits - n;
    }
    // Budget spent with places left: round on the next digit.
    s.size = 1 + kSignificantDigits;
    if (s.d[1 + kSignificantDigits] >= '5') s.carry();
    return -1;
}

// The whole text of an x with L < x < 10^15 whose quotients count as many
// digits as its integer part m has (nd): the common case, worked out
// without the digit string.  The integer digits are those of m and leave
// 15 - nd places of the budget; the fraction rounded at the last place
// shown either carries into them, making m + 1 (with one more digit at a
// power of ten, as the carry digit would give), or not; then come the
// fraction's digits and zeros up to `decimals`.  The steps on the fraction
// are those of real_text_into, in its order.
char* text_of_integer_part(char* out, bool negative, Extended x, std::uint64_t m, int nd, int decimals) {
    assert(nd <= kSignificantDigits && decimals <= kMaxDecimals);
    const int budget = kSignificantDigits - nd < decimals ? kSignificantDigits - nd : decimals;
    Extended f = x - Extended(static_cast<std::int64_t>(m)); // the fraction, exactly
    if (round_at_last_place(f, budget)) {
        ++m;
        if (m == kPowerOfTenInt[nd]) ++nd;
    }
    if (negative) *out++ = '-';
    put_decimal(out, m, nd);
    out += nd;
    if (decimals > 0) {
        *out++ = '.';
        out = put_fraction_digits(out, f, budget);
        out = put_zeros(out, decimals - budget);
    }
    return out;
}

// The integer digits of x >= 2^53 into s, from the quotients themselves;
// returns the budget left (-1 when spent with places left) and sets the
// exponent of the first digit.  Out of line: it holds 310 quotients.
[[gnu::noinline]] int integer_digits_from_quotients(Extended x, DigitString& s, int& exponent) {
    Extended q[kMaxQuotients];
    int n = 0;
    q[n++] = x;
    for (Extended next = x / 10.0_x; next > kBelowOne; next = next / 10.0_x) {
        assert(n < kMaxQuotients);
        q[n++] = next;
    }
    exponent = n - 1;
    int budget = kSignificantDigits;
    int k = n - 1;
    for (; k >= 0 && budget > 0; --k, --budget) s.append(integer_digit(q, n, k));
    if (k >= 0) {
        // Budget spent with places left: round on the next digit.
        if (integer_digit(q, n, k) >= 5) s.carry();
        budget = -1;
    }
    return budget;
}

// The whole text of an x <= L (no integer digits), the other common case,
// worked out without the digit string.  A fraction is scaled up to its
// first significant digit, each scaling taking a place of the budget; then
// rounded at the last place shown, which may carry into the place above the
// first digit: a 1 before the point when there was no scaling, else the
// last of the leading zeros turned 1.  Leading zeros and the fraction's
// digits then fill the `decimals` places (at most 15, so the budget never
// falls short of them).  The steps on x are those of real_text_into, in
// its order.
char* text_below_one(char* out, bool negative, Extended x, int decimals) {
    assert(decimals <= kMaxDecimals);
    int budget = decimals;
    int scalings = 0;
    if (x != 0.0_x) {
        for (; x < kBelowTenth; ++scalings, --budget) x = x * 10.0_x;
    }
    const bool carried = budget >= 0 && round_at_last_place(x, budget);
    if (negative) *out++ = '-';
    *out++ = carried && scalings == 0 ? '1' : '0';
    if (decimals == 0) return out;
    *out++ = '.';
    if (budget < 0) return put_zeros(out, decimals); // too small to reach the places shown
    out = put_zeros(out, scalings);
    if (carried && scalings > 0) out[-1] = '1';
    return put_fraction_digits(out, x, budget);
}

// Writes `count` digits of d, then `zeros` zeros.
char* put_digits(char* out, const char* d, int count, int zeros) {
    detail::copy_bytes(out, d, static_cast<std::size_t>(count));
    return put_zeros(out + count, zeros);
}

// Sign, first digit, point, the other digits, "E+" and a 3-digit exponent.
char* scientific_text(char* out, bool negative, const char* d, int size, int exponent) {
    *out++ = negative ? '-' : ' ';
    *out++ = size > 0 ? d[0] : '0';
    *out++ = '.';
    if (size > 1) out = put_digits(out, d + 1, size - 1, 0);
    *out++ = 'E';
    *out++ = '+';
    FieldText e = integer_text(exponent);
    for (int i = e.length; i < 3; ++i) *out++ = '0';
    std::memcpy(out, e.bytes.data(), static_cast<std::size_t>(e.length));
    return out + e.length;
}

// The first exponent+1 digits of d (zero-filled), then a point and the
// next `decimals` digits.
char* fixed_text_from_integer_digits(char* out, bool negative, const char* d, int size, int exponent, int decimals) {
    assert(size <= exponent + 1 + decimals);
    if (negative) *out++ = '-';
    const int whole = exponent + 1;
    const int in_whole = size < whole ? size : whole;
    out = put_digits(out, d, in_whole, whole - in_whole);
    if (decimals > 0) {
        *out++ = '.';
        const int in_fraction = size - in_whole;
        out = put_digits(out, d + in_whole, in_fraction, decimals - in_fraction);
    }
    return out;
}

// The text of an x > L that takes the digit string: one just below a power
// of ten, whose quotients may count a digit more than its integer part, or
// one of 10^15 and above.  The integer digits come from the integer part or
// from the quotients themselves, then the fraction is rounded at the last
// place shown and gives its digits, all into the digit string; then the
// text, in fixed or scientific form.  Out of line: it holds the quotients.
[[gnu::noinline]] char* text_from_digit_string(char* out, bool negative, double magnitude, int decimals) {
    Extended x = magnitude;
    int exponent = 0;
    DigitString s;
    int budget;
    if (magnitude < kTwoTo53) {
        budget = integer_digits_below_2_53(magnitude, s, exponent);
        x = x - Extended(static_cast<std::int64_t>(magnitude)); // the fraction, exactly
    } else {
        budget = integer_digits_from_quotients(x, s, exponent);
        x = fraction_part(x);
    }
    if (budget > decimals) budget = decimals;

    if (budget >= 0) {
        assert(budget <= kSignificantDigits && s.size + budget <= 1 + kSignificantDigits);
        if (round_at_last_place(x, budget)) s.carry();
        s.size = static_cast<int>(put_fraction_digits(s.d + s.size, x, budget) - s.d);
    }

    // Drop an unused carry digit; a used one is a new leading digit.
    const int unused_carry = s.d[0] == '0' ? 1 : 0;
    if (!unused_carry) ++exponent;
    const char* d = s.d + unused_carry;
    const int size = s.size - unused_carry;
    if (exponent > kLargestFixedExponent) return scientific_text(out, negative, d, size, exponent);
    return fixed_text_from_integer_digits(out, negative, d, size, exponent, decimals);
}

// The special texts of the infinities and NaNs.
int special_text(char* out, bool negative, bool zero_fraction) {
    const std::string_view s = !zero_fraction ? "Nan" : negative ? "-Inf" : "+Inf";
    std::memcpy(out, s.data(), s.size());
    return static_cast<int>(s.size());
}

} // namespace

FieldText real_text(double value, int decimals) {
    // Built in place in the returned object: a field text is 340 bytes.
    FieldText t;
    t.length = real_text_into(t.bytes.data(), value, decimals);
    return t;
}

// The field procedure on |value|: integer digits from the successive
// quotients x, x/10, x/100, ... above L, at most 15 significant digits in
// all, the rest rounded with the lift at the last place shown.  Each common
// case is worked out on its own path, the rest on the digit string.
int real_text_into(char* const begin, double value, int decimals) {
    assert(decimals >= 0);
    // Infinities and NaNs are told apart on the bits: loading a signalling
    // NaN into the extended type, or comparing a NaN, would raise the invalid
    // flag that the caller polls.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    if (((bits >> 52) & 0x7FF) == 0x7FF) return special_text(begin, negative, (bits & 0x000FFFFFFFFFFFFFULL) == 0);

    const double magnitude = std::bit_cast<double>(bits & ~(1ULL << 63));
    const Extended x = magnitude;
    const int shown_decimals = decimals < kMaxDecimals ? decimals : kMaxDecimals;

    char* end;
    if (!(x > kBelowOne)) {
        end = text_below_one(begin, negative, x, shown_decimals);
    } else if (magnitude < 1e15) {
        const std::uint64_t m = static_cast<std::uint64_t>(magnitude);
        const int nd = decimal_length(m);
        end = count_is_that_of_integer_part(m, nd) ? text_of_integer_part(begin, negative, x, m, nd, shown_decimals)
                                                   : text_from_digit_string(begin, negative, magnitude, shown_decimals);
    } else {
        end = text_from_digit_string(begin, negative, magnitude, shown_decimals);
    }
    assert(end - begin <= kFieldCapacity);
    return static_cast<int>(end - begin);
}

} // namespace textio
