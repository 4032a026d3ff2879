// tarvel-diagram --json: the record against the figures known for these
// inputs, against the program's own run for the same inputs, and (from the
// Windows suite) the Windows build's record against this build's.
#include <gtest/gtest.h>

#include <cmath>

#include "diagram_json.h"
#include "e2e_support.h"
#include "textio/field.h"

namespace {

using diagram_test::json_of;
using nlohmann::json;

double num(const json& j) { return j.get<double>(); }

// A figure as the program shows it: its real field, padded to `width`.
std::string shown(double v, int width, int decimals) {
    std::string t(textio::real_text(v, decimals).view());
    if (static_cast<int>(t.size()) < width) t.insert(0, static_cast<std::size_t>(width) - t.size(), ' ');
    return t;
}
std::string shown(const json& v, int decimals) {
    std::string t = shown(num(v), 0, decimals);
    return t;
}

int overshoots(const json& j) {
    int n = 0;
    for (const json& p : j["search"]) n += p["over"].get<bool>() ? 1 : 0;
    return n;
}

TEST(DiagramJson, TypicalRunHasTheKnownFigures) {
    const json j = json_of({"1000", "15", "1", "2"});
    EXPECT_EQ(j["course"], "converged");
    EXPECT_EQ(num(j["inputs"]["GS"]), 1000);
    EXPECT_EQ(j["inputs"]["PRPOS"], 1);
    EXPECT_EQ(num(j["parameters"]["VYE"]), 2.5790788095158335);
    EXPECT_EQ(num(j["parameters"]["VY"]), 2.5790788095158335);
    EXPECT_EQ(num(j["parameters"]["L"]), 2.0 / 3.0);
    EXPECT_EQ(num(j["parameters"]["PMD"]), 8420);
    EXPECT_EQ(num(j["parameters"]["AMD"]), 303.12);

    // Every evaluation is listed, the reused ones and the end of the final
    // pass included: 171 in all, 50 of them overshoots (one per restart).
    const json& search = j["search"];
    ASSERT_EQ(search.size(), 171u);
    EXPECT_EQ(overshoots(j), 50);
    // The first overshoot is the 21st point, 0.1 plus twenty steps of 0.02.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(search[i]["over"].get<bool>()) << i;
    EXPECT_TRUE(search[20]["over"].get<bool>());
    EXPECT_EQ(num(search[20]["Y"]), 0.5000000000000001);

    EXPECT_EQ(num(j["balance"]["YMAX"]), 0.4927712755679787);
    EXPECT_EQ(num(j["balance"]["PYMAX"]), 8058.442715645946);
    EXPECT_EQ(shown(j["balance"]["A"], 0), "821");
    const json& last = search.back();
    EXPECT_EQ(num(last["Y"]), 0.4927712755679787);
    EXPECT_EQ(num(last["AST"]), 5162.515960886599);
    EXPECT_EQ(num(last["ANORM"]), 5162.515960886599);
    EXPECT_FALSE(last["over"].get<bool>());
    // The final pass stays on one point: its last 30 entries are that point.
    for (std::size_t i = search.size() - 30; i < search.size(); ++i) EXPECT_EQ(search[i], last) << i;

    const char* loads[] = {"118", "227", "329", "423", "509", "588", "658", "720", "775", "821"};
    const char* stresses[] = {"8.0", "16.0", "23.7", "31.1", "38.1", "44.7", "50.8", "56.4", "61.3", "65.7"};
    const json& table = j["table"];
    ASSERT_EQ(table.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(shown(table[i]["MPY"], 0), loads[i]) << "row " << i + 1;
        EXPECT_EQ(shown(table[i]["MS"], 1), stresses[i]) << "row " << i + 1;
    }
    EXPECT_EQ(num(table[9]["MY"]), 0.4927712755679787); // row 10 lies exactly at YMAX
    EXPECT_EQ(shown(table[9]["MAST"], 0), "5163");
    EXPECT_EQ(shown(table[9]["MANORM"], 0), "5163");
}

TEST(DiagramJson, CurveIsTheSearchsOwnEvaluation) {
    const json j = json_of({"1000", "15", "1", "2"});
    const json& curve = j["curve"];
    ASSERT_GE(curve.size(), 300u);
    EXPECT_EQ(num(curve.front()["Y"]), 0);
    EXPECT_EQ(num(curve.back()["Y"]), 0.75); // beyond 0.7 m
    for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_LT(num(curve[i - 1]["Y"]), num(curve[i]["Y"]));
    // Every search point whose deflection the curve holds has the same works
    // there, bit for bit: the balance point among them.
    int matched = 0;
    for (const json& s : j["search"]) {
        for (const json& c : curve) {
            if (num(c["Y"]) != num(s["Y"])) continue;
            EXPECT_EQ(num(c["AST"]), num(s["AST"]));
            EXPECT_EQ(num(c["ANORM"]), num(s["ANORM"]));
            EXPECT_EQ(num(c["PY"]), num(s["PY"]));
            ++matched;
        }
    }
    EXPECT_GE(matched, 31); // 0.1, 0.12, ... are curve deflections too, and the final point
}

TEST(DiagramJson, TyreCapHoldsInTheSearchNotInTheTable) {
    const json j = json_of({"600", "12", "1", "0.5"});
    EXPECT_EQ(j["course"], "converged");
    EXPECT_EQ(num(j["parameters"]["PMD"]), 2105);
    EXPECT_DOUBLE_EQ(num(j["parameters"]["AMD"]), 75.78);
    const json& last = j["search"].back();
    EXPECT_EQ(num(last["DPN"]), 0.072);
    EXPECT_EQ(num(last["APN"]), num(j["parameters"]["AMD"]));
    EXPECT_EQ(shown(j["balance"]["A"], 0), "652");
    EXPECT_EQ(shown(j["balance"]["YMAX"], 3), "0.340");
    EXPECT_EQ(overshoots(j), 50);
    const json& row10 = j["table"][9];
    EXPECT_EQ(shown(row10["MAST"], 0), "3784");
    EXPECT_EQ(shown(row10["MANORM"], 0), "2825");
    EXPECT_EQ(shown(row10["MYCT"], 3), "0.559");
    // The capped curve at the balance has the search's works, the table's
    // row there (uncapped) a larger leg work.
    EXPECT_GT(num(row10["MAST"]), num(last["AST"]));
}

TEST(DiagramJson, NoOvershootEndsAtTheThirtiethPoint) {
    const json j = json_of({"3000", "18", "1", "4"});
    EXPECT_EQ(j["course"], "no-overshoot");
    ASSERT_EQ(j["search"].size(), 30u);
    EXPECT_EQ(overshoots(j), 0);
    EXPECT_EQ(num(j["balance"]["YMAX"]), 0.7000000000000003);
    EXPECT_EQ(shown(j["search"].back()["Y"], 3), "0.680");
    EXPECT_EQ(num(j["balance"]["PYMAX"]), num(j["search"].back()["PY"]));
    EXPECT_EQ(shown(j["balance"]["A"], 0), "927");
    EXPECT_EQ(num(j["table"][9]["MY"]), 0.7000000000000005);
}

TEST(DiagramJson, EndlessCourseEndsJustAboveSixCentimetres) {
    for (const auto& inputs : std::vector<std::vector<std::string>>{
             {"30", "15", "1", "2"}, {"-1000", "-15", "1", "2"}, {"1000", "15", "1", "-0.005"}}) {
        SCOPED_TRACE(inputs[0] + " " + inputs[1] + " " + inputs[2] + " " + inputs[3]);
        const diagram_test::Run r = diagram_test::run({"--json", "--", inputs[0], inputs[1], inputs[2], inputs[3]});
        EXPECT_EQ(r.status, 1);
        const json j = json::parse(r.out);
        EXPECT_EQ(j["course"], "endless");
        EXPECT_TRUE(j["balance"].is_null());
        EXPECT_TRUE(j["table"].is_null());
        const json& search = j["search"];
        ASSERT_FALSE(search.empty());
        // Every point overshoots, each restart lower, down to the double
        // next above 0.06, where stepping back no longer moves.
        EXPECT_EQ(overshoots(j), static_cast<int>(search.size()));
        EXPECT_EQ(num(search[0]["Y"]), 0.1);
        for (std::size_t i = 1; i < search.size(); ++i) EXPECT_LE(num(search[i]["Y"]), num(search[i - 1]["Y"]));
        EXPECT_EQ(num(search.back()["Y"]), std::nextafter(0.06, 1.0));
        EXPECT_FALSE(j["curve"].empty());
    }
}

TEST(DiagramJson, FirstPointOvershootsAtALightAircraft) {
    const json j = json_of({"100", "15", "1", "2"});
    EXPECT_EQ(j["course"], "converged");
    EXPECT_TRUE(j["search"][0]["over"].get<bool>());
    EXPECT_EQ(overshoots(j), 52);
    EXPECT_EQ(shown(j["balance"]["A"], 0), "226");
    EXPECT_EQ(shown(j["balance"]["YMAX"], 3), "0.098");
}

TEST(DiagramJson, NumbersReadAsThePromptsReadThem) {
    const json typical = json_of({"1500", "15", "1", "2"});
    const std::vector<std::vector<std::string>> forms = {
        {"1.5e3", "+15.", "$1", "2"},
        {"1500", "15", "0x1", "2.0"},
        {"15e2", "15", "%1", "+2"},
        {" 1500", "15\t", "&1", "2 "}, // blanks around the number
    };
    for (const auto& f : forms) EXPECT_EQ(json_of(f), typical) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
    // A negative flag and a negative pressure are inputs, not options.
    const json negative = json_of({"1000", "15", "-1", "-2"});
    EXPECT_EQ(negative["inputs"]["PRPOS"], -1);
    EXPECT_EQ(num(negative["inputs"]["PO"]), -2);
    EXPECT_EQ(num(negative["parameters"]["L"]), 1); // maximum-work case
}

TEST(DiagramJson, OperationalCaseWithNegativePressureConverges) {
    const json j = json_of({"1000", "15", "1", "-2"});
    EXPECT_EQ(j["course"], "converged");
    EXPECT_NEAR(num(j["balance"]["YMAX"]), 0.546, 0.0005);
    EXPECT_EQ(shown(j["search"].back()["DPN"], 3), "-0.072");
    EXPECT_EQ(shown(j["search"].back()["APN"], 0), "-306");
}

// ---------------------------------------------------------------------------
// The record against the program's own run for the same inputs: the result
// line and the ten table rows that the program shows, rebuilt from the
// record with the program's own field rule, are found byte for byte in
// what the program wrote.
// ---------------------------------------------------------------------------

std::string result_line(const json& j) {
    const json& last = j["search"].back();
    return e2e::cp866("Pymax=" + shown(num(j["balance"]["A"]), 5, 0) + "кг  dpn=" + shown(num(last["DPN"]), 5, 3) +
                      "м   ymax=" + shown(num(j["balance"]["YMAX"]), 5, 3) + "м   Ar=" + shown(num(last["AR"]), 5, 0) +
                      "нм   Apn=" + shown(num(last["APN"]), 5, 0) + "нм") +
           "\r\n";
}

std::string table_row(const json& r) {
    return e2e::cp866("y=" + shown(num(r["MY"]), 5, 3) + "   Py,кг=" + shown(num(r["MPY"]), 5, 0) +
                      "    Ast=" + shown(num(r["MAST"]), 5, 0) + "  Anorm=" + shown(num(r["MANORM"]), 5, 0) +
                      "   yct=" + shown(num(r["MYCT"]), 5, 3) + "  S kg/mm2=" + shown(num(r["MS"]), 5, 1)) +
           "\r\n";
}

TEST(DiagramJson, AgreesWithTheProgramsOwnRun) {
    const std::vector<std::vector<std::string>> cases = {
        {"1000", "15", "1", "2"},  {"1000", "15", "0", "2"},        {"600", "12", "1", "0.5"},
        {"100", "15", "1", "2"},   {"3000", "18", "1", "4"},        {"20000", "40", "1", "5"},
        {"1000", "15", "1", "-2"}, {"1.5e3", "+15.", "$1", "2.16"}, {"808.48538017", "9.75", "-7", "1.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1] + " " + c[2] + " " + c[3]);
        const e2e::Run program = e2e::run(e2e::inputs(c[0], c[1], c[2], c[3]));
        ASSERT_EQ(program.status, 0);
        const diagram_test::Run d = diagram_test::run({"--json", c[0], c[1], c[2], c[3]});
        const json j = json::parse(d.out);
        // Without an overshoot (3000 18 1 4, 20000 40 1 5 ...) the run is
        // drawn, but there is no balance: status 3.
        ASSERT_EQ(d.status, j["course"] == "no-overshoot" ? 3 : 0);
        EXPECT_NE(program.out.find(result_line(j)), std::string::npos) << result_line(j);
        for (const json& row : j["table"])
            EXPECT_NE(program.out.find(table_row(row)), std::string::npos) << table_row(row);
    }
}

TEST(DiagramJson, EndlessAndFaultsEndAsTheProgramsRunEnds) {
    const std::vector<std::vector<std::string>> cases = {
        {"30", "15", "1", "2"},        {"1000", "0", "1", "2"},      {"0", "0", "1", "2"},
        {"0", "15", "1", "2"},         {"1000", "-15", "1", "2"},    {"1000", "15", "1", "0"},
        {"1000", "15", "1", "1e305"},  {"1e207", "15", "1", "2"},    {"1000", "15", "1", "1e-306"},
        {"1000", "15", "1", "5e-306"}, {"1e400", "15", "1", "2"},    {"1e5000", "15", "1", "2"},
        {"1000", "1e400", "1", "2"},   {"1000", "15", "1", "1e400"}, {"1e400", "abc", "1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1] + " " + c[2] + " " + c[3]);
        const e2e::Run program = e2e::run(e2e::inputs(c[0], c[1], c[2], c[3]));
        const diagram_test::Run d = diagram_test::run({"--json", c[0], c[1], c[2], c[3]});
        EXPECT_EQ(d.status, program.status);
        EXPECT_NE(d.status, 0);
        if (d.status != 1) {
            EXPECT_EQ(d.out, ""); // a stop writes no JSON
        }
    }
}

// ---------------------------------------------------------------------------
// The Windows build (run by the Windows suite with TARVEL_DIAGRAM_EXE and
// TARVEL_LAUNCHER naming tarvel-diagram.exe and Wine): the same bytes.
// ---------------------------------------------------------------------------

TEST(CrossBuild, JsonEqualsThisBuilds) {
    const char* other = std::getenv("TARVEL_DIAGRAM_EXE");
    if (other == nullptr || *other == '\0') GTEST_SKIP() << "no other build named (the Windows suite names one)";
    for (const auto& c : std::vector<std::vector<std::string>>{
             {"1000", "15", "1", "2"}, {"600", "12", "1", "0.5"}, {"3000", "18", "1", "4"}, {"30", "15", "1", "2"}}) {
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), c.begin(), c.end());
        // An emulator that failed to start the program leaves no output:
        // such a start is tried again, twice at most.
        diagram_test::Run there;
        for (int attempt = 0; attempt < 3 && there.out.empty(); ++attempt) {
            there = diagram_test::run(diagram_test::command_under_test(), args);
        }
        const diagram_test::Run here = diagram_test::run(diagram_test::command_built_here(), args);
        EXPECT_EQ(there.status, here.status) << c[0];
        EXPECT_EQ(there.out, here.out) << c[0];
        EXPECT_FALSE(here.out.empty());
    }
}

} // namespace
