// tarvel-table's course kit as a teacher runs it: the verbs' usage, a drawn
// seed told and made again, GIFT questions for the balances alone, the
// sheets, and planted answers marked exactly; from the Windows, aarch64
// and WebAssembly suites, the cross-built command's kit against this
// build's, byte for byte.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kit_support.h"

namespace {

using kit_test::run;

// Occurrences may overlap, since each search resumes one character after the last hit: "::" is
// found twice in ":::". The counts below hold because the marks they look for stand apart in the
// output.
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A usage error has to end with status 2, name the fault and show the usage on standard error, and
// leave standard output empty, so that a pipe reading the table never gets half of one.
TEST(KitCommand, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each text is only a part of the message expected. The numbers stand just outside the limits:
    // 0 and 10001 around 1 to 10000, and 18446744073709551616, which is 2^64 and so one more than
    // 64 unsigned bits hold. "3x" shows that digits with something after them are refused as a
    // whole.
    const Case cases[] = {
        {{"--generate"}, "the option --generate needs a number of variants from 1 to 10000"},
        {{"--generate", "0"}, "from 1 to 10000"},
        {{"--generate", "10001"}, "from 1 to 10000"},
        {{"--generate", "3x"}, "from 1 to 10000"},
        {{"--generate", "-1"}, "from 1 to 10000"},
        {{"--seed", "5"}, "the option --seed goes with --generate only"},
        {{"--generate", "3", "--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615"},
        {{"--generate", "3", "--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--gift", "--check"}, "the options --gift and --check do not go together"},
        {{"--gift", "--rows", "in.csv"}, "the option --rows does not go with --gift"},
        {{"--threads", "2", "--check"}, "the option --threads does not go with --check"},
        {{"--sheets", "--no-bom"}, "the option --no-bom does not go with --sheets"},
        {{"--generate", "3", "in.csv"}, "--generate reads no table, yet 'in.csv' is given"},
    };
    for (const Case& c : cases) {
        const kit_test::Run r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: tarvel-table"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // The limits themselves are numbers of variants.
    EXPECT_EQ(kit_test::csv(run({"--generate", "1", "--seed", "1"}).out).size(), 2u);
    // The header is a record too, so 10000 variants make 10001 records, as one variant makes 2
    // above.
    EXPECT_EQ(kit_test::csv(run({"--generate", "10000", "--seed", "1"}).out).size(), 10001u);
}

TEST(KitCommand, ADrawnSeedIsToldAndMakesTheSameSetAgain) {
    // Without --seed the command draws one itself and tells it on standard error, while the set
    // goes to standard output, so the two can be compared apart.
    const kit_test::Run drawn = run({"--generate", "12"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    std::smatch m;
    // The \1 in the pattern refers back to the first number, so the seed told and the one in the
    // suggested option must be the same. The match points into drawn.err, which has to outlive m.
    ASSERT_TRUE(std::regex_search(drawn.err, m, std::regex("seed ([0-9]+): --seed \\1 makes the same variants again")))
        << drawn.err;
    // A drawn seed has at most nine digits, though one given by hand may have twenty.
    EXPECT_LE(m[1].str().size(), 9u);
    const kit_test::Run again = run({"--generate", "12", "--seed", m[1].str(), "-o", "v.csv"});
    EXPECT_EQ(again.status, 0);
    // With -o the set goes to the file instead of standard output. Both runs leave the byte order
    // mark in, so the bytes can be compared whole.
    EXPECT_EQ(again.files.at("v.csv"), drawn.out);
    EXPECT_EQ(again.err, "tarvel-table: wrote v.csv: 12 variants, seed " + m[1].str() + "\n");
    EXPECT_TRUE(again.out.empty());
    // A seed given is not told again; another seed gives another set.
    const kit_test::Run other = run({"--generate", "12", "--seed", "18446744073709551615", "--no-bom"});
    EXPECT_TRUE(other.err.empty()) << other.err;
    // The first three bytes of the drawn set are the UTF-8 byte order mark. This run has --no-bom,
    // so without the cut the two would differ by the mark alone and the check would prove nothing
    // about the seed.
    EXPECT_NE(other.out, drawn.out.substr(3));
    // rfind from position 0 can match only at the very start, so this also shows that no mark
    // comes before the header.
    EXPECT_EQ(other.out.rfind("student,gs,skr,prpos,po\r\n", 0), 0u);
}

// A balance (tarvel's result line for 1000 15 1 2 shows 821 kg and
// 0.493 m), and every way a row can have none: no overshoot, the endless search, a stop, an input
// refused, a record without its cells.
const std::string kMixed =
    "student,gs,skr,prpos,po\n"
    "Ivanov,1000,15,1,2\n"
    "Petrov,3000,18,1,4\n"
    "Sidorov,30,15,1,2\n"
    "Orlov,1000,15,1,0\n"
    "Lebedev,1 000,15,1,2\n"
    "Popov,1000\n";

// Rows without a balance do not fail the run: status stays 0 as long as one row gives questions,
// and each refused row is told on standard error.
TEST(KitCommand, GiftAsksOfTheBalancesAloneAndTellsEachRowRefused) {
    const kit_test::Run r = run({"--gift", "in.csv"}, {{"in.csv", kMixed}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.out, "::"), 4u) << "two questions, each with its title between :: and ::";
    // The equals signs carry a backslash because a bare one is a control character in GIFT.
    EXPECT_NE(r.out.find("::Ivanov Pymax::[plain]Ivanov. Aircraft weight GS \\= 1000 kg, wing area SKR \\= 15 m²"),
              std::string::npos)
        << r.out;
    // A numerical GIFT answer is value:tolerance, so 821:0.5 takes 820.5 to 821.5, and
    // 0.493:0.0005 below takes 0.4925 to 0.4935. The blank line ends one question before the next
    // title.
    EXPECT_NE(r.out.find("as a whole number.{#821:0.5}\n\n::Ivanov ymax::"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("to three decimals.{#0.493:0.0005}\n\n"), std::string::npos) << r.out;
    const char* refused[] = {"line 3 ('Petrov'): nothing written for it: no balance: the leg absorbs less",
                             "line 4 ('Sidorov'): nothing written for it: no balance: the leg's work exceeds",
                             "line 5 ('Orlov'): nothing written for it: division by zero",
                             "line 6 ('Lebedev'): nothing written for it: the weight GS '1 000' is more than one number",
                             "line 7 ('Popov'): nothing written for it: line 7: the row has no cell for the column skr"};
    for (const char* line : refused) EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    // Five refused rows, five lines: nothing else may be told, not even a closing summary.
    EXPECT_EQ(count_of(r.err, "\n"), 5u) << r.err;
    const kit_test::Run ru = run({"--gift", "--lang", "ru", "in.csv"}, {{"in.csv", kMixed}});
    EXPECT_NE(ru.out.find("[plain]Ivanov. Вес самолёта GS \\= 1000 кг, площадь крыла SKR \\= 15 м², признак посадки "
                          "PRPOS \\= 1 (эксплуатационная работа), давление в пневматике PO \\= 2 кг/см²."),
              std::string::npos)
        << ru.out;
    // No balance at all: nothing to import, nothing written.
    const kit_test::Run none = run({"--gift", "-o", "q.gift", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n3000,18,1,4\n"}});
    // Status 1 means that the table was read but no row has a balance; a header lacking a needed
    // column gives 2, as a usage error does.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.files.count("q.gift"), 0u);
    EXPECT_NE(none.err.find("in.csv: no row has a balance; nothing written"), std::string::npos) << none.err;
    EXPECT_EQ(run({"--gift", "in.csv"}, {{"in.csv", "gs,skr,po\n1000,15,2\n"}}).status, 2) << "a header without prpos";
}

TEST(KitCommand, SheetsForTheBalancesThenTheKey) {
    // The cells are parted by semicolons, which leaves the comma free as the decimal sign in 0,5.
    // The name column stands last and is empty in the third row.
    const std::string in = "gs;skr;prpos;po;Student\n1000;15;1;2;<b>Ivanov & Co</b>\n3000;18;1;4;Petrov\n600;12;1;0,5;\n";
    kit_test::Run r = run({"--sheets", "in.csv", "-o", "sheets.html"}, {{"in.csv", in}});
    EXPECT_EQ(r.status, 0) << r.err;
    // The subscript needs a Run that is not const and gives an empty text for a file that was not
    // written, so the checks below would then fail one by one.
    const std::string& html = r.files["sheets.html"];
    // What is told before "wrote" is left out of the comparison, but it runs to the end of the
    // text, so this has to be the last line.
    EXPECT_EQ(r.err.substr(r.err.find("wrote")), "wrote sheets.html: 2 variants\n");
    EXPECT_EQ(count_of(html, "<section class=\"sheet\">"), 2u);
    EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "nothing to run";
    EXPECT_NE(html.find("<h1>&lt;b&gt;Ivanov &amp; Co&lt;/b&gt;</h1>"), std::string::npos) << "a name as text";
    // The number is that of the row in the table, not of the sheet: Petrov's row gets no sheet but
    // still counts, so the second sheet is Variant 3.
    EXPECT_NE(html.find("<h1>Variant 3</h1>"), std::string::npos) << "no name: the row's number";
    EXPECT_NE(html.find("<td>0.5 kg/cm²</td>"), std::string::npos) << "the pressure as the program reads it";
    // The key: tarvel's result lines for 1000 15 1 2 and 600 12 1 0.5.
    EXPECT_NE(html.find("<td>821</td><td>0.493</td><td>0.069</td><td>2304</td><td>278</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>652</td><td>0.340</td><td>0.072</td><td>1193</td><td>76</td>"), std::string::npos);
    EXPECT_EQ(run({"--sheets", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n30,15,1,2\n"}}).status, 1);
}

// Answers planted about tarvel's result lines, 821 kg and 0.493 m for
// 1000 15 1 2, 652 kg and 0.340 m for 600 12 1 0.5: each verdict and its
// reason.
TEST(KitCommand, CheckMarksPlantedAnswersExactly) {
    struct Case {
        // inputs holds four cells already joined by semicolons; the other members are one cell
        // each.
        const char *inputs, *pymax, *ymax, *verdict, *reason;
    };
    // The bounds belong to the right answers: 821,5 passes and 821,6 does not. One answer given is
    // enough to be marked, a blank cell counts as not given, and a row without a balance is
    // refused whatever was answered.
    const Case cases[] = {
        {"1000;15;1;2", "821", "0,493", "right", ""},
        {"1000;15;1;2", "821,5", "0,4935", "right", ""},             // both upper bounds
        {"1000;15;1;2", "820.5", "0.4925", "right", ""},             // both lower bounds
        {"1000;15;1;2", "821,6", "0,493", "wrong", "Pymax '821,6' is not 821 within 0.5"},
        {"1000;15;1;2", "821", "0,49351", "wrong", "ymax '0,49351' is not 0.493 within 0.0005"},
        {"1000;15;1;2", "830", "0,5", "wrong", "Pymax '830' is not 821 within 0.5; ymax '0,5' is not 0.493 within 0.0005"},
        {"1000;15;1;2", "821 кг", "", "wrong", "Pymax '821 кг' is not a number"},
        {"1000;15;1;2", "", "0,493", "right", "Pymax not given"},
        {"1000;15;1;2", " ", "", "missing", "no answer given"},
        {"600;12;1;0,5", "652", "0,34", "right", ""},
        {"600;12;1;0,5", "653", "0,340", "wrong", "Pymax '653' is not 652 within 0.5"},
        {"3000;18;1;4", "927", "0,700", "refused", "no balance: the leg absorbs less"},
        {"1000;15;1;0", "1", "1", "refused", "division by zero"},
    };
    std::string in = "gs;skr;prpos;po;Pymax;ymax\r\n";
    for (const Case& c : cases) in += std::string(c.inputs) + ";" + c.pymax + ";" + c.ymax + "\r\n";
    const kit_test::Run r = run({"--check", "in.csv", "--no-bom"}, {{"in.csv", in}});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = kit_test::named_rows(r.out, ';');
    // This has to stop the test on a mismatch, because the loop uses the row number as an index
    // into cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("verdict"), cases[i].verdict) << i;
        // The reason is cut to the length of the expected text, so a case may give only its
        // opening words.
        EXPECT_EQ(rows[i].at("reason").substr(0, std::string(cases[i].reason).size()), cases[i].reason) << i;
    }
    // The totals follow from the cases above, 5 + 5 + 1 + 2 = 13, and change with any case added
    // there.
    EXPECT_EQ(r.err, "tarvel-table: 13 rows: right 5, wrong 5, missing 1, refused 2\n");
    // What is expected is the class table's own Pymax and ymax of the row.
    const auto table = kit_test::named_rows(run({"--no-bom", "in.csv"}, {{"in.csv", in}}).out, ';');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row that did not converge must leave the expected cell empty rather than show a number
        // from an unfinished search.
        EXPECT_EQ(rows[i].at("Pymax_expected"), table[i].at("status") == "converged" ? table[i].at("Pymax") : "") << i;
        EXPECT_EQ(rows[i].at("ymax_expected"), table[i].at("status") == "converged" ? table[i].at("ymax") : "") << i;
    }
    EXPECT_EQ(run({"--check", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n1000,15,1,2\n"}}).err,
              "tarvel-table: in.csv: the header has neither of the answer columns Pymax and ymax\n");
}

TEST(KitCommand, CheckKeepsEveryInputCellAsItCame) {
    // Quoted cells with the separator, a quote and a line end, blanks kept,
    // an empty cell, a column after the answers; then the same names in
    // Windows-1251, which come out as UTF-8.
    const std::string in = "student,gs,skr,prpos,po,Pymax,ymax,note\r\n"
                           "\"Кузнецов, Илья\",1000, 15 ,1,2,821,0.493,\"шина 6\"\" \r\nдюймов\"\r\n"
                           "  Орлов ,1000,15,1,2,,, \r\n";
    const kit_test::Run r = run({"--check", "in.csv"}, {{"in.csv", in}});
    ASSERT_EQ(r.status, 0) << r.err;
    // Both texts go through the same reader, so the cells must agree while the quoting around them
    // may differ. The line end inside the quoted note does not start a new record.
    const auto got = kit_test::csv(r.out), given = kit_test::csv(in);
    ASSERT_EQ(got.size(), given.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Four columns are added after those of the input, with the verdict as the third: index 8
        // + 2 = 10 here, and 7 + 2 = 9 for the narrower table below.
        ASSERT_EQ(got[i].size(), given[i].size() + 4) << i;
        for (std::size_t j = 0; j < given[i].size(); ++j) EXPECT_EQ(got[i][j], given[i][j]) << i << "," << j;
    }
    EXPECT_EQ(got[1][10], "right");
    EXPECT_EQ(got[2][10], "missing");
    const std::string cp1251 = "student;gs;skr;prpos;po;Pymax;ymax\r\n\xC8\xE2\xE0\xED\xEE\xE2;1000;15;1;2;821;0,493\r\n";
    const auto utf8 = kit_test::csv(run({"--check", "in.csv"}, {{"in.csv", cp1251}}).out, ';');
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8[1][0], "Иванов");
    EXPECT_EQ(utf8[1][9], "right");
}

// From the cross suites: the other build's set, questions, sheets and
// marks are this build's, byte for byte.
TEST(CrossBuild, KitEqualsThisBuilds) {
    kit_test::Command other;
    if (!kit_test::other_build(other)) GTEST_SKIP() << "no other build named (the cross suites name one)";
    // The first name is made of characters that GIFT gives a meaning to, so the escaping of both
    // builds is compared as well. The rows cover a marked answer, a row without a balance and a
    // division by zero.
    const std::string names = "student,gs,skr,prpos,po,Pymax,ymax\n"
                              "\"a~b=c#d{e}f:g\\h\",1000,15,1,2,821,0.5\n"
                              "Petrov,3000,18,1,4,,\n"
                              "Орлов,1000,15,1,0,1,1\n";
    // The second entry also makes the table g.csv below, so its place in the list matters. Its
    // seed and the 0 of the first are the two ends of the range.
    const std::vector<std::vector<std::string>> runs = {
        {"--generate", "1", "--seed", "0"},
        {"--generate", "300", "--seed", "18446744073709551615", "--lang", "ru"},
        {"--generate", "40", "--seed", "2024", "--lang", "en", "--no-bom"},
        {"--gift", "--lang", "ru", "g.csv"},
        {"--sheets", "--lang", "ru", "g.csv"},
        {"--gift", "n.csv"},
        {"--check", "n.csv"},
    };
    // This build makes g.csv for both sides, so a difference in the questions or sheets cannot
    // come from different input.
    const std::map<std::string, std::string> files = {{"g.csv", run(runs[1]).out}, {"n.csv", names}};
    for (const auto& args : runs) {
        kit_test::Run there;
        // Only a run that printed nothing is tried again, up to three times in all; output that
        // differs is kept and fails the comparison.
        for (int attempt = 0; attempt < 3 && there.out.empty(); ++attempt) there = run(args, files, other);
        const kit_test::Run here = run(args, files);
        EXPECT_EQ(there.status, here.status) << args[0] << " " << args[1] << "\n" << there.err;
        EXPECT_TRUE(there.out == here.out) << args[0] << " " << args[1] << ": the outputs differ";
        // Two empty outputs would count as equal, so this build's must hold something.
        EXPECT_FALSE(here.out.empty());
    }
}

} // namespace
