// check.cpp - the students' answers marked against the program's own
// figures for the inputs the answers file holds: the input's cells, then
// what was expected and the verdicts with their reason.
#include <string>

#include "kit/detail/columns.h"
#include "kit/detail/marks.h"
#include "kit/detail/rows.h"

namespace kit {
namespace {

using words::Word;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Columns {
    std::size_t pymax = table::kNoColumn, ymax = table::kNoColumn;
};

void append_row(std::string& out, const rows::Row& row, const Columns& c, std::size_t columns, char sep, Made& made,
                words::Lang lang) {
    for (std::size_t j = 0; j < columns; ++j) {
        if (j > 0) out += sep;
        if (j < row.cells.size()) table::append_cell(out, row.cells[j], sep);
    }
    marks::Marked m = marks::overruled({}, "refused", rows::no_balance_reason(row, lang));
    rows::Shown s;
    if (row.balance()) {
        s = rows::shown(row.outcome);
        m = marks::mark(columns::cell(row.cells, c.pymax), columns::cell(row.cells, c.ymax), s, lang);
    }
    marks::append_cells(out, m, s, sep);
    out += "\r\n";
    marks::count(made.verdicts, m.verdict);
}

std::string header_line(const std::vector<std::string>& names, char sep, bool bom) {
    std::string out = bom ? std::string(kBom) : std::string();
    for (std::size_t j = 0; j < names.size(); ++j) {
        if (j > 0) out += sep;
        table::append_cell(out, names[j], sep);
    }
    for (const std::string_view name : marks::kColumns) (out += sep) += name;
    return out + "\r\n";
}

// The answer columns; false with `made` told when the header is at fault.
bool answer_columns(const std::vector<std::string>& names, Columns& c, Made& made, words::Lang lang) {
    const columns::Found p = columns::find(names, columns::kPymax), y = columns::find(names, columns::kYmax);
    made.kind = table::Summary::Kind::BadHeader;
    if (p.second != table::kNoColumn) made.message = columns::twice(names, p, "Pymax", lang);
    else if (y.second != table::kNoColumn) made.message = columns::twice(names, y, "ymax", lang);
    else if (p.at == table::kNoColumn && y.at == table::kNoColumn)
        made.message = words::text(Word::KitHeaderNoAnswers, lang);
    else made.kind = table::Summary::Kind::Done;
    c = {p.at, y.at};
    return made.kind == table::Summary::Kind::Done;
}

} // namespace

Made check(table::Input& in, words::Lang lang, bool bom) {
    Made made;
    rows::Reader reader(in, lang);
    if ((made.kind = reader.open(made.message)) != table::Summary::Kind::Done) {
        // An answers file of names and answers alone is checked against the set.
        if (made.kind == table::Summary::Kind::BadHeader) made.message += words::text(Word::KitUseVariants, lang);
        return made;
    }
    const table::Variants& v = reader.variants();
    Columns c;
    if (!answer_columns(v.names(), c, made, lang)) return made;
    std::string out = header_line(v.names(), v.separator(), bom);
    for (rows::Row row; reader.next(row);) {
        ++made.rows;
        made.variants += row.balance() ? 1 : 0;
        append_row(out, row, c, v.names().size(), v.separator(), made, lang);
    }
    if (v.read_failed()) made.kind = table::Summary::Kind::ReadFailed;
    made.bytes = std::move(out);
    return made;
}

} // namespace kit
