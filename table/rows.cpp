// rows.cpp - a record as its output row.
#include <algorithm>
#include <string>

#include "table/detail/csv.h"
#include "table/detail/row.h"

namespace table::row {
namespace {

using words::Word;

constexpr std::string_view kLineEnd = "\r\n";

// The record's cells as read, as many as the header names.
void append_given(std::string& text, const csv::Record& r, const header::Header& h) {
    // The count comes from the header, not the record, so the columns added after these stay
    // aligned. With five names and three cells a, b, c the text is "a,b,c,,"; cells beyond the
    // names are dropped.
    for (std::size_t j = 0; j < h.names.size(); ++j) {
        if (j > 0) text += h.separator;
        if (j < r.cells.size()) csv::append_cell(text, r.cells[j], h.separator);
    }
}

} // namespace

// An empty result promises that each h.column[k] is below r.cells.size(); append_row() and
// Variants::next() index the cells on the strength of it.
std::string record_fault(const csv::Record& r, const header::Header& h, words::Lang lang, std::string_view encoding) {
    const std::string line = std::to_string(r.line);
    switch (r.fault) {
    case csv::Fault::TooLong: return words::fill(Word::RowTooLong, lang, {line});
    case csv::Fault::UnclosedQuote: return words::fill(Word::RowUnclosedQuote, lang, {line});
    case csv::Fault::InvalidText: return words::fill(Word::RowInvalidText, lang, {line, encoding});
    case csv::Fault::None: break;
    }
    const std::size_t n = h.names.size();
    // The min keeps the iterator inside a record shorter than the header, where begin() + n would
    // run past the end.
    const auto past = r.cells.begin() + static_cast<std::ptrdiff_t>(std::min(n, r.cells.size()));
    // Empty surplus cells pass: under four names "1000,15,1,2,," is accepted, while
    // "1000,15,1,2,x" is refused with the counts 5 and 4.
    if (std::any_of(past, r.cells.end(), [](const std::string& c) { return !c.empty(); }))
        return words::fill(Word::RowTooManyCells, lang, {line, std::to_string(r.cells.size()), std::to_string(n)});
    // Only absence counts here, so an empty cell passes. The first column missing in
    // kInputColumns' order is the one named.
    for (std::size_t k = 0; k < header::kInputColumns.size(); ++k) {
        if (h.column[k] >= r.cells.size()) return words::fill(Word::RowMissingCell, lang, {line, header::kInputColumns[k]});
    }
    return {};
}

// Works on a copy, so the record keeps its cell as read. Every comma changes: with ';' "1000,5"
// gives "1000.5".
std::string input_text(const std::string& cell, char separator) {
    std::string text = cell;
    if (separator == ';') std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

variant::Course append_row(std::string& text, const csv::Record& r, const header::Header& h, const Options& o,
                           std::string_view encoding) {
    // Written before the fault is known, so a refused row also shows what was read.
    append_given(text, r, h);
    const std::string fault = record_fault(r, h, o.lang, encoding);
    variant::Course course = variant::Course::Refused;
    if (!fault.empty()) {
        append_refused_cells(text, fault, h.separator, o.rows);
    } else {
        const char s = h.separator;
        // h.column maps each input to its place in the record, so the order of the header's
        // columns does not matter.
        const std::string gs = input_text(r.cells[h.column[0]], s), skr = input_text(r.cells[h.column[1]], s),
                          prpos = input_text(r.cells[h.column[2]], s), po = input_text(r.cells[h.column[3]], s);
        const variant::Outcome out = variant::run({gs, skr, prpos, po});
        append_cells(text, out, s, o.rows, o.lang);
        course = out.course;
    }
    text += kLineEnd;
    return course;
}

} // namespace table::row
