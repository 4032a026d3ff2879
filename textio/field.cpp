// field.cpp - integer and real number fields.
//
// The real field is produced digit by digit in x87 extended arithmetic, one
// rounded operation at a time and in a fixed order: the roundings of the
// successive quotients and the lift added before rounding decide the last
// digit near a halfway point, so only this order gives the same text every
// time.  No library formatting is used for the digits: library conversions
// round the exact binary value with ties to even (2.5 -> "2", 0.015 -> "0.01").
#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "textio/textio.h"

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 extended format");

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
constexpr long double kLift = 0x800000000C4D485Bp-115L;
constexpr long double kTenth = 0xCCCCCCCCCCCCCCCDp-67L;

long double integer_part(long double v) { return std::trunc(v); }
long double fraction_part(long double v) { return v - std::trunc(v); }

// A decimal digit held in an extended value known to lie in [0, 10).
int as_digit(long double v) {
    int d = static_cast<int>(v);
    assert(d >= 0 && d <= 9);
    return d;
}

// Powers of ten up to the largest digit budget; all exact in extended, so
// each equals the product of that many successive multiplications by 10.
constexpr long double kPowerOfTen[kSignificantDigits + 1] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                                             1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};

// Below this the integer digits are those of the integer part (see
// integer_digits_exactly).
constexpr double kTwoTo53 = 9007199254740992.0;

// The digit string, held as the characters '0' to '9': element 0 is the
// carry digit that takes a carry out of the first real digit.  At most 15
// digits follow it.  Only the first `size` elements are ever read.
struct DigitString {
    char d[1 + kSignificantDigits];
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
int integer_digit(const long double* q, int n, int k) {
    long double above = (k == n - 1) ? 0.0L : 10.0L * integer_part(q[k + 1]);
    return as_digit(integer_part(q[k] - above));
}

// The integer digits of x, n of them from the top (digit[k] goes with
// 10^k), as the quotients give them; for x below 2^53 only.
//
// There they are the decimal digits of the integer part m.  Quotient q[k]
// is x/10^k within a relative k*2^-64 (k rounded divisions), while x/10^k
// lies at least min(x*2^-53, 1)/10^k from every integer it is not (x is a
// multiple of its own ulp, which is at least x*2^-53, or of 1): far more
// than that error for k <= 16, so the integer part of q[k] is that of
// x/10^k.  The same margin holds for q[k] less ten times the integer part
// of q[k+1] (one more rounding of a value below 10), so each digit is
// (m / 10^k) mod 10; a top quotient between the threshold and 1 gives 0.
void integer_digits_exactly(double x, int n, int* digit) {
    assert(x < kTwoTo53 && n <= 16);
    std::int64_t m = static_cast<std::int64_t>(x);
    for (int k = 0; k < n; ++k) {
        digit[k] = static_cast<int>(m % 10);
        m /= 10;
    }
    assert(m == 0);
}

// Writes `count` digits of d, then `zeros` zeros.
char* put_digits(char* out, const char* d, int count, int zeros) {
    std::memcpy(out, d, static_cast<std::size_t>(count));
    out += count;
    for (int i = 0; i < zeros; ++i) *out++ = '0';
    return out;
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
char* fixed_text_from_integer_digits(char* out, bool negative, const char* d, int size, int exponent,
                                     int decimals) {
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

// "0", then a point and the first `decimals` digits of (-exponent-1)
// zeros followed by d.
char* fixed_text_below_one(char* out, bool negative, const char* d, [[maybe_unused]] int size, int exponent,
                           int decimals) {
    const int zeros = -exponent - 1;
    assert(zeros >= 0 && zeros + size >= decimals);
    if (negative) *out++ = '-';
    *out++ = '0';
    if (decimals > 0) {
        *out++ = '.';
        const int leading = zeros < decimals ? zeros : decimals;
        for (int i = 0; i < leading; ++i) *out++ = '0';
        out = put_digits(out, d, decimals - leading, 0);
    }
    return out;
}

} // namespace

FieldText real_text(double value, int decimals) {
    assert(decimals >= 0);
    // Built in place in the returned object: a field text is 340 bytes, and
    // there are a hundred and more fields in a run.
    FieldText t;
    char* const begin = t.bytes.data();
    // Infinities and NaNs are told apart on the bits: loading a signalling
    // NaN onto the x87 stack, or comparing a NaN, would raise the invalid
    // flag that the caller polls.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const bool all_ones_exponent = ((bits >> 52) & 0x7FF) == 0x7FF;
    const bool zero_fraction = (bits & 0x000FFFFFFFFFFFFFULL) == 0;
    if (all_ones_exponent) {
        const std::string_view s = !zero_fraction ? "Nan" : negative ? "-Inf" : "+Inf";
        std::memcpy(begin, s.data(), s.size());
        t.length = static_cast<int>(s.size());
        return t;
    }

    const std::uint64_t magnitude_bits = bits & ~(1ULL << 63);
    double magnitude;
    std::memcpy(&magnitude, &magnitude_bits, sizeof magnitude);
    long double x = magnitude;

    const long double below_one = 1.0L - kLift;       // L: "at least one" threshold
    const int shown_decimals = decimals < kMaxDecimals ? decimals : kMaxDecimals;
    int budget = kSignificantDigits;
    int exponent = 0;
    DigitString s;

    // Integer digits from the successive quotients x, x/10, x/100, ...
    const bool has_integer_digits = x > below_one;
    if (has_integer_digits) {
        if (magnitude < kTwoTo53) {
            // Only the number of quotients is needed from the divisions.
            int n = 1;
            for (long double next = x / 10.0L; next > below_one; next = next / 10.0L) ++n;
            int digit[16];
            integer_digits_exactly(magnitude, n, digit);
            exponent = n - 1;
            int k = n - 1;
            for (; k >= 0 && budget > 0; --k, --budget) s.append(digit[k]);
            if (k >= 0) {
                // Budget spent with places left: round on the next digit.
                if (digit[k] >= 5) s.carry();
                budget = -1;
            }
            x = x - static_cast<long double>(static_cast<std::int64_t>(magnitude)); // the fraction, exactly
        } else {
            long double q[kMaxQuotients];
            int n = 0;
            q[n++] = x;
            for (long double next = x / 10.0L; next > below_one; next = next / 10.0L) {
                assert(n < kMaxQuotients);
                q[n++] = next;
            }
            exponent = n - 1;
            int k = n - 1;
            for (; k >= 0 && budget > 0; --k, --budget) s.append(integer_digit(q, n, k));
            if (k >= 0) {
                // Budget spent with places left: round on the next digit.
                if (integer_digit(q, n, k) >= 5) s.carry();
                budget = -1;
            }
            x = fraction_part(x);
        }
    }

    if (budget > shown_decimals) budget = shown_decimals;

    // Scale a pure fraction up to its first significant digit.
    if (!has_integer_digits && x != 0.0L) {
        const long double below_tenth = kTenth - kLift; // T: scaling threshold
        while (x < below_tenth) {
            x = x * 10.0L;
            --exponent;
            --budget;
        }
        --exponent;
    }

    if (budget >= 0) {
        assert(budget <= kSignificantDigits);
        const long double half_unit = 0.5L / kPowerOfTen[budget];
        x = x + kLift * x;
        if (x >= half_unit) x = x + half_unit;
        // x lies in [0, 2) here: its integer part is 0 or 1.
        if (x >= 1.0L) {
            s.carry();
            x = x - 1.0L;
        }
        // x lies in [0, 1) from here on, and so is its own fraction part;
        // x*10 lies in [0, 10), and taking its digit off leaves the next
        // fraction exactly.
        for (int i = 0; i < budget; ++i) {
            x = x * 10.0L;
            const int d = as_digit(x);
            s.append(d);
            x = x - static_cast<long double>(d);
        }
    }

    // Drop an unused carry digit; a used one is a new leading digit.
    const int unused_carry = s.d[0] == '0' ? 1 : 0;
    if (!unused_carry) ++exponent;
    const char* d = s.d + unused_carry;
    const int size = s.size - unused_carry;

    char* end;
    if (exponent > kLargestFixedExponent)
        end = scientific_text(begin, negative, d, size, exponent);
    else if (exponent >= 0)
        end = fixed_text_from_integer_digits(begin, negative, d, size, exponent, shown_decimals);
    else
        end = fixed_text_below_one(begin, negative, d, size, exponent, shown_decimals);
    assert(end - begin <= kFieldCapacity);
    t.length = static_cast<int>(end - begin);
    return t;
}

} // namespace textio
