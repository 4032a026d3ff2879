// The software logarithm and power steps are correctly rounded: for random
// operands the exact value lies between the midpoints that separate the
// result from its two neighbours.  Each side is judged through the inverse
// function (x against 2^(m / ln2) by the exponential series, f against
// log2(1 + m) by the logarithm's), so a fault in either series shows as a
// result on the wrong side.  This holds wherever the type runs, with no x87
// to compare with.
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "extended/extended.h"
#include "extended/testing.h"

namespace {

using ext::Soft;

constexpr std::uint64_t kTop = 1ULL << 63;

Soft away_from_zero(Soft a) {
    if (a.sig == ~0ULL) return Soft::from_bits(static_cast<std::uint16_t>(a.se + 1), kTop);
    return Soft::from_bits(a.se, a.sig + 1);
}

Soft toward_zero(Soft a) {
    if (a.sig == kTop && a.field() > 1) return Soft::from_bits(static_cast<std::uint16_t>(a.se - 1), ~0ULL);
    if (a.sig == kTop) return Soft::from_bits(static_cast<std::uint16_t>(a.se - 1), kTop - 1);
    return Soft::from_bits(a.se, a.sig - 1);
}

// The neighbours of a finite nonzero r, below and above it.
std::pair<Soft, Soft> neighbours(Soft r) {
    return r.negative() ? std::pair{away_from_zero(r), toward_zero(r)} : std::pair{toward_zero(r), away_from_zero(r)};
}

std::string text(Soft a) {
    char b[40];
    std::snprintf(b, sizeof b, "%04X:%016llX", a.se, static_cast<unsigned long long>(a.sig));
    return b;
}

template <typename Draw, typename Step, typename Judge>
void expect_nearest(const char* name, int n, Draw draw, Step step, Judge above_midpoint) {
    int failures = 0;
    for (int i = 0; i < n && failures < 10; ++i) {
        const Soft x = draw();
        const Soft r = step(x);
        if (r.is_zero()) continue; // ln 1
        const auto [below, above] = neighbours(r);
        const int low_side = above_midpoint(x, below, r);
        const int high_side = above_midpoint(x, r, above);
        if (low_side <= 0 || high_side >= 0) {
            ++failures;
            ADD_FAILURE() << name << '(' << text(x) << ") = " << text(r) << ": sides " << low_side << ", " << high_side;
        }
    }
}

TEST(ExtendedRounding, LogarithmIsTheNearestToLn2TimesLog2) {
    std::mt19937_64 g(21);
    int k = 0;
    const auto draw = [&] {
        const std::uint64_t s = g() | kTop;
        switch (k++ % 3) {
        case 0: return Soft::from_bits(static_cast<std::uint16_t>(1 + g() % 0x7FFE), s); // any exponent
        case 1: return Soft::from_bits(static_cast<std::uint16_t>(0x3FFE + g() % 2), s); // near 1
        default: return Soft(100.0 + static_cast<double>(g() % 990000) / 100.0);         // wing loadings
        }
    };
    expect_nearest(
        "ln", 6000, draw, [](Soft x) { return ext::ln(x); }, ext::soft::ln_above_midpoint);
}

TEST(ExtendedRounding, PowerStepIsTheNearestToTwoToTheFractionLessOne) {
    std::mt19937_64 g(22);
    const auto draw = [&] {
        const bool negative = g() % 6 == 0;
        return Soft::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (0x3FFE - g() % 70)), g() | kTop);
    };
    expect_nearest(
        "f2xm1", 6000, draw, [](Soft f) { return ext::soft::f2xm1(f); }, ext::soft::f2xm1_above_midpoint);
}

} // namespace
