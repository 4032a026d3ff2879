// The extended type on cases whose results follow from the format itself:
// ties to even at the 64th bit, the ends of the range, the denormals, the
// store to double, the invalid and zero-divide cases, the conversions, the
// constants and the logarithm and exponential at their special operands.
//
// Each table runs on the software type, and on x86-64 on long double too,
// where the x87 confirms every expectation.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "extended/extended.h"
#include "extended/testing.h"

namespace {

using ext::Soft;
using namespace ext::literals;

// The explicit integer bit alone, a significand of exactly 1.0. Paired with a field of 1 to 0x7FFE
// it makes the power of two 2^(field - 16383), so {0x3FBF, kTop} in the tables below is 2^-64.
constexpr std::uint64_t kTop = 1ULL << 63;

// An extended value by its biased exponent (sign at bit 15) and significand.
struct V {
    // The sign and exponent come first here, while Soft declares its significand first. Every
    // brace initialiser in the tables depends on this order, and so do the bits() functions of
    // both sides.
    std::uint16_t se;
    std::uint64_t sig;
};

// Compares encodings, not values: +0 and -0 differ, and a NaN equals itself when its payload
// matches. The == of the types under test would hide the first and fail the second.
bool operator==(V a, V b) { return a.se == b.se && a.sig == b.sig; }
// googletest finds this by argument-dependent lookup and uses it in failure messages, as does
// PrintToString in the conversion test. One prints as 3FFF:8000000000000000. The stream goes back
// to decimal so that numbers printed after it are not in hex.
void PrintTo(V v, std::ostream* os) { *os << std::hex << std::uppercase << v.se << ':' << v.sig << std::dec; }

// 0x3FFF is the bias, so this is 2^0. One step of the field doubles the value, which gives kTwo at
// 0x4000.
constexpr V kOne{0x3FFF, kTop};
constexpr V kTwo{0x4000, kTop};
constexpr V kZero{0x0000, 0};
constexpr V kMinusZero{0x8000, 0};
constexpr V kInf{0x7FFF, kTop};
constexpr V kMinusInf{0xFFFF, kTop};
// The same bits as Soft::indefinite(), written out so that the expectation does not come from the
// code being tested.
constexpr V kIndefinite{0xFFFF, 0xC000000000000000ULL};
// The low bits 0x123 tell this NaN from the indefinite, so a result shows whether an operand went
// through or a new NaN was made. Its significand is the larger of the two, which decides the case
// with two NaNs in kArithmetic.
constexpr V kQuietNaN{0x7FFF, 0xC000000000000123ULL};
// The significand is all ones and therefore odd, so a tie just above this value rounds away from
// it and overflows.
constexpr V kMax{0x7FFE, ~0ULL};
constexpr V kMinNormal{0x0001, kTop};
constexpr V kMinDenormal{0x0000, 1};
// One unit below kMinNormal. Fields 0 and 1 share the unit 2^-16445, so adding kMinDenormal here
// carries into the integer bit and gives kMinNormal exactly.
constexpr V kMaxDenormal{0x0000, kTop - 1};

// The two sides: the software type and, where there is one, the x87.
template <typename T>
struct Side;

// The software side. The tests name only Side<T>, so one body and one table serve both types; a
// function added here needs its twin in the long double specialisation.
template <>
struct Side<Soft> {
    // Sets the bits with no arithmetic, so operands arrive unrounded and no flag is raised on the
    // way in.
    static Soft make(V v) { return Soft::from_bits(v.se, v.sig); }
    static V bits(Soft s) { return {s.se, s.sig}; }
    static void clear() { ext::soft::clear(); }
    static std::uint16_t raised() { return ext::soft::raised(); }
    static Soft ln(Soft x) { return ext::ln(x); }
    static Soft exp(Soft x) { return ext::exp(x); }
    static Soft trunc(Soft x) { return ext::trunc(x); }
    static Soft sqrt(Soft x) { return ext::sqrt(x); }
};

#if TARVEL_HAS_X87
// The x87 side. Operands and results pass through Soft as plain bits, so both sides are held to
// the same V expectations.
template <>
struct Side<long double> {
    static long double make(V v) { return ext::x87::from_soft(Soft::from_bits(v.se, v.sig)); }
    static V bits(long double x) {
        const Soft s = ext::x87::to_soft(x);
        return {s.se, s.sig};
    }
    static void clear() { ext::x87::clear(); }
    // The hardware status word also holds the precision, underflow and denormal flags and the
    // condition codes. Without the mask, any inexact result would fail a case that expects 0.
    static std::uint16_t raised() { return ext::x87::status_word() & ext::kPolledFlags; }
    static long double ln(long double x) { return ext::x87::ln(x); }
    static long double exp(long double x) { return ext::x87::exp(x); }
    static long double trunc(long double x) { return ext::x87::trunc(x); }
    static long double sqrt(long double x) { return ext::x87::sqrt(x); }
};
using Sides = ::testing::Types<Soft, long double>;
#else
using Sides = ::testing::Types<Soft>;
#endif

// Runs each typed test body once per entry in Sides, with S as the adapter for the type in hand.
template <typename T>
class ExtendedCases : public ::testing::Test {
protected:
    using S = Side<T>;
    // Runs before each test. The flags are cleared last, so a test starts from a known state
    // whatever the set-up calls did.
    void SetUp() override {
        ext::set_up();
#if TARVEL_HAS_X87
        // The long double side runs wherever TARVEL_HAS_X87 is set, a separate switch from the
        // TARVEL_EXTENDED_X87 that governs the literals, so the x87 gets its own set-up call.
        ext::x87::set_up();
#endif
        S::clear();
    }

    // Runs f, pinning its result before the flags are read.
    template <typename R, typename F>
    std::pair<R, std::uint16_t> run(F f) {
        // The flags are sticky: one left by an earlier case or by making the operands would
        // otherwise be counted against f.
        S::clear();
        R r = f();
        // The compiler sees no dependence between floating-point arithmetic and the status word,
        // so without this it could move the computation past the read below.
        ext::settle(r);
        const std::uint16_t flags = S::raised();
        // Clears again so that the flags of this run do not outlive it. The caller gets them only
        // through the returned pair.
        S::clear();
        return {r, flags};
    }
};
TYPED_TEST_SUITE(ExtendedCases, Sides);

// One row of the arithmetic table. The flags are compared for equality, so a row with 0 also
// demands that none of the three polled flags is raised.
struct ArithmeticCase {
    const char* what;
    char op;
    V a, b, expected;
    std::uint16_t flags;
};

// To read a row, subtract 0x3FFF from the field: 0x7FBE is 32702, and 32702 - 16383 = 16319, so
// that operand is 2^16319. Underflow and inexact results are not among the polled flags, so the
// denormal and rounding rows expect 0.
const ArithmeticCase kArithmetic[] = {
    // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: the even one, 1.
    {"tie at the 64th bit keeps the even significand", '+', kOne, {0x3FBF, kTop}, kOne, 0},
    // (1 + 2^-63) + 2^-64 is halfway between an odd and an even significand.
    {"tie at the 64th bit rounds up to the even one", '+', {0x3FFF, kTop + 1}, {0x3FBF, kTop}, {0x3FFF, kTop + 2}, 0},
    {"beyond the tie rounds up", '+', kOne, {0x3FBF, 0xC000000000000000ULL}, {0x3FFF, kTop + 1}, 0},
    // 1 - 2^-65 is halfway between 1 - 2^-64 (odd) and 1 (even).
    {"tie below one rounds to one", '-', kOne, {0x3FBE, kTop}, kOne, 0},
    // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: a tie, the even 1 + 2^-31 wins.
    {"product tie",
     '*',
     {0x3FFF, kTop + (1ULL << 31)},
     {0x3FFF, kTop + (1ULL << 31)},
     {0x3FFF, kTop + (1ULL << 32)},
     0},
    // A bit shifted out past the guard bits decides each of these: the
    // value lies a hair beyond a tie, so a dropped sticky bit would round
    // it to even the other way.
    // 1 + 2^-64 + 2^-127: just above the tie between 1 and 1 + 2^-63.
    {"a far bit beyond a tie rounds a sum up", '+', kOne, {0x3FBF, kTop | 1}, {0x3FFF, kTop + 1}, 0},
    // 1 - 2^-65 - 2^-128: just below the tie between 1 - 2^-64 and 1.
    {"a far bit beyond a tie rounds a difference down", '-', kOne, {0x3FBE, kTop | 1}, {0x3FFE, ~0ULL}, 0},
    // 1 / (2 - 2^-63) = (1 + 2^-64 + 2^-128 + ...) / 2: just above the tie
    // between 1/2 and 1/2 + 2^-64; the rest of the long division decides.
    {"a division's remainder beyond a tie rounds up", '/', kOne, {0x3FFF, ~0ULL}, {0x3FFE, kTop + 1}, 0},
    // The same quotient of the smallest denormal: half a denormal unit and
    // a little more, which the shift down to the denormals must keep.
    {"a far bit beyond a denormal tie rounds up", '/', kMinDenormal, {0x3FFF, ~0ULL}, kMinDenormal, 0},
    // 1/3 = 0.0101...: the bits after the 64th are 1010..., above half.
    {"one third rounds up", '/', kOne, {0x4000, 0xC000000000000000ULL}, {0x3FFD, 0xAAAAAAAAAAAAAAABULL}, 0},
    {"a power of two divides exactly",
     '/',
     {0x4000, 0xC000000000000000ULL},
     {0x4003, kTop},
     {0x3FFC, 0xC000000000000000ULL},
     0}, // 3/16
    // Half a unit of the largest finite value's last place is 2^16319.
    {"largest finite plus half a unit overflows", '+', kMax, {0x7FBE, kTop}, kInf, ext::kOverflow},
    {"largest finite plus a quarter unit stays", '+', kMax, {0x7FBD, kTop}, kMax, 0},
    {"largest finite doubled overflows", '*', kMax, kTwo, kInf, ext::kOverflow},
    {"negative overflow", '*', {0xFFFE, ~0ULL}, kTwo, kMinusInf, ext::kOverflow},
    {"largest finite divided by a half overflows", '/', kMax, {0x3FFE, kTop}, kInf, ext::kOverflow},
    {"smallest normal halved is a denormal", '/', kMinNormal, kTwo, {0x0000, kTop >> 1}, 0},
    {"smallest denormal halved: tie to zero", '/', kMinDenormal, kTwo, kZero, 0},
    {"three denormal units halved: tie to two", '/', {0x0000, 3}, kTwo, {0x0000, 2}, 0},
    {"three quarters of a denormal unit rounds to one",
     '*',
     kMinDenormal,
     {0x3FFE, 0xC000000000000000ULL},
     kMinDenormal,
     0},
    {"denormals add up to the smallest normal", '+', {0x0000, kTop >> 1}, {0x0000, kTop >> 1}, kMinNormal, 0},
    {"largest denormal and one unit", '+', kMaxDenormal, kMinDenormal, kMinNormal, 0},
    {"gradual underflow below the smallest normal", '-', kMinNormal, kMinDenormal, kMaxDenormal, 0},
    {"a product deep below the denormals is zero", '*', kMinDenormal, {0x3FBF, kTop}, kZero, 0},
    {"0/0 is invalid", '/', kZero, kZero, kIndefinite, ext::kInvalid},
    {"x/0 divides by zero", '/', kOne, kZero, kInf, ext::kZeroDivide},
    {"x/-0 gives minus infinity", '/', kOne, kMinusZero, kMinusInf, ext::kZeroDivide},
    {"a denormal over zero divides by zero", '/', kMinDenormal, kZero, kInf, ext::kZeroDivide},
    {"inf/0 is just infinity", '/', kInf, kZero, kInf, 0},
    {"inf/inf is invalid", '/', kInf, kInf, kIndefinite, ext::kInvalid},
    {"inf - inf is invalid", '-', kInf, kInf, kIndefinite, ext::kInvalid},
    {"-inf + inf is invalid", '+', kMinusInf, kInf, kIndefinite, ext::kInvalid},
    {"0 * inf is invalid", '*', kZero, kInf, kIndefinite, ext::kInvalid},
    {"inf + inf", '+', kInf, kInf, kInf, 0},
    {"x - x is +0", '-', kOne, kOne, kZero, 0},
    {"-0 + -0 is -0", '+', kMinusZero, kMinusZero, kMinusZero, 0},
    {"-0 + +0 is +0", '+', kMinusZero, kZero, kZero, 0},
    {"+0 * -1 is -0", '*', kZero, {0xBFFF, kTop}, kMinusZero, 0},
    {"a quiet NaN goes through unchanged", '+', kQuietNaN, kOne, kQuietNaN, 0},
    {"of two NaNs the larger significand", '*', kIndefinite, kQuietNaN, kQuietNaN, 0},
};

TYPED_TEST(ExtendedCases, ArithmeticRoundsOnceToNearestEven) {
    using T = TypeParam;
    using S = Side<T>;
    for (const ArithmeticCase& c : kArithmetic) {
        SCOPED_TRACE(c.what);
        // Both operands are made before run() clears the flags, so only the single operation
        // inside the lambda can raise one.
        const T a = S::make(c.a), b = S::make(c.b);
        // The word template is needed because the base class depends on TypeParam; without it the
        // < after run would parse as less-than. T is given explicitly, so the result is held in
        // the type under test.
        const auto [r, flags] = this->template run<T>([&] {
            switch (c.op) {
            case '+': return a + b;
            case '-': return a - b;
            case '*': return a * b;
            // Any character other than +, - and * divides, so a new operator in the table needs
            // its own case here.
            default: return a / b;
            }
        });
        // Compares bits, so the sign of a zero and the payload of a NaN count as well.
        EXPECT_EQ(S::bits(r), c.expected);
        EXPECT_EQ(flags, c.flags);
    }
}

// One row of the store table; expected holds the bits of the double, not its value.
struct StoreCase {
    const char* what;
    V x;
    std::uint64_t expected;
    std::uint16_t flags;
};

// A store to a normal double drops the low 11 of the 64 significand bits, so half a unit is 0x400
// there. 0x...FC00 ends in exactly 0x400 above an odd kept part: the tie goes up to 2^1024 and
// overflows. 0x...FBFF is one less and stays. Below 2^-1022 more bits drop, as the last rows show.
const StoreCase kStores[] = {
    {"the largest double", {0x43FE, 0xFFFFFFFFFFFFF800ULL}, 0x7FEFFFFFFFFFFFFFULL, 0},
    // 2^1024 - 2^970 is halfway between the largest double (odd) and 2^1024.
    {"halfway above the largest double overflows",
     {0x43FE, 0xFFFFFFFFFFFFFC00ULL},
     0x7FF0000000000000ULL,
     ext::kOverflow},
    {"just below that halfway point", {0x43FE, 0xFFFFFFFFFFFFFBFFULL}, 0x7FEFFFFFFFFFFFFFULL, 0},
    {"the largest extended overflows", kMax, 0x7FF0000000000000ULL, ext::kOverflow},
    {"negative overflow", {0xFFFE, ~0ULL}, 0xFFF0000000000000ULL, ext::kOverflow},
    {"an infinity raises nothing", kMinusInf, 0xFFF0000000000000ULL, 0},
    {"a NaN raises nothing", kIndefinite, 0xFFF8000000000000ULL, 0},
    {"-0", kMinusZero, 0x8000000000000000ULL, 0},
    // 1 + 2^-53 lies halfway between 1 and its double successor.
    {"tie at the 53rd bit keeps the even", {0x3FFF, 0x8000000000000400ULL}, 0x3FF0000000000000ULL, 0},
    {"tie at the 53rd bit rounds up to the even", {0x3FFF, 0x8000000000000C00ULL}, 0x3FF0000000000002ULL, 0},
    // 2^-1075 is half the smallest double denormal (field 16383 - 1075).
    {"half the smallest denormal: tie to zero", {0x3BCC, kTop}, 0, 0},
    {"three quarters of the smallest denormal", {0x3BCC, 0xC000000000000000ULL}, 1, 0},
    {"one and a half denormal units: tie to two", {0x3BCD, 0xC000000000000000ULL}, 2, 0},
    {"two and a half denormal units: tie to two", {0x3BCE, 0xA000000000000000ULL}, 2, 0},
    // 2^-1022 - 2^-1076 is a quarter unit below the smallest normal double.
    {"rounds up to the smallest normal double", {0x3C00, 0xFFFFFFFFFFFFFC00ULL}, 0x0010000000000000ULL, 0},
    {"an extended denormal is zero", kMinDenormal, 0, 0},
};

TYPED_TEST(ExtendedCases, StoreToDoubleRoundsAndOverflows) {
    using T = TypeParam;
    using S = Side<T>;
    for (const StoreCase& c : kStores) {
        SCOPED_TRACE(c.what);
        const T x = S::make(c.x);
        // The conversion itself is the operation under test, so it stands inside the lambda: the
        // overflow belongs to the store, not to making x.
        const auto [d, flags] = this->template run<double>([&] { return static_cast<double>(x); });
        // As bits, -0 differs from +0 and a NaN can be compared at all.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d), c.expected);
        EXPECT_EQ(flags, c.flags);
    }
}

TYPED_TEST(ExtendedCases, LoadsDoublesAndIntegersExactly) {
    using T = TypeParam;
    using S = Side<T>;
    // 0.1 as a double has the significand 0x1.999999999999A.
    EXPECT_EQ(S::bits(T(0.1)), (V{0x3FFB, 0xCCCCCCCCCCCCD000ULL}));
    // The smallest double denormal, 2^-1074, is a normal extended value.
    EXPECT_EQ(S::bits(T(std::numeric_limits<double>::denorm_min())), (V{0x3BCD, kTop}));
    // The sign must be taken from the sign bit: -0.0 < 0 is false, so a load that tested the value
    // would lose it.
    EXPECT_EQ(S::bits(T(-0.0)), kMinusZero);
    EXPECT_EQ(S::bits(T(std::numeric_limits<double>::infinity())), kInf);
    // An integer zero has no sign. In Soft, from_magnitude returns +0 before it reaches round().
    EXPECT_EQ(S::bits(T(std::int64_t{0})), kZero);
    // 2^63 - 1 has 63 bits, so it moves up one place to fill the significand and ends in E. Its
    // leading bit is worth 2^62, hence the field 16383 + 62 = 0x403D.
    EXPECT_EQ(S::bits(T(std::numeric_limits<std::int64_t>::max())), (V{0x403D, 0xFFFFFFFFFFFFFFFEULL}));
    // The magnitude 2^63 does not fit in int64_t. Soft's constructor negates in unsigned
    // arithmetic, where 0 - 2^63 wraps to 2^63, so no signed overflow occurs.
    EXPECT_EQ(S::bits(T(std::numeric_limits<std::int64_t>::min())), (V{0xC03E, kTop}));
    // Needs the unsigned branch of the constructor: taken as a signed 64-bit integer, these bits
    // would load as -1.
    EXPECT_EQ(S::bits(T(std::numeric_limits<std::uint64_t>::max())), (V{0x403E, ~0ULL}));
    // 7 is 111 in binary, 1.75 * 2^2: the significand begins with 0xE, the field is 0x4001, and
    // the sign bit makes it 0xC001.
    EXPECT_EQ(S::bits(T(-7)), (V{0xC001, 0xE000000000000000ULL}));
}

struct CompareCase {
    const char* what;
    V a;
    const char* op;
    V b;
    bool expected;
    std::uint16_t flags;
};

// Beyond the NaN rows, each case breaks a naive comparison of bits: the zeros differ in encoding
// yet are equal, -2 has the larger magnitude but is the smaller value, and the largest denormal
// has nearly the significand of the smallest normal and is told apart by its field.
const CompareCase kComparisons[] = {
    {"NaN > x is false and invalid", kQuietNaN, ">", kOne, false, ext::kInvalid},
    {"x < NaN is false and invalid", kOne, "<", kQuietNaN, false, ext::kInvalid},
    {"NaN >= NaN is false and invalid", kQuietNaN, ">=", kQuietNaN, false, ext::kInvalid},
    {"x <= NaN is false and invalid", kOne, "<=", kIndefinite, false, ext::kInvalid},
    {"NaN == NaN is false, quietly", kQuietNaN, "==", kQuietNaN, false, 0},
    {"NaN != x is true, quietly", kQuietNaN, "!=", kOne, true, 0},
    {"+0 == -0", kZero, "==", kMinusZero, true, 0},
    {"-0 < +0 is false", kMinusZero, "<", kZero, false, 0},
    {"the smallest denormal is above zero", kMinDenormal, ">", kMinusZero, true, 0},
    {"the largest denormal is below the smallest normal", kMaxDenormal, "<", kMinNormal, true, 0},
    {"-inf is below the most negative finite", kMinusInf, "<", {0xFFFE, ~0ULL}, true, 0},
    {"-2 < -1", {0xC000, kTop}, "<", {0xBFFF, kTop}, true, 0},
    {"1 >= 1", kOne, ">=", kOne, true, 0},
    {"1 + 2^-63 > 1", {0x3FFF, kTop + 1}, ">", kOne, true, 0},
    {"inf <= inf", kInf, "<=", kInf, true, 0},
};

TYPED_TEST(ExtendedCases, ComparisonsAndTheirInvalidFlag) {
    using T = TypeParam;
    using S = Side<T>;
    for (const CompareCase& c : kComparisons) {
        SCOPED_TRACE(c.what);
        const T a = S::make(c.a), b = S::make(c.b);
        // Copied into a std::string so that the comparisons below look at the text and not at
        // pointers.
        const std::string op = c.op;
        // Every operator is written out, since with a NaN none follows from another: x > NaN and x
        // <= NaN are both false. On the software side < and <= also go through > and >= with their
        // operands swapped.
        const auto [r, flags] = this->template run<bool>([&] {
            if (op == ">") return a > b;
            if (op == ">=") return a >= b;
            if (op == "<") return a < b;
            if (op == "<=") return a <= b;
            if (op == "==") return a == b;
            // What is left is !=; an unknown operator string would land here too.
            return a != b;
        });
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(flags, c.flags);
    }
}

TYPED_TEST(ExtendedCases, IntegerPartFractionAndConversions) {
    using T = TypeParam;
    using S = Side<T>;
    // 0xA0... is 1.25, and the field 0x4000 doubles it: -2.5.
    const T minus_2_5 = S::make({0xC000, 0xA000000000000000ULL});
    EXPECT_EQ(S::bits(S::trunc(minus_2_5)), (V{0xC000, kTop}));
    // -2.5 - (-2) = -0.5, so the fraction keeps the sign of its operand.
    EXPECT_EQ(S::bits(minus_2_5 - S::trunc(minus_2_5)), (V{0xBFFE, kTop}));
    EXPECT_EQ(S::bits(S::trunc(S::make({0x3FFE, 0xB333333333333333ULL}))), kZero);      // 0.7
    // The sign survives even when no integer part is left, so this is -0 where 0.7 gives +0.
    EXPECT_EQ(S::bits(S::trunc(S::make({0xBFFE, 0xB333333333333333ULL}))), kMinusZero); // -0.7
    const T one_and_a_bit = S::make({0x3FFF, kTop + 1});
    EXPECT_EQ(S::bits(S::trunc(one_and_a_bit)), kOne);
    EXPECT_EQ(S::bits(one_and_a_bit - S::trunc(one_and_a_bit)), (V{0x3FC0, kTop})); // 2^-63, exactly
    // The field 0x4045 means 2^70, so the lowest significand bit is worth 2^(70 - 63) = 2^7. There
    // are no fraction bits, and trunc must give back every bit.
    const T big = S::make({0x4045, 0xDEADBEEF12345678ULL});                         // 2^70 and more: all integer
    EXPECT_EQ(S::bits(S::trunc(big)), (V{0x4045, 0xDEADBEEF12345678ULL}));
    EXPECT_EQ(S::bits(big - S::trunc(big)), kZero);
    const T inf = S::make(kInf);
    // An infinity is its own integer part, so the subtraction is inf - inf and raises invalid.
    const auto [f, flags] = this->template run<T>([&] { return inf - S::trunc(inf); });
    EXPECT_EQ(S::bits(f), kIndefinite);
    EXPECT_EQ(flags, ext::kInvalid);

    // The flags are kept per width because the ranges differ: 2^31 converts quietly to 64 bits and
    // is invalid in 32.
    struct ToInt {
        V x;
        std::int64_t i64;
        std::int32_t i32;
        std::uint16_t flags64, flags32;
    };
    // The most negative value is both a legitimate result and the answer to an invalid conversion.
    // Only the flag tells them apart: -2^31 gives kMin32 with 0, 2^31 gives kMin32 with kInvalid.
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
    // The row just below 2^31 is 2147483647 and a large fraction. Rounding to nearest would reach
    // 2^31 and be invalid in 32 bits; cutting the fraction off stays in range.
    const ToInt conversions[] = {
        {{0xC000, 0xF999999999999999ULL}, -3, -3, 0, 0},                                   // -3.9 toward zero
        {{0x4002, 0x9FD70A3D70A3D70AULL}, 9, 9, 0, 0},                                     // 9.99
        {{0x3FFE, 0xFD70A3D70A3D70A4ULL}, 0, 0, 0, 0},                                     // 0.99
        {{0x401D, 0xFFFFFFFFE6666666ULL}, 2147483647, 2147483647, 0, 0},                   // just below 2^31
        {{0x401E, kTop}, 2147483648, kMin32, 0, ext::kInvalid},                            // 2^31
        {{0xC01E, kTop}, -2147483648LL, kMin32, 0, 0},                                     // -2^31
        {{0x403E, kTop}, kMin64, kMin32, ext::kInvalid, ext::kInvalid},                    // 2^63
        {{0xC03E, kTop}, kMin64, kMin32, 0, ext::kInvalid},                                // -2^63
        {{0x403D, 0xFFFFFFFFFFFFFFFEULL}, 0x7FFFFFFFFFFFFFFFLL, kMin32, 0, ext::kInvalid}, // 2^63 - 1
        {kQuietNaN, kMin64, kMin32, ext::kInvalid, ext::kInvalid},
        {kMinusInf, kMin64, kMin32, ext::kInvalid, ext::kInvalid},
    };
    for (const ToInt& c : conversions) {
        SCOPED_TRACE(testing::PrintToString(c.x));
        const T x = S::make(c.x);
        // Each width gets its own run, so an invalid raised by one conversion cannot show up in
        // the flags of the other.
        const auto [i64, f64] = this->template run<std::int64_t>([&] { return static_cast<std::int64_t>(x); });
        EXPECT_EQ(i64, c.i64);
        EXPECT_EQ(f64, c.flags64);
        const auto [i32, f32] = this->template run<std::int32_t>([&] { return static_cast<std::int32_t>(x); });
        EXPECT_EQ(i32, c.i32);
        EXPECT_EQ(f32, c.flags32);
    }
}

// One row for either function: is_ln picks ln, otherwise exp is called.
struct FunctionCase {
    const char* what;
    bool is_ln;
    V x, expected;
    std::uint16_t flags;
};

// 1e10 is 0x2540BE400, 34 bits, so its field is 0x3FFF + 33 = 0x4020 and its significand the same
// digits moved up to bit 63. The exp -1e10 row expects 0 because underflow is not a polled flag.
// The last row expects two flags at once, since the first stays set while the second is raised.
const FunctionCase kFunctions[] = {
    {"ln 0 divides by zero", true, kZero, kMinusInf, ext::kZeroDivide},
    {"ln -0 divides by zero", true, kMinusZero, kMinusInf, ext::kZeroDivide},
    {"ln of a negative is invalid", true, {0xBFFF, kTop}, kIndefinite, ext::kInvalid},
    {"ln -inf is invalid", true, kMinusInf, kIndefinite, ext::kInvalid},
    {"ln inf", true, kInf, kInf, 0},
    {"ln NaN", true, kQuietNaN, kQuietNaN, 0},
    {"ln 1 is +0", true, kOne, kZero, 0},
    {"ln 2 is the x87's ln 2", true, kTwo, {0x3FFE, 0xB17217F7D1CF79ACULL}, 0},
    {"ln 1/2 is minus that", true, {0x3FFE, kTop}, {0xBFFE, 0xB17217F7D1CF79ACULL}, 0},
    // 3 * 0xB17217F7D1CF79AC = 0x2145637E7756E6D04, 66 bits ending in 00: exact.
    {"ln 8 is three times ln 2", true, {0x4002, kTop}, {0x4000, 0x851591F9DD5B9B41ULL}, 0},
    {"exp 0 is 1", false, kZero, kOne, 0},
    {"exp -0 is 1", false, kMinusZero, kOne, 0},
    // t = inf, n = floor(t) = inf, and t - n = inf - inf.
    {"exp inf is invalid", false, kInf, kIndefinite, ext::kInvalid},
    {"exp -inf is invalid", false, kMinusInf, kIndefinite, ext::kInvalid},
    {"exp NaN", false, kQuietNaN, kQuietNaN, 0},
    {"exp 1e10 overflows", false, {0x4020, 0x9502F90000000000ULL}, kInf, ext::kOverflow},
    {"exp -1e10 underflows to zero", false, {0xC020, 0x9502F90000000000ULL}, kZero, 0},
    // t = x * log2 e overflows already, then t - n = inf - inf.
    {"exp of the largest value overflows, then is invalid", false, kMax, kIndefinite, ext::kOverflow | ext::kInvalid},
};

TYPED_TEST(ExtendedCases, LogarithmAndExponentialAtSpecialOperands) {
    using T = TypeParam;
    using S = Side<T>;
    for (const FunctionCase& c : kFunctions) {
        SCOPED_TRACE(c.what);
        const T x = S::make(c.x);
        // ln and exp take several operations inside, so the flags checked here are the union of
        // what all the steps raised.
        const auto [r, flags] = this->template run<T>([&] { return c.is_ln ? S::ln(x) : S::exp(x); });
        EXPECT_EQ(S::bits(r), c.expected);
        EXPECT_EQ(flags, c.flags);
    }
}

struct SqrtCase {
    const char* what;
    V x, expected;
    std::uint16_t flags;
};

// An odd exponent doubles the significand before the root: 9 = 1.125 * 2^3, sqrt(2.25) = 1.5,
// giving 1.5 * 2^1. The largest value is 2^16384 * (1 - 2^-64), with root 2^8192 * (1 - 2^-65 -
// ...), a hair below the tie between 2^8192 and its lower neighbour, so it rounds down to all
// ones.
const SqrtCase kSquareRoots[] = {
    {"sqrt 4 is 2", {0x4001, kTop}, kTwo, 0},
    {"sqrt 1/4 is 1/2", {0x3FFD, kTop}, {0x3FFE, kTop}, 0},
    {"sqrt 9 is 3", {0x4002, 0x9000000000000000ULL}, {0x4000, 0xC000000000000000ULL}, 0},
    // sqrt 2 = 1.6A09E667F3BCC908 B2FB...: the bits after the 64th begin
    // with 0101 1001, below half.
    {"sqrt 2 rounds down", kTwo, {0x3FFF, 0xB504F333F9DE6484ULL}, 0},
    // sqrt(1 + 2^-63) = 1 + 2^-64 - 2^-129...: just below the tie, to 1.
    {"just below a tie rounds down", {0x3FFF, kTop + 1}, kOne, 0},
    // sqrt(1 + 2^-62) = 1 + 2^-63 - 2^-127...: nearest is 1 + 2^-63.
    {"just below a unit rounds up", {0x3FFF, kTop + 2}, {0x3FFF, kTop + 1}, 0},
    // 2 * 2^-16445 = 2^-16444, a denormal, whose root 2^-8222 is exact.
    {"a denormal's exact root", {0x0000, 2}, {0x3FFF - 8222, kTop}, 0},
    {"the largest value", kMax, {0x5FFE, 0xFFFFFFFFFFFFFFFFULL}, 0},
    {"-0 is -0", kMinusZero, kMinusZero, 0},
    {"+inf is +inf", kInf, kInf, 0},
    {"a negative value is invalid", {0xBFFF, kTop}, kIndefinite, ext::kInvalid},
    {"-inf is invalid", kMinusInf, kIndefinite, ext::kInvalid},
    {"a NaN goes through", kQuietNaN, kQuietNaN, 0},
};

TYPED_TEST(ExtendedCases, SquareRootIsCorrectlyRounded) {
    using T = TypeParam;
    using S = Side<T>;
    for (const SqrtCase& c : kSquareRoots) {
        SCOPED_TRACE(c.what);
        const T x = S::make(c.x);
        // Inexact roots expect 0 as well, so the x87's precision flag has to be masked out by
        // raised().
        const auto [r, flags] = this->template run<T>([&] { return S::sqrt(x); });
        EXPECT_EQ(S::bits(r), c.expected);
        EXPECT_EQ(flags, c.flags);
    }
}

TYPED_TEST(ExtendedCases, LogarithmOfAPowerOfTwoIsOneRoundedProduct) {
    using T = TypeParam;
    using S = Side<T>;
    // x = 2^E: ln2 * E, one rounding, whatever E (down to the denormals).
    for (int e : {-16445, -16382, -1, 3, 100, 16383}) {
        SCOPED_TRACE(e);
        // From -16382 up the value is normal, and that exponent gives field 1. Below it the field
        // is 0 and a single bit carries the value: -16445 sets bit 0, the smallest denormal. Using
        // the first form there would make the field zero or negative.
        V x = e >= -16382 ? V{static_cast<std::uint16_t>(e + 16383), kTop} : V{0, 1ULL << (e + 16445)};
        // The expected value is computed in the same type: T(e) is exact, so the multiplication is
        // the only rounding. ln must therefore not round its logarithm before it multiplies by ln
        // 2.
        EXPECT_EQ(S::bits(S::ln(S::make(x))), S::bits(S::make({0x3FFE, 0xB17217F7D1CF79ACULL}) * T(e)));
    }
}

TEST(ExtendedFraction, IsWhatTheIntegerPartLeaves) {
    // These checks use the program's own Extended type and its ==, so they compare values and
    // would not tell -0 from +0.
    EXPECT_TRUE(ext::fraction(ext::Extended(-2.5)) == ext::Extended(-0.5));
    // At 1e300 the unit of the last place is far above 1, so the integer part is the whole number
    // and nothing is left over.
    EXPECT_TRUE(ext::fraction(ext::Extended(1e300)) == ext::Extended(0.0));
    EXPECT_TRUE(ext::trunc(ext::Extended(-2.5)) == ext::Extended(-2.0));
}

TEST(ExtendedEnvironment, SetUpClearsTheFlagsAndSetsTheControlWord) {
    // volatile keeps the divisor unknown to the compiler. A division folded at compile time would
    // leave the status word untouched, and there would be no flag to find.
    volatile double zero = 0.0;
    const ext::Extended r = ext::Extended(1.0) / ext::Extended(zero);
    ext::Extended kept = r;
    ext::settle(kept);
    // Checked before set_up() so that the 0 after it proves the call cleared a flag that was
    // really set.
    EXPECT_EQ(ext::raised(), ext::kZeroDivide);
    ext::set_up();
    EXPECT_EQ(ext::raised(), 0);
    EXPECT_EQ(ext::control_word(), ext::kControlWord);
}

// The constants the program writes as decimal literals, each the nearest
// extended value: |sig * 2^-64 - D/100| <= 2^-65, i.e. |100 sig - D 2^64|
// <= 50, for those in [1/2, 1) (exponent 0x3FFE); the same with 2^62 and
// 2^-63 for those in [2, 4) (0x4000).
TEST(ExtendedLiterals, DecimalConstantsAreTheNearestExtendedValues) {
    using u128 = unsigned __int128;
    // A constant next to its exact decimal value in hundredths. shift is the power of two that
    // matches the unit of x.sig: 64 for a unit of 2^-64, 62 for 2^-62 in the [2, 4) row.
    struct Nearest {
        Soft x;
        std::uint16_t se;
        unsigned hundredths;
        int shift;
    };
    const Nearest constants[] = {
        {ext::to_soft(0.51_x), 0x3FFE, 51, 64},
        {ext::to_soft(0.5_x), 0x3FFE, 50, 64},
        {ext::to_soft(2.13_x), 0x4000, 213, 62},
    };
    for (const Nearest& c : constants) {
        SCOPED_TRACE(c.hundredths);
        // The significand alone does not fix the scale, so the exponent is checked on its own.
        EXPECT_EQ(c.x.se, c.se);
        // Worked in 128 bits because sig * 100 takes up to 71. For 0.5 both sides are 50 * 2^64
        // and the difference is 0.
        const u128 scaled = u128{c.x.sig} * 100, target = u128{c.hundredths} << c.shift;
        // The larger is always the minuend, since an unsigned difference would otherwise wrap. The
        // bound is half a unit of sig times the factor 100.
        EXPECT_LE(scaled > target ? scaled - target : target - scaled, 50u);
    }
    // 0.1 = 0.000110011001100...: 64 bits 0xCCCC...CCCC, then 1100... above half.
    EXPECT_EQ(ext::to_soft(0.1_x).sig, 0xCCCCCCCCCCCCCCCDULL);
    // 0.1 = 1.6 * 2^-4, so the field is 0x3FFF - 4. The double 0.1 loaded earlier ends in ...D000;
    // the literal has to be rounded straight to 64 bits, because going through a double would lose
    // the last 11.
    EXPECT_EQ(ext::to_soft(0.1_x).se, 0x3FFB);
    // 1.2 = 1.0011001100...: 0x9999...9999, then 1001... above half.
    EXPECT_EQ(ext::to_soft(1.2_x).sig, 0x999999999999999AULL);
    // 0.25 is 2^-2, exactly representable, so only the integer bit may be set.
    EXPECT_EQ(ext::to_soft(0.25_x).se, 0x3FFD);
    EXPECT_EQ(ext::to_soft(0.25_x).sig, kTop);
    // The field's lift, 2.2204460493e-16, and its written-out bits.
    EXPECT_EQ(ext::to_soft(2.2204460493e-16_x).se, 0x3FCB);
    // The value lies slightly above 2^-52, which shows in the low digits after the leading 8 and
    // in the field 0x3FFF - 52 = 0x3FCB.
    EXPECT_EQ(ext::to_soft(2.2204460493e-16_x).sig, 0x800000000C4D485BULL);
    // The hexadecimal form must give the same significand: its leading bit is worth 2^(63 - 115) =
    // 2^-52.
    EXPECT_EQ(ext::to_soft(0x800000000C4D485Bp-115_x).sig, 0x800000000C4D485BULL);
    // 10^15 takes 50 bits, so it is exact, and a shift of 64 - 50 = 14 brings its top bit to the
    // integer bit.
    EXPECT_EQ(ext::to_soft(1e15_x).sig, 1000000000000000ULL << 14); // 10^15 < 2^50
    // A literal with neither point nor exponent must work too: 10 = 1.25 * 2^3, so the field is
    // 0x3FFF + 3.
    EXPECT_EQ(ext::to_soft(10_x).se, 0x4002);
}

#if TARVEL_EXTENDED_X87
// On x86-64 the literals are the compiler's long double literals.
static_assert(0.51_x == 0.51L && 2.13_x == 2.13L && 1.2_x == 1.2L && 0.25_x == 0.25L && 0.5_x == 0.5L &&
              0.1_x == 0.1L && 2.2204460493e-16_x == 2.2204460493e-16L && 1e15_x == 1e15L);
#endif

// Constant expressions of the software type, as the program's tables need.
static_assert(ext::Soft(0.5) / ext::Soft(1000) == ext::Soft(1) / ext::Soft(2000));
// Near one, the values below it are 2^-64 apart, so a constant of about 2^-52 moves the result by
// some 4096 units and the comparison is strict. As a static_assert it also requires the literal,
// its conversion to Soft, the subtraction and the comparison to be usable at compile time.
static_assert((ext::Soft(1) - ext::to_soft(2.2204460493e-16_x)) < ext::Soft(1));

} // namespace
