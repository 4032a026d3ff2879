// The real field against its procedure written out step by step, with no
// shortcut: the program's field takes shortcuts for speed (integer digits
// straight from the integer part, texts built in place), and each must give
// the very same text for every double and every number of decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "extended/extended.h"
#include "textio/field.h"

namespace {

using textio::FieldText;

using ext::Extended;
using namespace ext::literals;

const Extended kLift = ext::from_bits(0x3FCB, 0x800000000C4D485BULL);
const Extended kTenth = ext::from_bits(0x3FFB, 0xCCCCCCCCCCCCCCCDULL);

Extended integer_part(Extended v) { return ext::trunc(v); }
Extended fraction_part(Extended v) { return v - ext::trunc(v); }

// S with its leading carry digit.
struct DigitString {
    std::string d = "0";
    void append(int digit) { d += static_cast<char>('0' + digit); }
    void carry() {
        for (std::size_t i = d.size(); i-- > 0;) {
            if (++d[i] <= '9') return;
            d[i] = '0';
        }
    }
};

int integer_digit(const std::vector<Extended>& q, int n, int k) {
    Extended above = (k == n - 1) ? 0.0_x : 10.0_x * integer_part(q[static_cast<std::size_t>(k + 1)]);
    return static_cast<int>(integer_part(q[static_cast<std::size_t>(k)] - above));
}

std::string reference_real_text(double value, int decimals) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    if (std::isnan(value)) return "Nan";
    const bool negative = std::signbit(value);
    Extended x = std::fabs(value);
    const Extended L = 1.0_x - kLift;
    const Extended T = kTenth - kLift;
    const int D = std::min(decimals, 15);
    int B = 15, E = 0;
    DigitString s;
    const bool integer_digits = x > L;
    if (integer_digits) {
        std::vector<Extended> q{x};
        for (Extended next = x / 10.0_x; next > L; next = next / 10.0_x) q.push_back(next);
        const int n = static_cast<int>(q.size());
        E = n - 1;
        int k = n - 1;
        for (; k >= 0 && B > 0; --k, --B) s.append(integer_digit(q, n, k));
        if (k >= 0) {
            if (integer_digit(q, n, k) >= 5) s.carry();
            B = -1;
        }
        x = fraction_part(x);
    }
    if (B >= 0) B = std::min(B, D);
    if (!integer_digits && x != 0.0_x) {
        while (x < T) {
            x = x * 10.0_x;
            --E;
            --B;
        }
        --E;
    }
    if (B >= 0) {
        Extended P = 1.0_x;
        for (int i = 0; i < B; ++i) P = P * 10.0_x;
        const Extended h = 0.5_x / P;
        x = x + kLift * x;
        if (x >= h) x = x + h;
        if (integer_part(x) == 1.0_x) {
            s.carry();
            x = fraction_part(x);
        }
        for (int i = 0; i < B; ++i) {
            x = fraction_part(x) * 10.0_x;
            s.append(static_cast<int>(integer_part(x)));
        }
    }
    std::string S = s.d;
    if (S[0] == '0') S.erase(0, 1);
    else ++E;
    std::string text = negative ? "-" : "";
    if (E > 35) {
        std::string sci(negative ? "-" : " ");
        sci += S.substr(0, 1);
        sci += '.';
        sci += S.substr(1);
        sci += "E+";
        sci += std::string(E < 100 ? 1 : 0, '0');
        sci += std::to_string(E);
        return sci;
    }
    if (E >= 0) {
        if (static_cast<int>(S.size()) < E + 1 + D) S.append(static_cast<std::size_t>(E + 1 + D) - S.size(), '0');
        text += S.substr(0, static_cast<std::size_t>(E + 1));
        if (D > 0) {
            text += '.';
            text += S.substr(static_cast<std::size_t>(E + 1), static_cast<std::size_t>(D));
        }
        return text;
    }
    std::string Z = std::string(static_cast<std::size_t>(-E - 1), '0') + S;
    if (Z.size() < static_cast<std::size_t>(D)) Z.append(static_cast<std::size_t>(D) - Z.size(), '0');
    text += "0";
    if (D > 0) {
        text += '.';
        text += Z.substr(0, static_cast<std::size_t>(D));
    }
    return text;
}

void expect_same(double v, int d) {
    FieldText t = textio::real_text(v, d);
    std::string want = reference_real_text(v, d);
    ASSERT_EQ(std::string(t.view()), want) << std::hexfloat << v << " with " << d << " decimals";
}

// A double of random sign and significand with the biased exponent field
// `biased` (0: zero or a denormal).
double with_exponent(std::mt19937_64& rng, std::uint64_t biased) {
    const std::uint64_t bits = (rng() & 0x800FFFFFFFFFFFFFULL) | (biased << 52);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(FieldAgainstProcedure, RandomDoublesOfEveryMagnitude) {
    // The shortcuts split the magnitudes at 1, 2^32, 10^15, 2^53 and, for
    // the scientific form, 10^36 (just below 2^120).  Seven cases in eight
    // take a binary exponent from -64 to 127, each equally often, so every
    // one of those ranges gets thousands; the eighth spreads over every
    // exponent of the double, denormals included.
    constexpr int kBias = 1023;
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t biased = rng() % 8 != 0 ? static_cast<std::uint64_t>(kBias - 64) + rng() % 192
                                                    : rng() % 2047; // 2047 is the infinities and NaNs
        expect_same(with_exponent(rng, biased), static_cast<int>(rng() % 18));
    }
}

TEST(FieldAgainstProcedure, ValuesOfOrdinarySizeAndNearHalfwayPoints) {
    // Decimals k/10^d and k/10^d + 5/10^(d+1), and their neighbours one
    // or two units away: where rounding, the lift and the carry decide.
    std::mt19937_64 rng(866);
    for (int i = 0; i < 100000; ++i) {
        int d = static_cast<int>(rng() % 6);
        double scale = std::pow(10.0, d);
        double k = static_cast<double>(rng() % 2000000) - 1000000.0;
        double v = (k + ((rng() & 1) ? 0.5 : 0.0)) / scale;
        int ulps = static_cast<int>(rng() % 5) - 2;
        for (; ulps > 0; --ulps) v = std::nextafter(v, INFINITY);
        for (; ulps < 0; ++ulps) v = std::nextafter(v, -INFINITY);
        expect_same(v, d);
    }
}

TEST(FieldAgainstProcedure, PowersOfTenAndTheirNeighbours) {
    for (int e = -30; e <= 40; ++e) {
        double p = std::pow(10.0, e);
        for (double v : {std::nextafter(p, 0.0), p, std::nextafter(p, INFINITY), 9.5 * p, 9.95 * p, 0.5 * p})
            for (int d = 0; d <= 16; ++d) {
                expect_same(v, d);
                expect_same(-v, d);
            }
    }
}

} // namespace
