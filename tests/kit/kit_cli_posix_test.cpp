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

using kit_test::count_of;
using kit_test::run;

TEST(KitCommand, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The messages are pieces of the full text, so several inputs can share one. The counts tried
    // are just outside the limits 1 and 10000, with a trailing letter and a minus sign as well.
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit seed, and the next number must be
    // refused and not wrap round to 0.
    const Case cases[] = {
        {{"--generate"}, "--generate needs a number of variants, --names or --learners"},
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
        {{"--generate", "3", "--names", "n.csv"}, "--generate takes one of a number, --names and --learners"},
        {{"--generate", "--names", "n.csv", "--learners", "l.csv"}, "takes one of a number, --names and --learners"},
        {{"--generate", "--names"}, "the option --names needs a file"},
        {{"--generate", "--names", "a", "--names", "b"}, "the option --names is given twice"},
        {{"--generate", "3", "--seed", "1", "--seed", "2"}, "the option --seed is given twice"},
        {{"--gift", "--names", "n.csv"}, "the option --names goes with --generate only"},
        {{"--gift", "--variants", "v.csv"}, "the option --variants goes with --check only"},
    };
    for (const Case& c : cases) {
        const kit_test::Run r = run(c.args);
        // Status 2 is the one for a command or a file that cannot be used; status 1, tested
        // further down, means that the input was read and held no balance.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: tarvel-table"), std::string::npos) << r.err;
        // Standard output may be redirected into a file, so the message and the usage go to the
        // error stream alone.
        EXPECT_TRUE(r.out.empty());
    }
    // The limits themselves are numbers of variants.
    EXPECT_EQ(kit_test::csv(run({"--generate", "1", "--seed", "1"}).out).size(), 2u);
    // The extra row is the header: 10000 variants make 10001 rows.
    EXPECT_EQ(kit_test::csv(run({"--generate", "10000", "--seed", "1"}).out).size(), 10001u);
}

TEST(KitCommand, ADrawnSeedIsToldAndMakesTheSameSetAgain) {
    const kit_test::Run drawn = run({"--generate", "12"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    std::smatch m;
    // The backreference \1 requires the seed to be the same in both places, so the number
    // announced is the one the advice tells the teacher to type.
    ASSERT_TRUE(std::regex_search(drawn.err, m, std::regex("seed ([0-9]+): --seed \\1 makes the same variants again")))
        << drawn.err;
    // A drawn seed has at most nine digits, short enough to copy by hand, though --seed accepts up
    // to twenty.
    EXPECT_LE(m[1].str().size(), 9u);
    const kit_test::Run again = run({"--generate", "12", "--seed", m[1].str(), "-o", "v.csv"});
    EXPECT_EQ(again.status, 0);
    // The first set went to standard output and the second to a file; they must agree to the byte,
    // the UTF-8 mark included.
    EXPECT_EQ(again.files.at("v.csv"), drawn.out);
    // With -o the message names the file and the seed; without it, as in the next run, a seed
    // given by hand passes in silence.
    EXPECT_EQ(again.err, "tarvel-table: wrote v.csv: 12 variants, seed " + m[1].str() + "\n");
    EXPECT_TRUE(again.out.empty());
    // A seed given is not told again; another seed gives another set.
    const kit_test::Run other = run({"--generate", "12", "--seed", "18446744073709551615", "--no-bom"});
    EXPECT_TRUE(other.err.empty()) << other.err;
    // The first three bytes of the drawn set are its UTF-8 mark. The other set was made with
    // --no-bom, so the mark is cut off to compare the tables themselves.
    EXPECT_NE(other.out, drawn.out.substr(3));
    // The largest seed must be printed in full and not turn negative or lose digits, and a set
    // made from a number alone names its students 'Variant 1' and so on.
    EXPECT_EQ(other.out.rfind("variant,seed,student,gs,skr,prpos,po\r\n1,18446744073709551615,Variant 1,", 0), 0u);
}

// A text as Russian Excel's "Unicode text" saves it: UTF-16 LE after its mark.
std::string utf16le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    // Each code unit gives two bytes, the low one first: 'П', U+041F, becomes 1F 04. The casts
    // keep just the eight bits meant for each append.
    for (const char16_t c : text) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
    return out;
}

// The rows of a set from its inputs on (gs, skr, prpos, po), after `skip` cells.
std::vector<std::vector<std::string>> inputs_of(const std::string& set, std::size_t skip, char sep = ',') {
    // The header row is cut like the others, so comparing two results also compares the names of
    // the input columns. Each row needs at least `skip` cells, or the start of the range would lie
    // past its end.
    std::vector<std::vector<std::string>> out;
    for (const auto& row : kit_test::csv(set, sep))
        out.emplace_back(row.begin() + static_cast<std::ptrdiff_t>(skip), row.end());
    return out;
}

TEST(KitCommand, AClassListGivesEachNameTheVariantOfItsNumber) {
    // The yardstick for the lists below: three variants with no names, seed 7. The three cells
    // skipped are variant, seed and student, the only ones that may differ between a numbered set
    // and a named one.
    const auto numbered = inputs_of(run({"--generate", "3", "--seed", "7", "--no-bom"}).out, 3);
    // A Russian spreadsheet's CSV (Windows-1251, ';'), its header in capitals.
    const std::string cp1251 = "\xB9;\xD1\xD2\xD3\xC4\xC5\xCD\xD2;\xE3\xF0\xF3\xEF\xEF\xE0\r\n"
                               "1;\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED;\xC0-1\r\n2;=HYPERLINK(\"x\");\xC0-1\r\n"
                               "3;\"\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2, \xC8\xEB\xFC\xFF\";\xC0-2\r\n";
    // The list comes with semicolons and in Windows-1251, but the set is written with commas and
    // in UTF-8: without --lang ru, the form of the list does not carry over.
    const kit_test::Run list =
        run({"--generate", "--names", "n.csv", "--seed", "7", "--no-bom", "-o", "v.csv"}, {{"n.csv", cp1251}});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "tarvel-table: wrote v.csv: 3 variants, seed 7\n");
    const auto rows = kit_test::csv(list.files.at("v.csv"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][2], "Иванов Иван");
    EXPECT_EQ(rows[2][2], "'=HYPERLINK(\"x\")") << "a formula shown, never run";
    // The quoted comma belongs to the name and must not split it into two cells, neither on
    // reading the list nor on writing the set.
    EXPECT_EQ(rows[3][2], "Кузнецов, Илья");
    // The names play no part in the draw: seed and row number alone give the inputs, so correcting
    // a spelling in the list leaves each student's variant as it was.
    EXPECT_EQ(inputs_of(list.files.at("v.csv"), 3), numbered);
    // One name a line, as Excel's "Unicode text": the same variants.
    const kit_test::Run lines = run({"--generate", "--names", "n.txt", "--seed", "7", "--no-bom"},
                                    {{"n.txt", utf16le(u"Иванов Иван\r\nПетров\r\n\r\nСидоров, Пётр\r\n")}});
    ASSERT_EQ(lines.status, 0) << lines.err;
    // The blank line takes no number. If it did, Сидоров would get the inputs of variant 4 and the
    // list would be a row longer than the yardstick.
    EXPECT_EQ(inputs_of(lines.out, 3), numbered);
    // In a plain list the whole line is the name, its comma included.
    EXPECT_EQ(kit_test::csv(lines.out)[3][2], "Сидоров, Пётр");
    // The same name twice, however written: refused, both lines named.
    const kit_test::Run twice =
        run({"--generate", "--names", "n.txt"}, {{"n.txt", "Иванов Иван\nПетров\n ИВАНОВ  иван\n"}});
    EXPECT_EQ(twice.status, 2);
    // Names are compared without regard to case or to the number of blanks. The message quotes the
    // later spelling, with the blank in front removed and the double one inside kept.
    EXPECT_EQ(twice.err, "tarvel-table: n.txt: lines 1 and 3 both name 'ИВАНОВ  иван'\n");
    EXPECT_TRUE(twice.out.empty());
    const kit_test::Run cols = run({"--generate", "--names", "n.csv"}, {{"n.csv", "Student,студент\nA,B\n"}});
    // The English and the Russian heading mean the same column, so having both is refused rather
    // than one of them being picked.
    EXPECT_EQ(cols.err, "tarvel-table: n.csv: the header has two columns for student: 'Student' and 'студент'\n");
    EXPECT_EQ(run({"--generate", "--names", "none.csv"}).status, 2);
    const kit_test::Run table = run({"--generate", "--names", "n.csv"}, {{"n.csv", "ФИО;группа\nИванов;А-1\n"}});
    EXPECT_EQ(table.err,
              "tarvel-table: n.csv: line 1 holds a ';' or a tab: a table of names needs a column student (студент)\n");
}

// Moodle's participants download (its columns in Russian), and one
// learner alone as the page asks for it: the same variant.
TEST(KitCommand, LearnersGetTheVariantOfTheirId) {
    const std::string moodle =
        "\xEF\xBB\xBF\xD0\x98\xD0\xBC\xD1\x8F,\xD0\xA4\xD0\xB0\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xB8\xD1\x8F,"
        "\xD0\x98\xD0\xBC\xD1\x8F \xD0\xBF\xD0\xBE\xD0\xBB\xD1\x8C\xD0\xB7\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82"
        "\xD0\xB5\xD0\xBB\xD1\x8F,Email address\r\n"
        "Иван,Иванов,ivanov,ivanov@example.org\r\nПётр,Петров,petrov,petrov@example.org\r\n"
        "Анна,Смирнова,smirnova,smirnova@example.org\r\n,,,\r\n";
    // The last record of the download holds nothing but commas and must not become a learner.
    const kit_test::Run all =
        run({"--generate", "--learners", "p.csv", "--seed", "2027", "--lang", "ru"}, {{"p.csv", moodle}});
    ASSERT_EQ(all.status, 0) << all.err;
    const auto rows = kit_test::csv(all.out, ';');
    // The header and three learners; the record of empty cells has left no row.
    ASSERT_EQ(rows.size(), 4u);
    // The headings stay English under --lang ru, while the separator becomes ';'. The learner
    // column is present only because the set was made from ids, and it moves the inputs one cell
    // to the right.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"variant", "seed", "student", "learner", "gs", "skr", "prpos", "po"}));
    EXPECT_EQ(rows[2][2], "Пётр Петров");
    EXPECT_EQ(rows[2][3], "petrov") << "the username, as Moodle's SCORM player reports the id";
    // The same learner with no name and as the only row: variant 1 here, variant 2 in the class.
    const kit_test::Run one =
        run({"--generate", "--learners", "1.csv", "--seed", "2027", "--lang", "ru"}, {{"1.csv", "username\npetrov\n"}});
    const auto alone = kit_test::csv(one.out, ';');
    ASSERT_EQ(alone.size(), 2u) << one.err;
    // The comparison starts at cell 3, the learner's id, because the variant number and the
    // student's name do differ. The inputs after it must agree, so they follow from the seed and
    // the id and not from the position in the list, unlike a set made with --names.
    EXPECT_EQ(std::vector<std::string>(alone[1].begin() + 3, alone[1].end()),
              std::vector<std::string>(rows[2].begin() + 3, rows[2].end()));
    EXPECT_NE(rows[1], rows[2]);
    const kit_test::Run no_id = run({"--generate", "--learners", "p.csv"}, {{"p.csv", "First name,Last name\nA,B\n"}});
    EXPECT_EQ(no_id.status, 2);
    // Names cannot stand in for an id: a table with first and last names alone is refused.
    EXPECT_NE(no_id.err.find("p.csv: the header has no column of the learner's id"), std::string::npos) << no_id.err;
    const kit_test::Run same = run({"--generate", "--learners", "p.csv"}, {{"p.csv", "id;name\n17;A\n18;B\n17;C\n"}});
    EXPECT_EQ(same.err, "tarvel-table: p.csv: lines 2 and 4 both name '17'\n");
}

// A balance (tarvel's result line for 1000 15 1 2 shows 821 kg and
// 0.493 m), and every way a row can have none: no overshoot, the endless search, a stop, an input
// refused, a record without its cells.
const std::string kMixed = "student,gs,skr,prpos,po\n"
                           "Ivanov,1000,15,1,2\n"
                           "Petrov,3000,18,1,4\n"
                           "Sidorov,30,15,1,2\n"
                           "Orlov,1000,15,1,0\n"
                           "Lebedev,1 000,15,1,2\n"
                           "Popov,1000\n";

TEST(KitCommand, GiftAsksOfTheBalancesAloneAndTellsEachRowRefused) {
    const kit_test::Run r = run({"--gift", "in.csv"}, {{"in.csv", kMixed}});
    // Rows without a balance do not make the run fail as long as one row has given questions.
    EXPECT_EQ(r.status, 0) << r.err;
    // Ivanov's is the one row with a balance. It gives a question for Pymax and one for ymax, and
    // two titles of two markers each make four.
    EXPECT_EQ(count_of(r.out, "::"), 4u) << "two questions, each with its title between :: and ::";
    // An equals sign has a meaning in GIFT, so it is written with a backslash in the text; [plain]
    // tells the importer not to treat the text as markup.
    EXPECT_NE(r.out.find("::Ivanov Pymax::[plain]Ivanov. Aircraft weight GS \\= 1000 kg, wing area SKR \\= 15 m²"),
              std::string::npos)
        << r.out;
    // A numerical answer in GIFT is {#value:tolerance}. 821 is asked for as a whole number, so
    // half a unit either way is accepted: 820.5 to 821.5. The blank line after the brace ends the
    // question.
    EXPECT_NE(r.out.find("as a whole number.{#821:0.5}\n\n::Ivanov ymax::"), std::string::npos) << r.out;
    // Half of the last decimal again: 0.493 with 0.0005 accepts 0.4925 to 0.4935, the same bounds
    // that --check uses.
    EXPECT_NE(r.out.find("to three decimals.{#0.493:0.0005}\n\n"), std::string::npos) << r.out;
    const char* refused[] = {
        "line 3 ('Petrov'): nothing written for it: no balance: the leg absorbs less",
        "line 4 ('Sidorov'): nothing written for it: no balance: the leg's work exceeds",
        "line 5 ('Orlov'): nothing written for it: division by zero",
        "line 6 ('Lebedev'): nothing written for it: the weight GS '1 000' is more than one number",
        "line 7 ('Popov'): nothing written for it: line 7: the row has no cell for the column skr"};
    for (const char* line : refused) EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    // Five line ends for five refused rows: one line each and no summary or repetition besides.
    EXPECT_EQ(count_of(r.err, "\n"), 5u) << r.err;
    const kit_test::Run ru = run({"--gift", "--lang", "ru", "in.csv"}, {{"in.csv", kMixed}});
    // The text is translated and the student's name is left as it stands in the table.
    EXPECT_NE(ru.out.find("[plain]Ivanov. Вес самолёта GS \\= 1000 кг, площадь крыла SKR \\= 15 м², признак посадки "
                          "PRPOS \\= 1 (эксплуатационная работа), давление в пневматике PO \\= 2 кг/см²."),
              std::string::npos)
        << ru.out;
    // No balance at all: nothing to import, nothing written.
    const kit_test::Run none =
        run({"--gift", "-o", "q.gift", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n3000,18,1,4\n"}});
    // Status 1 and not 2: the table was read without trouble, it just held nothing to ask about.
    EXPECT_EQ(none.status, 1);
    // The file must not even be created, or an empty one could be imported or could replace a good
    // one.
    EXPECT_EQ(none.files.count("q.gift"), 0u);
    EXPECT_NE(none.err.find("in.csv: no row has a balance; nothing written"), std::string::npos) << none.err;
    EXPECT_EQ(run({"--gift", "in.csv"}, {{"in.csv", "gs,skr,po\n1000,15,2\n"}}).status, 2) << "a header without prpos";
}

TEST(KitCommand, SheetsForTheBalancesThenTheKey) {
    // The three rows are a name with HTML characters, an input without a balance, and a balance
    // without a name. The student column stands last, so columns must be found by their headings.
    const std::string in =
        "gs;skr;prpos;po;Student\n1000;15;1;2;<b>Ivanov & Co</b>\n3000;18;1;4;Petrov\n600;12;1;0,5;\n";
    // Not const, because operator[] on the files below may insert an entry. A file that was not
    // written then reads as an empty text and fails the checks on it.
    kit_test::Run r = run({"--sheets", "in.csv", "-o", "sheets.html"}, {{"in.csv", in}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string& html = r.files["sheets.html"];
    // Whatever is said before 'wrote' is left out of the comparison. Should the word be absent,
    // find gives npos and substr throws, so the test fails rather than passes.
    EXPECT_EQ(r.err.substr(r.err.find("wrote")), "wrote sheets.html: 2 variants\n");
    EXPECT_EQ(count_of(html, "<section class=\"sheet\">"), 2u);
    EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "nothing to run";
    EXPECT_NE(html.find("<h1>&lt;b&gt;Ivanov &amp; Co&lt;/b&gt;</h1>"), std::string::npos) << "a name as text";
    // The number is the row's place in the table: Petrov's refused row is still counted, so this
    // is Variant 3 although it is the second sheet printed.
    EXPECT_NE(html.find("<h1>Variant 3</h1>"), std::string::npos) << "no name: the row's number";
    EXPECT_NE(html.find("<td>0.5 kg/cm²</td>"), std::string::npos) << "the pressure as the program reads it";
    // The key: tarvel's result lines for 1000 15 1 2 and 600 12 1 0.5.
    EXPECT_NE(html.find("<td>821</td><td>0.493</td><td>0.069</td><td>2304</td><td>278</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>652</td><td>0.340</td><td>0.072</td><td>1193</td><td>76</td>"), std::string::npos);
    // A table without a single balance ends with status 1, as it does for --gift.
    EXPECT_EQ(run({"--sheets", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n30,15,1,2\n"}}).status, 1);
}

// Answers planted about tarvel's result lines, 821 kg and 0.493 m for
// 1000 15 1 2, 652 kg and 0.340 m for 600 12 1 0.5: each verdict, its
// points and its reason.
TEST(KitCommand, CheckMarksPlantedAnswersExactly) {
    struct Case {
        const char *inputs, *pymax, *ymax, *pv, *yv, *verdict, *points, *reason;
    };
    // Both bounds are part of the range, 820.5 to 821.5 and 0.4925 to 0.4935; 821,6 and 0,49351
    // fall just outside. One right figure beside a wrong or missing one is partly right, for 1
    // point. An unreadable figure decides the verdict even beside a wrong one, and a unit of the
    // other quantity makes a figure unreadable. A row without a balance is refused before its
    // answers are looked at, which leaves their verdicts empty.
    const Case cases[] = {
        {"1000;15;1;2", "821", "0,493", "right", "right", "right", "2", ""},
        {"1000;15;1;2", "821,5", "0,4935", "right", "right", "right", "2", ""}, // both upper bounds
        {"1000;15;1;2", "820.5", "0.4925", "right", "right", "right", "2", ""}, // both lower bounds
        {"1000;15;1;2", "821 кг", "4,93E-01 м", "right", "right", "right", "2", ""},
        {"1000;15;1;2", "821,6", "0,493", "wrong", "right", "partly", "1", "Pymax '821,6' is not 821 within 0.5"},
        {"1000;15;1;2", "821", "0,49351", "right", "wrong", "partly", "1", "ymax '0,49351' is not 0.493 within 0.0005"},
        {"1000;15;1;2", "830", "0,5", "wrong", "wrong", "wrong", "0",
         "Pymax '830' is not 821 within 0.5; ymax '0,5' is not 0.493 within 0.0005"},
        {"1000;15;1;2", "821 м", "", "unreadable", "missing", "unreadable", "0",
         "Pymax '821 м' cannot be read: the unit 'м' is not Pymax's (кг, kg); ymax not given"},
        {"1000;15;1;2", "830", "0.493 кг", "wrong", "unreadable", "unreadable", "0", "Pymax '830' is not 821"},
        {"1000;15;1;2", "821", "", "right", "missing", "partly", "1", "ymax not given"}, // half an answer: never right
        {"1000;15;1;2", "", "0,493", "missing", "right", "partly", "1", "Pymax not given"},
        {"1000;15;1;2", " ", "", "missing", "missing", "missing", "0", "no answer given"},
        {"600;12;1;0,5", "652", "0,34", "right", "right", "right", "2", ""},
        {"600;12;1;0,5", "653", "0,340", "wrong", "right", "partly", "1", "Pymax '653' is not 652 within 0.5"},
        {"3000;18;1;4", "927", "0,700", "", "", "refused", "0", "no balance: the leg absorbs less"},
        {"1000;15;1;0", "1", "1", "", "", "refused", "0", "division by zero"},
    };
    std::string in = "gs;skr;prpos;po;Pymax;ymax\r\n";
    // `inputs` already holds four cells joined by semicolons, so the answers need only be
    // appended. With ';' as the separator the decimal commas need no quotes.
    for (const Case& c : cases) in += std::string(c.inputs) + ";" + c.pymax + ";" + c.ymax + "\r\n";
    const kit_test::Run r = run({"--check", "in.csv", "--no-bom"}, {{"in.csv", in}});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = kit_test::named_rows(r.out, ';');
    // The rows keep the order of the input, and the loops below pair them with the cases by index;
    // a differing count must stop here.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("Pymax_verdict"), cases[i].pv) << i;
        EXPECT_EQ(rows[i].at("ymax_verdict"), cases[i].yv) << i;
        EXPECT_EQ(rows[i].at("verdict"), cases[i].verdict) << i;
        EXPECT_EQ(rows[i].at("points"), cases[i].points) << i;
        EXPECT_EQ(rows[i].at("reason").substr(0, std::string(cases[i].reason).size()), cases[i].reason) << i;
    }
    // The tally follows from the cases: 5+5+1+2+1+2 = 16. The second line is a notice and not an
    // error: without --variants a student could have solved a variant with other inputs, and the
    // marks could not tell.
    EXPECT_EQ(r.err, "tarvel-table: 16 rows: right 5, partly 5, wrong 1, unreadable 2, missing 1, refused 2\n"
                     "tarvel-table: the inputs were taken from the answers file; --variants FILE checks them against "
                     "the set handed out\n");
    // What is expected is the class table's own Pymax and ymax of the row.
    const auto table = kit_test::named_rows(run({"--no-bom", "in.csv"}, {{"in.csv", in}}).out, ';');
    // The same file goes through the class table, so the expected figures are tied to the
    // program's own results and not only to the constants above. A row that did not converge must
    // leave both cells empty.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("Pymax_expected"), table[i].at("status") == "converged" ? table[i].at("Pymax") : "") << i;
        EXPECT_EQ(rows[i].at("ymax_expected"), table[i].at("status") == "converged" ? table[i].at("ymax") : "") << i;
    }
    EXPECT_EQ(run({"--check", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n1000,15,1,2\n"}}).err,
              "tarvel-table: in.csv: the header has neither of the answer columns Pymax and ymax\n");
    // The four input columns are all absent, and the message has to list them together and point
    // to --variants, the way to mark answers that come without inputs.
    const std::string alone = run({"--check", "in.csv"}, {{"in.csv", "student,Pymax,ymax\nIvanov,821,0.493\n"}}).err;
    EXPECT_EQ(alone.rfind("tarvel-table: in.csv: the header has no column gs, skr, prpos, po", 0), 0u) << alone;
    EXPECT_NE(alone.find("; answers without the inputs are checked with --variants, against the set handed out\n"),
              std::string::npos)
        << alone;
    // Headings are matched without regard to case, so 'pymax' is a second Pymax; with two such
    // columns it would be unclear which answer counts.
    EXPECT_EQ(
        run({"--check", "in.csv"}, {{"in.csv", "gs,skr,prpos,po,Pymax,ymax,pymax\n1000,15,1,2,821,0.493,1\n"}}).err,
        "tarvel-table: in.csv: the header has two columns for Pymax: 'Pymax' and 'pymax'\n");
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
    // Both texts go through the same parser, so cells are compared and not bytes: the output may
    // quote a cell differently as long as its content is the same.
    const auto got = kit_test::csv(r.out), given = kit_test::csv(in);
    ASSERT_EQ(got.size(), given.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Seven columns are added after those of the input, in the header as in the other rows.
        // The line end inside the quoted note must not start a new record, or the row count would
        // already differ.
        ASSERT_EQ(got[i].size(), given[i].size() + 7) << i;
        for (std::size_t j = 0; j < given[i].size(); ++j) EXPECT_EQ(got[i][j], given[i][j]) << i << "," << j;
    }
    // The verdict is the fifth added column: with eight input columns, 0 to 7, it stands at 8 + 4
    // = 12. The table below has seven, so there it stands at 11.
    EXPECT_EQ(got[1][12], "right");
    EXPECT_EQ(got[2][12], "missing");
    const std::string cp1251 =
        "student;gs;skr;prpos;po;Pymax;ymax\r\n\xC8\xE2\xE0\xED\xEE\xE2;1000;15;1;2;821;0,493\r\n";
    const auto utf8 = kit_test::csv(run({"--check", "in.csv"}, {{"in.csv", cp1251}}).out, ';');
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8[1][0], "Иванов");
    EXPECT_EQ(utf8[1][11], "right");
}

// From the cross suites: the other build's set, questions, sheets and
// marks are this build's, byte for byte.
TEST(CrossBuild, KitEqualsThisBuilds) {
    kit_test::Command other;
    // other_build reports whether another build was named and fills in `other`. With none there is
    // nothing to compare, so the test is skipped and not counted as a failure.
    if (!kit_test::other_build(other)) GTEST_SKIP() << "no other build named (the cross suites name one)";
    // The first name is made of characters that GIFT treats specially, the second row has no
    // balance and no answers, and the last divides by zero, so escaping and refusals are compared
    // across the builds too.
    const std::string names = "student,gs,skr,prpos,po,Pymax,ymax\n"
                              "\"a~b=c#d{e}f:g\\h\",1000,15,1,2,821,0.5\n"
                              "Petrov,3000,18,1,4,,\n"
                              "Орлов,1000,15,1,0,1,1\n";
    // The order matters: the entry at index 1 is also run below to make g.csv, so a new entry must
    // not be put before it. Each entry needs two arguments or more, because the failure messages
    // print args[1].
    const std::vector<std::vector<std::string>> runs = {
        {"--generate", "1", "--seed", "0"},
        {"--generate", "300", "--seed", "18446744073709551615", "--lang", "ru"},
        {"--generate", "40", "--seed", "2024", "--lang", "en", "--no-bom"},
        {"--gift", "--lang", "ru", "g.csv"},
        {"--sheets", "--lang", "ru", "g.csv"},
        {"--moodle-xml", "--lang", "ru", "g.csv"},
        {"--gift", "n.csv"},
        {"--check", "n.csv"},
        {"--generate", "--learners", "l.csv", "--seed", "29"},
        {"--generate", "--names", "c.txt", "--seed", "29", "--lang", "ru"},
        {"--check", "a.csv", "--variants", "g.csv", "--lang", "ru"},
    };
    // g.csv is made once, by this build, and given to both. A difference in --generate then shows
    // in its own comparison and does not spread to the commands that read the set.
    const std::map<std::string, std::string> files = {
        {"g.csv", run(runs[1]).out},
        {"n.csv", names},
        {"l.csv", "username,First name,Last name\nivanov,Иван,Иванов\np.petrov@example.org,Пётр,Петров\n"},
        {"c.txt", "Иванов Иван\nПетров Пётр\n"},
        {"a.csv", "variant;Pymax;ymax\r\n1;8,21E+02 кг;0,493\r\n2;1 000;\r\n9;1;1\r\n"}};
    for (const auto& args : runs) {
        kit_test::Run there;
        // The other build gets up to three attempts, but only while it has written nothing; the
        // first output, right or wrong, is the one compared.
        for (int attempt = 0; attempt < 3 && there.out.empty(); ++attempt) there = run(args, files, other);
        const kit_test::Run here = run(args, files);
        EXPECT_EQ(there.status, here.status) << args[0] << " " << args[1] << "\n" << there.err;
        // Comparing inside EXPECT_TRUE keeps a failure to one line; EXPECT_EQ would print both
        // outputs, and a set here can have 300 rows.
        EXPECT_TRUE(there.out == here.out) << args[0] << " " << args[1] << ": the outputs differ";
        // Two empty outputs would be equal, so this build must have written something for the
        // comparison to mean anything.
        EXPECT_FALSE(here.out.empty());
    }
}

} // namespace
