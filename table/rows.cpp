// rows.cpp - a record as its output row.
#include <algorithm>
#include <string>

#include "table/detail/row.h"
#include "table/table.h"
#include "textio/quote.h"
#include "textio/trim.h"

namespace table::row {
namespace {

using words::Word;

constexpr std::string_view kLineEnd = "\r\n";

// The record's cells as read, as many as the header names.
void append_given(std::string& text, const csv::Record& r, const header::Header& h) {
    for (std::size_t j = 0; j < h.names.size(); ++j) {
        if (j > 0) text += h.separator;
        // A record shorter than the header still gets every separator, so the result cells that
        // follow stay in their own columns. Cells past the header's names are not copied.
        if (j < r.size()) append_cell(text, r.cell(j), h.separator);
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "1,000", "-12,500": one to three digits, a comma, exactly three digits
// (blanks around, a sign in front): a thousand in one locale, a decimal in
// another.
bool comma_may_group(std::string_view t) {
    t = textio::trimmed(t);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    const std::size_t comma = t.find(',');
    // Without a comma, find gives npos, which is above 3 and so returns false here. "12,500" has
    // its comma at 2 and size 6 = 2 + 4, so it goes on to the digit test; "12,5" has size 4 and
    // does not.
    if (comma == 0 || comma > 3 || t.size() != comma + 4) return false;
    const auto digits = [](std::string_view d) { return std::all_of(d.begin(), d.end(), is_digit); };
    return digits(t.substr(0, comma)) && digits(t.substr(comma + 1));
}

} // namespace

// Fills the four inputs and returns an empty string, or returns the refusal at the first ambiguous
// cell, leaving the later inputs unfilled. The columns are not checked against the record's size
// here, so record_fault must have passed the record first.
std::string input_texts(const csv::Record& r, const header::Header& h, words::Lang lang,
                        std::array<std::string, 4>& input) {
    for (std::size_t k = 0; k < input.size(); ++k) {
        const std::string_view cell = r.cell(h.column[k]);
        // In a table separated by semicolons a comma is read as the decimal mark, so "1,000"
        // becomes "1.000", which is one and not a thousand. With another separator the same cell
        // is refused.
        if (h.separator != ';' && comma_may_group(cell))
            return words::fill(Word::RowCommaAmbiguous, lang,
                               {variant::input_name(static_cast<variant::Input>(k), lang), textio::quoted(cell)});
        input[k].assign(cell);
        std::replace(input[k].begin(), input[k].end(), ',', '.');
    }
    return {};
}

std::string record_fault(const csv::Record& r, const header::Header& h, words::Lang lang, std::string_view encoding) {
    const std::string line = std::to_string(r.line);
    switch (r.fault) {
    case csv::Fault::TooLong: return words::fill(Word::RowTooLong, lang, {line});
    case csv::Fault::UnclosedQuote: return words::fill(Word::RowUnclosedQuote, lang, {line});
    case csv::Fault::InvalidText: return words::fill(Word::RowInvalidText, lang, {line, encoding});
    case csv::Fault::None: break;
    }
    const std::size_t n = h.names.size();
    // Empty cells beyond the header are tolerated: under four names, "1;2;3;4;;" has six cells and
    // passes, while "1;2;3;4;;5" is refused.
    for (std::size_t j = n; j < r.size(); ++j) {
        if (!r.cell(j).empty())
            return words::fill(Word::RowTooManyCells, lang, {line, std::to_string(r.size()), std::to_string(n)});
    }
    for (std::size_t k = 0; k < header::kInputColumns.size(); ++k) {
        // A short record passes as long as it reaches all the input columns; only other columns
        // may be absent.
        if (h.column[k] >= r.size()) return words::fill(Word::RowMissingCell, lang, {line, header::kInputColumns[k]});
    }
    return {};
}

variant::Course append_row(std::string& text, const csv::Record& r, const header::Header& h, const Options& o,
                           std::string_view encoding) {
    append_given(text, r, h);
    std::string fault = record_fault(r, h, o.lang, encoding);
    std::array<std::string, 4> in;
    if (fault.empty()) fault = input_texts(r, h, o.lang, in);
    variant::Course course = variant::Course::Refused;
    if (!fault.empty()) {
        append_refused_cells(text, fault, h.separator, o.rows);
    } else {
        const variant::Outcome out = variant::run({in[0], in[1], in[2], in[3]});
        append_cells(text, out, h.separator, o.rows, o.lang);
        course = out.course;
    }
    // A refused record ends its line here too, so each record gives one output row.
    text += kLineEnd;
    return course;
}

} // namespace table::row
