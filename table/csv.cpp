// csv.cpp - a cell written as the table writes its cells (table.h).
#include <string>
#include <string_view>

#include "table/table.h"

namespace table {
namespace {

constexpr char kQuote = '"';

bool digits(std::string_view s, std::size_t& i) {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
}

// [+-] digits [(.|,) digits] [(e|E) [+-] digits], a digit on one side of
// the point at least: a number as a spreadsheet takes it.
bool plain_number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool any = digits(s, i);
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) ++i, any = digits(s, i) || any;
    if (!any) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits(s, i)) return false;
    }
    return i == s.size();
}

// A text cell that a spreadsheet would take for a formula (=, +, -, @, and
// a tab or CR before one) gets the apostrophe that makes it text there:
// shown as written, never run.  Numbers stay as they are.
bool formula_like(std::string_view value) {
    if (value.empty()) return false;
    const char c = value.front();
    return (c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') && !plain_number(value);
}

// The cell in quotes, with quotes doubled, when it holds the separator, a
// quote, CR or LF; as it is otherwise.
void append_quoted_cell(std::string& out, std::string_view value, char separator) {
    const bool needs_quotes = value.find_first_of(std::string{separator, kQuote, '\r', '\n'}) != std::string_view::npos;
    if (!needs_quotes) {
        out += value;
        return;
    }
    out += kQuote;
    for (const char c : value) {
        if (c == kQuote) out += kQuote;
        out += c;
    }
    out += kQuote;
}

} // namespace

void append_cell(std::string& out, std::string_view value, char separator) {
    if (!formula_like(value)) return append_quoted_cell(out, value, separator);
    std::string guarded(1, '\'');
    guarded.append(value);
    append_quoted_cell(out, guarded, separator);
}

} // namespace table
