// Whole runs against byte files (tests/support/golden/, see its README): what is
// typed, the screen, the report and the exit status, each byte for byte,
// with nothing of the layout rebuilt here.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

struct Golden {
    const char* name;
    int status;
};

const Golden kRuns[] = {
    {"typical-1000-15-1-2", 0},
    {"bad-weight-decimal-comma", 106},
    {"flag-out-of-range-40000", 201},
    {"zero-wing-area", 200},
};

std::string golden_file(const std::string& name) {
    bool exists = false;
    std::string bytes = e2e::read_file(std::string(TARVEL_SOURCE_DIR) + "/tests/support/golden/" + name, &exists);
    EXPECT_TRUE(exists) << "missing golden file " << name;
    return bytes;
}

TEST(GoldenRun, ScreenReportAndStatusByteForByte) {
    for (const Golden& g : kRuns) {
        SCOPED_TRACE(g.name);
        const std::string name = g.name;
        const e2e::Run r = e2e::run(golden_file(name + ".in"));
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, g.status);
        EXPECT_EQ(r.out, golden_file(name + ".screen"));
        EXPECT_TRUE(r.report_exists);
        EXPECT_EQ(r.report, golden_file(name + ".report"));
    }
}

} // namespace
