// The floating-point environment after fp_init: the 64-bit Windows ABI
// starts a process with the x87 at 53-bit precision, Linux with 64-bit, and
// both must end up computing with a 64-bit significand, rounding to nearest
// even; the software type (other CPUs) must compute the same way.
#include <gtest/gtest.h>

#include "extended/extended.h"
#include "extended/testing.h"
#include "textio/stop.h"

namespace {

using ext::Extended;
using namespace ext::literals;

constexpr std::uint16_t kPrecisionBits = 0x0300; // bits 8-9
constexpr std::uint16_t kRoundingBits = 0x0C00;  // bits 10-11

TEST(FpuEnvironment, ControlWordSelectsExtendedPrecisionAndNearest) {
    if (!TARVEL_EXTENDED_X87) GTEST_SKIP() << "no x87 control word: the software type has only this one mode";
    textio::fp_init();
    std::uint16_t cw = ext::control_word();
    EXPECT_EQ(cw & kPrecisionBits, 0x0300) << std::hex << cw; // 11: 64-bit significand
    EXPECT_EQ(cw & kRoundingBits, 0x0000) << std::hex << cw;  // 00: to nearest
}

// (1 + t) - 1 keeps t exactly when t is one unit in the last place of a
// 64-bit significand at 1 (2^-63); half of that unit (2^-64) is a tie that
// rounds to the even neighbour 1 and vanishes.  With 53-bit precision both
// would vanish.
TEST(FpuEnvironment, ExtendedSumsHaveA64BitSignificand) {
    struct Case {
        const char* what;
        Extended tiny, expected;
    };
    const Case cases[] = {
        {"2^-63", 0x1p-63_x, 0x1p-63_x},
        {"2^-64", 0x1p-64_x, 0.0_x},
    };
    textio::fp_init();
    for (const Case& c : cases) {
        Extended one = 1.0_x;
        Extended tiny = c.tiny;
        ext::settle(one); // worked out at run time, not folded
        ext::settle(tiny);
        Extended sum = one + tiny;
        ext::settle(sum);
        Extended difference = sum - one;
        EXPECT_EQ(difference, c.expected) << c.what;
    }
}

// A fault held after the store that raised it is still reported when the
// flags have since been cleared behind the program's back, as a system call
// on some platforms does to the x87 status word.
TEST(FpuEnvironment, HeldFaultSurvivesClearedFlags) {
    textio::fp_init();
    Extended huge = Extended(1e300) * 1e300; // 1e600: fits the extended range
    ext::settle(huge);
    EXPECT_EQ(textio::fp_fault(), 0);
    double stored = static_cast<double>(huge); // overflows the double range
    ext::settle(stored);
    textio::fp_hold();
    ext::clear(); // what such a platform does
    EXPECT_EQ(textio::fp_fault(), 205);
    textio::fp_clear();
    EXPECT_EQ(textio::fp_fault(), 0);
}

} // namespace
