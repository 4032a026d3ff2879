// tarvel-diagram's pictures in the reader's language: every text drawn
// (the heading, the plots' and axes' titles, the labels, the legends, the
// notes) and the document's title are in the language of the messages
// (--lang, else the locale), the svg element says which, each word is one
// of the words table's in that language, and both languages carry the
// same figures.  Over each course of a single run and the studies' marks
// (stops, more stops than the notes name, the endless and the
// no-overshoot courses).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "diagram_json.h"
#include "diagram_support.h"
#include "words/words.h"

namespace {

using nlohmann::json;

struct Picture {
    const char* what;
    std::vector<std::string> args; // after --lang, if any
    std::string file = "tarvel.svg";
};

const std::vector<Picture> kPictures = {
    {"balance", {"1000", "15", "1", "2"}},
    {"rows off the curves", {"600", "12", "1", "0.5"}},
    {"no overshoot", {"2000", "15", "1", "2"}},
    {"endless", {"30", "15", "1", "2"}},
    {"unphysical and endless", {"--", "-1000", "-15", "1", "-2"}},
    {"figures near 1e300", {"--", "1e306", "1e306", "0", "1e-10"}},
    {"study with a stop", {"-o", "study.svg", "--vary", "po=0:5:11", "1000", "15", "1", "2"}, "study.svg"},
    {"study of every course", {"-o", "study.svg", "--vary", "gs=10:10000:40", "1000", "15", "1", "2"}, "study.svg"},
    {"study of twelve stops", {"-o", "study.svg", "--vary", "skr=-20:-1:12", "1000", "15", "1", "2"}, "study.svg"},
};

diagram_test::Run draw(const Picture& p, const std::vector<std::string>& before,
                       const std::vector<std::string>& env = {}) {
    diagram_test::Command cmd = diagram_test::command_under_test();
    cmd.env = env;
    std::vector<std::string> args = before;
    args.insert(args.end(), p.args.begin(), p.args.end());
    diagram_test::Run r = diagram_test::run(
        cmd, args, [](const std::string&) {}, p.file);
    EXPECT_FALSE(r.svg.empty()) << p.what << ": " << r.err;
    return r;
}

// One text as a reader sees it: markup removed, entities read.
std::string plain(const std::string& content) {
    std::string s = std::regex_replace(content, std::regex("<[^>]*>"), "");
    for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        for (std::size_t at; (at = s.find(entity)) != std::string::npos;) s.replace(at, std::string(entity).size(), c);
    }
    return s;
}

struct Text {
    std::string attrs, text;
};

// The document's title and every <text>, in order.
std::vector<Text> texts_of(const std::string& svg) {
    std::vector<Text> out;
    std::smatch title;
    if (std::regex_search(svg, title, std::regex("<title>(.*?)</title>"))) out.push_back({"", plain(title[1].str())});
    const std::regex text("<text([^>]*)>(.*?)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[1].str(), plain((*it)[2].str())});
    return out;
}

// The code points of a UTF-8 text (the page writes well-formed UTF-8).
std::u32string code_points(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

bool cyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }
bool latin(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The words of a text: its runs of Latin letters and of Cyrillic ones.
std::set<std::u32string> words_of(const std::string& text) {
    std::set<std::u32string> out;
    std::u32string word;
    bool cyr = false;
    for (const char32_t c : code_points(text) + U" ") {
        const bool letter = latin(c) || cyrillic(c);
        if (!word.empty() && (!letter || cyrillic(c) != cyr)) out.insert(std::exchange(word, {}));
        if (letter) word += c, cyr = cyrillic(c);
    }
    return out;
}

// The words the pictures may draw in one language ("en" or "ru"): those
// of the table's entries for pictures, units, inputs and the variants'
// outcomes (a study's notes tell its stops); and the program's name and
// the inputs' symbols, which the heading writes as they are.  Not the help
// texts, whose Russian names machine tokens in English.
std::set<std::u32string> picture_words(const std::string& lang) {
    const std::regex drawn("(Diagram|Study|Unit|Case|Input|Verdict|Noun|Cause|Fault|Place|Refused).*");
    std::set<std::u32string> out{U"tarvel", U"Gs", U"Skr", U"prpos", U"po"};
    const json table = json::parse(words::json());
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (std::regex_match(it.key(), drawn) && it.key() != "DiagramHelp")
            out.merge(words_of(it.value().at(lang).get<std::string>()));
    }
    return out;
}

std::string shown(const std::u32string& word) {
    std::string s;
    for (const char32_t c : word) {
        if (c < 0x80) s += static_cast<char>(c);
        else s += static_cast<char>(0xC0 | (c >> 6)), s += static_cast<char>(0x80 | (c & 0x3F)); // Cyrillic: two bytes
    }
    return s;
}

// Each word drawn is one of the table's in `lang`: in Russian the symbols
// (Ast, ymax, Gs) are the only Latin words, so an English word left in a
// Russian picture shows, and a Russian one in an English picture.
void expect_words_of(const std::string& svg, const std::string& lang) {
    const std::set<std::u32string> own = picture_words(lang);
    for (const Text& t : texts_of(svg)) {
        for (const std::u32string& w : words_of(t.text))
            EXPECT_TRUE(own.count(w)) << "\"" << shown(w) << "\" is no word of the table's " << lang
                                      << ", in: " << t.text;
    }
}

TEST(DiagramWords, EnglishPictureHoldsNoRussianLetter) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.what);
        const std::string svg = draw(p, {"--lang", "en"}).svg;
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" xml:lang=\"en\""), std::string::npos);
        for (const Text& t : texts_of(svg)) {
            const std::u32string cs = code_points(t.text);
            EXPECT_TRUE(std::none_of(cs.begin(), cs.end(), cyrillic)) << t.text;
        }
        expect_words_of(svg, "en");
        // Without --lang, the locale of the tests (C.UTF-8) asks for English.
        EXPECT_TRUE(draw(p, {}).svg == svg);
    }
}

TEST(DiagramWords, RussianPictureSpeaksTheTablesRussian) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.what);
        const std::string svg = draw(p, {"--lang", "ru"}).svg;
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" xml:lang=\"ru\""), std::string::npos);
        expect_words_of(svg, "ru");
        EXPECT_TRUE(draw(p, {}, {"LANG=ru_RU.UTF-8"}).svg == svg) << "the locale's Russian is --lang ru's";
    }
    // The heading's words, as the console program and every command say them.
    const std::string endless = draw(kPictures[3], {"--lang", "ru"}).svg;
    EXPECT_NE(endless.find("Баланс работ не найден: работа стойки превышает нормируемую при любом прогибе оси"),
              std::string::npos);
    EXPECT_NE(draw(kPictures[0], {"--lang", "ru"}).svg.find("поиск: 171 точка, 50 возвратов с половинным шагом"),
              std::string::npos);
}

// The figures of the texts, each as often as it is written.  The tyre's
// label beside its line (dark green) is left out: a text of another width
// may find no room there, and the legend already says its figure.
std::multiset<std::string> figures_of(const std::string& svg) {
    std::multiset<std::string> out;
    const std::regex figure("[0-9]+(\\.[0-9]+)?");
    for (const Text& t : texts_of(svg)) {
        if (t.attrs.find("#006B4E") != std::string::npos) continue;
        for (auto it = std::sregex_iterator(t.text.begin(), t.text.end(), figure); it != std::sregex_iterator(); ++it)
            out.insert(it->str());
    }
    return out;
}

// The two languages say the same: the same figures, wherever the texts
// that hold them went (a label that finds no room goes to the legend).
TEST(DiagramWords, BothLanguagesCarryTheSameFigures) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.what);
        const std::multiset<std::string> en = figures_of(draw(p, {"--lang", "en"}).svg);
        EXPECT_GT(en.size(), 20u);
        EXPECT_TRUE(en == figures_of(draw(p, {"--lang", "ru"}).svg));
    }
}

} // namespace
