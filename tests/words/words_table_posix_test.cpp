// The words table's own form, read from the source tree as the page's
// build reads it (the build does not need it, so a module without the
// tree at hand, such as a WebAssembly one, leaves this out; it is a check
// of the source, so one platform is enough).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

// The page's build takes each entry from its line: the whole entry on one
// line, each text one literal with no escape but \n, \" and \\ (which read
// the same in JSON), and every entry has both texts.
TEST(Words, TableIsOneEntryToALineAsThePageReadsIt) {
    std::ifstream in(std::filesystem::path(TARVEL_SOURCE_DIR) / "words" / "table.inc");
    ASSERT_TRUE(in);
    const std::regex entry(R"re(^TARVEL_WORD\(\w+, ("(?:[^"\\]|\\[n"\\])*"), ("(?:[^"\\]|\\[n"\\])*")\)$)re");
    int entries = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("TARVEL_WORD", 0) != 0) continue;
        ++entries;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, entry)) << line.substr(0, 80);
        if (m.size() == 3) {
            EXPECT_GT(m[1].length(), 2) << line.substr(0, 80);
            EXPECT_GT(m[2].length(), 2) << line.substr(0, 80);
        }
    }
    EXPECT_GT(entries, 0);
}

} // namespace
