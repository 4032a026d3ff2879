// Every option a command takes is told everywhere a person looks for it,
// and taken once: for each command of cmake/commands.cmake, the options
// are read from its own --help (the lines that begin "  -") and from its
// manual page's SYNOPSIS, so an option added anywhere is held here without
// a list to keep.  Each must be in the help in English and in Russian, in
// the usage line, in the SYNOPSIS and where the manual describes it (a .TP
// tag or a .SS heading); given twice it is a usage error naming it.  And
// every column of the CSV the commands write and every key of their JSON
// is in the manual page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "scratch_dir.h"

namespace {

using Words = std::set<std::string>;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string manual(const std::string& command) {
    return read_text(std::string(TARVEL_SOURCE_DIR) + "/packaging/man/" + command + ".1");
}

// The commands, as the one list of them names them.
std::vector<std::string> commands() {
    const std::string list = read_text(std::string(TARVEL_SOURCE_DIR) + "/cmake/commands.cmake");
    std::smatch m;
    std::vector<std::string> names;
    if (!std::regex_search(list, m, std::regex(R"(set\(TARVEL_COMMANDS ([^)]*)\))"))) return names;
    std::istringstream words(m[1].str());
    for (std::string w; words >> w;) names.push_back(w);
    return names;
}

// Roff as a reader sees its words: "\-" a hyphen, fonts and \% \& gone.
std::string plain(std::string roff) {
    static const std::pair<std::regex, std::string> kEscapes[] = {{std::regex(R"(\\-)"), "-"},
                                                                  {std::regex(R"(\\f[BIRP])"), ""},
                                                                  {std::regex(R"(\\[%&])"), ""},
                                                                  {std::regex(R"(\\\(dq)"), "\""},
                                                                  {std::regex(R"(\\\(aq)"), "'"}};
    for (const auto& [from, to] : kEscapes) roff = std::regex_replace(roff, from, to);
    return roff;
}

// The options a text names: "-o", "--no-bom"; not "tarvel-table", "UTF-8".
Words options_in(const std::string& text) {
    static const std::regex kOption(R"((^|[^A-Za-z0-9_-])(--?[A-Za-z][A-Za-z0-9-]*))");
    Words found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kOption); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2].str());
    return found;
}

// The section .SH NAME of a manual page, up to the next .SH.
std::string section(const std::string& man, const std::string& name) {
    const std::size_t at = man.find("\n.SH " + name + "\n");
    if (at == std::string::npos) return {};
    const std::size_t end = man.find("\n.SH ", at + 1);
    return man.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The lines a manual page heads a description with: each .TP's tag, each .SS.
std::string described(const std::string& man) {
    std::istringstream lines(man);
    std::string out, line;
    for (bool tag = false; std::getline(lines, line); tag = line == ".TP")
        if (tag || line.rfind(".SS ", 0) == 0) out += line + "\n";
    return plain(out);
}

// The option column of the help's lines that begin "  -": each option and
// the word of its value ("FILE", "N", "ru|en"; "" for none).
std::vector<std::pair<std::string, std::string>> help_options(const std::string& help) {
    static const std::regex kEntry(R"((--?[A-Za-z][A-Za-z0-9-]*)( [^,\s-][^,]*)?)");
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        const std::string column = line.substr(2, line.find("  ", 2) - 2);
        for (auto it = std::sregex_iterator(column.begin(), column.end(), kEntry); it != std::sregex_iterator(); ++it)
            found.emplace_back((*it)[1].str(), (*it)[2].matched ? (*it)[2].str().substr(1) : "");
    }
    return found;
}

Words names_of(const std::vector<std::pair<std::string, std::string>>& options) {
    Words n;
    for (const auto& o : options) n.insert(o.first);
    return n;
}

// A value each kind of option takes, by the word the help gives it.
std::vector<std::string> sample_value(const std::string& word) {
    if (word.empty()) return {};
    if (word == "FILE") return {"x.out"};
    if (word == "N" || word == "S") return {"1"};
    if (word == "ru|en") return {"en"};
    if (word == "NAME=FROM:TO:N") return {"po=1:2:3"};
    ADD_FAILURE() << "no sample value for an option's " << word << ": add one here";
    return {"x"};
}

class OptionsTold : public support::ScratchDir {
protected:
    OptionsTold() : ScratchDir("tarvel-options-told-") {}

    child::Result run(const std::string& command, const std::vector<std::string>& args) const {
        const std::string exe = TARVEL_TABLE_EXE;
        child::Launch s;
        s.argv = {exe.substr(0, exe.rfind('/') + 1) + command};
        s.argv.insert(s.argv.end(), args.begin(), args.end());
        s.dir = dir_.string();
        s.env = {{"LANG", "C"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};
        return child::run(s);
    }
    std::string help(const std::string& command, const std::string& lang) const {
        const child::Result r = run(command, {"--help", "--lang", lang});
        EXPECT_EQ(r.status, 0) << r.describe();
        return r.out;
    }
};

TEST_F(OptionsTold, EveryOptionIsInTheHelpTheUsageLineAndTheManualPage) {
    for (const std::string& command : commands()) {
        SCOPED_TRACE(command);
        const std::string man = manual(command);
        ASSERT_FALSE(man.empty());
        const Words synopsis = options_in(plain(section(man, "SYNOPSIS")));
        if (synopsis.empty()) { // the console program takes no arguments
            EXPECT_EQ(section(man, "OPTIONS"), "");
            continue;
        }
        const std::string en = help(command, "en"), ru = help(command, "ru");
        const Words in_en = names_of(help_options(en)), in_ru = names_of(help_options(ru));
        Words all = in_en;
        all.insert(synopsis.begin(), synopsis.end());
        const Words usage_en = options_in(en.substr(0, en.find("\n\n")));
        const Words usage_ru = options_in(ru.substr(0, ru.find("\n\n")));
        const Words told = options_in(described(man));
        for (const std::string& o : all) {
            EXPECT_TRUE(in_en.count(o)) << o << " is not in the English --help";
            EXPECT_TRUE(in_ru.count(o)) << o << " is not in the Russian --help";
            EXPECT_TRUE(usage_en.count(o) && usage_ru.count(o)) << o << " is not in the usage line";
            EXPECT_TRUE(synopsis.count(o)) << o << " is not in the manual's SYNOPSIS";
            EXPECT_TRUE(told.count(o)) << o << " is described nowhere in the manual (no .TP or .SS names it)";
        }
    }
}

TEST_F(OptionsTold, EveryOptionGivenTwiceIsAUsageErrorNamingIt) {
    for (const std::string& command : commands()) {
        if (options_in(plain(section(manual(command), "SYNOPSIS"))).empty()) continue;
        for (const auto& [option, word] : help_options(help(command, "en"))) {
            if (option == "-h" || option == "--help" || option == "--version") continue; // they answer at once
            std::vector<std::string> args = {option};
            for (const std::string& v : sample_value(word)) args.push_back(v);
            const std::vector<std::string> once = args;
            args.insert(args.end(), once.begin(), once.end());
            const child::Result r = run(command, args);
            EXPECT_EQ(r.status, 2) << r.describe();
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), command + ": the option " + option + " is given twice");
        }
        // -o with its file joined on counts as -o.
        const child::Result joined = run(command, {"-oa.out", "-o", "b.out"});
        EXPECT_EQ(joined.err.substr(0, joined.err.find('\n')), command + ": the option -o is given twice");
    }
}

// Whether `name` stands in the manual's text as a word of its own.
bool in_manual(const std::string& plain_man, const std::string& name) {
    for (std::size_t at = plain_man.find(name); at != std::string::npos; at = plain_man.find(name, at + 1)) {
        const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        const bool starts = at == 0 || !word(plain_man[at - 1]);
        const std::size_t end = at + name.size();
        if (starts && (end == plain_man.size() || !word(plain_man[end]))) return true;
    }
    return false;
}

// The columns of a CSV's header line (the byte-order mark left out), the
// ten table rows' "y2" ... "S10" told by their first, "y1" ... "S1".
Words header_columns(std::string csv) {
    if (csv.rfind("\xEF\xBB\xBF", 0) == 0) csv = csv.substr(3);
    std::istringstream cells(csv.substr(0, csv.find_first_of("\r\n")));
    Words out;
    for (std::string c; std::getline(cells, c, ',');)
        out.insert(std::regex_replace(c, std::regex(R"(^([A-Za-z]+)([2-9]|10)$)"), "$011"));
    return out;
}

Words json_keys(const std::string& json) {
    static const std::regex kKey(R"re("([A-Za-z_][A-Za-z0-9_]*)":)re");
    Words out;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), kKey); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

TEST_F(OptionsTold, EveryColumnAndKeyTheCommandsWriteIsInTheirManualPages) {
    put(path("class.csv"), "gs,skr,prpos,po\r\n1000,15,1,2\r\n");
    put(path("answers.csv"), "gs,skr,prpos,po,Pymax,ymax\r\n1000,15,1,2,821,0.493\r\n");
    const struct {
        std::string command;
        std::vector<std::string> args;
        bool json;
    } outputs[] = {
        {"tarvel-table", {"--rows", "class.csv"}, false},
        {"tarvel-table", {"--generate", "2", "--seed", "1"}, false},
        {"tarvel-table", {"--check", "answers.csv"}, false},
        {"tarvel-diagram", {"--json", "1000", "15", "1", "2"}, true},
        {"tarvel-diagram", {"--json", "--vary", "po=1:2:3", "1000", "15", "1", "2"}, true},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.command + " " + o.args[0] + " " + o.args[1]);
        const child::Result r = run(o.command, o.args);
        ASSERT_EQ(r.status, 0) << r.describe();
        const std::string man = plain(manual(o.command));
        for (const std::string& name : o.json ? json_keys(r.out) : header_columns(r.out))
            EXPECT_TRUE(in_manual(man, name)) << name << " is not in the manual page";
    }
}

} // namespace
