// The x87 environment after fp_init: the 64-bit Windows ABI starts a
// process with 53-bit precision, Linux with 64-bit, and both must end up
// computing with a 64-bit significand, rounding to nearest even.
#include <gtest/gtest.h>

#include <cmath>

#include "textio/stop.h"

namespace {

constexpr std::uint16_t kPrecisionBits = 0x0300; // bits 8-9
constexpr std::uint16_t kRoundingBits = 0x0C00;  // bits 10-11

TEST(FpuEnvironment, ControlWordSelectsExtendedPrecisionAndNearest) {
    textio::fp_init();
    std::uint16_t cw = textio::fp_control_word();
    EXPECT_EQ(cw & kPrecisionBits, 0x0300) << std::hex << cw; // 11: 64-bit significand
    EXPECT_EQ(cw & kRoundingBits, 0x0000) << std::hex << cw;  // 00: to nearest
}

// (1 + t) - 1 keeps t exactly when t is one unit in the last place of a
// 64-bit significand at 1 (2^-63); half of that unit (2^-64) is a tie that
// rounds to the even neighbour 1 and vanishes.  With 53-bit precision both
// would vanish.
TEST(FpuEnvironment, ExtendedSumsHaveA64BitSignificand) {
    struct Case {
        int exponent;
        long double expected;
    };
    const Case cases[] = {
        {-63, std::ldexp(1.0L, -63)},
        {-64, 0.0L},
    };
    textio::fp_init();
    for (const Case& c : cases) {
        volatile long double one = 1.0L;
        volatile long double tiny = std::ldexp(1.0L, c.exponent);
        volatile long double sum = one + tiny;
        volatile long double difference = sum - one;
        EXPECT_EQ(difference, c.expected) << "2^" << c.exponent;
    }
}

// A fault held after the store that raised it is still reported when the
// status word has since been cleared behind the program's back, as a
// system call on some platforms does.
TEST(FpuEnvironment, HeldFaultSurvivesAClearedStatusWord) {
    textio::fp_init();
    volatile long double huge = 1e400L;
    volatile double stored = static_cast<double>(huge); // overflows the double range
    (void)stored;
    textio::fp_hold();
    __asm__ __volatile__("fnclex"); // what such a platform does
    EXPECT_EQ(textio::fp_fault(), 205);
    textio::fp_clear();
    EXPECT_EQ(textio::fp_fault(), 0);
}

} // namespace
