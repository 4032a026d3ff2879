// tarvel-diagram's command line: exit statuses, messages naming the
// argument or input at fault, and the picture written whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "diagram_support.h"

namespace {

using Result = diagram_test::Run;
using diagram_test::run;
using Files = std::vector<std::string>;

const std::string kUsage = "tarvel-diagram [-o FILE] [--json] [--lang ru|en] [--vary NAME=FROM:TO:N] GS SKR PRPOS PO\n"
                           "       tarvel-diagram -h | --help | --version";

struct Case {
    std::vector<std::string> args;
    int status;
    std::string message; // a part of standard error
};

void expect_case(const Case& c) {
    std::string line;
    for (const auto& a : c.args) line += "[" + a + "] ";
    SCOPED_TRACE(line);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.files, Files{}); // no picture, no temporary file
}

TEST(DiagramCommand, UsageErrorsNameTheArgument) {
    const Case cases[] = {
        {{}, 2, "4 inputs are needed (GS SKR PRPOS PO), 0 given"},
        {{"1000", "15", "1"}, 2, "3 given"},
        {{"1000", "15", "1", "2", "3"}, 2, "5 given"},
        {{"-q", "1000", "15", "1", "2"}, 2, "unknown option '-q'"},
        // A "-" argument that reads as no number of either form is an option.
        {{"-x", "1000", "15", "1", "2"}, 2, "unknown option '-x'"},
        {{"-.", "1000", "15", "1"}, 2, "unknown option '-.'"},
        {{"-1,5", "15", "1", "2"}, 2, "unknown option '-1,5' (nor is it a number"},
        {{"1000", "15", "1", "-2kg"}, 2, "unknown option '-2kg' (nor is it a number"},
        {{"1000", "15", "-$FFFFFFFFF", "2"}, 2, "unknown option '-$FFFFFFFFF'"},
        {{"--svg", "1000", "15", "1", "2"}, 2, "unknown option '--svg'"},
        {{"1000", "15", "1", "2", "-o"}, 2, "the option -o needs a file name"},
        {{"1,5", "15", "1", "2"},
         2,
         "the weight GS '1,5' has a decimal comma: the program reads a decimal point (1.5)"},
        {{"1000", "15", "1", "2,5x"}, 2, "the tyre pressure PO '2,5x' is not a number"},
        // One number and nothing else: the prompt would read 1 and pass over the rest.
        {{"1 000", "15", "1", "2"}, 2, "the weight GS '1 000' is more than one number: the prompt would read 1"},
        {{"1000 кг", "15", "1", "2"}, 2, "the weight GS '1000 кг' is more than one number: the prompt would read 1000"},
        {{"1000", "15", "1", std::string(256, '2')}, 2, "is longer than the 255 characters"},
        {{"--vary", "po=1:2:3", "--vary", "gs=1:2:3", "1000", "15", "1", "2"}, 2, "the option --vary is given twice"},
        {{"--lang", "de", "1000", "15", "1", "2"}, 2, "the option --lang takes ru or en"},
        {{"1000", "abc", "1", "2"}, 2, "the wing area SKR 'abc' is not a number"},
        {{"1000", "15", "1", "1e"}, 2, "the tyre pressure PO '1e' is not a number"},
        {{"1000", "15", "1", "."}, 2, "the tyre pressure PO '.' is not a number"},
        {{"1000", "15", "1.0", "2"}, 2, "the landing-case flag PRPOS '1.0' is not an integer"},
        {{"1000", "15", "2147483648", "2"}, 2, "PRPOS '2147483648' is not an integer"},
        {{"1000", "15", "40000", "2"}, 2, "PRPOS '40000' lies outside -32768..32767"},
        {{"1000", "15", "$FFFF", "2"}, 2, "PRPOS '$FFFF' lies outside -32768..32767"},
        {{"1000", "15", "-32769", "2"}, 2, "lies outside -32768..32767"},
        {{"", "15", "1", "2"}, 2, "the weight GS '' holds no number"},
        {{"1000", "15", " \t", "2"}, 2, "PRPOS ' \\x09' holds no number"},
        {{"1000",
          "\x1A"
          "15",
          "1", "2"},
         2,
         "SKR '\\x1A15' holds no number"}, // the end mark ends the line
        // The program's order: a bad flag after a wing area too large for a
        // double is met first, since that overflow is reported by the next read.
        {{"1000", "1e400", "1.0", "2"}, 2, "PRPOS '1.0' is not an integer"},
    };
    for (const Case& c : cases) expect_case(c);
}

TEST(DiagramCommand, ArithmeticStopsNameTheInputWithTheProgramsStatus) {
    const Case cases[] = {
        {{"1000", "0", "1", "2"}, 200, "a wing area SKR of 0"},
        {{"0", "15", "1", "2"}, 200, "a weight GS of 0"},
        {{"0", "0", "1", "2"}, 207, "a weight GS of 0 on a wing area SKR of 0"},
        {{"--", "1000", "-15", "1", "2"}, 207, "a weight GS and a wing area SKR of opposite signs"},
        {{"1000", "15", "1", "0"}, 200, "a tyre pressure PO of 0"},
        {{"1000", "15", "1", "1e305"}, 205, "a tyre pressure PO of 1e+305 is too large"},
        {{"1e207", "15", "1", "2"}, 205, "a weight GS of 1e+207 kg is too large"},
        {{"1000", "15", "1", "1e-306"}, 205, "a tyre pressure PO of 1e-306 is too small"},
        {{"1000", "15", "1", "5e-306"}, 205, "too small: the tyre's work overflows in the table"},
        {{"1e400", "15", "1", "2"}, 205, "the weight GS '1e400' is too large"},
        {{"1e400", "abc", "1", "2"}, 205, "the weight GS '1e400' is too large"},
        {{"1000", "1e400", "1", "2"}, 205, "the wing area SKR '1e400' is too large"},
        {{"1000", "15", "1", "1e400"}, 205, "the tyre pressure PO '1e400' is too large"},
        {{"1e5000", "15", "1", "2"}, 205, "overflows the extended range"},
        {{"1000", "1e-9863", "1", "2"}, 205, "the wing area SKR '1e-9863' is out of range"},
    };
    for (const Case& c : cases) expect_case(c);
}

TEST(DiagramCommand, WritesThePictureAndSaysWhere) {
    const Result r = run({"1000", "15", "1", "2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tarvel-diagram: wrote tarvel.svg\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.files, Files{"tarvel.svg"});
    EXPECT_EQ(r.svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(r.svg.substr(r.svg.size() - 7), "</svg>\n");

    const Result named = run(
        diagram_test::command_under_test(), {"-o", "pic.svg", "1000", "15", "1", "2"}, [](const std::string&) {},
        "pic.svg");
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.files, Files{"pic.svg"});
    EXPECT_EQ(named.svg, r.svg);
    EXPECT_EQ(named.err, "tarvel-diagram: wrote pic.svg\n");
}

// Only a balance is status 0: the endless course (1) and the no-overshoot
// course (3), whose load is the 30th point's whatever the weight, are drawn
// with the reason said.
TEST(DiagramCommand, NoBalanceIsDrawnWithItsOwnStatusAndReason) {
    const Result endless = run({"30", "15", "1", "2"});
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.files, Files{"tarvel.svg"});
    EXPECT_NE(endless.err.find("wrote tarvel.svg; no balance: the leg's work exceeds the normative work"),
              std::string::npos)
        << endless.err;
    EXPECT_NE(endless.svg.find("No balance: the leg's work exceeds the normative work"), std::string::npos);

    const Result pinned = run({"5000", "15", "1", "2"});
    EXPECT_EQ(pinned.status, 3);
    EXPECT_EQ(pinned.files, Files{"tarvel.svg"});
    EXPECT_NE(pinned.err.find("no balance: the leg absorbs less than the normative work all the way to 0.70 m"),
              std::string::npos)
        << pinned.err;
    EXPECT_NE(pinned.err.find("927 kg is the load there, not a balance"), std::string::npos) << pinned.err;
    EXPECT_NE(pinned.svg.find("No balance: no overshoot up to 0.70 m"), std::string::npos);
}

// The language: --lang, else the locale's messages variables.
TEST(DiagramCommand, SpeaksTheReadersLanguage) {
    diagram_test::Command russian = diagram_test::command_under_test();
    russian.env = {"LANG=ru_RU.UTF-8"};
    const Result by_locale = run(russian, {"1000", "0", "1", "2"});
    EXPECT_EQ(by_locale.status, 200);
    EXPECT_EQ(by_locale.err, "tarvel-diagram: остановка 200, деление на ноль: площадь крыла SKR равна 0: "
                             "удельная нагрузка на крыло делится на ноль\n");
    const Result by_option = run({"--lang", "ru", "1000", "15", "1", "2,5"});
    EXPECT_NE(by_option.err.find("давление в пневматике PO '2,5' — с десятичной запятой, а программа читает "
                                 "десятичную точку (2.5)"),
              std::string::npos)
        << by_option.err;
    EXPECT_NE(by_option.err.find("вызов: tarvel-diagram"), std::string::npos);
    russian.env = {"LC_ALL=C", "LANG=ru_RU.UTF-8"}; // LC_ALL decides
    EXPECT_NE(run(russian, {"1000", "0", "1", "2"}).err.find("stop 200, division by zero"), std::string::npos);
    russian.env = {"LANG=ru_RU.UTF-8"};
    EXPECT_EQ(run(russian, {"--lang", "en", "1000", "15", "1", "2"}).err, "tarvel-diagram: wrote tarvel.svg\n");
}

TEST(DiagramCommand, ReplacesAnExistingPictureWhole) {
    const Result r = run(diagram_test::command_under_test(), {"1000", "15", "1", "2"},
                         [](const std::string& dir) { std::ofstream(dir + "/tarvel.svg") << "old"; });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.files, Files{"tarvel.svg"});
    EXPECT_NE(r.svg, "old");
    EXPECT_EQ(r.svg.rfind("<?xml", 0), 0u);
}

TEST(DiagramCommand, LeavesNothingWhenThePictureCannotBeWritten) {
    // The message names the file as given and says what is wrong with its
    // path; no temporary file is left anywhere.
    const Result missing = run({"-o", "no/such/dir/x.svg", "1000", "15", "1", "2"});
    EXPECT_EQ(missing.status, 74);
    EXPECT_EQ(missing.err, "tarvel-diagram: cannot write no/such/dir/x.svg: a directory of the path is not there; "
                           "nothing written\n");
    EXPECT_EQ(missing.files, Files{});
    const Result through_file = run(diagram_test::command_under_test(), {"-o", "afile/x.svg", "1000", "15", "1", "2"},
                                    [](const std::string& dir) { std::ofstream(dir + "/afile") << "a"; });
    EXPECT_EQ(through_file.status, 74);
    EXPECT_EQ(through_file.err, "tarvel-diagram: cannot write afile/x.svg: a part of the path is a file, not a "
                                "directory; nothing written\n");
    EXPECT_EQ(through_file.files, Files{"afile"});

    // Leftovers under the names an older version took for its temporaries,
    // all hundred of them, neither block the write nor are touched.
    const Result taken = run(
        diagram_test::command_under_test(), {"-o", "x.svg", "1000", "15", "1", "2"},
        [](const std::string& dir) {
            for (int k = 0; k < 100; ++k) std::ofstream(dir + "/x.svg." + std::to_string(k) + ".tmp") << "";
        },
        "x.svg");
    EXPECT_EQ(taken.status, 0);
    EXPECT_EQ(taken.err, "tarvel-diagram: wrote x.svg\n");
    EXPECT_EQ(taken.files.size(), 101u);
    EXPECT_EQ(taken.svg.rfind("<?xml", 0), 0u);

    // A directory of the target's name is not replaced; nor is a device
    // that a link names (a rename would put the picture in place of
    // /dev/null).
    const Result onto_dir = run(diagram_test::command_under_test(), {"1000", "15", "1", "2"},
                                [](const std::string& dir) { mkdir((dir + "/tarvel.svg").c_str(), 0755); });
    EXPECT_EQ(onto_dir.status, 74);
    EXPECT_EQ(onto_dir.err, "tarvel-diagram: cannot write tarvel.svg: it is a directory; nothing written\n");
    EXPECT_EQ(onto_dir.files, Files{"tarvel.svg"}); // the directory alone
    bool linked = false;
    const Result onto_device =
        run(diagram_test::command_under_test(), {"1000", "15", "1", "2"},
            [&](const std::string& dir) { linked = symlink("/dev/null", (dir + "/tarvel.svg").c_str()) == 0; });
    ASSERT_TRUE(linked);
    EXPECT_EQ(onto_device.status, 74);
    // A WebAssembly module sees no /dev: to it the link leads into a
    // directory that is not there.
    const std::string exe = diagram_test::command_under_test().exe;
    const bool wasm = exe.size() > 5 && exe.compare(exe.size() - 5, 5, ".wasm") == 0;
    EXPECT_NE(onto_device.err.find(wasm ? "cannot write tarvel.svg: a directory of the path is not there"
                                        : "cannot write tarvel.svg: it is not a regular file"),
              std::string::npos)
        << onto_device.err;
    EXPECT_EQ(onto_device.files, Files{"tarvel.svg"}); // the link alone, untouched
}

TEST(DiagramCommand, APictureIsWrittenThroughALink) {
    // A symbolic link stays; the file it names takes the picture.  A hard
    // link's name gets a file of its own, the other name keeps the old
    // bytes (tests/e2e/output_target_posix_test.cpp reads both).
    for (const bool hard : {false, true}) {
        const Result r = run(
            diagram_test::command_under_test(), {"-o", "link.svg", "1000", "15", "1", "2"},
            [&](const std::string& dir) {
                std::ofstream(dir + "/real.svg") << "old";
                const std::string from = dir + "/real.svg", to = dir + "/link.svg";
                if ((hard ? link(from.c_str(), to.c_str()) : symlink("real.svg", to.c_str())) != 0) std::abort();
            },
            "real.svg");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "tarvel-diagram: wrote link.svg\n");
        EXPECT_EQ(r.files, (Files{"link.svg", "real.svg"}));
        if (hard) EXPECT_EQ(r.svg, "old");
        else EXPECT_EQ(r.svg.rfind("<?xml", 0), 0u);
    }
}

TEST(DiagramCommand, JsonGoesIntoTheFileThatIsNamed) {
    const Result out = run({"--json", "1000", "15", "1", "2"});
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.err, "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "-o", "f.json", "1000", "15", "1", "2"},
          std::vector<std::string>{"-of.json", "1000", "15", "1", "2", "--json"}}) {
        const Result r = run(
            diagram_test::command_under_test(), args, [](const std::string&) {}, "f.json");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tarvel-diagram: wrote f.json\n");
        EXPECT_EQ(r.files, Files{"f.json"});
        EXPECT_EQ(r.svg, out.out); // the file holds the JSON, byte for byte
    }
    const Result endless = run(
        diagram_test::command_under_test(), {"--json", "-o", "f.json", "30", "15", "1", "2"}, [](const std::string&) {},
        "f.json");
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, "tarvel-diagram: wrote f.json; no balance: the leg's work exceeds the normative work at "
                           "every deflection (the search would never end)\n");
    const Result missing = run({"--json", "-o", "no/dir/f.json", "1000", "15", "1", "2"});
    EXPECT_EQ(missing.status, 74);
    EXPECT_EQ(missing.err, "tarvel-diagram: cannot write no/dir/f.json: a directory of the path is not there; "
                           "nothing written\n");
    // "-o -" is standard output, not a file named "-".
    const Result dash = run({"-o", "-", "--json", "1000", "15", "1", "2"});
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, out.out);
    EXPECT_EQ(dash.files, Files{});
    EXPECT_EQ(missing.out, "");
}

TEST(DiagramCommand, JsonThatCannotBeWrittenIsAnError) {
    const Result r = run(
        diagram_test::command_under_test(), {"--json", "1000", "15", "1", "2"}, [](const std::string&) {}, "tarvel.svg",
        "/dev/full");
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
    EXPECT_EQ(r.files, Files{});
}

TEST(DiagramCommand, HelpAndVersion) {
    for (const char* h : {"-h", "--help"}) {
        const Result r = run({h});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: " + kUsage + "\n", 0), 0u);
        for (const char* option : {"-o FILE", "--json", "--vary NAME=FROM:TO:N", "--lang ru|en", "--version"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        EXPECT_NE(r.out.find("Exit status"), std::string::npos);
    }
    // The version is the project's, the one the packages carry.
    const Result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "tarvel-diagram " TARVEL_VERSION "\n");
}

TEST(DiagramCommand, UsageErrorsPointToTheHelp) {
    const Result option = run({"-x", "1000", "15", "1", "2"});
    EXPECT_EQ(option.err, "tarvel-diagram: unknown option '-x'\n"
                          "usage: " +
                              kUsage +
                              "\n"
                              "Try 'tarvel-diagram --help' for more.\n");
    const Result input = run({"1,5", "15", "1", "2"});
    EXPECT_EQ(input.err.substr(input.err.find('\n') + 1), "usage: " + kUsage +
                                                              "\n"
                                                              "Try 'tarvel-diagram --help' for more.\n");
}

TEST(DiagramCommand, NegativeInputsAndOptionsEnd) {
    // "-2" and "-$1" are inputs; "--" lets even "-" texts through as inputs.
    const Result a = run({"--json", "1000", "15", "-$1", "-2"});
    EXPECT_EQ(a.status, 0);
    const Result b = run({"--json", "--", "1000", "15", "-1", "-2"});
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(a.out, b.out);
    // Every form a number can take after "-": the flag's prefixes, a
    // decimal point, an exponent; a text after a blank makes it an input
    // that is then refused as more than one number.
    // (A negative weight on a negative area: no balance, status 1.)
    const Result forms = run({"--json", "-1e3", "-.5e2", "-x1", "-2"});
    EXPECT_EQ(forms.status, 1) << forms.err;
    EXPECT_NE(forms.out.find(R"("inputs": {"GS": -1000, "SKR": -50, "PRPOS": -1, "PO": -2})"), std::string::npos)
        << forms.out.substr(0, 120);
    // A number beyond the extended range is still an input: it stops as the
    // program's read of it does, after the inputs before it.
    const Result huge = run({"1e400", "15", "1", "-1e5000"});
    EXPECT_EQ(huge.status, 205);
    EXPECT_NE(huge.err.find("the weight GS '1e400' is too large"), std::string::npos) << huge.err;
    const Result unit = run({"--json", "1000", "15", "1", "-2 kg"});
    EXPECT_EQ(unit.status, 2);
    EXPECT_NE(unit.err.find("the tyre pressure PO '-2 kg' is more than one number"), std::string::npos) << unit.err;
    const Result c = run({"--", "--json", "15", "1", "2"});
    EXPECT_EQ(c.status, 2);
    EXPECT_NE(c.err.find("the weight GS '--json' is not a number"), std::string::npos);
}

// Hostile argument texts: whatever they hold, the command ends with one of
// its statuses and leaves a whole picture or nothing.
TEST(DiagramCommand, HostileArgumentsEndInOrder) {
    std::string all_bytes;
    for (int b = 1; b < 256; ++b) all_bytes += static_cast<char>(b);
    const std::vector<std::string> texts = {
        std::string(300, '9'),
        "1" + std::string(400, '0'),
        "0." + std::string(300, '0') + "1",
        "1e2147483647",
        "1e-2147483648",
        "1e4294967297",
        all_bytes,
        "\xFF\xFE",
        "+",
        "-",
        "e5",
        "0x",
        "$",
        "%2",
        "&9",
        "--",
        "-o",
        "1e-5000",
        "-0",
        std::string(100000, '1'),
    };
    for (const std::string& t : texts) {
        for (int slot = 0; slot < 4; ++slot) {
            std::vector<std::string> args{"--", "1000", "15", "1", "2"};
            args[static_cast<std::size_t>(slot) + 1] = t;
            const Result r = run(args);
            const int s = r.status;
            EXPECT_TRUE(s == 0 || s == 1 || s == 2 || s == 3 || s == 200 || s == 205 || s == 207)
                << "slot " << slot << " text " << t.substr(0, 20) << " status " << s;
            if (s == 0 || s == 1 || s == 3) {
                EXPECT_EQ(r.files, Files{"tarvel.svg"});
                EXPECT_EQ(r.svg.substr(r.svg.size() - 7), "</svg>\n");
            } else {
                EXPECT_EQ(r.files, Files{});
                EXPECT_FALSE(r.err.empty());
            }
        }
    }
}

} // namespace
