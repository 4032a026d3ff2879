// The configuration the suite runs in: a test build keeps the invariant
// assertions, in the program's libraries as in the test programs.
#include <gtest/gtest.h>

#include "textio/channel.h"

namespace {

TEST(BuildConfiguration, TestProgramsKeepTheirAssertions) {
#ifdef NDEBUG
    FAIL() << "built with NDEBUG: assert() checks nothing in this build";
#else
    SUCCEED();
#endif
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// A channel whose fill lies past its buffer breaks the channel's invariant;
// the library's own assertion must catch it at the next write.
TEST(BuildConfiguration, TheLibrariesKeepTheirAssertions) {
    // Forked, not started again: under qemu-user a new start of the test
    // program would not go through the emulator.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(
        {
            textio::Channel ch;
            ch.mode = textio::Mode::Output;
            ch.fill = textio::kBufferSize + 44;
            textio::write_text(ch, "");
        },
        "fill");
}
#endif

} // namespace
