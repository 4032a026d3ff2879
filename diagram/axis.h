// axis.h - the picture's axes: a value range widened to round ends, ticks
// at 1, 2 or 5 times a power of ten, tick labels, and the mapping of values
// to page coordinates.
//
// The arithmetic is plain double arithmetic with every power of ten and
// every round end read from its decimal form, so that the page comes out
// the same on every CPU (a tick at 0.6 is the double nearest 0.6, not
// 3 * 0.2 = 0.6000000000000001).  Works reach 1.8e308 for some inputs,
// where a round end or the difference of two ends would overflow: those
// places keep to the finite doubles.
//
//   make_axis(0, 0.098, 100, 640, 6)  -> 0 .. 0.1, step 2e-2 (2 x 10^-2)
//   make_axis(0, 5163, 590, 150, 8)   -> 0 .. 6000, step 1000, labels "0" .. "6000"
//   make_axis(0, 2.2e6, 590, 150, 8)  -> 0 .. 2.5e6, step 5e5, labels shown
//                                        / 10^6 ("0.0" .. "2.5"), scale 6
//   make_axis(0, 2.2e5, 590, 150, 8)  -> 0 .. 2.5e5, labels / 10^5: six digits
//                                        and more are scaled
//   make_axis(5, 5, 0, 100, 6)        -> one value: widened to 4.5 .. 5.5, whose
//                                        round ends are 4.4 .. 5.6 (step 0.2)
//   make_axis(-1.7e308, 1.7e308, ...) -> -1.7976931348623157e308 .. the same,
//                                        step 1e308: no end past the doubles
#pragma once

#include <string>
#include <vector>

namespace diagram {

struct Axis {
    double lo, hi;   // values at the two ends
    double from, to; // their page coordinates
    double step;     // tick spacing, step_m * 10^step_exp
    int step_m;      // 1, 2 or 5; or any whole number for a step of 10^0
    int step_exp;
    int scale_exp;       // labels show value / 10^scale_exp (0 below 1e5 and for steps from 1e-4)
    bool powers = false; // the values are exponents: labels 10^v, and "0" at lo

    // The page coordinate of v, held within kFarOff of the page.
    double at(double v) const;
};

// A page coordinate is held within this many units (about 80 pages) of the
// page: points far off a plot are clipped anyway, and SVG has no infinity.
inline constexpr double kFarOff = 1e5;

// Round ends and ticks for values from lo to hi, about `ticks` intervals
// (ticks >= 1).  A range of one value is widened around it: by a tenth of
// its size, or by 1 around 0.
Axis make_axis(double lo, double hi, double from, double to, int ticks);

// An axis with ends and a step of its own, the step step_m * 10^step_exp.
Axis fixed_axis(double lo, double hi, int step_m, int step_exp, double from, double to);

// The tick values of an axis, lo first, at most 61: the multiples of the
// step from lo to hi (an end held at the largest double is none).
std::vector<double> ticks_of(const Axis& a);

// A tick label as SVG text content: as many decimals as the step needs,
// after the axis scale, a minus as U+2212; on an axis of powers "10" with
// the exponent raised in a tspan, and "0" at lo.
//   step 0.02: 0.1 -> "0.10";  step 1000: -2000 -> "−2000";  scale 6: 2.5e6 -> "2.5"
std::string tick_label(const Axis& a, double v);

// The double nearest k * m * 10^e for a whole k and e >= -300, read from
// its decimal form; held at the largest double past the range.
//   multiple(3, 2, -1) == 0.6;  multiple(2, 5, 308) == 1.7976931348623157e308
double multiple(double k, int m, int e);

// A positive finite value as its shortest decimal d.ddd x 10^exponent.
//   decimal(0.098) == {9.8, -2};  decimal(1.7976931348623157e308) == {1.7976931348623157, 308}
struct Decimal {
    double mantissa; // in [1, 10)
    int exponent;
};
Decimal decimal(double v);

} // namespace diagram
