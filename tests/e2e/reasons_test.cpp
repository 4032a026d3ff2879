// Every reason that says what the console program would do with a text is
// held to what it does: the text typed at tarvel's prompt, and tarvel's
// screen, report and exit status seen.  The reasons are the ones every
// front end gives (variant/), read here in both languages:
//   "... stops with N" / "... с кодом N"          tarvel ends with status N
//   "the prompt would read X and pass over the rest" / "запрос прочёл бы X"
//                                                 tarvel runs as if X alone had been typed
//   "the program would wait for one" / "ждала бы"  tarvel passes the line over and
//                                                 takes the next one
// and a text that is not refused runs in tarvel as the number it stands for.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>

#include "e2e_support.h"
#include "textio/stop.h"
#include "variant/variant.h"

namespace {

struct Case {
    int input;           // 0 GS, 1 SKR, 2 PRPOS, 3 PO: where the text is typed
    std::string text;    // the rest are the typical 1000 15 1 2
    const char* same_as; // a text that is not refused: the number it is read as
};

// Groups of digits by a no-break space (U+00A0) or a narrow one (U+202F), as
// spreadsheets and word processors write them; by a blank; a decimal comma;
// a unit; signs; exponents, whole and cut short; an empty cell.
const Case kCases[] = {
    {0, "1\u00A0000", nullptr}, {0, "1\u202F000", nullptr}, {3, "1 000", nullptr},   {0, "1,000", nullptr},
    {3, "2,5", nullptr},        {0, "1000 кг", nullptr},    {0, "1000 kg", nullptr}, {0, "+1000", "1000"},
    {0, "-1000", "-1000"},      {0, "+-1000", nullptr},     {0, "--1000", nullptr},  {0, "- 1000", nullptr},
    {0, "1e3", "1000"},         {0, "1.E+3", "1000"},       {0, "10000e-1", "1000"}, {0, "1e", nullptr},
    {0, "1e+", nullptr},        {0, "1e 3", nullptr},       {0, "", nullptr},        {2, "1.5", nullptr},
    {2, "40000", nullptr},      {2, "1 2", nullptr},        {2, "+1", "1"},
};

std::string typed(const std::array<std::string, 4>& in) { return e2e::inputs(in[0], in[1], in[2], in[3]); }

std::array<std::string, 4> typical_with(int input, const std::string& text) {
    std::array<std::string, 4> in = {"1000", "15", "1", "2"};
    in[static_cast<std::size_t>(input)] = text;
    return in;
}

std::string reason_of(const std::array<std::string, 4>& in, words::Lang lang) {
    textio::fp_init();
    const variant::Outcome o = variant::run({in[0], in[1], in[2], in[3]});
    return variant::reason(o, lang);
}

// What a run of tarvel shows: its screen, its report, its status.
void expect_same_run(const e2e::Run& got, const e2e::Run& want, const std::string& what) {
    EXPECT_EQ(got.status, want.status) << what;
    EXPECT_TRUE(got.out == want.out) << what << ": the screens differ";
    EXPECT_TRUE(got.report == want.report) << what << ": the reports differ";
}

// The number in `reason` after `en` (English) or `ru` (Russian), or "".
std::string claim(const std::string& en_reason, const std::string& ru_reason, const std::string& en,
                  const std::string& ru) {
    std::smatch m;
    const bool in_en = std::regex_search(en_reason, m, std::regex(en));
    const std::string said = in_en ? m[1].str() : std::string();
    std::smatch r;
    const bool in_ru = std::regex_search(ru_reason, r, std::regex(ru));
    EXPECT_EQ(in_en, in_ru) << "both languages say it: " << en_reason << " / " << ru_reason;
    if (in_en && in_ru) { EXPECT_EQ(said, r[1].str()) << "both languages say the same"; }
    return said;
}

TEST(Reasons, WhatEachReasonSaysTheConsoleDoesItDoes) {
    for (const Case& c : kCases) {
        const std::array<std::string, 4> in = typical_with(c.input, c.text);
        const std::string en = reason_of(in, words::Lang::En), ru = reason_of(in, words::Lang::Ru);
        SCOPED_TRACE("'" + c.text + "': " + en);
        const e2e::Run at_console = e2e::run(typed(in));
        ASSERT_FALSE(at_console.timed_out) << at_console.child.describe();
        if (c.same_as != nullptr) {
            EXPECT_EQ(en.find("refused"), std::string::npos);
            expect_same_run(at_console, e2e::run(typed(typical_with(c.input, c.same_as))),
                            "read as " + std::string(c.same_as));
            continue;
        }
        const std::string stop = claim(en, ru, "stops with (\\d+)", "с кодом (\\d+)");
        const std::string read = claim(en, ru, "the prompt would read (\\S+) and pass over the rest",
                                       "запрос прочёл бы (\\S+), а остальное пропустил");
        const bool waits = en.find("the program would wait for one") != std::string::npos;
        EXPECT_EQ(waits, ru.find("программа ждала бы его") != std::string::npos) << "both languages say it";
        EXPECT_EQ(!stop.empty() + !read.empty() + waits, 1) << "each refusal says what the console would do";
        if (!stop.empty()) {
            EXPECT_EQ(at_console.status, std::stoi(stop)) << at_console.out;
        } else if (!read.empty()) {
            expect_same_run(at_console, e2e::run(typed(typical_with(c.input, read))), "the number read alone");
        } else if (waits) {
            // The empty line passed over, the next line is the number.
            const std::string number_typed = typed(typical_with(c.input, "1000"));
            const e2e::Run waited = e2e::run(std::string(1, '\n') + number_typed);
            expect_same_run(waited, e2e::run(number_typed), "the empty line passed over");
        }
    }
}

} // namespace
