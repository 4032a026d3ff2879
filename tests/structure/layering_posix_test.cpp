// The layers of the program's own code, read from its sources: each folder
// includes only its own headers and those of the folders below it, never a
// detail/ header of another folder, and only platform/ includes the
// operating system's headers.
//
//   app/tarvel -> report -> model -> textio -> platform
//   app/tarvel-diagram -> app/cli, diagram -> variant -> model
//   app/tarvel-table -> app/cli, kit -> table -> variant -> model
//   words (the texts of the companion commands) below variant, diagram,
//   table and app/cli; it needs nothing; extended below textio; rounded
//   (a double as text) below variant and diagram, needing nothing
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders a folder may include from, itself first.
const std::map<std::string, std::vector<std::string>> kMayInclude = {
    {"extended", {"extended"}},
    {"platform", {"platform"}},
    {"words", {"words"}},
    {"rounded", {"rounded"}},
    {"textio", {"textio", "platform", "extended"}},
    {"model", {"model", "textio", "platform", "extended"}},
    {"report", {"report", "model", "textio", "platform", "extended"}},
    {"variant", {"variant", "words", "rounded", "model", "textio", "platform", "extended"}},
    {"diagram", {"diagram", "variant", "words", "rounded", "model", "textio", "platform", "extended"}},
    {"app/tarvel", {"app/tarvel", "report", "model", "textio", "platform", "extended"}},
    {"table", {"table", "variant", "words", "rounded", "model", "textio", "platform", "extended"}},
    {"kit", {"kit", "table", "variant", "words", "rounded", "model", "textio", "platform", "extended"}},
    {"app/cli", {"app/cli", "words", "textio", "platform", "extended"}},
    {"app/tarvel-diagram",
     {"app/tarvel-diagram", "app/cli", "diagram", "variant", "words", "rounded", "model", "textio", "platform",
      "extended"}},
    {"app/tarvel-table",
     {"app/tarvel-table", "app/cli", "kit", "table", "variant", "words", "rounded", "model", "textio", "platform",
      "extended"}},
};

// Headers of the operating system, which only platform/ may include.
const std::vector<std::string> kSystemHeaders = {"windows.h", "unistd.h", "fcntl.h", "sys/",
                                                 "io.h",      "signal.h", "csignal"};

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The folder of kMayInclude that `path` (relative to the source root)
// lies in, or "" when none.
std::string layer_of(const std::string& path) {
    std::string best;
    for (const auto& [folder, allowed] : kMayInclude) {
        if (starts_with(path, folder + "/") && folder.size() > best.size()) best = folder;
    }
    return best;
}

// What is wrong with the includes of one file, one entry per include.
//   ("textio/x.h", "#include \"model/model.h\"") -> {"textio/x.h includes model/model.h"}
std::vector<std::string> layering_faults(const std::string& path, const std::string& text) {
    std::vector<std::string> faults;
    const std::string layer = layer_of(path);
    const std::vector<std::string>& allowed = kMayInclude.at(layer);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(" \t"));
        if (!starts_with(line, "#include")) continue;
        const std::size_t open = line.find_first_of("\"<");
        const std::size_t close = line.find_first_of("\">", open + 1);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        const std::string fault = path + " includes " + name;
        if (line[open] == '<') {
            const bool system = std::any_of(kSystemHeaders.begin(), kSystemHeaders.end(),
                                            [&](const std::string& h) { return starts_with(name, h); });
            if (system && layer != "platform") faults.push_back(fault);
            continue;
        }
        const std::string target = layer_of(name);
        const bool may = std::find(allowed.begin(), allowed.end(), target) != allowed.end();
        const bool reaches_in = target != layer && name.find("/detail/") != std::string::npos;
        if (!may || reaches_in) faults.push_back(fault);
    }
    return faults;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Layering, WrongIncludesAreFound) {
    struct Case {
        std::string path, text;
        std::size_t faults;
    };
    const Case cases[] = {
        {"model/a.cpp", "#include \"model/model.h\"\n#include \"textio/stop.h\"\n#include <cstdint>\n", 0},
        {"textio/a.cpp", "#include \"model/model.h\"\n", 1},         // a layer up
        {"platform/a.h", "#include \"textio/stop.h\"\n", 1},         // a layer up
        {"extended/a.h", "  #include \"platform/platform.h\"\n", 1}, // extended is pure arithmetic
        {"report/a.cpp", "#include \"diagram/diagram.h\"\n", 1},     // beside, not below
        {"table/a.cpp", "#include \"diagram/diagram.h\"\n", 1},      // beside, not below
        {"variant/a.cpp", "#include \"table/table.h\"\n", 1},        // a variant knows no front end
        {"words/a.cpp", "#include \"model/model.h\"\n", 1},          // the words need nothing
        {"app/cli/a.cpp", "#include \"variant/variant.h\"\n", 1},    // the shared layer runs nothing
        {"app/tarvel-table/a.cpp", "#include \"table/table.h\"\n", 0},
        {"app/tarvel-table/a.cpp", "#include \"table/detail/reader.h\"\n", 1}, // around table's header
        {"kit/a.cpp", "#include \"table/table.h\"\n#include \"kit/detail/rows.h\"\n", 0},
        {"kit/a.cpp", "#include \"table/detail/reader.h\"\n", 1},               // the reader only through table.h
        {"table/a.cpp", "#include \"kit/kit.h\"\n", 1},                         // the table knows no kit
        {"model/a.cpp", "#include \"textio/detail/copy.h\"\n", 1},              // around textio's headers
        {"textio/a.cpp", "#include \"textio/detail/copy.h\"\n", 0},             // its own detail
        {"app/tarvel/a.cpp", "#include \"app/tarvel-diagram/command.h\"\n", 1}, // another command
        {"app/tarvel-diagram/a.cpp", "#include \"diagram/diagram.h\"\n#include \"report/report.h\"\n", 1},
        {"textio/a.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n", 2}, // the OS outside platform/
        {"platform/posix.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(layering_faults(c.path, c.text).size(), c.faults) << c.path << "\n" << c.text;
}

TEST(Layering, ProgramSourcesIncludeOnlyDownwards) {
    const fs::path root = TARVEL_SOURCE_DIR;
    std::vector<std::string> faults;
    int files = 0;
    for (const auto& [folder, allowed] : kMayInclude) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
            const std::string rel = fs::relative(p, root).generic_string();
            if (starts_with(rel, "extended/tests/") || layer_of(rel) != folder) continue;
            ++files;
            for (const std::string& f : layering_faults(rel, read_file(p))) faults.push_back(f);
        }
    }
    EXPECT_GT(files, 0) << "the sources were not found under " << root;
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

} // namespace
