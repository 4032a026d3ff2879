// tarvel-table --check --variants as a teacher runs it: a class list made
// into a set, the answers as students and spreadsheets write them marked
// against the set handed out, every variant one row, each planted answer
// its verdict; Excel's "Unicode text" as the answers file; and every CSV
// the command writes showing a formula as text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit_support.h"

namespace {

using kit_test::run;

// tarvel's result line for 1000 15 1 2 shows 821 kg and 0.493 m, for
// 600 12 1 0.5 652 kg and 0.340 m; 3000 18 1 4 has no balance.
const std::string kSet = "variant;seed;student;gs;skr;prpos;po\r\n"
                         "1;7;Иванов;1000;15;1;2\r\n2;7;Петров;600;12;1;0,5\r\n3;7;Сидоров;1000;15;1;2\r\n"
                         "4;7;Орлов;1000;15;1;2\r\n5;7;Лебедев;3000;18;1;4\r\n6;7;Козлов;1000;15;1;2\r\n"
                         "7;7;Новиков;1000;15;1;2\r\n8;7;Морозов;1000;15;1;2\r\n";

TEST(KitCheckAgainstTheSet, EveryVariantIsOneRowAndEachPlantedAnswerGetsItsVerdict) {
    const std::string answers = "student,variant,gs,skr,prpos,po,Pymax,ymax\r\n"
                                "иванов ,,,,,,821,\"0,493\"\r\n"     // 2: by name, any case
                                ",2,,,,,652 кг,0.34 м\r\n"           // 3: by number, units
                                "Сидоров,,1200,15,1,2,821,0.493\r\n" // 4: inputs changed
                                "Орлов,,,,,,821,\r\n"                // 5: half an answer
                                "Лебедев,,,,,,927,0.7\r\n"           // 6: no balance
                                "Козлов,,,,,,\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",+SUM(A1)\r\n" // 7
                                "Новиков,,,,,,821,0.493\r\n"                                          // 8
                                "Кто-то,,,,,,1,1\r\n"      // 9: no such student
                                "Новиков,,,,,,821,0.5\r\n" // 10: a second row
                                ",42,,,,,821,0.493\r\n"    // 11: no such variant
                                ",,,,,,,\r\n";             // a spreadsheet's empty row
    // The answers are separated by commas and the set by semicolons within one run, so each file's
    // separator has to be found from that file alone.
    const kit_test::Run r =
        run({"--check", "a.csv", "--variants", "set.csv", "--no-bom"}, {{"a.csv", answers}, {"set.csv", kSet}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The marks take the set's separator and not that of the answers file, so reading them with
    // ',' would leave whole records in one cell.
    const auto rows = kit_test::named_rows(r.out, ';');
    struct Want {
        const char *variant, *student, *pv, *yv, *verdict, *points, *line, *reason;
    };
    const Want want[] = {
        {"1", "Иванов", "right", "right", "right", "2", "2", ""},
        {"2", "Петров", "right", "right", "right", "2", "3", ""},
        {"3", "Сидоров", "right", "right", "wrong", "0", "4", "gs is '1200', the variant's is 1000"},
        {"4", "Орлов", "right", "missing", "partly", "1", "5", "ymax not given"},
        {"5", "Лебедев", "", "", "refused", "0", "6", "no balance"},
        {"6", "Козлов", "unreadable", "unreadable", "unreadable", "0", "7", "Pymax '=HYPERLINK"},
        {"7", "Новиков", "right", "right", "duplicate", "0", "8", "lines 8, 10 answer this one variant"},
        {"7", "Новиков", "right", "wrong", "duplicate", "0", "10", "lines 8, 10 answer this one variant; ymax '0.5'"},
        {"8", "Морозов", "missing", "missing", "missing", "0", "", "no answer row for this variant"},
        {"", "Кто-то", "", "", "unknown", "0", "9", "no variant of the set is for the student 'Кто-то'"},
        {"42", "", "", "", "unknown", "0", "11", "variant '42' is not in the set"},
    };
    // An assertion, because the loop indexes `want` by the row number and a surplus row would read
    // past its end.
    ASSERT_EQ(rows.size(), std::size(want)) << r.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& got = rows[i];
        EXPECT_EQ(got.at("variant"), want[i].variant) << i;
        EXPECT_EQ(got.at("student"), want[i].student) << i;
        EXPECT_EQ(got.at("Pymax_verdict"), want[i].pv) << i;
        EXPECT_EQ(got.at("ymax_verdict"), want[i].yv) << i;
        EXPECT_EQ(got.at("verdict"), want[i].verdict) << i;
        EXPECT_EQ(got.at("points"), want[i].points) << i;
        EXPECT_EQ(got.at("line"), want[i].line) << i;
        // Only the beginning of the reason is compared, as long as the expected text is: 'no
        // balance' matches a longer explanation, and an empty entry accepts whatever reason came.
        EXPECT_EQ(got.at("reason").substr(0, std::string(want[i].reason).size()), want[i].reason)
            << i << ": " << got.at("reason");
    }
    // The truth is the set's, in its form (';', decimal commas).
    EXPECT_EQ(rows[0].at("Pymax_expected"), "821");
    EXPECT_EQ(rows[0].at("ymax_expected"), "0,493");
    // The student wrote 0.34, but the expected figure keeps the three decimals of the result line
    // and takes the decimal comma of the set.
    EXPECT_EQ(rows[1].at("ymax_expected"), "0,340");
    // Variant 3 is the row whose answer claimed 1200; the marks must still show what was handed
    // out.
    EXPECT_EQ(rows[2].at("gs"), "1000") << "the set's inputs, not the answer's";
    EXPECT_EQ(rows[1].at("skr"), "12");
    // The doubled quotes of the answers file are plain quotes once the cell is parsed; what the
    // command adds is the leading apostrophe, which makes a spreadsheet show the cell as text.
    EXPECT_EQ(rows[5].at("Pymax"), "'=HYPERLINK(\"http://x\",\"y\")") << "shown, never run";
    EXPECT_EQ(rows[5].at("ymax"), "'+SUM(A1)");
    // The tally counts rows and not variants, so both answers to variant 7 are in it:
    // 2+1+1+1+1+1+2+2 = 11.
    EXPECT_EQ(r.err, "tarvel-table: 11 rows: right 2, partly 1, wrong 1, unreadable 1, missing 1, refused 1, "
                     "unknown 2, duplicate 2\n");
}

// A text as Russian Excel's "Unicode text" saves it: UTF-16 LE after its mark.
std::string utf16le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    // The low byte goes first, as little-endian order needs: 'С', U+0421, becomes the bytes 21 04.
    // The comma operator keeps both appends in the body of the loop. Going by code units means a
    // surrogate pair would come out right as well.
    for (const char16_t c : text) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
    return out;
}

TEST(KitCheckAgainstTheSet, ExcelUnicodeTextIsReadWithItsDecimalCommas) {
    // Tabs separate the cells here, so a decimal comma needs no quotes, though one cell has them
    // and must read the same. '15,0' has to equal the set's 15 as a number and not as text.
    // 8,21E+02 is 821 and 4,93E-01 is 0.493; 652,4 lies within 0.5 of 652, and 0,3404 within
    // 0.0005 of 0.340.
    const std::string answers = utf16le(u"СТУДЕНТ\tskr\tPymax\tymax\r\nИванов\t15,0\t821\t0,493\r\n"
                                        u"Петров\t12\t\"652,4\"\t0,3404\r\nСидоров\t15\t8,21E+02\t4,93E-01\r\n"
                                        u"Орлов\t15\t821\u00a0кг\t0,4936\r\n");
    // No --no-bom here: the last check of this test looks for the mark at the start of the output.
    const kit_test::Run r = run({"--check", "a.txt", "--variants", "set.csv"}, {{"a.txt", answers}, {"set.csv", kSet}});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = kit_test::named_rows(r.out, ';');
    // Four answers come in and eight rows go out, because a variant nobody answered still has its
    // row.
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rows[i].at("verdict"), "right") << i << ": " << rows[i].at("reason");
    // 0,4936 is 0.0006 away from 0.493, more than the 0.0005 allowed, while 821 is right; one
    // figure of two makes the row partly right.
    EXPECT_EQ(rows[3].at("verdict"), "partly") << "0.4936 is past 0.4935";
    EXPECT_EQ(rows[3].at("ymax_verdict"), "wrong");
    // The no-break space before the unit is accepted when the figure is read, and the cell is
    // still written back with it, just as the student gave it.
    EXPECT_EQ(rows[3].at("Pymax"), "821\u00a0кг");
    // rfind with position 0 can match only at the very start, so this is a test of the prefix.
    EXPECT_EQ(r.out.rfind("\xEF\xBB\xBFvariant;", 0), 0u) << "UTF-8 with its mark, as the set";
}

// The runs feed one another: the first draws the set, the second works out its figures, the third
// marks answers built from them. No figure of the drawn variants is written down here, so the test
// holds whatever inputs the seed gives.
TEST(KitCheckAgainstTheSet, AClassListMadeIntoASetAndCheckedEndToEnd) {
    const std::string names = "Студент;Группа\r\nИванов Иван;А-1\r\nПетров Пётр;А-1\r\nСидорова Анна;А-2\r\n";
    const kit_test::Run set =
        run({"--generate", "--names", "n.csv", "--seed", "2027", "--lang", "ru", "-o", "set.csv"}, {{"n.csv", names}});
    ASSERT_EQ(set.status, 0) << set.err;
    // The answers the program's own class table gives for each row of the set.
    const auto truth =
        kit_test::named_rows(run({"--no-bom", "set.csv"}, {{"set.csv", set.files.at("set.csv")}}).out, ';');
    // The answers below index three rows of the truth, so a shorter table has to stop the test
    // here.
    ASSERT_EQ(truth.size(), 3u);
    std::string answers = "вариант;студент;Pymax;ymax\r\n";
    // The three answers find their variants in different ways: by number and name together, by
    // name alone with units after the figures, and by a number whose name belongs to another
    // variant.
    answers += "1;Иванов Иван;" + truth[0].at("Pymax") + ";" + truth[0].at("ymax") + "\r\n";
    answers += ";Сидорова Анна;" + truth[2].at("Pymax") + " кг;" + truth[2].at("ymax") + " м\r\n";
    answers += "2;Иванов Иван;" + truth[1].at("Pymax") + ";" + truth[1].at("ymax") + "\r\n"; // another's variant
    const kit_test::Run r = run({"--check", "a.csv", "--variants", "set.csv", "--lang", "ru", "--no-bom"},
                                {{"a.csv", answers}, {"set.csv", set.files.at("set.csv")}});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = kit_test::named_rows(r.out, ';');
    // One row for each variant and no duplicate: the last answer goes to variant 2 by its number,
    // although the name in it is that of variant 1.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("verdict"), "right");
    EXPECT_EQ(rows[0].at("seed"), "2027");
    EXPECT_EQ(rows[1].at("verdict"), "wrong") << "a name that is not the variant's is never right";
    // The figures are those of variant 2 and are marked right on their own; the verdict is wrong
    // because of the name alone.
    EXPECT_EQ(rows[1].at("Pymax_verdict"), "right");
    EXPECT_EQ(rows[1].at("reason"), "студент 'Иванов Иван', а вариант выдан 'Петров Пётр'");
    EXPECT_EQ(rows[2].at("verdict"), "right");
    EXPECT_EQ(rows[2].at("student"), "Сидорова Анна");
}

// The page's way: a learner's own set of one, and the answers by id.
TEST(KitCheckAgainstTheSet, ALearnersAnswersFindTheirVariantById) {
    const std::string list = "username,First name,Last name\nivanov,Иван,Иванов\npetrov,Пётр,Петров\n";
    const kit_test::Run set =
        run({"--generate", "--learners", "l.csv", "--seed", "11", "--no-bom", "-o", "set.csv"}, {{"l.csv", list}});
    ASSERT_EQ(set.status, 0) << set.err;
    // Without --lang ru the set is written with commas, which is what named_rows expects when no
    // separator is given.
    const auto truth = kit_test::named_rows(run({"--no-bom", "set.csv"}, {{"set.csv", set.files.at("set.csv")}}).out);
    ASSERT_EQ(truth.size(), 2u);
    // Only petrov, the second learner, answers, so a match by position instead of by id would mark
    // the wrong variant. The id sidorov is in no row of the set.
    const std::string answers =
        "learner,Pymax,ymax\npetrov," + truth[1].at("Pymax") + ",\"" + truth[1].at("ymax") + "\"\nsidorov,1,1\n";
    const auto rows = kit_test::named_rows(run({"--check", "a.csv", "--variants", "set.csv", "--no-bom"},
                                               {{"a.csv", answers}, {"set.csv", set.files.at("set.csv")}})
                                               .out);
    // Two variants of the set, then the one answer that belongs to neither.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("verdict"), "missing");
    // The answers file has no names, so this one comes from the set, where the first and the last
    // name were joined in that order.
    EXPECT_EQ(rows[1].at("student"), "Пётр Петров");
    EXPECT_EQ(rows[1].at("verdict"), "right");
    EXPECT_EQ(rows[2].at("verdict"), "unknown");
    EXPECT_EQ(rows[2].at("reason"), "no variant of the set is for the learner 'sidorov'");
}

// Ids a spreadsheet would take for formulas are written with a guarding
// apostrophe: the set read back keys each learner by the LMS's id, so the
// set made again from itself is the same file, and answers by id find it.
TEST(KitCheckAgainstTheSet, AGuardedLearnersIdIsTheLmssIdAgain) {
    // Four ids begin with the characters that start a formula in a spreadsheet: =, +, - and @. '+7
    // 999' is not a number because of its space, so it is guarded too; 'plain' is the id that
    // needs no guard.
    const std::string list = "username,name\n=x,A\n+7 999,B\n-a,C\n@b,D\nplain,E\n";
    const kit_test::Run set =
        run({"--generate", "--learners", "l.csv", "--seed", "9", "--no-bom", "-o", "set.csv"}, {{"l.csv", list}});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string& bytes = set.files.at("set.csv");
    // The commas on both sides pin the whole cell: the id, with one apostrophe before it.
    ASSERT_NE(bytes.find(",'=x,"), std::string::npos) << bytes;
    const kit_test::Run again =
        run({"--generate", "--learners", "set.csv", "--seed", "9", "--no-bom"}, {{"set.csv", bytes}});
    // An apostrophe taken as part of the id, or a second one added in front, would change the
    // bytes. The learner's id also decides the inputs, so a changed key would show there as well.
    EXPECT_EQ(again.out, bytes);
    // The ids are written bare here, as the LMS gives them, and must meet the guarded cells of the
    // set. The figures 1 and 1 are readable but far from any result, which makes the expected
    // verdict certain.
    const std::string answers = "learner,Pymax,ymax\n=x,1,1\n+7 999,1,1\n-a,1,1\n@b,1,1\nplain,1,1\n";
    const auto rows = kit_test::named_rows(
        run({"--check", "a.csv", "--variants", "set.csv", "--no-bom"}, {{"a.csv", answers}, {"set.csv", bytes}}).out);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("line"), std::to_string(i + 2)) << "variant " << rows[i].at("variant") << " answered";
        EXPECT_EQ(rows[i].at("verdict"), "wrong");
    }
}

TEST(KitCheckAgainstTheSet, FilesAtFaultAreNamed) {
    struct Case {
        std::string answers, set;
        const char* says;
    };
    // An empty `says` marks the one case that must succeed, a set with a header and no variants.
    // The others expect the text of the message, which starts with the name of the file at fault:
    // a.csv for the answers, set.csv for the set.
    const Case cases[] = {
        {"variant,Pymax,pymax\n1,821,821\n", kSet, "a.csv: the header has two columns for Pymax: 'Pymax' and 'pymax'"},
        {"variant,ymax,YMAX\n1,1,1\n", kSet, "a.csv: the header has two columns for ymax: 'ymax' and 'YMAX'"},
        {"name,Pymax\nx,1\n", kSet, "a.csv: the header has none of the columns variant, learner and student"},
        {"variant,answer\n1,1\n", kSet, "a.csv: the header has neither of the answer columns Pymax and ymax"},
        {"variant,Pymax\n1,821\n", "gs,skr,prpos,po\n", ""},
        {"variant,Pymax\n1,821\n", "variant,gs,skr,prpos,po\n1,1000,15,1,2\n1,600,12,1,0.5\n",
         "set.csv: lines 2 and 3 are both variant 1"},
        {"variant,Pymax\n1,821\n", "variant,gs,skr,po\n", "set.csv: the header has no column prpos"},
    };
    for (const Case& c : cases) {
        const kit_test::Run r =
            run({"--check", "a.csv", "--variants", "set.csv"}, {{"a.csv", c.answers}, {"set.csv", c.set}});
        // With no variants in the set, the single answer is marked unknown and the run still ends
        // with status 0. `continue` skips the checks for a refusal.
        if (*c.says == '\0') {
            EXPECT_EQ(r.status, 0) << "an empty set: every answer row unknown\n" << r.err;
            EXPECT_NE(r.err.find("1 row: right 0,"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A file at fault is refused before a single mark is written, so there is no half table to
        // mistake for a result.
        EXPECT_TRUE(r.out.empty());
    }
    // Only a.csv is supplied; the message about the set must carry the name that was asked for.
    EXPECT_NE(run({"--check", "a.csv", "--variants", "none.csv"}, {{"a.csv", "variant,Pymax\n"}}).err.find("none.csv"),
              std::string::npos);
}

// A cell a spreadsheet would run is written after an apostrophe, in the
// class table and in the marks; a number, signed or not, as it came.
TEST(KitSafeCells, AFormulaIsShownAsTextAndANumberStaysANumber) {
    // Three kinds of cell are mixed: formulas by their first character, formulas behind a tab or a
    // carriage return, and signed numbers. '-A1' and '-5' both start with a minus, so the sign
    // alone cannot decide; whether the cell is a number does.
    const std::string in = "student,gs,skr,prpos,po,note,=cmd\r\n"
                           "=HYPERLINK(\"http://x\"),1000,15,1,2,+SUM(A1),-5\r\n"
                           "@SUM(A1),1000,15,1,2,\"\t=1+2\",+7\r\n"
                           "-A1,1000,15,1,2,\"\r=1\",-0.5E-3\r\n";
    const kit_test::Run table = run({"--no-bom", "in.csv"}, {{"in.csv", in}});
    ASSERT_EQ(table.status, 0) << table.err;
    const auto rows = kit_test::csv(table.out);
    ASSERT_EQ(rows.size(), 4u);
    // The guard covers the header too, since a column's name comes from the same file.
    EXPECT_EQ(rows[0][6], "'=cmd");
    const std::vector<std::vector<std::string>> want = {
        {"'=HYPERLINK(\"http://x\")", "'+SUM(A1)", "-5"}, {"'@SUM(A1)", "'\t=1+2", "+7"}, {"'-A1", "'\r=1", "-0.5E-3"}};
    // Row 0 is the header, hence r - 1 in `want`. The input has seven columns, 0 to 6, so the
    // results start at 7: the status there and Pymax at 9.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][0], want[r - 1][0]) << r;
        EXPECT_EQ(rows[r][5], want[r - 1][1]) << r;
        EXPECT_EQ(rows[r][6], want[r - 1][2]) << r;
        EXPECT_EQ(rows[r][7], "converged") << r;
        EXPECT_EQ(rows[r][9], "821") << "the figures as ever";
    }
    // '=821' holds the right figure but is a formula, so it is unreadable and is written guarded.
    // '-0.493' is a number, so it stays as it came and is marked wrong for its value.
    const std::string answers = "student,gs,skr,prpos,po,Pymax,ymax\r\n@x,1000,15,1,2,=821,-0.493\r\n";
    const auto marked = kit_test::named_rows(run({"--check", "--no-bom", "a.csv"}, {{"a.csv", answers}}).out);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].at("student"), "'@x");
    EXPECT_EQ(marked[0].at("Pymax"), "'=821");
    EXPECT_EQ(marked[0].at("ymax"), "-0.493");
    EXPECT_EQ(marked[0].at("Pymax_verdict"), "unreadable");
    EXPECT_EQ(marked[0].at("ymax_verdict"), "wrong");
}

} // namespace
