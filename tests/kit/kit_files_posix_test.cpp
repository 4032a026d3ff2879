// The files of a set as the systems that take them read them: the Moodle
// XML parsed by libxml2's xmllint, its Cloze answers read back out of the
// parsed text and held to the class table's own figures; and the set's
// name (its seed and count) in the quiz files, on every sheet and over
// the key, whose rows tell two students of one name apart.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kit_support.h"

namespace {

using kit_test::count_of;
using kit_test::run;

// The Moodle XML file in a directory of its own, asked with XPath.
class Parsed {
public:
    explicit Parsed(const std::string& xml) {
        char name[] = "/tmp/tarvel-moodle-XXXXXX";
        dir_ = mkdtemp(name);
        std::ofstream(dir_ + "/q.xml", std::ios::binary) << xml;
    }
    ~Parsed() { kit_test::fs::remove_all(dir_); }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    // Whether the parser takes it as well-formed XML in the encoding it declares.
    child::Result lint() const { return xmllint({"--noout", "--nonet"}); }

    // An XPath expression's string value, as the parser gives it.
    std::string string(const std::string& xpath) const {
        const child::Result r = xmllint({"--nonet", "--xpath", "string(" + xpath + ")"});
        EXPECT_EQ(r.status, 0) << xpath << "\n" << r.describe();
        std::string out = r.out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

private:
    child::Result xmllint(std::vector<std::string> args) const {
        child::Launch l;
        l.argv = {TARVEL_XMLLINT};
        l.argv.insert(l.argv.end(), args.begin(), args.end());
        l.argv.push_back(dir_ + "/q.xml");
        l.timeout_seconds = 30;
        return child::run(l);
    }
    std::string dir_;
};

struct Cloze {
    std::string value, tolerance;
};

// Cloze's escapes undone: a backslash takes the character after it as it is.
std::string unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) out += s[i] == '\\' && i + 1 < s.size() ? s[++i] : s[i];
    return out;
}

// Every {1:NUMERICAL:=VALUE:TOLERANCE} of a question's text, in order.
std::vector<Cloze> numericals(const std::string& text) {
    static const std::regex sub(R"(\{1:NUMERICAL:=((?:\\.|[^:}\\])*):((?:\\.|[^}\\])*)\})");
    std::vector<Cloze> out;
    for (std::sregex_iterator m(text.begin(), text.end(), sub), end; m != end; ++m)
        out.push_back({unescaped((*m)[1]), unescaped((*m)[2])});
    return out;
}

const std::string kCloze = "/quiz/question[@type='cloze']";

TEST(KitMoodleXml, ParsedItsClozeAnswersAreTheClassTablesFigures) {
    const kit_test::Run set = run({"--generate", "24", "--seed", "77", "--no-bom"});
    ASSERT_EQ(set.status, 0) << set.err;
    const kit_test::Run quiz = run({"--moodle-xml", "--lang", "ru", "v.csv"}, {{"v.csv", set.out}});
    ASSERT_EQ(quiz.status, 0) << quiz.err;
    const Parsed xml(quiz.out);
    const child::Result lint = xml.lint();
    ASSERT_EQ(lint.status, 0) << lint.describe();
    const auto table = kit_test::named_rows(run({"--no-bom", "v.csv"}, {{"v.csv", set.out}}).out);
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(xml.string("count(" + kCloze + ")"), "24");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string q = kCloze + "[" + std::to_string(i + 1) + "]";
        const std::string variant = "Вариант " + std::to_string(i + 1);
        EXPECT_EQ(xml.string(q + "/name/text"), variant);
        const std::string text = xml.string(q + "/questiontext/text");
        EXPECT_EQ(text.rfind("<p>" + variant + ". Вес самолёта GS = " + table[i].at("gs") +
                                 " кг, площадь крыла SKR = " + table[i].at("skr") + " м²",
                             0),
                  0u)
            << text;
        const std::vector<Cloze> got = numericals(text);
        ASSERT_EQ(got.size(), 2u) << text;
        EXPECT_EQ(table[i].at("status"), "converged");
        EXPECT_EQ(got[0].value, table[i].at("Pymax")) << i;
        EXPECT_EQ(got[0].tolerance, "0.5");
        EXPECT_EQ(got[1].value, table[i].at("ymax")) << i;
        EXPECT_EQ(got[1].tolerance, "0.0005");
        EXPECT_NE(text.find("Pymax = {1:NUMERICAL:=" + got[0].value + ":0.5} кг</p>"), std::string::npos) << text;
    }
}

// Student names that XML, HTML and Cloze each give a meaning to, and a flag
// written in octal ("&1" is 1): the names stay out of the file, the flag's
// ampersand comes through both layers as the text it is.
TEST(KitMoodleXml, NoStudentsNameAndEachLayerEscaped) {
    const std::string in = "student,gs,skr,prpos,po\n"
                           "\"<b>Орлов</b> & {1:NUMERICAL:=1:9}\",1000,15,&1,2\n"
                           "Кузнецов,3000,18,1,4\n"
                           "Иванов,600,12,1,0.5\n";
    const kit_test::Run quiz = run({"--moodle-xml", "--lang", "ru", "in.csv"}, {{"in.csv", in}});
    ASSERT_EQ(quiz.status, 0) << quiz.err;
    EXPECT_NE(quiz.err.find("строка 3 ('Кузнецов'): для неё ничего не записано: баланса нет"), std::string::npos)
        << quiz.err;
    for (const char* name : {"Орлов", "Кузнецов", "Иванов", "NUMERICAL:=1:9"})
        EXPECT_EQ(quiz.out.find(name), std::string::npos) << name;
    const Parsed xml(quiz.out);
    ASSERT_EQ(xml.lint().status, 0);
    EXPECT_EQ(xml.string("count(" + kCloze + ")"), "2");
    const std::string first = xml.string(kCloze + "[1]/questiontext/text");
    EXPECT_NE(first.find("PRPOS = &amp;1 (эксплуатационная работа)"), std::string::npos) << first;
    // tarvel's result lines for 1000 15 1 2 and 600 12 1 0.5: 821 kg, 0.493 m; 652 kg, 0.340 m.
    const std::vector<Cloze> a = numericals(first), b = numericals(xml.string(kCloze + "[2]/questiontext/text"));
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].value + " " + a[1].value + " " + b[0].value + " " + b[1].value, "821 0.493 652 0.340");
    EXPECT_EQ(xml.string(kCloze + "[2]/name/text"), "Вариант 3") << "numbered by its record";
    const kit_test::Run none =
        run({"--moodle-xml", "-o", "q.xml", "in.csv"}, {{"in.csv", "gs,skr,prpos,po\n3000,18,1,4\n"}});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.files.count("q.xml"), 0u);
}

// The workflow end to end: a class list, its set, the Moodle XML read back;
// the answers Moodle would take as right, written as a Russian spreadsheet
// writes them (a unit, a decimal comma), are marked right against the set;
// one answer 0.001 m off (past the 0.0005 m) makes its row partly right,
// and a student who hands in nothing is reported missing.
TEST(KitMoodleXml, ItsAnswersAreWhatTheMarkingTakesAsRight) {
    const std::string names = "Иванов Иван\nПетрова Анна\nСидоров Пётр\nОрлова Мария\n";
    const kit_test::Run set =
        run({"--generate", "--names", "n.txt", "--seed", "2025", "--lang", "ru"}, {{"n.txt", names}});
    ASSERT_EQ(set.status, 0) << set.err;
    const kit_test::Run quiz = run({"--moodle-xml", "--lang", "ru", "v.csv"}, {{"v.csv", set.out}});
    ASSERT_EQ(quiz.status, 0) << quiz.err;
    const Parsed xml(quiz.out);
    EXPECT_EQ(xml.string("/quiz/question[@type='category']/category/text"),
              "$course$/top/Варианты tarvel, зерно 2025, 4 варианта");
    const char* students[] = {"Иванов Иван", "Петрова Анна", "Сидоров Пётр"};
    std::string answers = "студент;Pymax;ymax\r\n";
    for (int i = 0; i < 3; ++i) {
        const std::vector<Cloze> got =
            numericals(xml.string(kCloze + "[" + std::to_string(i + 1) + "]/questiontext/text"));
        ASSERT_EQ(got.size(), 2u);
        std::string ymax = got[1].value;
        if (i == 2) ymax.back() = static_cast<char>(ymax.back() == '9' ? '8' : ymax.back() + 1); // 0.001 m off
        ymax.replace(ymax.find('.'), 1, ",");
        answers += std::string(students[i]) + ";" + got[0].value + " кг;" + ymax + "\r\n";
    }
    const kit_test::Run marked =
        run({"--check", "a.csv", "--variants", "v.csv", "--lang", "ru"}, {{"a.csv", answers}, {"v.csv", set.out}});
    ASSERT_EQ(marked.status, 0) << marked.err;
    const auto rows = kit_test::named_rows(marked.out, ';');
    ASSERT_EQ(rows.size(), 4u) << marked.out;
    const char* verdicts[] = {"right", "right", "partly", "missing"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("variant"), std::to_string(i + 1));
        EXPECT_EQ(rows[i].at("verdict"), verdicts[i]) << i << ": " << rows[i].at("reason");
    }
    EXPECT_EQ(rows[2].at("Pymax_verdict"), "right");
    EXPECT_EQ(rows[2].at("ymax_verdict"), "wrong");
}

// Two students of one name in a set of seed 4242: the same name, variants
// 5 and 6.  Every file says which set it is of, and the key tells the two
// apart by the variant's number and inputs.
const std::string kNamedSet = "variant,seed,student,gs,skr,prpos,po\n"
                              "5,4242,Иванов,1000,15,1,2\n"
                              "6,4242,Иванов,600,12,1,0.5\n";

TEST(KitSetName, EveryFileOfTheSetNamesItsSeedAndCount) {
    const std::map<std::string, std::string> files = {{"v.csv", kNamedSet}};
    const std::string category = "$course$/top/Варианты tarvel, зерно 4242, 2 варианта";
    const kit_test::Run gift = run({"--gift", "--lang", "ru", "v.csv"}, files);
    ASSERT_EQ(gift.status, 0) << gift.err;
    EXPECT_EQ(gift.out.rfind("// составлено tarvel-table: зерно 4242, 2 варианта\n$CATEGORY: " + category + "\n\n", 0),
              0u)
        << gift.out;
    const kit_test::Run moodle = run({"--moodle-xml", "--lang", "ru", "v.csv"}, files);
    const Parsed xml(moodle.out);
    EXPECT_EQ(xml.string("/quiz/question[@type='category']/category/text"), category);
    EXPECT_NE(moodle.out.find("<!-- составлено tarvel-table: зерно 4242, 2 варианта -->"), std::string::npos);
    EXPECT_EQ(xml.string(kCloze + "[1]/name/text"), "Вариант 5");
    EXPECT_EQ(xml.string(kCloze + "[2]/name/text"), "Вариант 6");
    const kit_test::Run sheets = run({"--sheets", "--lang", "ru", "v.csv"}, files);
    ASSERT_EQ(sheets.status, 0) << sheets.err;
    const std::string& html = sheets.out;
    EXPECT_NE(html.find("<footer>Варианты tarvel, зерно 4242, 2 варианта; вариант 5</footer>"), std::string::npos);
    EXPECT_NE(html.find("<footer>Варианты tarvel, зерно 4242, 2 варианта; вариант 6</footer>"), std::string::npos);
    EXPECT_EQ(count_of(html, "<footer>"), 2u);
    EXPECT_NE(html.find("<h1>Иванов</h1>\n<p class=\"variant\">Вариант 6</p>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Ключ ответов: зерно 4242, 2 варианта</h2>"), std::string::npos);
    // tarvel's result lines for 1000 15 1 2 and 600 12 1 0.5, after each row's variant and inputs.
    EXPECT_NE(html.find("<tr><td>5</td><td class=\"who\"><div class=\"name\">Иванов</div></td><td>1000</td><td>15</td>"
                        "<td>1</td><td>2</td><td>821</td><td>0.493</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>6</td><td class=\"who\"><div class=\"name\">Иванов</div></td><td>600</td><td>12</td>"
                        "<td>1</td><td>0.5</td><td>652</td><td>0.340</td>"),
              std::string::npos);
}

// The name a GIFT file's first line gives its set.
std::string set_name(const std::string& table) {
    const std::string gift = run({"--gift", "v.csv"}, {{"v.csv", table}}).out;
    const std::string head = "// made by tarvel-table: ";
    EXPECT_EQ(gift.rfind(head, 0), 0u) << gift;
    return gift.substr(head.size(), gift.find('\n') - head.size());
}

TEST(KitSetName, ASetWithoutOneSeedSaysSoAndIsToldApartByItsVariants) {
    struct Case {
        const char *table, *name;
    };
    const Case cases[] = {
        {"gs,skr,prpos,po\n1000,15,1,2\n", "no seed, 1 variant, set [0-9a-f]{8}"},
        {"seed,gs,skr,prpos,po\n7,1000,15,1,2\n8,600,12,1,0.5\n", "mixed seeds, 2 variants, set [0-9a-f]{8}"},
        {"seed,gs,skr,prpos,po\n7,1000,15,1,2\n,600,12,1,0.5\n", "mixed seeds, 2 variants, set [0-9a-f]{8}"},
        {"seed,gs,skr,prpos,po\n1.84467E+19,1000,15,1,2\n",
         "no seed, 1 variant, set [0-9a-f]{8}"}, // a spreadsheet's rounding names none
        {"SEED,gs,skr,prpos,po\n007,1000,15,1,2\n007,3000,18,1,4\n",
         "seed 7, 2 variants"}, // the one without a balance counts
    };
    for (const Case& c : cases)
        EXPECT_TRUE(std::regex_match(set_name(c.table), std::regex(c.name))) << set_name(c.table);
    // Two unseeded sets of one count: another input or another number is
    // another set (and another quiz category); the same set, the same name.
    const std::string one = "variant,gs,skr,prpos,po\n1,1000,15,1,2\n2,600,12,1,0.5\n";
    EXPECT_EQ(set_name(one), set_name(one));
    EXPECT_NE(set_name(one), set_name("variant,gs,skr,prpos,po\n1,1000,15,1,2\n2,600,12,1,0.6\n"));
    EXPECT_NE(set_name(one), set_name("variant,gs,skr,prpos,po\n1,1000,15,1,2\n3,600,12,1,0.5\n"));
    EXPECT_EQ(set_name(one), set_name("variant,student,gs,skr,prpos,po\n1,A,1000,15,1,2\n2,B,600,12,1,0.5\n"))
        << "the names are not the set's";
}

} // namespace
