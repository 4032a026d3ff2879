// cells.cpp - the result cells of one variant: status, reason, tarvel's
// screen figures, the exact values and, when asked, the report's result
// line and the ten table rows.
#include <string_view>

#include "model/model.h"
#include "table/detail/csv.h"
#include "table/detail/row.h"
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
    std::string_view text = t.view();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    append_number_text(line, text, separator);
}

// The shortest decimal that reads back as the same double.
void append_exact(std::string& line, double v, char separator) {
    char text[textio::kShortestCapacity];
    append_number_text(line, std::string_view(text, textio::shortest_chars(v, text)), separator);
}

void append_empty(std::string& line, int cells, char separator) { line.append(static_cast<std::size_t>(cells), separator); }

constexpr int kScreenCells = 5, kExactCells = 7, kReportCells = 3, kRowCells = 6;

void append_screen_and_exact(std::string& line, const variant::Outcome& o, char sep) {
    if (!o.shown) return append_empty(line, kScreenCells + kExactCells, sep);
    const model::CalcState& st = o.st;
    append_figure(line, st.A, 0, sep);
    append_figure(line, o.DPN, 3, sep);
    append_figure(line, st.YMAX, 3, sep);
    append_figure(line, o.AR, 0, sep);
    append_figure(line, o.APN, 0, sep);
    for (const double v : {st.VYE, st.YMAX, st.PYMAX, st.A, o.DPN, o.AR, o.APN}) append_exact(line, v, sep);
}

void append_report(std::string& line, const variant::Outcome& o, char sep) {
    if (!o.reported) return append_empty(line, kReportCells + kRowCells * kTableRows, sep);
    const model::CalcState& st = o.st;
    append_figure(line, st.DPN, 3, sep);
    append_figure(line, st.AR, 0, sep);
    append_figure(line, st.APN, 0, sep);
    for (int i = 1; i <= kTableRows; ++i) {
        append_figure(line, st.MY[i], 3, sep);
        append_figure(line, st.MPY[i], 0, sep);
        append_figure(line, st.MAST[i], 0, sep);
        append_figure(line, st.MANORM[i], 0, sep);
        append_figure(line, st.MYCT[i], 3, sep);
        append_figure(line, st.MS[i], 1, sep);
    }
}

} // namespace

// The screen's figures keep the screen's names; the exact values have a
// suffix, so that no two names differ only in case (a spreadsheet's look-up
// and a database's import fold case and would take the wrong one).
std::vector<std::string> column_names(bool rows) {
    std::vector<std::string> names = {"status",  "reason",     "Pymax",       "dpn",     "ymax",
                                      "Ar",      "Apn",        "VYE_exact",   "YMAX_exact", "PYMAX_exact",
                                      "A_exact", "DPN_exact",  "AR_exact",    "APN_exact"};
    if (!rows) return names;
    for (const char* n : {"report dpn", "report Ar", "report Apn"}) names.emplace_back(n);
    for (int i = 1; i <= kTableRows; ++i) {
        for (const char* n : {"y", "Py", "Ast", "Anorm", "yct", "S"}) names.push_back(n + std::to_string(i));
    }
    return names;
}

void append_cells(std::string& line, const variant::Outcome& o, char separator, bool rows, words::Lang lang) {
    line += separator;
    line += variant::status(o);
    line += separator;
    csv::append_cell(line, variant::reason(o, lang), separator);
    append_screen_and_exact(line, o, separator);
    if (rows) append_report(line, o, separator);
}

void append_refused_cells(std::string& line, std::string_view reason, char separator, bool rows) {
    line += separator;
    line += variant::token(variant::Course::Refused);
    line += separator;
    csv::append_cell(line, reason, separator);
    append_empty(line, kScreenCells + kExactCells, separator);
    if (rows) append_empty(line, kReportCells + kRowCells * kTableRows, separator);
}

} // namespace table::row
