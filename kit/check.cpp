// check.cpp - the students' answers marked against the program's own
// figures, as a table: the input's cells, then what was expected and the
// verdict with its reason.
#include <string>

#include "kit/detail/rows.h"
#include "textio/quote.h"

namespace kit {
namespace {

using words::Word;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Columns {
    std::size_t pymax = table::kNoColumn, ymax = table::kNoColumn;
};

// The answer in `column` of the row; empty when there is no such cell.
std::string_view answer_in(const rows::Row& row, std::size_t column) {
    return column < row.cells.size() ? std::string_view(row.cells[column]) : std::string_view();
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

struct Verdict {
    std::string_view token;
    std::string reason;
};

void add_reason(std::string& reason, std::string_view more) {
    if (!reason.empty()) reason += "; ";
    reason += more;
}

// What the answers of a row come to: the wrong ones, and the ones not given.
struct Marks {
    std::string wrong, not_given;
};

void mark_one(std::string_view name, std::string_view answer, std::string_view shown, int decimals,
              std::string_view tolerance, Marks& m, words::Lang lang) {
    if (blank(answer)) return add_reason(m.not_given, words::fill(Word::KitAnswerNotGiven, lang, {name}));
    switch (judge(answer, shown, decimals)) {
    case Judgement::Within: return;
    case Judgement::NotNumber:
        return add_reason(m.wrong, words::fill(Word::KitAnswerNotNumber, lang, {name, textio::quoted(answer)}));
    case Judgement::Outside:
        return add_reason(m.wrong, words::fill(Word::KitAnswerWrong, lang, {name, textio::quoted(answer), shown, tolerance}));
    }
}

// A wrong row's reason names its wrong answers; a right one's, an answer
// not given, if any.
Verdict verdict_of(const rows::Row& row, const Columns& c, const rows::Shown& s, words::Lang lang) {
    const std::string_view pymax = answer_in(row, c.pymax), ymax = answer_in(row, c.ymax);
    if (blank(pymax) && blank(ymax)) return {"missing", std::string(words::text(Word::KitAnswersMissing, lang))};
    Marks m;
    mark_one("Pymax", pymax, s.pymax, rows::kPymaxDecimals, rows::kPymaxTolerance, m, lang);
    mark_one("ymax", ymax, s.ymax, rows::kYmaxDecimals, rows::kYmaxTolerance, m, lang);
    return m.wrong.empty() ? Verdict{"right", m.not_given} : Verdict{"wrong", m.wrong};
}

// A figure as the table writes it: a decimal comma with ';'.
std::string number_cell(std::string text, char separator) {
    if (separator == ';')
        for (char& ch : text) ch = ch == '.' ? ',' : ch;
    return text;
}

void append_row(std::string& out, const rows::Row& row, const Columns& c, std::size_t columns, char sep,
                Made& made, words::Lang lang) {
    for (std::size_t j = 0; j < columns; ++j) {
        if (j > 0) out += sep;
        if (j < row.cells.size()) table::append_cell(out, row.cells[j], sep);
    }
    Verdict v{"refused", rows::no_balance_reason(row, lang)};
    rows::Shown s;
    if (row.balance()) {
        s = rows::shown(row.outcome);
        v = verdict_of(row, c, s, lang);
    }
    out += sep + number_cell(s.pymax, sep) + sep + number_cell(s.ymax, sep) + sep + std::string(v.token) + sep;
    table::append_cell(out, v.reason, sep);
    out += "\r\n";
    if (v.token == "right") ++made.right;
    else if (v.token == "wrong") ++made.wrong;
    else if (v.token == "missing") ++made.missing;
    else made.refused.push_back(rows::refusal(row, lang));
}

std::string header_line(const std::vector<std::string>& names, char sep, bool bom) {
    std::string out = bom ? std::string(kBom) : std::string();
    for (std::size_t j = 0; j < names.size(); ++j) {
        if (j > 0) out += sep;
        table::append_cell(out, names[j], sep);
    }
    for (const char* name : {"Pymax_expected", "ymax_expected", "verdict", "reason"}) out += sep + std::string(name);
    return out + "\r\n";
}

} // namespace

Made check(table::Input& in, words::Lang lang, bool bom) {
    Made made;
    rows::Reader reader(in, lang);
    if ((made.kind = reader.open(made.message)) != table::Summary::Kind::Done) return made;
    const table::Variants& v = reader.variants();
    const Columns c{v.column("pymax"), v.column("ymax")};
    if (c.pymax == table::kNoColumn && c.ymax == table::kNoColumn) {
        made.kind = table::Summary::Kind::BadHeader;
        made.message = words::text(Word::KitHeaderNoAnswers, lang);
        return made;
    }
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
