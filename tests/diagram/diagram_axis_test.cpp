// The picture's axis arithmetic: round ends on the 1-2-5 ladder, the
// scale of large and small magnitudes, ranges of one value, and ranges
// out to the largest doubles; ticks and labels as the page prints them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "diagram/axis.h"

namespace {

using diagram::Axis;
using diagram::make_axis;

struct RangeCase {
    double lo, hi;
    int ticks;
    double want_lo, want_hi;
    int step_m, step_exp, scale_exp;
};

// Each expectation worked by hand: raw step = (hi - lo) / ticks, rounded up
// to 1, 2 or 5 x 10^e; the ends are the multiples of it outside the range.
const RangeCase kRanges[] = {
    {0, 0.115, 6, 0, 0.12, 2, -2, 0},                       // a light aircraft's 0.1 m: raw 0.0192 -> 0.02
    {0, 5163, 8, 0, 6000, 1, 3, 0},                         // raw 645 -> 1000 (past 5: the next power)
    {0, 10, 10, 0, 10, 1, 0, 0},                            // raw exactly 1 stays 1
    {0, 20, 10, 0, 20, 2, 0, 0},                            // raw exactly 2 stays 2
    {0, 50, 10, 0, 50, 5, 0, 0},                            // raw exactly 5 stays 5
    {0, 51, 10, 0, 60, 1, 1, 0},                            // raw 5.1 -> 10
    {0, 11, 10, 0, 12, 2, 0, 0},                            // raw 1.1 -> 2
    {0, 22, 10, 0, 25, 5, 0, 0},                            // raw 2.2 -> 5
    {-2000, 5000, 7, -2000, 5000, 1, 3, 0},                 // ends of both signs
    {-1234, -10, 4, -1500, 0, 5, 2, 0},                     // raw 306 -> 500: -1500 .. 0
    {0, 2.2e6, 8, 0, 2.5e6, 5, 5, 6},                       // labels in millions
    {0, 2.2e5, 8, 0, 2.5e5, 5, 4, 5},                       // six digits: scaled too
    {-5e4, 9e4, 7, -6e4, 1e5, 2, 4, 5},                     // 1e5 at an end: scaled
    {-5e4, 8e4, 7, -6e4, 8e4, 2, 4, 0},                     // "−60000" still fits
    {0, 3e-6, 3, 0, 3e-6, 1, -6, -6},                       // labels in millionths
    {5, 5, 6, 4.4, 5.6, 2, -1, 0},                          // one value: 4.5 .. 5.5, step 0.2
    {0, 0, 4, -1, 1, 5, -1, 0},                             // zero alone: -1 .. 1, step 0.5
    {0, DBL_MAX, 2, 0, DBL_MAX, 1, 308, 308},               // 2e308 held at the largest double
    {-DBL_MAX, DBL_MAX, 4, -DBL_MAX, DBL_MAX, 1, 308, 308}, // a span past the doubles
};

TEST(DiagramAxis, RoundEndsStepsAndScaleOverTheLadder) {
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi << " in " << c.ticks);
        const Axis a = make_axis(c.lo, c.hi, 100, 640, c.ticks);
        EXPECT_EQ(a.lo, c.want_lo);
        EXPECT_EQ(a.hi, c.want_hi);
        EXPECT_EQ(a.step_m, c.step_m);
        EXPECT_EQ(a.step_exp, c.step_exp);
        EXPECT_EQ(a.scale_exp, c.scale_exp);
        EXPECT_EQ(a.at(a.lo), 100);
        EXPECT_EQ(a.at(a.hi), 640);
    }
}

// Ticks are the doubles nearest their decimals (0.3, not 3 x 0.1 =
// 0.30000000000000004), so the page is the same on every CPU.
TEST(DiagramAxis, TicksAreTheDecimalsThemselves) {
    const Axis a = diagram::fixed_axis(0, 0.75, 1, -1, 100, 640);
    EXPECT_EQ(diagram::ticks_of(a), (std::vector<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}));
    const Axis b = make_axis(0, 0.115, 100, 640, 6);
    EXPECT_EQ(diagram::ticks_of(b), (std::vector<double>{0, 0.02, 0.04, 0.06, 0.08, 0.1, 0.12}));
    // Ends held at the largest double are no ticks: 2e308 does not exist.
    const Axis c = make_axis(-DBL_MAX, DBL_MAX, 100, 640, 4);
    EXPECT_EQ(diagram::ticks_of(c), (std::vector<double>{-1e308, 0, 1e308}));
    EXPECT_TRUE(std::isfinite(c.at(0)));
    EXPECT_NEAR(c.at(0), 370, 1e-9);
}

TEST(DiagramAxis, LabelsCarryTheDecimalsTheStepNeeds) {
    const Axis light = make_axis(0, 0.115, 100, 640, 6);
    EXPECT_EQ(diagram::tick_label(light, 0.1), "0.10");
    EXPECT_EQ(diagram::tick_label(light, 0), "0.00");
    const Axis works = make_axis(-2000, 5000, 590, 150, 7);
    EXPECT_EQ(diagram::tick_label(works, -2000), "\u22122000"); // a true minus sign
    const Axis millions = make_axis(0, 2.2e6, 590, 150, 8);
    EXPECT_EQ(diagram::tick_label(millions, 2.5e6), "2.5");
    EXPECT_EQ(diagram::tick_label(millions, 0), "0.0");
    Axis powers = diagram::fixed_axis(-20, 0, 6, 0, 640, 550);
    powers.powers = true;
    EXPECT_EQ(diagram::tick_label(powers, -20), "0"); // the bottom row: a distance of 0
    EXPECT_EQ(diagram::tick_label(powers, -6), "10<tspan dy=\"-6\" font-size=\"75%\">\u22126</tspan>");
}

TEST(DiagramAxis, MultiplesAndDecimalsStayWithinTheDoubles) {
    EXPECT_EQ(diagram::multiple(3, 2, -1), 0.6);
    EXPECT_EQ(diagram::multiple(7, 1, -1), 0.7);
    EXPECT_EQ(diagram::multiple(2, 5, 308), DBL_MAX);
    EXPECT_EQ(diagram::multiple(-2, 5, 308), -DBL_MAX);
    const diagram::Decimal d = diagram::decimal(0.098);
    EXPECT_EQ(d.mantissa, 9.8);
    EXPECT_EQ(d.exponent, -2);
    const diagram::Decimal top = diagram::decimal(DBL_MAX);
    EXPECT_EQ(top.mantissa, 1.7976931348623157);
    EXPECT_EQ(top.exponent, 308);
}

} // namespace
