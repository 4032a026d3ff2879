// Number fields: the texts of the integer and the real field, padded to
// their width through the channel writes that the program uses.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "textio/channel.h"
#include "textio/field.h"
#include "textio/stop.h"

namespace {

// A channel that only accumulates: no handle, so nothing may be written out
// while a single field (far below 256 bytes) is accepted.
struct Capture {
    textio::Channel ch;
    Capture() { ch.mode = textio::Mode::Output; }
    std::string text() const { return std::string(ch.buffer.data(), static_cast<std::size_t>(ch.fill)); }
};

std::string real_field(double v, int width, int decimals) {
    Capture c;
    textio::write_real(c.ch, v, width, decimals);
    return c.text();
}

std::string integer_field(std::int32_t v, int width) {
    Capture c;
    textio::write_integer(c.ch, v, width);
    return c.text();
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class RealField : public ::testing::Test {
protected:
    void SetUp() override { textio::fp_init(); }
};

TEST_F(RealField, Texts) {
    struct Row {
        double v;
        int width, decimals;
        const char* text;
    };
    const Row rows[] = {
        // Rounding: halfway cases away from zero, tiny shortfalls lifted.
        {598, 0, 0, "598"},
        {12345, 4, 0, "12345"}, // a longer text is never cut
        {2.5, 0, 0, "3"},
        {2.5, 4, 0, "   3"},
        {1.5, 0, 0, "2"},
        {0.5, 0, 0, "1"},
        {-0.5, 0, 0, "-1"},
        {-0.4, 0, 0, "-0"},
        {1000.5, 4, 0, "1001"},
        {10.25, 0, 1, "10.3"},
        {9.96, 0, 1, "10.0"},
        {99.95, 0, 1, "100.0"},
        {0.125, 0, 2, "0.13"},
        {0.015, 0, 2, "0.02"},
        {1.005, 0, 2, "1.00"},
        {2.675, 0, 2, "2.67"},
        {0.072, 5, 3, "0.072"},
        {0.0625, 0, 3, "0.063"},
        {0.0005, 5, 3, "0.001"},
        {0.0004, 5, 3, "0.000"},
        {-0.0004, 5, 3, "-0.000"},
        {0, 5, 1, "  0.0"},
        {-0.0, 0, 3, "-0.000"},
        {-0.0, 4, 0, "  -0"},
        {-15952, 0, 0, "-15952"},
        // 15 significant digits, zeros beyond them.
        {123456789012345678.0, 0, 0, "123456789012346000"},
        {123456789012345.67, 0, 2, "123456789012346.00"},
        {1e20, 0, 0, "100000000000000000000"},
        {1e35, 0, 0, "100000000000000000000000000000000000"},
        {0.5, 0, 20, "0.500000000000000"}, // more than 15 decimals count as 15
        // Scientific form from 1e36 on.
        {1e36, 0, 0, " 1.00000000000000E+036"},
        {1e40, 4, 0, " 1.00000000000000E+040"},
        {-1e40, 0, 1, "-1.00000000000000E+040"},
        {DBL_MAX, 0, 0, " 1.79769313486232E+308"}, // 1.79769313486231|57 rounds up
        {kInf, 0, 0, "+Inf"},
        {-kInf, 0, 3, "-Inf"},
        {kNan, 0, 1, "Nan"},
        {-kNan, 0, 1, "Nan"},
        {std::numeric_limits<double>::denorm_min(), 0, 3, "0.000"},
        // Figures of the 1000 kg / 15 m2 / flag 1 / 2 kg/cm2 run.
        {1000, 4, 0, "1000"},
        {15, 4, 1, "15.0"},
        {2, 4, 2, "2.00"},
        {0.4927712755679787, 5, 3, "0.493"},
        {5162.515960886599, 5, 0, " 5163"},
        {8058.442715645946 / 9.81, 5, 0, "  821"}, // 821.45...
    };
    for (const Row& r : rows) {
        EXPECT_EQ(real_field(r.v, r.width, r.decimals), r.text)
            << "v=" << r.v << " width=" << r.width << " decimals=" << r.decimals;
    }
}

TEST_F(RealField, RaisesNoFaultFlags) {
    const double values[] = {
        kInf,
        -kInf,
        kNan,
        -kNan,
        std::bit_cast<double>(0x7FF0000000000001ULL), // signalling NaN
        std::bit_cast<double>(0xFFF4000000000000ULL), // negative signalling NaN
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        std::bit_cast<double>(0x000FFFFFFFFFFFFFULL), // largest denormal
        9.999999999999999e35,
        0.9999999999999999,
    };
    for (double v : values) {
        for (int decimals : {0, 15}) {
            textio::fp_clear();
            textio::FieldText t = textio::real_text(v, decimals);
            EXPECT_EQ(textio::fp_fault(), 0) << std::bit_cast<std::uint64_t>(v) << " decimals " << decimals;
            EXPECT_GT(t.length, 0);
        }
    }
}

TEST(IntegerField, Texts) {
    struct Row {
        std::int32_t v;
        int width;
        const char* text;
    };
    const Row rows[] = {
        {1, 2, " 1"},
        {0, 2, " 0"},
        {-1, 2, "-1"},
        {12, 2, "12"},
        {-32768, 2, "-32768"},
        {-5, 2, "-5"},
        {INT32_MIN, 0, "-2147483648"},
    };
    for (const Row& r : rows) EXPECT_EQ(integer_field(r.v, r.width), r.text) << "v=" << r.v;
}

// The shortest text that reads back as the same double: the figures that
// are to be read back exactly, unlike the program's own fields.
TEST(ShortestText, IsShortAndReadsBack) {
    struct Case {
        double value;
        std::string_view text;
    };
    const Case cases[] = {
        {0.1, "0.1"}, // 0.1 is no double, but its nearest reads back from "0.1"
        {1000, "1000"},
        {-0.0, "-0"},
        {1e300, "1e+300"},
        {0.1 + 0.2, "0.30000000000000004"}, // one digit more tells it from 0.3
        {DBL_MAX, "1.7976931348623157e+308"},
        {DBL_TRUE_MIN, "5e-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(textio::shortest_text(c.value), c.text) << c.text;
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 1000; ++i) {
        bits = bits * 6364136223846793005u + 1442695040888963407u;
        const double v = std::bit_cast<double>(bits & 0x7FEFFFFFFFFFFFFFu); // finite
        EXPECT_EQ(std::strtod(textio::shortest_text(v).c_str(), nullptr), v) << textio::shortest_text(v);
    }
}

} // namespace
