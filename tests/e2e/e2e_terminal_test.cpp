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

#include "e2e_expect.h"
#include "pty_support.h"

namespace {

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

// Linux: typed line by line, each prompt visible in the terminal's form
// before the program waits for the line, the whole screen as expected.
TEST(TerminalOutput, ShownAsUtf8ExactlyWhenTheLocaleIsUtf8) {
    if (e2e::windows_program()) GTEST_SKIP() << "the Windows program writes a console characters under any locale";
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.what);
        auto shown = [&](const std::string& cp866) { return c.utf8 ? utf8_of_letters(cp866) : cp866; };
        const std::string dir = e2e::make_temp_dir();
        {
            e2e::Terminal t(dir, {.locale = c.variables});
            for (const auto& [before, typed] : e2e::typical_dialogue()) {
                ASSERT_TRUE(t.read_until(shown(before))) << t.output();
                EXPECT_TRUE(t.waits_for_input());
                t.type(typed);
            }
            const std::string screen = shown(e2e::expected_screen(e2e::kTypical));
            ASSERT_TRUE(t.read_until(screen)) << t.output();
            EXPECT_TRUE(t.waits_for_input()); // the wait for Enter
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
        e2e::Terminal t(dir, {.locale = {{"LANG", "C.UTF-8"}}, .piped_input = input});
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
        e2e::Terminal t(dir, {.locale = {{"LANG", "C.UTF-8"}}});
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
