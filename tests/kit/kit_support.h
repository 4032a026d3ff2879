// kit_support.h - tarvel-table run as a child process (support/child.h)
// in a fresh directory holding the files a case gives it: its standard
// output and error, its exit status and the files it left (a run that did
// not end in time has its status -1 and its story in `err`).  The command is TARVEL_TABLE_EXE from
// the environment when set (a cross build's, under the words of
// TARVEL_LAUNCHER), else the one built with these tests.  The child
// speaks English (LANG=C.UTF-8) unless the case passes --lang.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"

namespace kit_test {

namespace fs = std::filesystem;

struct Run {
    int status = -1;
    std::string out, err;
    std::map<std::string, std::string> files; // what the directory holds after the run
};

struct Command {
    std::vector<std::string> launcher;
    std::string exe;
};

inline Command built_here() { return {{}, TARVEL_TABLE_EXE}; }

// The command of the environment (a cross build's), or none.
inline bool other_build(Command& c) {
    const char* exe = std::getenv("TARVEL_TABLE_EXE");
    if (exe == nullptr || *exe == '\0') return false;
    c.exe = exe;
    if (const char* launcher = std::getenv("TARVEL_LAUNCHER")) {
        std::istringstream words(launcher);
        for (std::string w; words >> w;) c.launcher.push_back(w);
    }
    return true;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline Run run(const std::vector<std::string>& args, const std::map<std::string, std::string>& files = {},
               const Command& cmd = built_here()) {
    char dir_name[] = "/tmp/tarvel-kit-XXXXXX";
    const fs::path dir = mkdtemp(dir_name);
    for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
    child::Launch launch;
    launch.argv = cmd.launcher;
    launch.argv.push_back(cmd.exe);
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.dir = dir.string();
    launch.env = {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "C.UTF-8"}};
    launch.timeout_seconds = 60;
    const child::Result got = child::run(launch);
    Run r;
    r.status = got.status;
    r.out = got.out;
    r.err = got.timed_out || !got.started ? got.describe() : got.err;
    for (const auto& e : fs::directory_iterator(dir)) r.files[e.path().filename().string()] = read_file(e.path());
    fs::remove_all(dir);
    return r;
}

// The records and cells of a CSV text as spreadsheets write it (',' or ';'
// between cells, quoted cells with "" inside, CR LF or LF line ends), the
// byte-order mark before it dropped: an independent reader of the
// command's output.
inline std::vector<std::vector<std::string>> csv(std::string text, char sep = ',') {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += '"', ++i;
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"' && cell.empty()) quoted = true;
        else if (c == sep) row.push_back(cell), cell.clear();
        else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(cell), cell.clear();
            rows.push_back(row), row.clear();
            any = false;
        } else cell += c;
    }
    if (any) row.push_back(cell), rows.push_back(row);
    return rows;
}

// A row of a CSV as a map from its header's names.
inline std::vector<std::map<std::string, std::string>> named_rows(const std::string& text, char sep = ',') {
    const auto records = csv(text, sep);
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::map<std::string, std::string> m;
        for (std::size_t j = 0; j < records[0].size() && j < records[r].size(); ++j) m[records[0][j]] = records[r][j];
        out.push_back(m);
    }
    return out;
}

// How many times `what` stands in `text`, overlapping ones too.
inline std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace kit_test
