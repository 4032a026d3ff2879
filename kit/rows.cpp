// rows.cpp - a table's records as the kit's rows, and the screen's figures.
#include "kit/detail/rows.h"

#include "kit/detail/columns.h"

#include "textio/field.h"
#include "textio/quote.h"
#include "textio/stop.h"
#include "textio/trim.h"

namespace kit::rows {
namespace {

using words::Word;

using textio::trimmed;

// Turns a table's records into rows with trimmed inputs, a student name and the calculation's
// outcome, and words the results for display. Reader::open must succeed first, since it finds the
// student column that next looks up. A record with a fault still comes out as a row, but
// uncalculated.
std::string figure(double v, int decimals) { return std::string(textio::real_text(v, decimals).figure()); }

} // namespace

Shown shown(const variant::Outcome& o) {
    return {figure(o.st.A, kPymaxDecimals), figure(o.st.YMAX, kYmaxDecimals), figure(o.DPN, 3), figure(o.AR, 0),
            figure(o.APN, 0)};
}

table::Summary::Kind Reader::open(std::string& message) {
    textio::fp_init();
    const table::Summary::Kind kind = variants_.open(lang_, message);
    if (kind != table::Summary::Kind::Done) return kind;
    student_ = columns::find(variants_.names(), columns::kStudent).at;
    return kind;
}

bool Reader::next(Row& row) {
    if (!variants_.next(record_, lang_)) return false;
    ++count_;
    row.line = record_.line;
    row.cells = record_.cells;
    row.fault = record_.fault;
    // The column may be absent, the record too short or the cell blank; the size test must precede
    // the indexing.
    const bool named =
        student_ != table::kNoColumn && student_ < row.cells.size() && !trimmed(row.cells[student_]).empty();
    // count_ includes faulted records, so a nameless third record gets 3 even if the second had a
    // fault.
    row.student = named ? row.cells[student_] : words::fill(Word::KitStudent, lang_, {std::to_string(count_)});
    for (std::size_t k = 0; k < row.input.size(); ++k) row.input[k] = trimmed(record_.input[k]);
    // Callers reuse one Row, so without this a faulted record would keep the previous record's
    // outcome.
    row.outcome = {};
    if (row.fault.empty()) row.outcome = variant::run({row.input[0], row.input[1], row.input[2], row.input[3]});
    return true;
}

std::string no_balance_reason(const Row& row, words::Lang lang) {
    // The fault goes first: such a row was never calculated, so its outcome explains nothing.
    return row.fault.empty() ? variant::reason(row.outcome, lang) : row.fault;
}

std::string refusal(const Row& row, words::Lang lang) {
    return words::fill(Word::KitRowRefused, lang,
                       {std::to_string(row.line), textio::quoted(row.student), no_balance_reason(row, lang)});
}

std::string_view flag_case(const variant::Outcome& o, words::Lang lang) {
    return words::text(o.st.PRPOS == 1 ? Word::KitFlagOperational : Word::KitFlagMaximum, lang);
}

} // namespace kit::rows
