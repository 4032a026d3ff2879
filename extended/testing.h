// testing.h - hooks of the software extended type that only its tests use:
// ways to judge a result's rounding that the program itself never needs.
#pragma once

#include <cstdint>

#include "extended/soft.h"

namespace ext {

// The x87 control word in force (kControlWord on the software side, which
// knows no other): a test's check that set_up() took (extended.cpp).
std::uint16_t control_word();

} // namespace ext

namespace ext::soft {

// The sign of (exact result - midpoint of a and b) for fyl2x_ln2(x) and
// f2xm1(f), judged through the inverse function (x against 2^(m / ln2), f
// against log2(1 + m)), so by the other series from the one that gave the
// result.  0 when the two cannot be told apart.  A correctly rounded r
// has its exact value between the midpoints to its neighbours:
//   ln_above_midpoint(x, below, r) >= 0 and ln_above_midpoint(x, r, above) <= 0
int ln_above_midpoint(Soft x, Soft a, Soft b);
int f2xm1_above_midpoint(Soft f, Soft a, Soft b);

} // namespace ext::soft
