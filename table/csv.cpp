// csv.cpp - a cell written as the table writes its cells (table.h).
#include <string>
#include <string_view>

#include "table/table.h"

namespace table {

void append_cell(std::string& out, std::string_view value, char separator) {
    constexpr char kQuote = '"';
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

} // namespace table
