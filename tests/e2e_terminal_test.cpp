// What a person at a terminal sees, and what a program reading the output
// gets.  Standard output on a pseudo-terminal under a UTF-8 locale shows the
// Russian texts as UTF-8 Cyrillic; under any other locale, and through a
// pipe or into a file whatever the locale, the bytes stay code page 866.
// The report file is code page 866 in every case.
//
// Run against tarvel.exe under Wine as well: there a console is what Wine
// makes of a terminal, and the program writes it characters, which Wine
// shows as UTF-8 under a UTF-8 locale; pipes and files stay code page 866.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>

#include <chrono>

#include "e2e_expect.h"

namespace {

using Clock = std::chrono::steady_clock;

// UTF-8 of a code page 866 text of the program, worked out by the letters'
// rule rather than a table: А..п (0x80..0xAF) and р..я (0xE0..0xEF) are
// U+0410 on in alphabetical order, Ё 0xF0 U+0401, ё 0xF1 U+0451.  Its texts
// hold no other byte above 0x7F.
std::string utf8_of_letters(const std::string& cp866) {
    std::string out;
    for (unsigned char b : cp866) {
        unsigned cp;
        if (b < 0x80) cp = b;
        else if (b <= 0xAF) cp = 0x410 + (b - 0x80u);
        else if (b >= 0xE0 && b <= 0xEF) cp = 0x440 + (b - 0xE0u);
        else if (b == 0xF0) cp = 0x401;
        else if (b == 0xF1) cp = 0x451;
        else {
            ADD_FAILURE() << "not a letter of the program's texts: byte " << static_cast<int>(b);
            continue;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Wine's console writes a terminal with its own control sequences (cursor
// shown and hidden, line ends erased instead of blanks written): these are
// taken out, and the blanks that end a line, on both sides of a comparison.
std::string as_shown(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
            continue;
        }
        text += bytes[i];
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0)
            while (!out.empty() && out.back() == ' ') out.pop_back();
        out += text[i];
    }
    return out;
}

// The program on a new pseudo-terminal, 200 columns wide so no line wraps,
// with echo and output processing off so what arrives is what the program
// wrote.  Standard input is the terminal too (typed line by line), or, when
// `piped_input` is given, a pipe holding that input.
class Terminal {
public:
    Terminal(const std::string& dir, const std::vector<std::pair<const char*, const char*>>& locale,
             const std::string* piped_input = nullptr) {
        int in[2] = {-1, -1};
        if (piped_input != nullptr && pipe(in) != 0) return;
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 200;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            termios t;
            tcgetattr(1, &t);
            t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(1, TCSANOW, &t);
            if (piped_input != nullptr) {
                dup2(in[0], 0);
                close(in[0]);
                close(in[1]);
            }
            if (chdir(dir.c_str()) != 0) _exit(127);
            for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
            for (const auto& [name, value] : locale) setenv(name, value, 1);
            std::vector<std::string> args = e2e::program_argv();
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (piped_input != nullptr) {
            close(in[0]);
            if (write(in[1], piped_input->data(), piped_input->size()) != static_cast<ssize_t>(piped_input->size()))
                ADD_FAILURE() << "input pipe";
            close(in[1]);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    // Reads until the output so far ends with `tail`, or `seconds` pass.
    bool read_until(const std::string& tail, double seconds = 20) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!(out_.size() >= tail.size() && out_.compare(out_.size() - tail.size(), tail.size(), tail) == 0)) {
            if (Clock::now() > deadline) return false;
            read_some(100);
        }
        return true;
    }

    // True if nothing more arrives for `ms` and the program still runs:
    // it waits in a read, its prompt already out.
    bool waiting(int ms) {
        const std::size_t before = out_.size();
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) read_some(20);
        int st;
        return out_.size() == before && waitpid(pid_, &st, WNOHANG) == 0;
    }

    void type(const std::string& s) {
        if (write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size())) ADD_FAILURE() << "typing";
    }

    // Reads to the end of the output; the exit status.
    int finish(double seconds = 60) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        int st = 0;
        for (;;) {
            while (read_some(50)) {
            }
            if (waitpid(pid_, &st, WNOHANG) == pid_) break;
            if (Clock::now() > deadline) return -1;
        }
        while (read_some(50)) { // what the terminal still holds
        }
        exited_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    const std::string& output() const { return out_; }

private:
    // Reads what arrives within `ms`; false on a timeout or at the end.
    bool read_some(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string out_;
};

struct LocaleCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> variables;
    bool utf8;
};

const LocaleCase kLocales[] = {
    {"C.UTF-8", {{"LANG", "C.UTF-8"}}, true},
    {"utf8 in lower case", {{"LANG", "ru_RU.utf8"}}, true},
    {"LC_CTYPE over LANG, LC_ALL empty", {{"LC_ALL", ""}, {"LC_CTYPE", "en_US.UTF-8@euro"}, {"LANG", "C"}}, true},
    {"LC_ALL over LANG", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, false},
    {"another character set", {{"LANG", "ru_RU.KOI8-R"}}, false},
    {"no locale at all", {}, false},
};

// The four prompts with what is typed at each, and the text before each.
std::vector<std::pair<std::string, std::string>> dialogue_steps() {
    return {
        {e2e::expected_banner() + e2e::prompt_weight(), "1000\n"},
        {e2e::prompt_area(), "15\n"},
        {e2e::flag_info_line() + e2e::prompt_flag(), "1\n"},
        {e2e::prompt_pressure(), "2\n"},
    };
}

// Linux: typed line by line, each prompt visible in the terminal's form
// before the program waits for the line, the whole screen as expected.
TEST(TerminalOutput, ShownAsUtf8ExactlyWhenTheLocaleIsUtf8) {
    if (e2e::windows_program()) GTEST_SKIP() << "the Windows program writes a console characters under any locale";
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.what);
        auto shown = [&](const std::string& cp866) { return c.utf8 ? utf8_of_letters(cp866) : cp866; };
        const std::string dir = e2e::make_temp_dir();
        {
            Terminal t(dir, c.variables);
            for (const auto& [before, typed] : dialogue_steps()) {
                ASSERT_TRUE(t.read_until(shown(before))) << t.output();
                EXPECT_TRUE(t.waiting(150));
                t.type(typed);
            }
            const std::string screen = shown(e2e::expected_screen(e2e::kTypical));
            ASSERT_TRUE(t.read_until(screen)) << t.output();
            EXPECT_TRUE(t.waiting(150)); // the wait for Enter
            t.type("\n");
            EXPECT_EQ(t.finish(), 0);
            EXPECT_EQ(t.output(), screen);
        }
        EXPECT_EQ(e2e::read_file(dir + "/tarvel.out"), e2e::expected_report(e2e::kTypical));
        e2e::remove_tree(dir);
    }
}

// Windows under Wine: a console (Wine's, on the terminal) shows the texts
// as Cyrillic; the report stays code page 866.
TEST(TerminalOutput, ConsoleShowsCyrillicUnderWine) {
    if (!e2e::windows_program()) GTEST_SKIP() << "the console of the Windows program";
    const std::string dir = e2e::make_temp_dir();
    const std::string input = e2e::inputs("1000", "15", "1", "2");
    {
        Terminal t(dir, {{"LANG", "C.UTF-8"}}, &input);
        EXPECT_EQ(t.finish(), 0);
        EXPECT_EQ(as_shown(t.output()), as_shown(utf8_of_letters(e2e::expected_screen(e2e::kTypical))));
    }
    EXPECT_EQ(e2e::read_file(dir + "/tarvel.out"), e2e::expected_report(e2e::kTypical));
    e2e::remove_tree(dir);
}

// A stop at a UTF-8 terminal: the texts before it shown converted, the
// ASCII stop block unchanged, the status the stop number.
TEST(TerminalOutput, StopBlockAndStatusUnchangedAtAUtf8Terminal) {
    if (e2e::windows_program()) GTEST_SKIP() << "Linux terminal";
    const std::string dir = e2e::make_temp_dir();
    {
        Terminal t(dir, {{"LANG", "C.UTF-8"}});
        const std::string before = utf8_of_letters(e2e::expected_banner() + e2e::prompt_weight());
        ASSERT_TRUE(t.read_until(before)) << t.output();
        t.type("1,5\n");
        EXPECT_EQ(t.finish(), 106);
        EXPECT_TRUE(e2e::stopped_after(t.output(), before, 106, 1)) << t.output();
    }
    EXPECT_EQ(e2e::read_file(dir + "/tarvel.out"), "");
    e2e::remove_tree(dir);
}

// Output that a program reads, under a UTF-8 locale: code page 866 as ever.
TEST(TerminalOutput, PipeAndFileKeepCodePage866UnderAUtf8Locale) {
    const std::string input = e2e::inputs("1000", "15", "1", "2");
    e2e::Options utf8;
    utf8.in_child = [] { setenv("LANG", "C.UTF-8", 1); };

    e2e::Run piped = e2e::run(input, utf8);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, e2e::expected_screen(e2e::kTypical));
    EXPECT_EQ(piped.report, e2e::expected_report(e2e::kTypical));

    e2e::Options to_file = utf8;
    to_file.prepare = [](const std::string& dir) { std::ofstream(dir + "/screen.txt"); };
    to_file.stdout_path = "screen.txt";
    e2e::Run filed = e2e::run(input, to_file, /*keep_dir=*/true);
    EXPECT_EQ(filed.status, 0);
    EXPECT_EQ(e2e::read_file(filed.dir + "/screen.txt"), e2e::expected_screen(e2e::kTypical));
    EXPECT_EQ(filed.report, e2e::expected_report(e2e::kTypical));
    e2e::remove_tree(filed.dir);
}

} // namespace
