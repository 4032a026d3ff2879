// One variant, one verdict: each outcome told alike by every front end -
// tarvel-diagram's exit status and message, the study's point, the class
// table's status and reason - in both languages, all from the same words.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "diagram_json.h"

namespace {

using nlohmann::json;

struct Outcome {
    std::vector<std::string> inputs;    // GS SKR PRPOS PO
    int diagram_status;                 // tarvel-diagram's
    const char* course;                 // the study's point and the table's status ("stop" + number)
    const char* en;                     // a part of the words in English
    const char* ru;                     // ... in Russian
    const char* table_course = nullptr; // the table's status where it reads the text otherwise
};

// 821 kg at the typical case; 927 kg on the no-overshoot course whatever
// the weight; the program's own stops and refusals.
const Outcome kOutcomes[] = {
    {{"1000", "15", "1", "2"}, 0, "converged", "", ""},
    {{"5000", "15", "1", "2"},
     3,
     "no-overshoot",
     "927 kg is the load there, not a balance",
     "927 кг — нагрузка в этой точке, а не баланс"},
    {{"30", "15", "1", "2"},
     1,
     "endless",
     "the leg's work exceeds the normative work at every deflection",
     "работа стойки превышает нормируемую при любом прогибе оси"},
    {{"1000", "15", "1", "0"},
     200,
     "stop 200",
     "division by zero: a tyre pressure PO of 0",
     "деление на ноль: давление в пневматике PO равно 0"},
    {{"1000", "-15", "1", "2"}, 207, "stop 207", "of opposite signs (1000, -15)", "разных знаков (1000, -15)"},
    {{"1e400", "15", "1", "2"},
     205,
     "stop 205",
     "the weight GS '1e400' is too large",
     "вес GS '1e400' — слишком большое число"},
    {{"1 000", "15", "1", "2"},
     2,
     "refused",
     "the weight GS '1 000' is more than one number",
     "вес GS '1 000' — больше, чем одно число"},
    // The table is tab-separated: a comma there is a decimal comma, read as
    // a Russian spreadsheet writes it; the diagram's argument is not.
    {{"1000", "15", "1", "2,5"},
     2,
     "refused",
     "the program reads a decimal point (2.5)",
     "программа читает десятичную точку (2.5)",
     "converged"},
};

diagram_test::Run diagram(const std::vector<std::string>& inputs, const char* lang,
                          std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"--lang", lang};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), inputs.begin(), inputs.end());
    return diagram_test::run(args);
}

// The table of all the outcomes, through tarvel-table in `lang`, tab
// between cells (no cell holds a tab), one row each in order.
std::vector<std::vector<std::string>> table_rows(const char* lang) {
    std::string in = "gs\tskr\tprpos\tpo\n";
    for (const Outcome& o : kOutcomes)
        in += o.inputs[0] + "\t" + o.inputs[1] + "\t" + o.inputs[2] + "\t" + o.inputs[3] + "\n";
    diagram_test::Command cmd = diagram_test::command_under_test();
    const char* exe = std::getenv("TARVEL_TABLE_EXE");
    cmd.exe = exe != nullptr && *exe != '\0' ? exe : TARVEL_TABLE_EXE;
    if (exe == nullptr || *exe == '\0') cmd.launcher.clear();
    const diagram_test::Run r =
        diagram_test::run(cmd, {"--no-bom", "--lang", lang, "in.csv"},
                          [&](const std::string& dir) { std::ofstream(dir + "/in.csv", std::ios::binary) << in; });
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<std::string>> rows;
    std::size_t at = r.out.find("\r\n") + 2;
    for (std::size_t end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::vector<std::string> cells(1);
        for (char c : r.out.substr(at, end - at)) {
            if (c == '\t') cells.emplace_back();
            else cells.back().push_back(c);
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST(Outcomes, EveryFrontEndTellsTheSameOutcomeInBothLanguages) {
    const auto en_rows = table_rows("en"), ru_rows = table_rows("ru");
    ASSERT_EQ(en_rows.size(), std::size(kOutcomes));
    ASSERT_EQ(ru_rows.size(), std::size(kOutcomes));
    for (std::size_t i = 0; i < std::size(kOutcomes); ++i) {
        const Outcome& o = kOutcomes[i];
        SCOPED_TRACE(o.inputs[0] + " " + o.inputs[1] + " " + o.inputs[2] + " " + o.inputs[3]);
        // tarvel-diagram: its status, and the words on standard error.
        const diagram_test::Run en = diagram(o.inputs, "en", {"--json"}), ru = diagram(o.inputs, "ru", {"--json"});
        EXPECT_EQ(en.status, o.diagram_status);
        EXPECT_EQ(ru.status, o.diagram_status);
        EXPECT_NE(en.err.find(o.en), std::string::npos) << en.err;
        EXPECT_NE(ru.err.find(o.ru), std::string::npos) << ru.err;
        if (o.diagram_status == 0) { EXPECT_EQ(en.err, ""); }
        // The class table: its status token and its reason.
        if (o.table_course != nullptr) {
            EXPECT_EQ(en_rows[i][4], o.table_course);
            EXPECT_EQ(ru_rows[i][4], o.table_course);
            continue;
        }
        EXPECT_EQ(en_rows[i][4], o.course);
        EXPECT_EQ(ru_rows[i][4], o.course) << "the token is the same in every language";
        EXPECT_NE(en_rows[i][5].find(o.en), std::string::npos) << en_rows[i][5];
        EXPECT_NE(ru_rows[i][5].find(o.ru), std::string::npos) << ru_rows[i][5];
        // The same reason as the diagram's message.
        if (o.diagram_status != 0) { EXPECT_NE(en.err.find(en_rows[i][5]), std::string::npos) << en.err; }
    }
}

// The study's point is the single run's outcome (the pressure varied over
// the one value, the other inputs as given); a given input that cannot be
// read refuses the whole study instead, with the same words.
TEST(Outcomes, TheStudysPointIsTheSameOutcome) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.inputs[0] + " " + o.inputs[1] + " " + o.inputs[2] + " " + o.inputs[3]);
        const diagram_test::Run single = diagram(o.inputs, "en", {"--json"});
        std::vector<std::string> args = {"--json", "--vary", "po=" + o.inputs[3] + ":" + o.inputs[3] + ":2", "--"};
        args.insert(args.end(), o.inputs.begin(), o.inputs.end());
        const diagram_test::Run r = diagram_test::run(args);
        if (single.status == 2 || (single.status == 205 && o.inputs[3] == "2")) {
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find(o.en), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        const json study = json::parse(r.out);
        const json& p = study["points"][0];
        const std::string course =
            p["course"] == "stop" ? "stop " + std::to_string(p["stop"].get<int>()) : p["course"].get<std::string>();
        EXPECT_EQ(course, o.course);
    }
}

} // namespace
