// cells.cpp - the result cells of one variant: status, reason, tarvel's
// screen figures, the exact values and, when asked, the report's result
// line and the ten table rows.
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "table/detail/row.h"
#include "table/table.h"
#include "textio/field.h"

namespace table::row {
namespace {

constexpr int kTableRows = model::kTableRows;

// A spreadsheet in a Russian locale reads a decimal comma; the table it
// writes has ';' between cells (see table.h), so ';' means a comma.
void append_number_text(std::string& line, std::string_view text, char separator) {
    line += separator;
    const std::size_t at = line.size();
    line += text;
    if (separator == ';') {
        for (std::size_t i = at; i < line.size(); ++i)
            if (line[i] == '.') line[i] = ',';
    }
}

// The figure as tarvel's field rule writes it, without the spaces that
// widen the field (the scientific form begins with one as well).
void append_figure(std::string& line, double v, int decimals, char separator) {
    const textio::FieldText t = textio::real_text(v, decimals);
    append_number_text(line, t.figure(), separator);
}

// The shortest decimal that reads back as the same double.
void append_exact(std::string& line, double v, char separator) {
    char text[textio::kShortestCapacity];
    append_number_text(line, std::string_view(text, textio::shortest_chars(v, text)), separator);
}

void append_empty(std::string& line, std::size_t cells, char separator) { line.append(cells, separator); }

// Each result column once: its name, what it shows and (for a figure as
// tarvel shows it) its decimals.  The names, the cells and their count all
// come from these lists.
using variant::Outcome;
struct Figure {
    const char* name;
    int decimals; // -1: the exact value, the shortest round-trip decimal
    double (*value)(const Outcome&);
};
constexpr Figure kShown[] = {
    {"Pymax", 0, [](const Outcome& o) { return o.st.A; }},
    {"dpn", 3, [](const Outcome& o) { return o.DPN; }},
    {"ymax", 3, [](const Outcome& o) { return o.st.YMAX; }},
    {"Ar", 0, [](const Outcome& o) { return o.AR; }},
    {"Apn", 0, [](const Outcome& o) { return o.APN; }},
    {"VYE_exact", -1, [](const Outcome& o) { return o.st.VYE; }},
    {"YMAX_exact", -1, [](const Outcome& o) { return o.st.YMAX; }},
    {"PYMAX_exact", -1, [](const Outcome& o) { return o.st.PYMAX; }},
    {"A_exact", -1, [](const Outcome& o) { return o.st.A; }},
    {"DPN_exact", -1, [](const Outcome& o) { return o.DPN; }},
    {"AR_exact", -1, [](const Outcome& o) { return o.AR; }},
    {"APN_exact", -1, [](const Outcome& o) { return o.APN; }},
};
// The report's result line.
constexpr Figure kReported[] = {
    {"report dpn", 3, [](const Outcome& o) { return o.st.DPN; }},
    {"report Ar", 0, [](const Outcome& o) { return o.st.AR; }},
    {"report Apn", 0, [](const Outcome& o) { return o.st.APN; }},
};
// The ten table rows, each of these columns, "y1" ... "S10".
struct RowColumn {
    const char* name;
    int decimals;
    const model::Column model::CalcState::*column;
};
constexpr RowColumn kRowColumns[] = {
    {"y", 3, &model::CalcState::MY},         {"Py", 0, &model::CalcState::MPY},   {"Ast", 0, &model::CalcState::MAST},
    {"Anorm", 0, &model::CalcState::MANORM}, {"yct", 3, &model::CalcState::MYCT}, {"S", 1, &model::CalcState::MS},
};
constexpr std::size_t kShownCells = std::size(kShown);
constexpr std::size_t kReportCells = std::size(kReported) + std::size(kRowColumns) * kTableRows;

void append_each(std::string& line, const Outcome& o, const Figure* figures, std::size_t n, char sep) {
    for (std::size_t k = 0; k < n; ++k) {
        const double v = figures[k].value(o);
        if (figures[k].decimals < 0) append_exact(line, v, sep);
        else append_figure(line, v, figures[k].decimals, sep);
    }
}

void append_screen_and_exact(std::string& line, const Outcome& o, char sep) {
    if (!o.shown) return append_empty(line, kShownCells, sep);
    append_each(line, o, kShown, std::size(kShown), sep);
}

void append_report(std::string& line, const Outcome& o, char sep) {
    if (!o.reported) return append_empty(line, kReportCells, sep);
    append_each(line, o, kReported, std::size(kReported), sep);
    for (int i = 1; i <= kTableRows; ++i) {
        for (const RowColumn& c : kRowColumns) append_figure(line, (o.st.*c.column)[i], c.decimals, sep);
    }
}

} // namespace

// The screen's figures keep the screen's names; the exact values have a
// suffix, so that no two names differ only in case (a spreadsheet's look-up
// and a database's import fold case and would take the wrong one).
std::vector<std::string> column_names(bool rows) {
    std::vector<std::string> names = {"status", "reason"};
    for (const Figure& f : kShown) names.emplace_back(f.name);
    if (!rows) return names;
    for (const Figure& f : kReported) names.emplace_back(f.name);
    for (int i = 1; i <= kTableRows; ++i) {
        for (const RowColumn& c : kRowColumns) names.push_back(c.name + std::to_string(i));
    }
    return names;
}

void append_cells(std::string& line, const variant::Outcome& o, char separator, bool rows, words::Lang lang) {
    line += separator;
    line += variant::status(o);
    line += separator;
    append_cell(line, variant::reason(o, lang), separator);
    append_screen_and_exact(line, o, separator);
    if (rows) append_report(line, o, separator);
}

void append_refused_cells(std::string& line, std::string_view reason, char separator, bool rows) {
    line += separator;
    line += variant::token(variant::Course::Refused);
    line += separator;
    append_cell(line, reason, separator);
    append_empty(line, kShownCells, separator);
    if (rows) append_empty(line, kReportCells, separator);
}

} // namespace table::row
