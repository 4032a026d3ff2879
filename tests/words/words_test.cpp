// The words table: places filled, Russian and English plurals, the
// language names, and the table's own form, which the page's build reads
// as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>

#include "words/words.h"

namespace {

using words::Lang;
using words::Word;

TEST(Words, PlacesAreFilledInOrder) {
    EXPECT_EQ(words::fill(Word::Wrote, Lang::En, {"x.svg"}), "wrote x.svg");
    EXPECT_EQ(words::fill(Word::Wrote, Lang::Ru, {"x.svg"}), "записан файл x.svg");
    EXPECT_EQ(words::fill(Word::CannotWrite, Lang::En, {"a/b.csv", "the disk is full"}),
              "cannot write a/b.csv: the disk is full; nothing written");
    // A place without its argument stays as written, so a missing one shows.
    EXPECT_EQ(words::fill(Word::CannotWrite, Lang::En, {"a"}), "cannot write a: {1}; nothing written");
}

TEST(Words, CountsTakeTheLanguagesPlural) {
    const struct {
        long long n;
        const char* ru;
        const char* en;
    } cases[] = {
        {0, "0 расчётов", "0 runs"},       {1, "1 расчёт", "1 run"},
        {2, "2 расчёта", "2 runs"},        {4, "4 расчёта", "4 runs"},
        {5, "5 расчётов", "5 runs"},       {11, "11 расчётов", "11 runs"},
        {12, "12 расчётов", "12 runs"},    {14, "14 расчётов", "14 runs"},
        {21, "21 расчёт", "21 runs"},      {22, "22 расчёта", "22 runs"},
        {25, "25 расчётов", "25 runs"},    {101, "101 расчёт", "101 runs"},
        {111, "111 расчётов", "111 runs"}, {1002, "1002 расчёта", "1002 runs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words::count(c.n, Word::NounRun, Lang::Ru), c.ru);
        EXPECT_EQ(words::count(c.n, Word::NounRun, Lang::En), c.en);
    }
    EXPECT_EQ(words::count(171, Word::NounPoint, Lang::Ru), "171 точка");
    EXPECT_EQ(words::count(50, Word::NounRestart, Lang::Ru), "50 возвратов с половинным шагом");
}

TEST(Words, LanguageNames) {
    Lang lang = Lang::En;
    EXPECT_TRUE(words::parse_lang("ru", lang));
    EXPECT_EQ(lang, Lang::Ru);
    EXPECT_TRUE(words::parse_lang("EN", lang));
    EXPECT_EQ(lang, Lang::En);
    for (const char* bad : {"", "r", "rus", "de", "ru_RU"}) EXPECT_FALSE(words::parse_lang(bad, lang)) << bad;
}

// Both texts of an entry have the same places: a Russian text that forgot
// one would drop a figure the English one shows.
TEST(Words, BothLanguagesHaveTheSamePlaces) {
    const std::string all = words::json();
    std::istringstream lines(all);
    const std::regex place(R"(\{[0-9A-Za-z]+\})");
    for (std::string line; std::getline(lines, line);) {
        const std::size_t en = line.find("\"en\": "), ru = line.find(", \"ru\": ");
        if (en == std::string::npos || ru == std::string::npos) continue;
        auto places = [&](const std::string& text) {
            std::string found;
            for (std::sregex_iterator i(text.begin(), text.end(), place), end; i != end; ++i) found += i->str();
            std::sort(found.begin(), found.end());
            return found;
        };
        EXPECT_EQ(places(line.substr(en, ru - en)), places(line.substr(ru))) << line.substr(0, 60);
    }
}

} // namespace
