// csv.cpp - RFC 4180 records and cells.
#include "table/detail/csv.h"

#include <cstring>

namespace table::csv {
namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Where the record beginning at `from` ends: the first line end outside
// quotes, or the end of the text.
std::size_t record_end(std::string_view text, std::size_t from) {
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kQuote) quoted = !quoted;
        else if (!quoted && is_line_end(c)) return i;
    }
    return text.size();
}

// Past the line end at `at`: CR LF counts as one.
std::size_t past_line_end(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] == '\r') ++at;
    else if (at < text.size()) return at + 1;
    if (at < text.size() && text[at] == '\n') ++at;
    return at;
}

// Reads a quoted cell from just after its opening quote; returns where the
// reading stopped (at the separator or the end) and clears `closed` if
// the record ends inside the quotes.
std::size_t quoted_cell(std::string_view r, std::size_t i, char separator, std::string& cell, bool& closed) {
    for (;;) {
        if (i >= r.size()) {
            closed = false;
            return i;
        }
        if (r[i] != kQuote) {
            cell += r[i++];
        } else if (i + 1 < r.size() && r[i + 1] == kQuote) {
            cell += kQuote;
            i += 2;
        } else {
            ++i;
            break;
        }
    }
    while (i < r.size() && r[i] != separator) cell += r[i++];
    return i;
}

} // namespace

std::vector<std::string_view> records(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = record_end(text, i);
        if (end > i) out.push_back(text.substr(i, end - i));
        i = past_line_end(text, end);
    }
    return out;
}

std::vector<std::string> cells(std::string_view r, char separator, bool& closed) {
    std::vector<std::string> out;
    closed = true;
    std::size_t i = 0;
    for (;;) {
        std::string cell;
        if (i < r.size() && r[i] == kQuote) {
            i = quoted_cell(r, i + 1, separator, cell, closed);
        } else {
            const std::size_t end = std::min(r.find(separator, i), r.size());
            cell.assign(r.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(cell));
        if (i >= r.size()) return out;
        ++i; // the separator
    }
}

namespace {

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

} // namespace

void append_cell(std::string& out, std::string_view value, char separator) {
    if (formula_like(value)) {
        std::string guarded(1, '\'');
        guarded.append(value);
        return append_quoted_cell(out, guarded, separator);
    }
    append_quoted_cell(out, value, separator);
}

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

} // namespace table::csv
