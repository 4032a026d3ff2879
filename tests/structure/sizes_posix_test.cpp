// The program's own sources stay readable at a glance: no file over 500
// lines and no function over 40, read from the tree.  Tests (tables of
// cases, many per file) and the fuzz harnesses are not held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFileLines = 500;
constexpr int kMaxFunctionLines = 40; // from the line of its '{' to that of its '}'

const char* const kCodeFolders[] = {"app",    "diagram", "extended", "kit",    "model",   "platform",
                                    "report", "rounded", "table",    "textio", "variant", "words"};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `text` with its comments, string and character literals blanked (their
// line ends kept), so that only the code's own braces are left.
std::string code_only(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
            for (; i < stop; ++i) out += text[i] == '\n' ? '\n' : ' ';
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
            const std::size_t open = text.find('(', i);
            std::string close(1, ')'); // ")delimiter\"", built in place (gcc 12 warns of "x" + temporary)
            close.append(text, i + 2, open - i - 2).push_back('"');
            const std::size_t end = text.find(close, open);
            const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
            for (; i < stop; ++i) out += text[i] == '\n' ? '\n' : ' ';
            out += "\"\"";
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
            ++i;
            out += "\"\"";
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Whether the code before a '{' opens a function's body: a parameter list
// closed, perhaps qualified, and not a statement's condition.
bool opens_function(const std::string& before) {
    std::size_t end = before.find_last_not_of(" \t\n");
    if (end == std::string::npos) return false;
    std::string head = before.substr(0, end + 1);
    for (const char* q : {"override", "final", "noexcept", "const"}) {
        const std::string word(q);
        while (head.size() >= word.size() && head.compare(head.size() - word.size(), word.size(), word) == 0) {
            head.resize(head.find_last_not_of(" \t\n", head.size() - word.size() - 1) + 1);
        }
    }
    if (head.empty() || head.back() != ')') return false;
    // The word before the parameter list's '(' names what it is.
    int depth = 0;
    std::size_t i = head.size();
    while (i-- > 0) {
        if (head[i] == ')') ++depth;
        else if (head[i] == '(' && --depth == 0) break;
    }
    std::size_t w = head.find_last_not_of(" \t\n", i - 1);
    std::size_t b = w;
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(head[b - 1])) || head[b - 1] == '_')) --b;
    const std::string word = head.substr(b, w - b + 1);
    return word != "if" && word != "for" && word != "while" && word != "switch" && word != "catch" && word != "]";
}

struct Finding {
    int line, length;
};

// The functions of `code` longer than the limit, outermost only (a lambda
// counts within its function).
std::vector<Finding> long_functions(const std::string& code) {
    std::vector<Finding> found;
    struct Open {
        int line;
        bool function;
    };
    std::vector<Open> open;
    int line = 1, in_function = 0;
    std::size_t segment = 0; // start of the code since the last brace or ';'
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\n') ++line;
        if (c == '{') {
            const bool function = in_function == 0 && opens_function(code.substr(segment, i - segment));
            open.push_back({line, function});
            in_function += function;
            segment = i + 1;
        } else if (c == '}' && !open.empty()) {
            const Open o = open.back();
            open.pop_back();
            if (o.function) {
                --in_function;
                if (line - o.line + 1 > kMaxFunctionLines) found.push_back({o.line, line - o.line + 1});
            }
            segment = i + 1;
        } else if (c == ';') {
            segment = i + 1;
        }
    }
    return found;
}

TEST(SourceSizes, TheCheckFindsWhatItMeans) {
    const std::string body(41, '\n');
    const struct {
        std::string code;
        std::size_t found;
    } cases[] = {
        {"int f(int a) {" + body + "}", 1},
        {"int f(int a) {" + std::string(38, '\n') + "}", 0},         // 40 lines: within
        {"struct S { void g() const override {" + body + "} };", 1}, // a member, qualified
        {"namespace n {" + body + "}", 0},                           // a namespace is no function
        {"const int t[] = {" + body + "};", 0},                      // nor a table
        {"void f() {\n if (x) {" + body + "}\n}", 1},                // the function, not its if
        {"void f() { auto g = [](int) {" + body + "}; }", 1},        // a lambda counts within
        {"// void f() {" + body + "}\nint x;", 0},                   // a comment is no code
        {"const char* s = \"void f() {\";" + body + "int y;", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(long_functions(code_only(c.code)).size(), c.found) << c.code.substr(0, 40);
}

TEST(SourceSizes, NoFileOver500LinesNoFunctionOver40) {
    const fs::path root = TARVEL_SOURCE_DIR;
    std::vector<std::string> faults;
    for (const char* folder : kCodeFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (std::find(p.begin(), p.end(), fs::path("tests")) != p.end()) continue; // extended/tests
            if (!entry.is_regular_file() ||
                (p.extension() != ".cpp" && p.extension() != ".h" && p.extension() != ".inc"))
                continue;
            const std::string text = read_file(p);
            const std::string name = fs::relative(p, root).generic_string();
            const auto lines = std::count(text.begin(), text.end(), '\n');
            if (lines > kMaxFileLines) faults.push_back(name + ": " + std::to_string(lines) + " lines");
            if (p.extension() == ".inc") continue; // a table of data
            for (const Finding& f : long_functions(code_only(text)))
                faults.push_back(name + ":" + std::to_string(f.line) + ": a function of " + std::to_string(f.length) +
                                 " lines");
        }
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        return all;
    }();
}

} // namespace
