// The precision forms of a double: each by reasoning in a table, then the
// very text of the standard library's std::to_chars they stand in for,
// over doubles drawn from every exponent.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "rounded/rounded.h"

namespace {

using std::chars_format;

std::string text(double v, chars_format f, int precision) {
    char buf[1200];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, v, f, precision);
    EXPECT_EQ(r.ec, std::errc{});
    return {buf, r.ptr};
}

struct Case {
    double value;
    chars_format format;
    int precision;
    const char* text;
};

TEST(Rounded, EachFormByReasoning) {
    const Case cases[] = {
        {0.125, chars_format::fixed, 2, "0.12"},       // exactly a tie: to the even 2
        {0.375, chars_format::fixed, 2, "0.38"},       // exactly a tie: to the even 8
        {2.5, chars_format::fixed, 0, "2"},            // a tie with no decimals
        {0.1, chars_format::fixed, 20, "0.10000000000000000555"}, // the double's own digits, not 0.1's
        {0.05, chars_format::fixed, 1, "0.1"},         // 0.05 is 0.05000000000000000277...: above the tie
        {9.9951, chars_format::fixed, 2, "10.00"},     // the carry runs through every digit
        {-0.0, chars_format::fixed, 1, "-0.0"},
        {-0.001, chars_format::fixed, 2, "-0.00"},     // the sign stays on a value rounded to zero
        {1e23, chars_format::fixed, 0, "99999999999999991611392"}, // the double nearest 10^23
        {12345.0, chars_format::scientific, 3, "1.234e+04"}, // 1.2345 is exact here: a tie, to even 4
        {12355.0, chars_format::scientific, 3, "1.236e+04"},
        {0.0, chars_format::scientific, 2, "0.00e+00"},
        {5e-324, chars_format::scientific, 3, "4.941e-324"}, // the smallest subnormal, 2^-1074
        {1.7976931348623157e308, chars_format::scientific, 0, "2e+308"},
        {0.0001, chars_format::general, 6, "0.0001"},  // exponent -4: still fixed
        {1e-5, chars_format::general, 6, "1e-05"},     // below -4: scientific, zeros off
        {123456.0, chars_format::general, 6, "123456"},
        {1234567.0, chars_format::general, 6, "1.23457e+06"}, // exponent 6, not below the precision
        {999999.5, chars_format::general, 6, "1e+06"}, // rounding up makes the exponent 6
        {0.5, chars_format::general, 0, "0.5"},        // precision 0 is taken as 1
        {HUGE_VAL, chars_format::fixed, 2, "inf"},
        {-HUGE_VAL, chars_format::general, 2, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.value, c.format, c.precision), c.text) << c.value << " " << c.precision;
}

TEST(Rounded, TooSmallABufferIsSaidSo) {
    char buf[4];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, 12345.0, chars_format::fixed, 0);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(Rounded, AsTheStandardLibraryWritesIt) {
    std::mt19937_64 draw(20261225);
    const chars_format formats[] = {chars_format::fixed, chars_format::scientific, chars_format::general};
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern reaches every exponent; one of a picture's sizes,
        // often on a hundredth, reaches the ties and carries that matter.
        const double any = std::bit_cast<double>(draw());
        const double sized = std::round(std::ldexp(static_cast<double>(draw() >> 11), static_cast<int>(draw() % 60) - 83) * 100) / 100;
        for (const double v : {any, sized}) {
            if (!std::isfinite(v)) continue;
            for (const chars_format f : formats) {
                const int precision = static_cast<int>(draw() % (f == chars_format::fixed && std::fabs(v) > 1e30 ? 4 : 24));
                char buf[1200];
                const auto r = std::to_chars(buf, buf + sizeof buf, v, f, precision);
                ASSERT_EQ(text(v, f, precision), std::string(buf, r.ptr)) << std::hexfloat << v << " " << precision;
            }
        }
    }
}

} // namespace
