// tarvel-table: every row against tarvel's own run on the same inputs (its
// screen and its report), the CSV it reads and writes, its errors, its file
// output, and the same bytes on one thread and on many; from the Windows and
// aarch64 suites, the cross-built command's table against this build's.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "child.h"
#include "diagram_support.h"
#include "e2e_support.h"
#include "pty_support.h"
#include "textio/field.h"

namespace {

// ---------------------------------------------------------------------------
// Running the commands
// ---------------------------------------------------------------------------

diagram_test::Command table_built_here() { return {{}, TARVEL_TABLE_EXE, {}}; }

// The command under test: TARVEL_TABLE_EXE (under TARVEL_LAUNCHER) when the
// environment names one, else the one built here.
diagram_test::Command table_under_test() {
    diagram_test::Command c = diagram_test::command_under_test();
    const char* exe = std::getenv("TARVEL_TABLE_EXE");
    if (exe == nullptr || *exe == '\0') return table_built_here();
    c.exe = exe;
    return c;
}

// tarvel-table with `args`, the file in.csv holding `input` in its
// directory; `keep` names a file to read back into Run::svg.
diagram_test::Run table(const std::string& input, std::vector<std::string> args,
                        const diagram_test::Command& cmd = table_built_here(), const std::string& keep = "out.csv") {
    args.push_back("in.csv");
    return diagram_test::run(
        cmd, args, [&](const std::string& dir) { std::ofstream(dir + "/in.csv", std::ios::binary) << input; }, keep);
}

// ---------------------------------------------------------------------------
// Reading what they wrote
// ---------------------------------------------------------------------------

// The records and cells of a CSV text (quotes, "" and quoted line ends).
std::vector<std::vector<std::string>> parse_csv(const std::string& text, char sep) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += '"', ++i;
        else if (c == '"') quoted = !quoted;
        else if (!quoted && c == sep) rows.back().push_back(cell), cell.clear();
        else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(cell), cell.clear();
            rows.emplace_back();
            ++i;
        } else cell += c;
    }
    if (!rows.back().empty() || !cell.empty()) rows.back().push_back(cell);
    else rows.pop_back();
    return rows;
}

// A table row as a map from the header's names (the byte-order mark that
// begins the output by default left out).
using Cells = std::map<std::string, std::string>;
std::vector<Cells> rows_of(const std::string& text, char sep = ',') {
    const std::string_view bom = "\xEF\xBB\xBF";
    const auto records = parse_csv(text.rfind(bom, 0) == 0 ? text.substr(bom.size()) : text, sep);
    std::vector<Cells> out;
    for (std::size_t r = 1; r < records.size(); ++r) {
        Cells m;
        for (std::size_t j = 0; j < records[0].size() && j < records[r].size(); ++j) m[records[0][j]] = records[r][j];
        out.push_back(m);
    }
    return out;
}

// The number after `label` in a line of tarvel's: blanks, then the figure.
std::string after(const std::string& line, const std::string& label) {
    std::size_t i = line.find(label);
    if (i == std::string::npos) return "(no " + label + ")";
    i += label.size();
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && std::string_view("+-.0123456789EInfa").find(line[j]) != std::string_view::npos) ++j;
    return line.substr(i, j - i);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// ---------------------------------------------------------------------------
// Every row as tarvel computes it
// ---------------------------------------------------------------------------

struct Case {
    std::string gs, skr, prpos, po;
    std::string status; // the table's
    int tarvel_status;  // tarvel's exit status on these inputs; -1: tarvel waits for more input
    const char* note;
};

const std::vector<Case> kCases = {
    {"1000", "15", "1", "2", "converged", 0, "ascending, operational case"},
    {"1000", "15", "0", "2", "converged", 0, "maximum case"},
    {"600", "12", "1", "0.5", "converged", 0, "tyre cap at the balance point"},
    {"100", "15", "1", "2", "converged", 0, "first point overshoots, descends"},
    {"1000", "15", "1", "-2", "converged", 0, "negative pressure"},
    {"20000", "40", "1", "5", "no-overshoot", 0, "six-digit normative works"},
    {"3000", "18", "1", "4", "no-overshoot", 0, "no overshoot"},
    {"1000", "15", "1", "-0.1", "no-overshoot", 0, "small negative pressure"},
    {"30", "15", "1", "2", "endless", 1, "endless"},
    {"-1000", "-15", "1", "2", "endless", 1, "both negative"},
    {"1000", "15", "1", "0", "stop 200", 200, "zero pressure"},
    {"0", "15", "1", "2", "stop 200", 200, "zero weight"},
    {"1000", "0", "1", "2", "stop 200", 200, "zero wing area"},
    {"0", "0", "1", "2", "stop 207", 207, "0/0"},
    {"1000", "-15", "1", "2", "stop 207", 207, "opposite signs"},
    {"1000", "15", "1", "1e305", "stop 205", 205, "pressure too large"},
    {"1000", "15", "1", "1e-307", "stop 205", 205, "tiny pressure: the search overflows"},
    {"1000", "15", "1", "5e-306", "stop 205", 205, "tiny pressure: the sweep overflows after the result line"},
    {"1e400", "15", "1", "2", "stop 205", 205, "weight too large for a double"},
    {"1000", "1e400", "x", "2", "refused", 106, "a bad flag comes before the area's overflow"},
    {"1e5000", "15", "1", "2", "stop 205", 205, "beyond the extended range"},
    {"abc", "15", "1", "2", "refused", 106, "letters"},
    {"1000", "15", "99999", "2", "refused", 201, "flag out of range"},
    {"1000", "15", "1.0", "2", "refused", 106, "flag not an integer"},
    {"1000", "15", "$1", "2", "converged", 0, "hexadecimal flag"},
    {" 1000 ", "15", "1", "2", "converged", 0, "blanks around the number"},
    // A prompt would read 1000 and pass over the rest; a cell is one number.
    {" 1000 15", "15", "1", "2", "refused", -1, "more than one number"},
    {"1 000", "15", "1", "2", "refused", -1, "a thousand as a Russian spreadsheet groups it"},
    {"", "15", "1", "2", "refused", -1, "empty cell: tarvel would wait"},
};

std::string csv_of(const std::vector<Case>& cases, char sep, bool decimal_comma = false) {
    std::string t;
    for (const char* name : {"student", "PO", "Prpos", "SKR"}) (t += name) += sep;
    t += "gs\r\n";
    auto cell = [&](std::string v, char after) {
        if (decimal_comma) std::replace(v.begin(), v.end(), '.', ',');
        const bool quote = v.find(sep) != std::string::npos || v.find('"') != std::string::npos;
        if (quote) t += '"';
        t += v;
        if (quote) t += '"';
        t += after;
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string name = "n";
        cell(name += std::to_string(i), sep);
        cell(cases[i].po, sep);
        cell(cases[i].prpos, sep);
        cell(cases[i].skr, sep);
        cell(cases[i].gs, '\r');
        t += '\n';
    }
    return t;
}

// The result line's figures on tarvel's screen or in its report.
void expect_result_line(const Cells& row, const std::string& line, const std::string& prefix, const char* note) {
    EXPECT_EQ(row.at("Pymax"), after(line, "Pymax=")) << note;
    EXPECT_EQ(row.at(prefix + "dpn"), after(line, "dpn=")) << note;
    EXPECT_EQ(row.at("ymax"), after(line, " ymax=")) << note; // not Pymax=
    EXPECT_EQ(row.at(prefix + "Ar"), after(line, "Ar=")) << note;
    EXPECT_EQ(row.at(prefix + "Apn"), after(line, "Apn=")) << note;
}

// The exact values read back give the figures shown (the field rule on
// the very double).
void expect_exact_values_show_as_figures(const Cells& row, const char* note) {
    auto shown = [](const std::string& exact, int decimals) {
        return std::string(textio::real_text(std::strtod(exact.c_str(), nullptr), decimals).view());
    };
    EXPECT_EQ(shown(row.at("A_exact"), 0), row.at("Pymax")) << note;
    EXPECT_EQ(shown(row.at("DPN_exact"), 3), row.at("dpn")) << note;
    EXPECT_EQ(shown(row.at("YMAX_exact"), 3), row.at("ymax")) << note;
    EXPECT_EQ(shown(row.at("AR_exact"), 0), row.at("Ar")) << note;
    EXPECT_EQ(shown(row.at("APN_exact"), 0), row.at("Apn")) << note;
    EXPECT_EQ(std::strtod(row.at("A_exact").c_str(), nullptr),
              static_cast<double>(static_cast<long double>(std::strtod(row.at("PYMAX_exact").c_str(), nullptr)) /
                                  static_cast<long double>(9.81))) // GG, the double
        << note;
}

// The report's table rows 20 to 29: y Py Ast Anorm yct Smax.
void expect_report_rows(const Cells& row, const std::vector<std::string>& report, const char* note) {
    ASSERT_EQ(report.size(), 33u) << note;
    static const char* kNames[] = {"y", "Py", "Ast", "Anorm", "yct", "S"};
    for (int i = 1; i <= 10; ++i) {
        const std::vector<std::string> w = words_of(report[19 + i - 1]);
        ASSERT_EQ(w.size(), 6u) << note << " row " << i;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(row.at(kNames[k] + std::to_string(i)), w[k]) << note << " row " << i;
    }
}

void expect_as_tarvel(const Cells& row, const Case& c) {
    EXPECT_EQ(row.at("status"), c.status) << c.note;
    if (c.tarvel_status < 0) return; // tarvel waits at an empty line: nothing to hold it to
    const e2e::Run t = e2e::run(e2e::inputs(c.gs, c.skr, c.prpos, c.po));
    ASSERT_EQ(t.status, c.tarvel_status) << c.note << "\n" << t.out;
    const std::vector<std::string> screen = lines_of(t.out);
    const auto result =
        std::find_if(screen.begin(), screen.end(), [](const std::string& l) { return l.rfind("Pymax=", 0) == 0; });
    if (result == screen.end()) {
        EXPECT_EQ(row.at("Pymax"), "") << c.note;
        EXPECT_EQ(row.at("A_exact"), "") << c.note;
    } else {
        expect_result_line(row, *result, "", c.note);
        expect_exact_values_show_as_figures(row, c.note);
    }
    if (c.tarvel_status == 106 || c.tarvel_status == 201) {
        EXPECT_NE(row.at("reason").find("program stops with " + std::to_string(c.tarvel_status)), std::string::npos)
            << c.note << ": " << row.at("reason");
    }
    // Only a balance goes without a reason: the no-overshoot load is the
    // 30th point's, whatever the weight.
    if (c.status == "converged") {
        EXPECT_EQ(row.at("reason"), "") << c.note;
    } else if (c.status == "no-overshoot") {
        EXPECT_NE(row.at("reason").find("927 kg is the load there, not a balance"), std::string::npos) << c.note;
    } else {
        EXPECT_NE(row.at("reason"), "") << c.note;
    }
    if (c.tarvel_status != 0) {
        EXPECT_EQ(t.report, "") << c.note;
        EXPECT_EQ(row.at("y1"), "") << c.note;
        return;
    }
    const std::vector<std::string> report = lines_of(t.report);
    ASSERT_GE(report.size(), 12u) << c.note;
    expect_result_line(row, report[11], "report ", c.note);
    expect_report_rows(row, report, c.note);
}

TEST(TableRows, EveryRowAsTarvelComputesIt) {
    const diagram_test::Run r = table(csv_of(kCases, ','), {"--rows"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Cells> rows = rows_of(r.out);
    ASSERT_EQ(rows.size(), kCases.size());
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        EXPECT_EQ(rows[i].at("student"), std::string("n").append(std::to_string(i)));
        expect_as_tarvel(rows[i], kCases[i]);
    }
}

TEST(TableRows, TypicalRowHasTheKnownValues) {
    const diagram_test::Run r = table("gs,skr,prpos,po\n1000,15,1,2\n", {});
    const std::vector<Cells> rows = rows_of(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("status"), "converged");
    EXPECT_EQ(rows[0].at("reason"), "");
    EXPECT_EQ(rows[0].at("VYE_exact"), "2.5790788095158335");
    EXPECT_EQ(rows[0].at("YMAX_exact"), "0.4927712755679787");
    EXPECT_EQ(rows[0].at("PYMAX_exact"), "8058.442715645946");
    for (const auto& [name, figure] : std::map<std::string, std::string>{
             {"Pymax", "821"}, {"dpn", "0.069"}, {"ymax", "0.493"}, {"Ar", "2304"}, {"Apn", "278"}})
        EXPECT_EQ(rows[0].at(name), figure) << name;
    EXPECT_EQ(rows[0].count("y1"), 0u); // the table rows only with --rows
}

// With ';' between cells the inputs may have a decimal comma, and the
// numbers written have one: the same figures as with ',' and points.
TEST(TableRows, SemicolonTableReadsAndWritesDecimalCommas) {
    const diagram_test::Run points = table(csv_of(kCases, ','), {"--rows"});
    const diagram_test::Run commas = table(csv_of(kCases, ';', true), {"--rows"});
    ASSERT_EQ(commas.status, 0) << commas.err;
    const std::vector<Cells> a = rows_of(points.out), b = rows_of(commas.out, ';');
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (const auto& [name, value] : a[i]) {
            if (name == "reason" || name == "PO" || name == "SKR" || name == "gs" || name == "Prpos") continue;
            std::string v = b[i].at(name);
            std::replace(v.begin(), v.end(), ',', '.');
            EXPECT_EQ(v, value) << kCases[i].note << ": " << name;
        }
        EXPECT_EQ(b[i].at("PO").find('.'), std::string::npos) << "the input cells are carried as they were";
    }
}

// ---------------------------------------------------------------------------
// The CSV
// ---------------------------------------------------------------------------

TEST(TableCsv, OtherColumnsAreCarriedThroughUnchanged) {
    const std::string in = "\xEF\xBB\xBF"
                           "name;GS ; Skr;PRPOS;po;note\n"
                           "\"Ivanov; I.\";1000;15;1;2;\"said \"\"hi\"\"\"\n"
                           "\"two\r\nlines\";600;12;1;0,5;\n";
    const diagram_test::Run r = table(in, {"--no-bom"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("name;GS ; Skr;PRPOS;po;note;status;reason;Pymax;", 0), 0u) << "no BOM, names as written";
    const std::vector<Cells> rows = rows_of(r.out, ';');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("name"), "Ivanov; I.");
    EXPECT_EQ(rows[0].at("note"), "said \"hi\"");
    EXPECT_EQ(rows[0].at("Pymax"), "821");
    EXPECT_EQ(rows[1].at("name"), "two\r\nlines");
    EXPECT_EQ(rows[1].at("dpn"), "0,072");
    EXPECT_NE(r.out.find("\"Ivanov; I.\";1000;15;1;2;\"said \"\"hi\"\"\";converged;"), std::string::npos);
}

TEST(TableCsv, SeparatorLineEndsAndByteOrderMark) {
    for (const std::string& in :
         {std::string("gs\tskr\tprpos\tpo\r\n1000\t15\t1\t2\r\n"), std::string("gs,skr,prpos,po\n1000,15,1,2\n"),
          std::string("gs,skr,prpos,po\r1000,15,1,2"), std::string("gs,skr,prpos,po\r\n\r\n1000,15,1,2\r\n\r\n")}) {
        const diagram_test::Run r = table(in, {});
        ASSERT_EQ(r.status, 0) << r.err;
        const char sep = in.find('\t') != std::string::npos ? '\t' : ',';
        const std::vector<Cells> rows = rows_of(r.out, sep);
        ASSERT_EQ(rows.size(), 1u) << in;
        EXPECT_EQ(rows[0].at("Pymax"), "821") << in;
        EXPECT_EQ(r.out.find('\n'), r.out.find("\r\n") + 1) << "CR LF line ends";
        EXPECT_EQ(r.out.back(), '\n');
    }
    // A byte-order mark begins the output unless --no-bom: a spreadsheet
    // then opens the UTF-8 as UTF-8, not as its own code page.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--bom"}}) {
        const diagram_test::Run bom = table("gs,skr,prpos,po\n1000,15,1,2\n", args);
        EXPECT_EQ(bom.out.rfind("\xEF\xBB\xBFgs,skr,prpos,po,status,", 0), 0u);
    }
    const diagram_test::Run plain = table("gs,skr,prpos,po\n1000,15,1,2\n", {"--no-bom"});
    EXPECT_EQ(plain.out.rfind("gs,skr,prpos,po,status,", 0), 0u);
}

// Every record gives one row, in order: one that does not fit the header
// or cannot be read is refused in its own row, with its line, and the
// table goes on.  A quote inside a cell is a character: it never opens a
// field that swallows the rows after it.
TEST(TableCsv, BadRowsAreReportedInTheirOwnRowAndTheTableGoesOn) {
    const std::string in = "id,gs,skr,prpos,po\n"
                           "a,1000,15,1\n"                 // no cell for po
                           "b,1000,15,1,2,,\n"             // empty extra cells: fine
                           "c,1000,15,1,2,x\n"             // a cell past the header's
                           "шина 6\" дюймов,1000,15,1,2\n" // a quote inside a cell
                           "d,\"1000,15,1,2\n"             // a quote never closed
                           "e,1000,15,1,2\n";
    const diagram_test::Run r = table(in, {});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Cells> rows = rows_of(r.out);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].at("status"), "refused");
    EXPECT_EQ(rows[0].at("reason"), "line 2: the row has no cell for the column po");
    EXPECT_EQ(rows[1].at("status"), "converged");
    EXPECT_EQ(rows[2].at("status"), "refused");
    EXPECT_EQ(rows[2].at("reason"),
              "line 4: the row has 6 cells, the header 5; the cells past the header's are left out");
    EXPECT_EQ(rows[3].at("id"), "шина 6\" дюймов");
    EXPECT_EQ(rows[3].at("status"), "converged");
    EXPECT_EQ(rows[4].at("id"), "d");
    EXPECT_EQ(rows[4].at("status"), "refused");
    EXPECT_NE(rows[4].at("reason").find("line 6: a quoted cell has no closing quote"), std::string::npos);
    EXPECT_EQ(rows[5].at("id"), "e");
    EXPECT_EQ(rows[5].at("status"), "converged");
}

TEST(TableCsv, HeaderFaultsAreErrorsNamingTheColumn) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"gs,skr,po\n1000,15,2\n", "the header has no column prpos"},
        {"name;gs;skr\n", "the header has no column prpos, po"},
        {"gs,skr,prpos,po,GS\n", "the header names the column gs twice: 'gs' (column 1) and 'GS' (column 5)"},
        {"Po;gs;skr;prpos; pO \n", "the header names the column po twice: 'Po' (column 1) and ' pO ' (column 5)"},
        {"\"gs,skr,prpos,po\n", "the header cannot be read (a quoted name without its closing quote"},
        {"", "the input is empty"},
        {"\r\n\r\n", "the input is empty"},
    };
    for (const auto& [in, message] : cases) {
        const diagram_test::Run r = table(in, {"-o", "out.csv"});
        EXPECT_EQ(r.status, 2) << in;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.files, std::vector<std::string>{"in.csv"}) << "nothing written";
    }
}

// ---------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------

TEST(TableCommand, OutputFileIsWrittenWholeOrNotAtAll) {
    const diagram_test::Run ok = table("gs,skr,prpos,po\n1000,15,1,2\n", {"-o", "out.csv"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.files, (std::vector<std::string>{"in.csv", "out.csv"}));
    EXPECT_EQ(ok.svg, table("gs,skr,prpos,po\n1000,15,1,2\n", {}).out);

    const diagram_test::Run missing_dir = table("gs,skr,prpos,po\n1000,15,1,2\n", {"-o", "no/out.csv"});
    EXPECT_EQ(missing_dir.status, 74) << missing_dir.err;
    EXPECT_NE(missing_dir.err.find("nothing written"), std::string::npos);
    EXPECT_EQ(missing_dir.files, std::vector<std::string>{"in.csv"});

    // A table that cannot be computed leaves an earlier output as it was.
    const diagram_test::Run kept = diagram_test::run(
        table_built_here(), {"-o", "out.csv", "in.csv"},
        [](const std::string& dir) {
            std::ofstream(dir + "/in.csv") << "gs,skr\n";
            std::ofstream(dir + "/out.csv") << "earlier";
        },
        "out.csv");
    EXPECT_EQ(kept.status, 2);
    EXPECT_EQ(kept.svg, "earlier");
}

TEST(TableCommand, UsageAndUnreadableInput) {
    EXPECT_EQ(diagram_test::run(table_built_here(), {"a.csv", "b.csv"}).status, 2);
    EXPECT_EQ(diagram_test::run(table_built_here(), {"--threads", "0"}).status, 2);
    EXPECT_EQ(diagram_test::run(table_built_here(), {"-q"}).status, 2);
    // A control byte typed into an argument reaches the terminal escaped,
    // never as itself.
    const diagram_test::Run odd = diagram_test::run(table_built_here(), {"-q\x1B[2J"});
    EXPECT_EQ(odd.status, 2);
    EXPECT_NE(odd.err.find("unknown option '-q\\x1B[2J'"), std::string::npos) << odd.err;
    const diagram_test::Run none = diagram_test::run(table_built_here(), {"missing.csv"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("cannot read missing.csv: no such file"), std::string::npos) << none.err;
    const diagram_test::Run help = diagram_test::run(table_built_here(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarvel-table", 0), 0u);
}

// On a terminal under a UTF-8 locale the table goes out as its bytes (the
// cells are the user's UTF-8, not code page 866): the same as into a pipe.
TEST(TableCommand, TerminalGetsTheTableAsItsBytes) {
    const std::string in = "name,gs,skr,prpos,po\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2,1000,15,1,2\n";
    const std::string dir = e2e::make_temp_dir();
    setenv("TARVEL_EXE", TARVEL_TABLE_EXE, 1);
    int status = -1;
    std::string shown;
    {
        e2e::Terminal t(dir, {.locale = {{"LANG", "C.UTF-8"}}, .piped_input = in});
        status = t.finish();
        shown = t.output();
    }
    unsetenv("TARVEL_EXE");
    e2e::remove_tree(dir);
    EXPECT_EQ(status, 0);
    EXPECT_NE(shown.find("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2,1000,15,1,2,converged,,821,"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown, table(in, {}).out);
}

// Many rows of every kind (the slow endless ones and the stops among them)
// on one thread and on many: the same bytes.
std::string mixed_table(int rows) {
    std::string t = "gs,skr,prpos,po\n";
    const char* kinds[] = {"1000,15,1,2", "30,15,1,2", "1000,15,1,0", "abc,15,1,2", "1000,15,1,5e-306", "0,0,1,2"};
    for (int i = 0; i < rows; ++i) {
        if (i % 7 == 0) t += std::string(kinds[(i / 7) % 6]) + "\n";
        else
            t += std::to_string(60 + (i * 37) % 1900) + "," + std::to_string(8 + i % 23) + "," + std::to_string(i % 2) +
                 "," + std::to_string(0.5 + (i % 40) / 10.0) + "\n";
    }
    return t;
}

TEST(TableCommand, SameBytesOnOneThreadAndOnMany) {
    const std::string in = mixed_table(20000);
    const diagram_test::Run one = table(in, {"--rows", "--threads", "1"});
    const diagram_test::Run many = table(in, {"--rows", "--threads", "8"});
    const diagram_test::Run every_core = table(in, {"--rows"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(rows_of(one.out).size(), 20000u);
    EXPECT_TRUE(one.out == many.out) << "8 threads differ from one";
    EXPECT_TRUE(one.out == every_core.out) << "every core differs from one";
}

// ---------------------------------------------------------------------------
// What a spreadsheet writes, and the reader's language
// ---------------------------------------------------------------------------

// "Вариант 1" in the encodings a spreadsheet saves a CSV in; every one
// comes out as the same UTF-8.
std::string cp1251_word() { return "\xC2\xE0\xF0\xE8\xE0\xED\xF2 1"; } // В а р и а н т, code page 1251
// UTF-16 of ASCII and Cyrillic text, with or without the byte-order mark.
std::string utf16(const std::string& ascii_and_cyrillic_utf8, bool big_endian, bool mark) {
    std::string out = !mark ? "" : big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < ascii_and_cyrillic_utf8.size(); ++i) {
        unsigned c = static_cast<unsigned char>(ascii_and_cyrillic_utf8[i]);
        if (c >= 0xC0) c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(ascii_and_cyrillic_utf8[++i]) & 0x3F);
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += big_endian ? hi : lo;
        out += big_endian ? lo : hi;
    }
    return out;
}
std::string utf16le(const std::string& utf8) { return utf16(utf8, false, true); }

TEST(TableCsv, EverySpreadsheetEncodingComesOutAsUtf8) {
    const std::string utf8 = "name;gs;skr;prpos;po\r\nВариант 1;1000;15;1;2\r\n";
    const std::string cp1251 = "name;gs;skr;prpos;po\r\n" + cp1251_word() + ";1000;15;1;2\r\n";
    const struct {
        std::string in;
        const char* encoding;
    } cases[] = {
        {utf8, "UTF-8"},
        {"\xEF\xBB\xBF" + utf8, "UTF-8 with a byte-order mark"},
        {cp1251, "Windows-1251"},
        {utf16le(utf8), "UTF-16LE"},
        // Without a mark, told by the NUL byte of each ASCII character.
        {utf16(utf8, false, false), "UTF-16LE"},
        {utf16(utf8, true, false), "UTF-16BE"},
    };
    for (const auto& c : cases) {
        const diagram_test::Run r = table(c.in, {"-o", "out.csv"});
        ASSERT_EQ(r.status, 0) << c.encoding << ": " << r.err;
        const std::vector<Cells> rows = rows_of(r.svg, ';');
        ASSERT_EQ(rows.size(), 1u) << c.encoding;
        EXPECT_EQ(rows[0].at("name"), "Вариант 1") << c.encoding;
        EXPECT_EQ(rows[0].at("Pymax"), "821") << c.encoding;
        EXPECT_NE(r.err.find(std::string("the input read as ") + c.encoding), std::string::npos) << r.err;
    }
}

// Russian Excel's "Unicode text" (UTF-16, tabs, decimal commas) and a ','
// file whose decimal commas stand in quotes: a comma that cannot be the
// separator is a decimal comma.  "1,000" is refused where the separator is
// not ';': it is a thousand to an English spreadsheet and one to a Russian
// one.  The bytes that are no text in Windows-1251 refuse their row.
TEST(TableCsv, DecimalCommaWhereItCannotBeASeparator) {
    const struct {
        const char* name;
        std::string in;
        char separator;
        const char* status;
        const char* seen; // Pymax for a balance, a part of the reason otherwise
    } cases[] = {
        {"tab", "gs\tskr\tprpos\tpo\n1000\t15\t1\t2,0\n", '\t', "converged", "821"},
        {"Unicode text", utf16le("студент\tgs\tskr\tprpos\tpo\r\nИванов\t1000,0\t15\t1\t2\r\n"), '\t', "converged",
         "821"},
        {"a quoted cell of a ',' file", "gs,skr,prpos,po\n\"1000,0\",15,1,\"2,0\"\n", ',', "converged", "821"},
        {"';' as before", "gs;skr;prpos;po\n1000;15;1;2,0\n", ';', "converged", "821"},
        {"a comma of thousands, or a decimal one", "gs\tskr\tprpos\tpo\n1,000\t15\t1\t2\n", '\t', "refused",
         "the weight GS '1,000' is ambiguous: its comma may separate thousands or decimals"},
        {"the same in quotes", "gs,skr,prpos,po\n\"-1,500\",15,1,2\n", ',', "refused", "'-1,500' is ambiguous"},
        {"two commas are no number", "gs\tskr\tprpos\tpo\n1000\t15\t1\t2,0,0\n", '\t', "refused",
         "the tyre pressure PO '2.0.0' is not a number"},
        {"Windows-1251's unassigned byte", "name;gs;skr;prpos;po\n\xC8\xE2\xE0\xED\x98;1000;15;1;2\n", ';', "refused",
         "line 2: bytes that are not Windows-1251"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const diagram_test::Run r = table(c.in, {"--no-bom"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Cells> rows = rows_of(r.out, c.separator);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("status"), c.status);
        const std::string& seen = rows[0].at(std::string(c.status) == "converged" ? "Pymax" : "reason");
        EXPECT_NE(seen.find(c.seen), std::string::npos) << seen;
    }
}

TEST(TableCsv, ReasonsInTheReadersLanguage) {
    const std::string in = "gs,skr,prpos,po\n1000,15,1,0\n5000,15,1,2\n1 000,15,1,2\n";
    diagram_test::Command russian = table_built_here();
    russian.env = {"LANG=ru_RU.UTF-8"};
    for (const diagram_test::Run& r : {table(in, {}, russian), table(in, {"--lang", "ru"})}) {
        const std::vector<Cells> rows = rows_of(r.out);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].at("status"), "stop 200") << "tokens stay English";
        EXPECT_NE(rows[0].at("reason").find("деление на ноль: давление в пневматике PO равно 0"), std::string::npos);
        EXPECT_NE(rows[1].at("reason").find("927 кг — нагрузка в этой точке, а не баланс"), std::string::npos);
        EXPECT_NE(rows[2].at("reason").find("вес GS '1 000' — больше, чем одно число"), std::string::npos);
    }
}

// The page's workers each compute a slice of records
// (TARVEL_TABLE_RECORDS=FROM-UNTIL): the slices' outputs, joined in order,
// are the whole table's bytes.  Each slice reads the records before it, so
// a quoted line end, the lines that reasons name and the encoding are the
// whole file's: in the UTF-8 file the last slice's first non-ASCII bytes
// are no UTF-8, which read alone would make it Windows-1251.
TEST(TableCommand, SlicesJoinedAreTheWholeTable) {
    std::string quoted = "name,gs,skr,prpos,po\n";
    for (int i = 0; i < 40; ++i) quoted += (i % 3 == 0 ? "\"a\r\nb\"" : "x") + std::string(",1000,15,1,2\n");
    const std::string stray = "name,gs,skr,prpos,po\nИванов,1000,15,1,2\n" + std::string(30, 'a') + ",1000,15,1,2\n" +
                              "\xC8\xE2,1000,15,1,2\n" + "1 000,15,1,2\n";
    const struct {
        std::string in;
        const char* what;
        std::vector<std::string> bounds;
    } cases[] = {
        {mixed_table(300), "stops and refusals", {"0-100", "100-250", "250-", "900-"}},
        {quoted, "quoted line ends", {"0-7", "7-8", "8-30", "30-"}},
        {stray, "UTF-8 with a stray byte", {"0-1", "1-2", "2-"}},
        {utf16le("name;gs;skr;prpos;po\r\nВариант;1000;15;1;2\r\nx;1,5;15;1;0\r\n1;2;3\r\n"), "UTF-16", {"0-1", "1-"}},
    };
    for (const auto& c : cases) {
        const diagram_test::Run whole = table(c.in, {"--rows"});
        ASSERT_EQ(whole.status, 0) << c.what << ": " << whole.err;
        std::string joined;
        for (const std::string& b : c.bounds) {
            diagram_test::Command sliced = table_built_here();
            sliced.env = {"TARVEL_TABLE_RECORDS=" + b};
            const diagram_test::Run part = table(c.in, {"--rows"}, sliced);
            ASSERT_EQ(part.status, 0) << c.what << " " << b << ": " << part.err;
            joined += part.out;
        }
        EXPECT_TRUE(joined == whole.out) << c.what;
    }
}

// A standard input closed at the start, and an output path through a file:
// reasons, not numbers.
TEST(TableCommand, ReadAndWriteFaultsAreToldInWords) {
    const diagram_test::Run through = table("gs,skr,prpos,po\n1000,15,1,2\n", {"-o", "in.csv/x.csv"});
    EXPECT_EQ(through.status, 74);
    EXPECT_NE(through.err.find("cannot write in.csv/x.csv: a part of the path is a file, not a directory"),
              std::string::npos)
        << through.err;
    child::Launch closed_input;
    closed_input.argv = {TARVEL_TABLE_EXE, "--lang", "en"};
    closed_input.in = child::Input::closed();
    closed_input.out = child::Output::null();
    const child::Result r = child::run(closed_input);
    EXPECT_EQ(r.status, 2) << r.describe();
    EXPECT_EQ(r.err, "tarvel-table: cannot read standard input: it is closed\n");
}

// Two million rows stream through in flat memory: under an address space
// of 160 MB (where holding the table whole once aborted) the whole table
// comes out, and the process's peak stays far below its size.
TEST(TableCommand, TwoMillionRowsInBoundedMemory) {
    const std::string dir = e2e::make_temp_dir();
    {
        std::ofstream in(dir + "/class.csv", std::ios::binary);
        in << "gs,skr,prpos,po\n";
        for (int i = 0; i < 2000000; ++i) in << 200 + i % 1500 << ',' << 10 + i % 20 << ',' << i % 2 << ",2\n";
    }
    // Under a sanitizer the run-time's shadow memory alone takes more
    // address space than the limit: the rows are counted, without the
    // limit and the peak, which would measure the run-time.
    const bool measured = !e2e::kSanitizerRunTime;
    std::uint64_t lines = 0;
    child::Launch whole;
    whole.argv = {TARVEL_TABLE_EXE, "--no-bom", dir + "/class.csv"};
    if (measured) whole.limits = {{RLIMIT_AS, 160L << 20}};
    whole.out = child::Output::to([&](std::string_view bytes) {
        lines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    });
    whole.timeout_seconds = 100;
    const child::Result r = child::run(whole);
    e2e::remove_tree(dir);
    ASSERT_EQ(r.signal, 0) << r.describe();
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(lines, 2000001u) << "the header and every row";
    if (measured) { EXPECT_LT(r.max_rss_kb, 96L * 1024) << "peak kB"; }
}

// From the Windows and aarch64 suites: the cross-built tarvel-table gives
// the very bytes of this build's, on the cases above and on many rows.
TEST(CrossBuild, TableEqualsThisBuilds) {
    const char* other = std::getenv("TARVEL_TABLE_EXE");
    if (other == nullptr || *other == '\0') GTEST_SKIP() << "no other build named (the cross suites name one)";
    // And the spreadsheets' own forms: decimal commas in a tab file (UTF-16
    // without a mark, as Russian Excel's "Unicode text" may come), a
    // comma that may group thousands, Windows-1251 with its unassigned byte.
    const std::string forms = "name\tgs\tskr\tprpos\tpo\nИванов\t1000,5\t15\t1\t2,25\nx\t1,000\t15\t1\t2\n";
    const std::string cp1251 = "name;gs;skr;prpos;po\n\xC8\xE2\xE0\xED;1000;15;1;2\n\xC8\x98;1000;15;1;2\n";
    for (const std::string& in :
         {csv_of(kCases, ','), csv_of(kCases, ';', true), mixed_table(3000), utf16(forms, true, false), cp1251}) {
        diagram_test::Run there;
        for (int attempt = 0; attempt < 3 && there.out.empty(); ++attempt)
            there = table(in, {"--rows"}, table_under_test());
        const diagram_test::Run here = table(in, {"--rows"});
        EXPECT_EQ(there.status, here.status) << there.err;
        EXPECT_TRUE(there.out == here.out) << "the tables differ";
        EXPECT_FALSE(here.out.empty());
    }
}

} // namespace
