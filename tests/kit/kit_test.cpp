// The course kit in the process: the answer's judgement at and past its
// bounds, GIFT's escapes, and the generated set (reproducible, in its
// ranges, every row a balance when the class table computes it, no two
// alike, both cases of the flag).  Built for every platform: a cross
// build's draws and judgements are held to the same figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "table/table.h"
#include "variant/variant.h"

namespace {

using kit::Judgement;
using kit::Quantity;

TEST(KitJudge, HalfAUnitOfTheLastDigitShownBoundsIncluded) {
    const Quantity P = Quantity::Pymax, Y = Quantity::Ymax;
    struct Case {
        const char* answer;
        const char* shown;
        Quantity q;
        Judgement want;
    };
    const Case cases[] = {
        {"821", "821", P, Judgement::Within},
        {" 821 ", "821", P, Judgement::Within}, // blanks around, as a spreadsheet keeps them
        {"+821", "821", P, Judgement::Within},
        {"821.5", "821", P, Judgement::Within},                     // the upper bound
        {"820.5", "821", P, Judgement::Within},                     // the lower bound
        {"821.50000000000000000001", "821", P, Judgement::Outside}, // past it by any amount
        {"820.49999999999999999999", "821", P, Judgement::Outside},
        {"821.6", "821", P, Judgement::Outside},
        {"820,4", "821", P, Judgement::Outside},
        {"0.493", "0.493", Y, Judgement::Within},
        {"0,493", "0.493", Y, Judgement::Within},  // a decimal comma
        {"0.4935", "0.493", Y, Judgement::Within}, // in doubles 0.4935 - 0.493 > 0.0005
        {"0,4925", "0.493", Y, Judgement::Within},
        {".4935", "0.493", Y, Judgement::Within},
        {"0.49351", "0.493", Y, Judgement::Outside},
        {"0.49249", "0.493", Y, Judgement::Outside},
        {"0.5", "0.493", Y, Judgement::Outside},
        {"-0.0725", "-0.072", Y, Judgement::Within}, // a negative value's bounds
        {"-0.07251", "-0.072", Y, Judgement::Outside},
        {"-0.0715", "-0.072", Y, Judgement::Within},
        {"-0.0004", "0.000", Y, Judgement::Within}, // across zero
        {"-0.00051", "0.000", Y, Judgement::Outside},
        {"100000000000000000000821", "821", P, Judgement::Outside},
        // As students and spreadsheets write them.
        {"'821", "821", P, Judgement::Within}, // a spreadsheet's text mark
        {"'+821,0", "821", P, Judgement::Within},
        {"821 кг", "821", P, Judgement::Within}, // the unit after it
        {"821кг", "821", P, Judgement::Within},
        {"821 KG", "821", P, Judgement::Within},
        {"821\u00a0кг", "821", P, Judgement::Within},
        {"0,493 м", "0.493", Y, Judgement::Within},
        {"0.493m", "0.493", Y, Judgement::Within},
        {"8,21E+02", "821", P, Judgement::Within},    // a spreadsheet's exponent form
        {"8.215e2", "821", P, Judgement::Within},     // 821.5, the bound
        {"8,2151E+02", "821", P, Judgement::Outside}, // 821.51
        {"82050E-2 кг", "821", P, Judgement::Within}, // 820.5
        {"4,935E-01", "0.493", Y, Judgement::Within},
        {"4,9351E-1", "0.493", Y, Judgement::Outside},
        {"1e9999999999", "821", P, Judgement::Outside},
        {"1e-9999999999", "0.000", Y, Judgement::Within},
        {"1 000", "821", P, Judgement::Outside}, // a thousand, grouped
        {"1 000,4", "1000", P, Judgement::Within},
        {"1\u00a0000", "1000", P, Judgement::Within}, // U+00A0, as Excel groups
        {"1\u202f000", "1000", P, Judgement::Within}, // U+202F
        {"12 000 000", "12000000", P, Judgement::Within},
        // Anything else is unreadable, never wrong.
        {"12 34", "821", P, Judgement::Unreadable}, // not grouped in threes
        {"1  000", "1000", P, Judgement::Unreadable},
        {"1 0000", "1000", P, Judgement::Unreadable},
        {"821 м", "821", P, Judgement::Unreadable}, // the other answer's unit
        {"0,493 кг", "0.493", Y, Judgement::Unreadable},
        {"493 mm", "0.493", Y, Judgement::Unreadable},
        {"821 кг.", "821", P, Judgement::Unreadable},
        {"8,21E", "821", P, Judgement::Unreadable},
        {"0.4.9", "0.493", Y, Judgement::Unreadable},
        {"1.000,5", "1000", P, Judgement::Unreadable},
        {".", "0.493", Y, Judgement::Unreadable},
        {"-", "821", P, Judgement::Unreadable},
        {"- 821", "821", P, Judgement::Unreadable},
        {"≈821", "821", P, Judgement::Unreadable},
        {"", "821", P, Judgement::Unreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::judge(c.answer, c.shown, c.q, words::Lang::En).judgement, c.want)
            << c.answer << " vs " << c.shown;
}

TEST(KitJudge, AnUnreadableAnswerSaysWhy) {
    const Quantity P = Quantity::Pymax, Y = Quantity::Ymax;
    EXPECT_EQ(kit::judge("821 м", "821", P, words::Lang::En).why,
              "Pymax '821 м' cannot be read: the unit 'м' is not Pymax's (кг, kg)");
    EXPECT_EQ(kit::judge("0,493 kg", "0.493", Y, words::Lang::En).why,
              "ymax '0,493 kg' cannot be read: the unit 'kg' is not ymax's (м, m)");
    EXPECT_EQ(kit::judge("12 34", "821", P, words::Lang::En).why,
              "Pymax '12 34' cannot be read: its digits are not grouped in threes");
    EXPECT_EQ(kit::judge("abc", "821", P, words::Lang::Ru).why, "Pymax 'abc' не прочитан: это не число");
    EXPECT_TRUE(kit::judge("821", "821", P, words::Lang::En).why.empty());
}

TEST(KitGift, SpecialCharactersAndLineEndsEscaped) {
    EXPECT_EQ(kit::escape_gift("a~b=c#d{e}f:g\\h"), "a\\~b\\=c\\#d\\{e\\}f\\:g\\\\h");
    EXPECT_EQ(kit::escape_gift("Иванов\r\nИван\n"), "Иванов  Иван ");
    EXPECT_EQ(kit::escape_gift("<b>&amp;"), "<b>&amp;"); // plain text: nothing to escape for GIFT
}

TEST(KitMoodleXml, ClozeSyntaxEscapedInsideASubquestion) {
    struct Case {
        const char *text, *escaped;
    };
    const Case cases[] = {{"821", "821"}, {"-0.072", "-0.072"}, {"a}b", "a\\}b"},       {"#", "\\#"},
                          {"~x", "\\~x"}, {"1/2", "1\\/2"},     {"\"q\"", "\\\"q\\\""}, {"\\", "\\\\"}};
    for (const Case& c : cases) EXPECT_EQ(kit::escape_cloze(c.text), c.escaped) << c.text;
}

TEST(KitSeed, DrawnSeedsHaveNineDigitsAtMost) {
    EXPECT_EQ(kit::drawn_seed(0x123456789abcdef0ull), 0x123456789abcdef0ull % 1000000000ull);
    EXPECT_LT(kit::drawn_seed(UINT64_MAX), 1000000000ull);
}

class StringInput final : public table::Input {
public:
    explicit StringInput(std::string text) : text_(std::move(text)) {}
    Got read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min(capacity, text_.size() - at_);
        text_.copy(buffer, n, at_);
        at_ += n;
        return {n, false};
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

class StringOutput final : public table::Output {
public:
    bool write(std::string_view bytes) override { return text.append(bytes), true; }
    std::string text;
};

std::vector<std::vector<std::string>> records(const std::string& csv, char sep = ',') {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv.substr(csv.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, sep);) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The number of digits after the point of a written value.
std::size_t decimals(const std::string& text) {
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

TEST(KitGenerate, SameSeedSameBytesAnotherSeedAnotherSet) {
    const std::string a = kit::generate(40, 2024, words::Lang::Ru, true);
    EXPECT_EQ(a, kit::generate(40, 2024, words::Lang::Ru, true));
    EXPECT_NE(a, kit::generate(40, 2025, words::Lang::Ru, true));
    // Russian: as a Russian spreadsheet opens it, ';' and decimal commas.
    EXPECT_EQ(a.rfind("\xEF\xBB\xBFvariant;seed;student;gs;skr;prpos;po\r\n1;2024;Вариант 1;", 0), 0u)
        << a.substr(0, 60);
    EXPECT_EQ(a.find('.'), std::string::npos);
    const std::string en = kit::generate(40, 2024, words::Lang::En, false);
    EXPECT_EQ(en.rfind("variant,seed,student,gs,skr,prpos,po\r\n1,2024,Variant 1,", 0), 0u);
    EXPECT_EQ(en.find(';'), std::string::npos);
    // The same variants in both forms: the Russian one's commas are the points.
    auto ru = records(a, ';'), pointed = records(en);
    ASSERT_EQ(ru.size(), pointed.size());
    for (std::size_t r = 1; r < ru.size(); ++r) {
        std::vector<std::string>& cells = ru[r];
        ASSERT_EQ(cells.size(), 7u);
        for (std::size_t j = 3; j < 7; ++j) {
            std::replace(cells[j].begin(), cells[j].end(), ',', '.');
            EXPECT_EQ(cells[j], pointed[r][j]) << r << "," << j;
        }
    }
    EXPECT_EQ(records(kit::generate(1, 0, words::Lang::En, false)).size(), 2u);
}

// Variant i is keyed by the seed and i: one more variant, or a list one
// name longer, leaves every earlier row as it was.
TEST(KitGenerate, OneMoreVariantKeepsTheRowsBefore) {
    for (const std::uint64_t seed : {0ull, 2024ull, 18446744073709551615ull}) {
        const std::string v28 = kit::generate(28, seed, words::Lang::En, false);
        const std::string v29 = kit::generate(29, seed, words::Lang::En, false);
        EXPECT_EQ(v29.substr(0, v28.size()), v28) << seed;
        EXPECT_EQ(records(v29).size(), 30u);
    }
    kit::Set named;
    named.seed = 5;
    named.bom = false;
    for (int i = 0; i < 28; ++i) named.names.push_back("Student " + std::to_string(i));
    const auto before = records(kit::generate(named));
    named.names.push_back("Late");
    const auto after = records(kit::generate(named));
    const auto unnamed = records(kit::generate(29, 5, words::Lang::En, false));
    ASSERT_EQ(after.size(), 30u);
    for (std::size_t r = 1; r < after.size(); ++r) {
        if (r < before.size()) { EXPECT_EQ(after[r], before[r]) << r; }
        for (std::size_t j = 3; j < 7; ++j)
            EXPECT_EQ(after[r][j], unnamed[r][j]) << "a name draws as its number: " << r;
    }
    EXPECT_EQ(after[29][2], "Late");
}

// A learner's variant is the seed's and the id's alone: the same in any
// list, and 3000 learners hardly ever share one.
TEST(KitGenerate, LearnersKeepTheirVariantAndSpread) {
    kit::Set set;
    set.seed = 77;
    set.bom = false;
    for (int i = 0; i < 3000; ++i) set.learners.push_back({"user" + std::to_string(i), ""});
    const auto all = records(kit::generate(set));
    ASSERT_EQ(all.size(), 3001u);
    EXPECT_EQ(all[0], (std::vector<std::string>{"variant", "seed", "student", "learner", "gs", "skr", "prpos", "po"}));
    std::set<std::vector<std::string>> seen;
    unsigned ones = 0;
    for (std::size_t r = 1; r < all.size(); ++r) {
        seen.insert({all[r].begin() + 4, all[r].end()});
        ones += all[r][6] == "1";
    }
    EXPECT_EQ(seen.size(), 3000u) << "no two learners alike";
    EXPECT_TRUE(ones > 1300 && ones < 1700) << ones << " of 3000 with the flag 1"; // 1500 +- 5.5 sigma
    kit::Set one;
    one.seed = 77;
    one.bom = false;
    one.learners = {{"user1234", "Иванов"}};
    const auto alone = records(kit::generate(one));
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(alone[1].begin() + 3, alone[1].end()),
              std::vector<std::string>(all[1235].begin() + 3, all[1235].end()));
    EXPECT_EQ(alone[1][2], "Иванов");
    one.seed = 78;
    EXPECT_NE(records(kit::generate(one))[1], alone[1]) << "another seed, another variant";
}

// Every row of a set: in its ranges as a student types them, none twice,
// half of each flag, and a balance when the class table computes it.
void expect_a_good_set(unsigned n, std::uint64_t seed) {
    const std::string csv = kit::generate(n, seed, words::Lang::En, false);
    const auto rows = records(csv);
    ASSERT_EQ(rows.size(), n + 1u);
    std::set<std::vector<std::string>> seen;
    unsigned ones = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& c = rows[r];
        ASSERT_EQ(c.size(), 7u);
        EXPECT_EQ(c[0], std::to_string(r));
        EXPECT_EQ(c[1], std::to_string(seed));
        EXPECT_EQ(c[2], "Variant " + std::to_string(r));
        const double gs = std::stod(c[3]), skr = std::stod(c[4]), po = std::stod(c[6]);
        EXPECT_TRUE(gs >= 150 && gs <= 5700 && decimals(c[3]) == 0) << c[3];
        EXPECT_TRUE(skr >= 4 && skr <= 80 && decimals(c[4]) <= 1) << c[4];
        EXPECT_TRUE(gs / skr >= 10 - 1e-9 && gs / skr <= 300 + 1e-9) << c[3] << "/" << c[4];
        EXPECT_TRUE(po >= 0.3 && po <= 10 && decimals(c[6]) <= 2) << c[6];
        EXPECT_TRUE(c[5] == "0" || c[5] == "1") << c[5];
        for (const std::string& v : {c[4], c[6]})
            EXPECT_TRUE(decimals(v) == 0 || v.back() != '0') << "a trailing zero after the point: " << v;
        EXPECT_TRUE(seen.insert({c[3], c[4], c[5], c[6]}).second) << "twice: " << c[3] << "," << c[4];
        ones += c[5] == "1";
        // Any first rows hold half of each flag (one more of one when odd).
        EXPECT_LE(ones, (r + 1) / 2) << r;
        EXPECT_GE(ones, r / 2) << r;
    }
    EXPECT_TRUE(ones == n / 2 || ones == (n + 1) / 2) << ones << " of " << n;
    StringInput in(csv);
    StringOutput out;
    table::Options options;
    options.bom = false;
    const table::Summary s = table::compute(in, out, options);
    EXPECT_EQ(s.rows, n);
    EXPECT_EQ(s.by_course[static_cast<int>(variant::Course::Balance)], n) << out.text;
}

TEST(KitGenerate, EveryRowInRangeOnceAndABalance) {
    expect_a_good_set(2, 0);
    expect_a_good_set(31, 7);
    expect_a_good_set(kit::kMaxVariants, UINT64_MAX);
}

} // namespace
