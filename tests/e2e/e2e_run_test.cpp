// Whole runs of the program: screen bytes, report bytes and exit status for
// the typical run, built line by line from the screen and report layouts.
#include <gtest/gtest.h>

#include "e2e_expect.h"

namespace {

TEST(WholeRun, TypicalInputGivesTheTypicalScreenAndReport) {
    struct Case {
        const char* what;
        std::string input;
        e2e::Options opt = {};
    } cases[] = {
        {"four lines and Enter", e2e::inputs("1000", "15", "1", "2")},
        {"end of input at the wait", "1000\n15\n1\n2\n"},
        {"an existing report is replaced",
         e2e::inputs("1000", "15", "1", "2"),
         {.prepare =
              [](const std::string& dir) {
                  std::ofstream(dir + "/tarvel.out", std::ios::binary) << std::string(5000, 'x');
              }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::expect_typical_run(e2e::run(c.input, c.opt));
    }
}

} // namespace
