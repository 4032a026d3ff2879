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
        {0.125, chars_format::fixed, 2, "0.12"},                  // exactly a tie: to the even 2
        {0.375, chars_format::fixed, 2, "0.38"},                  // exactly a tie: to the even 8
        {2.5, chars_format::fixed, 0, "2"},                       // a tie with no decimals
        {0.1, chars_format::fixed, 20, "0.10000000000000000555"}, // the double's own digits, not 0.1's
        {0.05, chars_format::fixed, 1, "0.1"},                    // 0.05 is 0.05000000000000000277...: above the tie
        {9.9951, chars_format::fixed, 2, "10.00"},                // the carry runs through every digit
        {-0.0, chars_format::fixed, 1, "-0.0"},
        {-0.001, chars_format::fixed, 2, "-0.00"},                 // the sign stays on a value rounded to zero
        {1e23, chars_format::fixed, 0, "99999999999999991611392"}, // the double nearest 10^23
        {12345.0, chars_format::scientific, 3, "1.234e+04"},       // 1.2345 is exact here: a tie, to even 4
        {12355.0, chars_format::scientific, 3, "1.236e+04"},
        {0.0, chars_format::scientific, 2, "0.00e+00"},
        {5e-324, chars_format::scientific, 3, "4.941e-324"}, // the smallest subnormal, 2^-1074
        {1.7976931348623157e308, chars_format::scientific, 0, "2e+308"},
        {0.0001, chars_format::general, 6, "0.0001"}, // exponent -4: still fixed
        {1e-5, chars_format::general, 6, "1e-05"},    // below -4: scientific, zeros off
        {123456.0, chars_format::general, 6, "123456"},
        {1234567.0, chars_format::general, 6, "1.23457e+06"}, // exponent 6, not below the precision
        {999999.5, chars_format::general, 6, "1e+06"},        // rounding up makes the exponent 6
        {0.5, chars_format::general, 0, "0.5"},               // precision 0 is taken as 1
        {HUGE_VAL, chars_format::fixed, 2, "inf"},
        {-HUGE_VAL, chars_format::general, 2, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.value, c.format, c.precision), c.text) << c.value << " " << c.precision;
}

std::string shortest(double v) {
    char buf[400];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc{});
    return {buf, r.ptr};
}

TEST(Rounded, TheShortestByReasoning) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},                                 // one digit reads back
        {0.30000000000000004, "0.30000000000000004"}, // 0.1 + 0.2: one digit more tells it from 0.3
        {123456.0, "123456"},                         // fixed: 6 characters against 1.23456e+05's 11
        {1e-7, "1e-07"},                              // scientific: 5 against 0.0000001's 9
        {0.0001, "1e-04"},                            // 0.0001 is 6 characters, 1e-04 5
        {1e22, "1e+22"},
        {1e23, "1e+23"},                          // the double is 99999999999999991611392, but 1e23 reads back
        {9007199254740993.0, "9007199254740992"}, // 2^53 + 1 is 2^53: a whole number, all its digits
        {5e-324, "5e-324"},                       // the smallest subnormal: one digit
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-0.0, "-0"},
        {-HUGE_VAL, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortest(c.value), c.text) << c.text;
}

TEST(Rounded, TooSmallABufferIsSaidSo) {
    char buf[4];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, 12345.0, chars_format::fixed, 0);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// One form of the digits (fixed or scientific), or plain (either).
std::string shortest_std(double v, int form) {
    char buf[400];
    const auto r =
        form == 0 ? std::to_chars(buf, buf + sizeof buf, v)
                  : std::to_chars(buf, buf + sizeof buf, v, form == 1 ? chars_format::fixed : chars_format::scientific);
    return {buf, r.ptr};
}

std::string shortest_rounded(double v, int form) {
    char buf[400];
    const auto r = form == 0 ? rounded::to_chars(buf, buf + sizeof buf, v)
                             : rounded::to_chars(buf, buf + sizeof buf, v,
                                                 form == 1 ? chars_format::fixed : chars_format::scientific);
    return {buf, r.ptr};
}

TEST(Rounded, TheShortestAsTheStandardLibraryWritesIt) {
    std::mt19937_64 draw(1225);
    for (int i = 0; i < 20000; ++i) {
        // Every exponent, doubles that are powers of two (their interval
        // is narrower below), and whole numbers past 2^53.
        const double any = std::bit_cast<double>(draw());
        const double power = std::ldexp(1.0, static_cast<int>(draw() % 2098) - 1074);
        const double whole = std::ldexp(static_cast<double>(draw() >> 11), static_cast<int>(draw() % 40));
        for (const double v : {any, power, whole}) {
            if (!std::isfinite(v)) continue;
            for (int form = 0; form < 3; ++form) {
                if (form == 1 && std::fabs(v) > 1e30) continue; // fixed: hundreds of digits, checked at 1e30
                ASSERT_EQ(shortest_rounded(v, form), shortest_std(v, form)) << std::hexfloat << v << " form " << form;
            }
        }
    }
}

TEST(Rounded, AsTheStandardLibraryWritesIt) {
    std::mt19937_64 draw(20261225);
    const chars_format formats[] = {chars_format::fixed, chars_format::scientific, chars_format::general};
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern reaches every exponent; one of a picture's sizes,
        // often on a hundredth, reaches the ties and carries that matter.
        const double any = std::bit_cast<double>(draw());
        const double sized =
            std::round(std::ldexp(static_cast<double>(draw() >> 11), static_cast<int>(draw() % 60) - 83) * 100) / 100;
        for (const double v : {any, sized}) {
            if (!std::isfinite(v)) continue;
            for (const chars_format f : formats) {
                // Fixed to three decimals or fewer, a picture's coordinates,
                // half the time: it has a way of its own.
                const bool coordinate = f == chars_format::fixed && (i % 2 == 0 || std::fabs(v) > 1e30);
                const int precision = static_cast<int>(draw() % (coordinate ? 4 : 24));
                char buf[1200];
                const auto r = std::to_chars(buf, buf + sizeof buf, v, f, precision);
                ASSERT_EQ(text(v, f, precision), std::string(buf, r.ptr)) << std::hexfloat << v << " " << precision;
            }
        }
    }
}

} // namespace
