/*
 * Checks integer formatting with one boundary value.
 */
#include <gtest/gtest.h>
#include "textio/textio.h"
// Lowest signed 16-bit value: its magnitude, 32768, exceeds the maximum 32767.
TEST(IntegerField, Basic) { EXPECT_EQ(textio::integer_text(-32768).view(), "-32768"); }
