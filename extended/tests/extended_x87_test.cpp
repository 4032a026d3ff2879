// The software extended type against the x87, the hardware the program was
// written for: random operands of every magnitude (normals over the whole
// exponent range, denormals, zeros, infinities, NaNs, neighbours for the
// cancelling subtractions, sparse significands aligned at the rounding
// place, values at the ends of the double and integer ranges, pairs whose
// result lands in the denormals, some a hair beyond a tie there), every
// operation the program uses, result bits and flags.
//
// Every operation must agree bit for bit, flags included, except the two
// transcendental steps: the x87's fyl2x and f2xm1 are accurate to within one
// unit of the last place but not correctly rounded everywhere, while the
// software rounds a value of more than 120 bits once.  Those may differ by
// one unit, with the same flags; their rates are printed, and so is the rate
// at which the design landing speed, rounded to a double, differs.
//
// TARVEL_DIFFERENTIAL_SCALE=N multiplies every count (a long run by hand).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "extended/extended.h"

static_assert(TARVEL_HAS_X87, "the differential test needs the x87");

namespace x87 = ext::x87;

namespace {

using ext::Soft;
using namespace ext::literals;

constexpr std::uint64_t kTop = 1ULL << 63;

std::size_t scaled(std::size_t n) {
    const char* s = std::getenv("TARVEL_DIFFERENTIAL_SCALE");
    const long k = s != nullptr ? std::strtol(s, nullptr, 10) : 1;
    return n * static_cast<std::size_t>(k > 0 ? k : 1);
}

bool same(Soft a, Soft b) { return a.se == b.se && a.sig == b.sig; }

std::string text(Soft a) {
    char b[40];
    std::snprintf(b, sizeof b, "%04X:%016llX", a.se, static_cast<unsigned long long>(a.sig));
    return b;
}

// The next value away from zero (a denormal's last step is the smallest
// normal, the largest finite value's is the infinity).
Soft next_away(Soft a) {
    if (a.sig == ~0ULL) return Soft::from_bits(static_cast<std::uint16_t>(a.se + 1), kTop);
    Soft n = Soft::from_bits(a.se, a.sig + 1);
    if (a.field() == 0 && (n.sig & kTop) != 0) n.se = static_cast<std::uint16_t>(n.se + 1);
    return n;
}

bool one_unit_apart(Soft a, Soft b) { return same(next_away(a), b) || same(next_away(b), a); }

// A result and the polled flags its computation raised.
template <typename T>
struct Outcome {
    T value;
    std::uint16_t flags;
};

template <typename F>
auto on_x87(F f) {
    x87::clear();
    auto r = f();
    ext::settle(r);
    const std::uint16_t flags = x87::status_word() & ext::kPolledFlags;
    return Outcome<decltype(r)>{r, flags};
}

template <typename F>
auto in_software(F f) {
    ext::soft::clear();
    auto r = f();
    return Outcome<decltype(r)>{r, ext::soft::raised()};
}

long double hw(Soft a) { return x87::from_soft(a); }

// Both sides' conditions as the program sets them up.
void set_up() {
    x87::set_up();
    ext::soft::clear();
}

class Operands {
public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t bits() { return rng_(); }
    unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    bool coin() { return (rng_() & 1) != 0; }

    // A value of any kind and magnitude.
    Soft any() {
        const unsigned r = below(100);
        const auto sign = static_cast<std::uint16_t>(coin() ? 0x8000 : 0);
        if (r < 55) return normal(sign, static_cast<std::uint16_t>(1 + below(0x7FFE)));
        if (r < 70) return normal(sign, static_cast<std::uint16_t>(0x3FFF - 70 + below(140))); // near 1
        if (r < 78) return Soft::from_bits(sign, (bits() >> 1) >> below(63) | 1);              // denormal
        if (r < 82) return Soft::from_bits(sign, 0);
        if (r < 86) return Soft::from_bits(static_cast<std::uint16_t>(sign | 0x7FFF), kTop);
        if (r < 90) return Soft::from_bits(static_cast<std::uint16_t>(sign | 0x7FFF), kTop | 1ULL << 62 | bits() >> 3);
        if (r < 95) return Soft(static_cast<int>(below(2001)) - 1000);
        const Soft edges[] = {Soft::from_bits(0x7FFE, ~0ULL),
                              Soft::from_bits(1, kTop),
                              Soft::from_bits(0, 1),
                              Soft::from_bits(0, kTop - 1),
                              Soft(1),
                              Soft::from_bits(0x43FE, ~0ULL)};
        const Soft e = edges[below(6)];
        return Soft::from_bits(static_cast<std::uint16_t>(e.se | sign), e.sig);
    }

    // A second operand for a: unrelated, a close neighbour (cancellation),
    // at a random distance of up to 140 binary places (alignment), or a
    // sparse one whose top bit lands at or next to a's rounding place, so
    // that its far bit, shifted out past the guard bits, decides a tie.
    Soft partner(Soft a) {
        const unsigned r = below(10);
        if (r < 5 || a.field() == 0x7FFF || a.field() < 200 || a.field() > 0x7FFE - 200) return any();
        const auto sign = static_cast<std::uint16_t>(coin() ? 0x8000 : 0);
        if (r < 7) {
            const Soft b = Soft::from_bits(static_cast<std::uint16_t>(sign | a.field()), a.sig ^ (bits() >> below(64)));
            return (b.sig & kTop) != 0 ? b : Soft::from_bits(b.se, b.sig | kTop);
        }
        if (r < 9) {
            const int d = static_cast<int>(below(281)) - 140;
            return normal(sign, static_cast<std::uint16_t>(a.field() + d));
        }
        const int d = 61 + static_cast<int>(below(7)); // 64 below a's top bit is half its last place
        return Soft::from_bits(static_cast<std::uint16_t>(sign | (a.field() - d)), sparse());
    }

    Soft normal(std::uint16_t sign, std::uint16_t field) {
        std::uint64_t s = bits() | kTop;
        const unsigned kind = below(8);
        if (kind < 2) s &= ~0ULL << below(64); // short significands: exact cases and ties
        if (kind == 2) s = sparse();
        // All ones: 2 - 2^-63 times a power of two, whose reciprocal is
        // (1 + 2^-64 + 2^-128 + ...) / 2, so that a sparse value divided by
        // it lies a hair beyond a tie and the remainder decides.
        if (kind == 3) s = ~0ULL;
        return Soft::from_bits(static_cast<std::uint16_t>(sign | field), s);
    }

    // The top bit and one far bit, often one of the lowest few: aligned
    // below another operand, that bit falls past the guard bits.
    std::uint64_t sparse() { return kTop | 1ULL << (coin() ? below(63) : below(4)); }

    // The operands of one binary operation ('+', '-', '*', '/'; any other
    // name: sqrt, whose second operand goes unused): one pair in eight
    // lands below the normals, the rest is any value and its partner.
    std::pair<Soft, Soft> pair(char op) {
        if (below(8) == 0 && (op == '+' || op == '-' || op == '*' || op == '/')) return below_the_normals(op);
        const Soft a = any();
        return {a, partner(a)};
    }

    // A pair whose result a op b is a denormal or just above them.  Random
    // operands seldom land there, and a product or quotient there is close
    // to a tie that only the bits shifted down past the denormal unit
    // decide still more seldom; half of the products and quotients are such
    // ties (the cases the sticky bit of that shift is for).
    std::pair<Soft, Soft> below_the_normals(char op) {
        const auto sign = [&] { return static_cast<std::uint16_t>(coin() ? 0x8000 : 0); };
        if (op == '*' || op == '/') {
            if (coin()) return op == '*' ? product_beyond_a_denormal_tie() : quotient_beyond_a_denormal_tie();
            // The result's field about 16383 - s below its operands' sum
            // (product) or difference (quotient): s places into the
            // denormals, or a few above.
            const int s = static_cast<int>(below(75)) - 4;
            const int fa = 1 + static_cast<int>(below(16300));
            const int fb = op == '*' ? 16383 - s - fa : fa + 16383 + s;
            return {normal(sign(), static_cast<std::uint16_t>(fa)), normal(sign(), static_cast<std::uint16_t>(fb))};
        }
        // A sum that cancels down from a small normal: a and a neighbour
        // (a random run of its low bits changed) of the other effective sign.
        const Soft a = normal(sign(), static_cast<std::uint16_t>(1 + below(66)));
        const std::uint64_t sig = (a.sig ^ (bits() >> below(64))) | kTop;
        const auto other = static_cast<std::uint16_t>(op == '+' ? a.se ^ 0x8000 : a.se);
        return {a, Soft::from_bits(other, sig)};
    }

    // A * B = P with P = 2^(63+k) + r modulo 2^(64+k), 0 < r < 2^k, fields
    // summing to 16383 - k: the product is P * 2^-(64+k) denormal units,
    // a whole number, a half and r * 2^-(64+k) beyond it.
    std::pair<Soft, Soft> product_beyond_a_denormal_tie() {
        using u128 = unsigned __int128;
        const int k = 1 + static_cast<int>(below(4));
        const u128 r = 1 + below((1U << k) - 1);
        const u128 mask = (u128{1} << (64 + k)) - 1;
        for (;;) {
            const std::uint64_t a = bits() | kTop | 1;
            u128 inverse = a; // Newton's iteration: a * inverse = 1 modulo 2^128
            for (int i = 0; i < 7; ++i) inverse *= 2 - a * inverse;
            const u128 b = (((u128{1} << (63 + k)) + r) * inverse) & mask;
            if (b < kTop || b > ~0ULL) continue; // not a normalised significand: another a
            const int fa = 1 + static_cast<int>(below(static_cast<unsigned>(16382 - k)));
            return {Soft::from_bits(static_cast<std::uint16_t>(fa | (coin() ? 0x8000 : 0)), a),
                    Soft::from_bits(static_cast<std::uint16_t>(16383 - k - fa), static_cast<std::uint64_t>(b))};
        }
    }

    // A / B with A = 2^-(u+1) modulo the odd B, fields apart by 16445 - u:
    // the quotient is A * 2^u / B denormal units, and 2 A 2^u = (2K+1) B + 1
    // makes that K, a half and 1/(2B) < 2^-64 beyond it.
    std::pair<Soft, Soft> quotient_beyond_a_denormal_tie() {
        using u128 = unsigned __int128;
        const unsigned u = below(63);
        for (;;) {
            const std::uint64_t b = bits() | kTop | 1;
            const u128 half = (u128{b} + 1) / 2; // the inverse of 2 modulo b
            u128 a = 1;
            for (unsigned i = 0; i <= u; ++i) a = a * half % b;
            if (a < kTop) a += b;
            if (a > ~0ULL) continue; // not a normalised significand: another b
            const int fa = 1 + static_cast<int>(below(16321));
            return {
                Soft::from_bits(static_cast<std::uint16_t>(fa | (coin() ? 0x8000 : 0)), static_cast<std::uint64_t>(a)),
                Soft::from_bits(static_cast<std::uint16_t>(fa + 16445 - static_cast<int>(u)), b)};
        }
    }

    // Finite positive values of exponent in [lo, hi) (biased).
    Soft positive_in(int lo, int hi) {
        return normal(0, static_cast<std::uint16_t>(lo + static_cast<int>(below(static_cast<unsigned>(hi - lo)))));
    }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

private:
    std::mt19937_64 rng_;
};

struct Tally {
    std::size_t cases = 0, mismatches = 0;
};

// Exact agreement of a binary operation over n random pairs.
template <typename HardOp, typename SoftOp>
void expect_binary_agrees(const char* name, std::uint64_t seed, std::size_t n, HardOp h, SoftOp s) {
    Operands g(seed);
    std::size_t failures = 0;
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        const auto [a, b] = g.pair(name[0]);
        const long double ha = hw(a), hb = hw(b);
        const auto x = on_x87([&] { return h(ha, hb); });
        const auto y = in_software([&] { return s(a, b); });
        const Soft xs = x87::to_soft(x.value);
        if (!same(xs, y.value) || x.flags != y.flags) {
            ++failures;
            ADD_FAILURE() << name << ' ' << text(a) << ", " << text(b) << ": x87 " << text(xs) << " flags " << x.flags
                          << ", software " << text(y.value) << " flags " << y.flags;
        }
    }
}

TEST(ExtendedAgainstX87, Arithmetic) {
    set_up();
    const std::size_t n = scaled(400000);
    expect_binary_agrees(
        "+", 1, n, [](long double a, long double b) { return a + b; }, [](Soft a, Soft b) { return a + b; });
    expect_binary_agrees(
        "-", 2, n, [](long double a, long double b) { return a - b; }, [](Soft a, Soft b) { return a - b; });
    expect_binary_agrees(
        "*", 3, n, [](long double a, long double b) { return a * b; }, [](Soft a, Soft b) { return a * b; });
    expect_binary_agrees(
        "/", 4, n, [](long double a, long double b) { return a / b; }, [](Soft a, Soft b) { return a / b; });
    // The square root of the first operand (the second goes unused): every
    // kind and magnitude, denormals and negatives included.
    expect_binary_agrees(
        "sqrt", 5, n, [](long double a, long double) { return x87::sqrt(a); },
        [](Soft a, Soft) { return ext::soft::sqrt(a); });
}

TEST(ExtendedAgainstX87, Comparisons) {
    set_up();
    Operands g(5);
    std::size_t failures = 0;
    const std::size_t n = scaled(200000);
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        const Soft a = g.any();
        const Soft b = g.below(8) == 0 ? a : g.partner(a);
        const long double ha = hw(a), hb = hw(b);
        const auto hard = [&](int op) {
            return on_x87([&] {
                bool r;
                switch (op) {
                case 0: r = ha > hb; break;
                case 1: r = ha >= hb; break;
                case 2: r = ha < hb; break;
                case 3: r = ha <= hb; break;
                case 4: r = ha == hb; break;
                default: r = ha != hb; break;
                }
                return r;
            });
        };
        const auto soft = [&](int op) {
            return in_software([&] {
                switch (op) {
                case 0: return a > b;
                case 1: return a >= b;
                case 2: return a < b;
                case 3: return a <= b;
                case 4: return a == b;
                default: return a != b;
                }
            });
        };
        for (int op = 0; op < 6; ++op) {
            const auto x = hard(op);
            const auto y = soft(op);
            if (x.value != y.value || x.flags != y.flags) {
                ++failures;
                ADD_FAILURE() << "comparison " << op << ' ' << text(a) << ", " << text(b);
            }
        }
    }
}

TEST(ExtendedAgainstX87, IntegerPartsAndConversions) {
    set_up();
    Operands g(6);
    std::size_t failures = 0;
    const std::size_t n = scaled(300000);
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        // Around the integer range as often as anywhere else.
        const Soft a =
            g.coin() ? g.any()
                     : Soft::from_bits(static_cast<std::uint16_t>((g.coin() ? 0x8000 : 0) | (0x3FFF - 2 + g.below(68))),
                                       g.bits() | kTop);
        const long double ha = hw(a);
        const auto t1 = on_x87([&] { return x87::trunc(ha); });
        const auto t2 = in_software([&] { return ext::trunc(a); });
        const auto f1 = on_x87([&] { return ha - x87::trunc(ha); });
        const auto f2 = in_software([&] { return ext::fraction(a); });
        const auto i1 = on_x87([&] { return static_cast<std::int64_t>(ha); });
        const auto i2 = in_software([&] { return static_cast<std::int64_t>(a); });
        const auto j1 = on_x87([&] { return static_cast<int>(ha); });
        const auto j2 = in_software([&] { return static_cast<int>(a); });
        const bool ok = same(x87::to_soft(t1.value), t2.value) && t1.flags == t2.flags &&
                        same(x87::to_soft(f1.value), f2.value) && f1.flags == f2.flags && i1.value == i2.value &&
                        i1.flags == i2.flags && j1.value == j2.value && j1.flags == j2.flags;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "integer part or conversion of " << text(a) << ": trunc " << text(x87::to_soft(t1.value))
                          << '/' << text(t2.value) << " int64 " << i1.value << '/' << i2.value << " flags " << i1.flags
                          << '/' << i2.flags << " int " << j1.value << '/' << j2.value;
        }
    }
}

TEST(ExtendedAgainstX87, StoresToAndLoadsFromDouble) {
    set_up();
    Operands g(7);
    std::size_t failures = 0;
    const std::size_t n = scaled(400000);
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        // Mostly within and around the double range, denormals included.
        const Soft a =
            g.coin()
                ? g.any()
                : Soft::from_bits(static_cast<std::uint16_t>((g.coin() ? 0x8000 : 0) | (0x3FFF - 1140 + g.below(2170))),
                                  g.below(3) == 0 ? (g.bits() | kTop) & ~0ULL << g.below(20) : g.bits() | kTop);
        const long double ha = hw(a);
        const auto x = on_x87([&] { return static_cast<double>(ha); });
        const auto y = in_software([&] { return static_cast<double>(a); });
        if (std::bit_cast<std::uint64_t>(x.value) != std::bit_cast<std::uint64_t>(y.value) || x.flags != y.flags) {
            ++failures;
            ADD_FAILURE() << "store of " << text(a) << ": x87 " << std::hexfloat << x.value << " flags " << x.flags
                          << ", software " << y.value << " flags " << y.flags;
        }
        // Any double at all, signalling NaNs included, and 64-bit integers.
        const double d = std::bit_cast<double>(g.bits());
        volatile double vd = d;
        const auto u = on_x87([&] { return static_cast<long double>(vd); });
        const auto v = in_software([&] { return Soft(d); });
        const auto k = static_cast<std::int64_t>(g.bits() >> g.below(64));
        if (!same(x87::to_soft(u.value), v.value) || u.flags != v.flags ||
            !same(x87::to_soft(static_cast<long double>(k)), Soft(k))) {
            ++failures;
            ADD_FAILURE() << "load of " << std::hexfloat << d << " or " << k;
        }
    }
}

// f2xm1 and fscale as single instructions.
long double x87_f2xm1(long double f) {
    __asm__ __volatile__("f2xm1" : "+t"(f));
    return f;
}
long double x87_fscale(long double a, long double n) {
    long double r;
    __asm__ __volatile__("fscale" : "=t"(r) : "0"(a), "u"(n));
    return r;
}

// Agreement of a one-operand step within one unit; returns the tally.
template <typename Draw, typename HardOp, typename SoftOp>
Tally within_one_unit(const char* name, std::size_t n, Draw draw, HardOp h, SoftOp s) {
    Tally t;
    std::size_t failures = 0;
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        const Soft a = draw();
        const long double ha = hw(a);
        const auto x = on_x87([&] { return h(ha); });
        const auto y = in_software([&] { return s(a); });
        const Soft xs = x87::to_soft(x.value);
        ++t.cases;
        if (same(xs, y.value) && x.flags == y.flags) continue;
        ++t.mismatches;
        if (x.flags != y.flags || !one_unit_apart(xs, y.value)) {
            ++failures;
            ADD_FAILURE() << name << '(' << text(a) << "): x87 " << text(xs) << " flags " << x.flags << ", software "
                          << text(y.value) << " flags " << y.flags;
        }
    }
    std::cout << name << ": " << t.mismatches << " of " << t.cases << " one unit apart ("
              << 100.0 * static_cast<double>(t.mismatches) / static_cast<double>(t.cases) << " %)\n";
    return t;
}

// A run of the correctly rounded software against the x87 gives one-unit
// differences at a rate far below a half; a wrongly rounded step would
// differ on about every other operand.
void expect_mostly_equal(const Tally& t) { EXPECT_LT(t.mismatches * 10, t.cases); }

TEST(ExtendedAgainstX87, LogarithmWithinOneUnit) {
    set_up();
    Operands g(8);
    const auto draw = [&] {
        switch (g.below(4)) {
        case 0: return g.any();
        case 1: return g.positive_in(1, 0x7FFF);
        case 2: return g.positive_in(0x3FFF - 3, 0x3FFF + 3); // near 1
        default: return Soft(g.uniform(100.0, 10000.0));      // wing loadings, N/m^2
        }
    };
    expect_mostly_equal(within_one_unit(
        "ln", scaled(200000), draw, [](long double x) { return x87::ln(x); }, [](Soft x) { return ext::ln(x); }));
}

TEST(ExtendedAgainstX87, ExponentialStepsWithinOneUnit) {
    set_up();
    Operands g(9);
    const auto fraction = [&] { return g.below(8) == 0 ? g.any() : g.positive_in(0x3FFF - 70, 0x3FFF); };
    expect_mostly_equal(
        within_one_unit("f2xm1", scaled(200000), fraction, x87_f2xm1, [](Soft f) { return ext::soft::f2xm1(f); }));
    const auto argument = [&] {
        switch (g.below(4)) {
        case 0: return g.any();
        case 1: return Soft(g.uniform(-11400.0, 11400.0)); // over the range, both ends
        case 2:
            return Soft::from_bits(static_cast<std::uint16_t>((g.coin() ? 0x8000 : 0) | (0x3FFF - 80 + g.below(94))),
                                   g.bits() | kTop);
        default: return Soft(g.uniform(0.25 * 4.6, 0.25 * 9.3)); // quarter logarithms of wing loadings
        }
    };
    expect_mostly_equal(within_one_unit(
        "exp", scaled(200000), argument, [](long double x) { return x87::exp(x); },
        [](Soft x) { return ext::exp(x); }));
}

TEST(ExtendedAgainstX87, ScalingIsExact) {
    set_up();
    Operands g(10);
    const std::size_t n = scaled(300000);
    std::size_t failures = 0;
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        const Soft a = g.any();
        const Soft k = g.below(10) == 0 ? g.any() : Soft(static_cast<int>(g.below(70000)) - 35000);
        const auto x = on_x87([&] { return x87_fscale(hw(a), hw(k)); });
        const auto y = in_software([&] { return ext::soft::fscale(a, k); });
        if (!same(x87::to_soft(x.value), y.value) || x.flags != y.flags) {
            ++failures;
            ADD_FAILURE() << "fscale(" << text(a) << ", " << text(k) << "): x87 " << text(x87::to_soft(x.value))
                          << " flags " << x.flags << ", software " << text(y.value) << " flags " << y.flags;
        }
    }
}

// The design landing speed VYE = 0.51 * exp(0.25 * ln(GG * MC / SKR)),
// stored as a double, on each side, with its logarithm and exponential.
template <typename X>
X constant(Soft s) {
    if constexpr (std::is_same_v<X, Soft>) return s;
    else return x87::from_soft(s);
}

long double ln_of(long double x) { return x87::ln(x); }
Soft ln_of(Soft x) { return ext::ln(x); }
long double exp_of(long double x) { return x87::exp(x); }
Soft exp_of(Soft x) { return ext::exp(x); }

template <typename X>
struct Speed {
    X ln, root;
    double vye;
};

template <typename X>
Speed<X> design_speed(double gg, double mc, double skr) {
    const X q = X(gg) * X(mc) / X(skr);
    const X ln = ln_of(q);
    const X root = exp_of(constant<X>(ext::to_soft(0.25_x)) * ln);
    return {ln, root, static_cast<double>(constant<X>(ext::to_soft(0.51_x)) * root)};
}

std::uint64_t double_units_apart(double a, double b) {
    const auto x = std::bit_cast<std::uint64_t>(a), y = std::bit_cast<std::uint64_t>(b);
    return x > y ? x - y : y - x;
}

double per_100000(std::size_t k, std::size_t n) { return 1e5 * static_cast<double>(k) / static_cast<double>(n); }

// Rate of speeds that differ, over masses and wing areas whose loading
// GG*MC/SKR is drawn log-uniformly from [lo, hi] N/m^2; typed: values with
// the few digits a user types (whole kilograms, tenths of a square metre).
// Also the rates of the logarithm and of the exponential (on the x87's own
// logarithm, so that each step is judged on its own) one unit apart.
Tally speed_differences(const char* what, std::uint64_t seed, std::size_t n, double lo, double hi, bool typed) {
    Operands g(seed);
    Tally t;
    std::size_t ln_apart = 0, exp_apart = 0, failures = 0;
    const double gg = 9.81;
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        double mc = std::exp(g.uniform(std::log(50.0), std::log(50000.0)));
        const double loading = std::exp(g.uniform(std::log(lo), std::log(hi)));
        double skr = gg * mc / loading;
        if (typed) {
            mc = std::round(mc);
            skr = std::max(0.1, std::round(skr * 10) / 10);
        }
        const auto a = design_speed<long double>(gg, mc, skr);
        const auto b = design_speed<Soft>(gg, mc, skr);
        if (!same(x87::to_soft(a.ln), b.ln)) ++ln_apart;
        if (!same(x87::to_soft(a.root), ext::exp(ext::to_soft(0.25_x) * x87::to_soft(a.ln)))) ++exp_apart;
        ++t.cases;
        if (a.vye == b.vye) continue;
        ++t.mismatches;
        if (double_units_apart(a.vye, b.vye) != 1) {
            ++failures;
            ADD_FAILURE() << "speed for MC " << mc << ", SKR " << skr << ": " << a.vye << " / " << b.vye;
        }
    }
    std::cout << "design speed, " << what << ", " << t.cases << " cases, one unit apart in 100000: ln "
              << per_100000(ln_apart, n) << ", exp " << per_100000(exp_apart, n) << ", VYE "
              << per_100000(t.mismatches, n) << "\n";
    return t;
}

TEST(ExtendedAgainstX87, DesignSpeedAgreesButForTheLastBitRarely) {
    set_up();
    const std::size_t n = scaled(100000);
    const Tally tallies[] = {
        speed_differences("loadings 100..10^4, any doubles", 11, n, 100.0, 1e4, false),
        speed_differences("loadings 100..10^4, typed values", 12, n, 100.0, 1e4, true),
        speed_differences("loadings 10^-3..10^8, any doubles", 13, n, 1e-3, 1e8, false),
    };
    // At least 99.9 % of the speeds are the x87's to the last bit.
    for (const Tally& t : tallies) EXPECT_LE(t.mismatches * 1000, t.cases);
}

} // namespace
