// axis.cpp - round ends, ticks and labels of the picture's axes.
#include "diagram/axis.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "rounded/rounded.h"

namespace diagram {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// Ticks no finer than this, so that every power of ten the layout forms is a
// normal double; only a range of a few subnormal values is narrower.
constexpr double kFinestStep = 1e-300;
// The page's width, the middle of the band within which coordinates are held.
constexpr double kPageWidth = 1188;
// At most this many ticks on one axis: an axis asked for a handful never
// gets more than a dozen; the cap only bounds a caller's mistake.
constexpr std::size_t kMostTicks = 61;
// Labels of six digits and more are shown scaled: "−400000" would not fit
// between the axis and its title, "−4.0" with "×10^5" in the title does.
constexpr double kScaledFrom = 1e5;

double finite(double v) { return std::clamp(v, -kLargest, kLargest); }

double ten_to(int e) { return multiple(1, 1, e); }

// A decimal text read as a double: the C library's reader, which rounds to
// nearest on every platform; out of range it says so through errno.
double read_decimal(const char* text, bool& overflow) {
    errno = 0;
    const double v = std::strtod(text, nullptr);
    overflow = errno == ERANGE && std::fabs(v) > 1;
    return v;
}

// Step mantissa and exponent for a raw spacing: the first of 1, 2, 5, 10
// times its power of ten that is not below it; never past 1e308.
void round_step(double raw, int& m, int& e) {
    const Decimal d = decimal(std::max(raw, kFinestStep));
    e = d.exponent;
    m = d.mantissa <= 1 ? 1 : d.mantissa <= 2 ? 2 : d.mantissa <= 5 ? 5 : 1;
    if (d.mantissa > 5) ++e; // 10 x 10^e as 1 x 10^(e+1)
    if (e > 308 || (e == 308 && m > 1)) m = 1, e = 308;
}

} // namespace

double Axis::at(double v) const {
    double offset = v - lo, span = hi - lo;
    // Ends of opposite signs near the double's end: halves stay finite.
    if (!std::isfinite(offset) || !std::isfinite(span)) {
        offset = v / 2 - lo / 2;
        span = hi / 2 - lo / 2;
    }
    return std::clamp(from + offset / span * (to - from), -kFarOff, kPageWidth + kFarOff);
}

Decimal decimal(double v) {
    assert(v > 0 && std::isfinite(v));
    char buf[40];
    const auto r = rounded::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
    *r.ptr = '\0';
    char* e = std::find(buf, r.ptr, 'e');
    Decimal d{};
    *e = '\0';
    bool overflow = false;
    d.mantissa = read_decimal(buf, overflow);
    const char* digits = e + 1;
    if (*digits == '+') ++digits; // from_chars takes a minus sign only
    std::from_chars(digits, r.ptr, d.exponent);
    return d;
}

double multiple(double k, int m, int e) {
    assert(e >= -300 && k == std::floor(k));
    char buf[400];
    auto r = rounded::to_chars(buf, buf + 360, k * m, std::chars_format::fixed, 0);
    *r.ptr++ = 'e';
    r = std::to_chars(r.ptr, buf + sizeof buf - 1, e);
    *r.ptr = '\0';
    bool overflow = false;
    const double v = read_decimal(buf, overflow);
    if (overflow) return k < 0 ? -kLargest : kLargest;
    return finite(v);
}

Axis make_axis(double lo, double hi, double from, double to, int ticks) {
    assert(ticks >= 1);
    if (!(hi > lo)) {
        const double pad = lo == 0 ? 1 : std::fabs(lo) / 10;
        lo = finite(lo - pad);
        hi = finite(hi + pad);
    }
    double raw = (hi - lo) / ticks;
    if (!std::isfinite(raw)) raw = hi / ticks - lo / ticks; // a span wider than the largest double
    int m = 1, e = 0;
    round_step(raw, m, e);
    const double step = multiple(1, m, e);
    // A round end past the largest double is held at it: that end is then no tick.
    const double a = multiple(std::floor(lo / step), m, e);
    const double b = multiple(std::ceil(hi / step), m, e);
    const double biggest = std::max(std::fabs(a), std::fabs(b));
    const int scale = biggest >= kScaledFrom || e < -4 ? decimal(biggest).exponent : 0;
    assert(a < b);
    return {a, b, from, to, step, m, e, scale, false};
}

Axis fixed_axis(double lo, double hi, int step_m, int step_exp, double from, double to) {
    return {lo, hi, from, to, multiple(1, step_m, step_exp), step_m, step_exp, 0, false};
}

std::vector<double> ticks_of(const Axis& a) {
    std::vector<double> t;
    const double first = std::ceil(a.lo / a.step - 1e-9), last = std::floor(a.hi / a.step + 1e-9);
    for (double k = first; k <= last && t.size() < kMostTicks; ++k) t.push_back(multiple(k, a.step_m, a.step_exp));
    return t;
}

std::string tick_label(const Axis& a, double v) {
    if (a.powers) {
        if (v == a.lo) return "0";
        const long exponent = std::lround(v);
        return "10<tspan dy=\"-6\" font-size=\"75%\">" + std::string(exponent < 0 ? "\u2212" : "") +
               std::to_string(std::labs(exponent)) + "</tspan>";
    }
    const int decimals = std::max(0, a.scale_exp - a.step_exp);
    const double shown = v / ten_to(a.scale_exp);
    char buf[400];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, shown == 0 ? 0.0 : std::fabs(shown),
                                     std::chars_format::fixed, decimals);
    return std::string(shown < 0 ? "\u2212" : "") + std::string(buf, r.ptr);
}

} // namespace diagram
