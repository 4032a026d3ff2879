// record_scan.cpp - the record's state machine.  Runs of ordinary bytes
// are appended to the cell at once (a table lookup a byte, no branch on
// the state), which keeps the scan well above the table engine's speed.
#include "table/detail/record_scan.h"

#include <algorithm>
#include <cassert>

#include "table/detail/decode.h"

namespace table::csv {
namespace {

// A byte's kind in its low bits, and whether it ends a run of ordinary
// bytes in an unquoted field (kEndsUnquoted) and in a quoted one.
enum : std::uint8_t { kPlain = 0, kSeparator = 1, kQuote = 2, kLineEnd = 3, kInvalid = 4, kKindBits = 7 };
enum : std::uint8_t { kEndsUnquoted = 8, kEndsQuoted = 16 };

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

std::uint8_t kind_of(const ByteClasses& c, char ch) { return c[static_cast<unsigned char>(ch)] & kKindBits; }

// Where the run of bytes that `ends` does not mark, from `at`, ends.
std::size_t run_end(std::string_view text, std::size_t at, const ByteClasses& c, std::uint8_t ends) {
    while (at < text.size() && (c[static_cast<unsigned char>(text[at])] & ends) == 0) ++at;
    return at;
}

// The cell being read is the record's text after the last cell's end.
void end_last_cell(Record& out) { out.ends.push_back(static_cast<std::uint32_t>(out.text.size())); }

void append_invalid(Record& out) {
    out.text += kReplacement;
    if (out.fault == Fault::None) out.fault = Fault::InvalidText;
}

void new_cell(Record& out, Scan& s) {
    end_last_cell(out);
    s.lex = Lex::FieldStart;
    ++s.at;
}

// Each step handles the byte at s.at (< text.size()) or a run from it;
// true when it is the record's line end (s.at left on it).

// A byte that is no quote where a field begins or a closed quote was: a
// separator starts the next cell, a line end ends the record, anything
// else is the cell's text as it stands.
bool step_unquoted_start(char byte, const ByteClasses& c, Scan& s, Record& out) {
    switch (kind_of(c, byte)) {
    case kSeparator: new_cell(out, s); return false;
    case kLineEnd: return true;
    default: s.lex = Lex::Unquoted; return false;
    }
}

bool step_field_start(std::string_view text, const ByteClasses& c, Scan& s, Record& out) {
    if (kind_of(c, text[s.at]) != kQuote) return step_unquoted_start(text[s.at], c, s, out);
    s.lex = Lex::Quoted, s.quote_at = s.at, s.quote_line = s.line, s.after_cr = false;
    ++s.at;
    return false;
}

bool step_unquoted(std::string_view text, const ByteClasses& c, Scan& s, Record& out) {
    const std::size_t end = run_end(text, s.at, c, kEndsUnquoted);
    out.text.append(text.data() + s.at, end - s.at);
    s.at = end;
    if (end == text.size()) return false;
    switch (kind_of(c, text[end])) {
    case kSeparator: new_cell(out, s); return false;
    case kLineEnd: return true;
    default: append_invalid(out), ++s.at; return false;
    }
}

// A line end in quotes belongs to the cell; CR LF counts as one line.
bool step_quoted(std::string_view text, const ByteClasses& c, Scan& s, Record& out) {
    const std::size_t end = run_end(text, s.at, c, kEndsQuoted);
    out.text.append(text.data() + s.at, end - s.at);
    if (end > s.at) s.after_cr = false;
    s.at = end;
    if (end == text.size()) return false;
    const char ch = text[end];
    switch (kind_of(c, ch)) {
    case kQuote: s.lex = Lex::QuoteSeen; break;
    case kLineEnd:
        if (ch == '\r' || !s.after_cr) ++s.line;
        s.after_cr = ch == '\r';
        out.text += ch;
        break;
    default: append_invalid(out), s.after_cr = false; break;
    }
    ++s.at;
    return false;
}

// "" is a quote in the cell; anything else closes the field, the text up
// to the separator appended as it stands.
bool step_quote_seen(std::string_view text, const ByteClasses& c, Scan& s, Record& out) {
    if (kind_of(c, text[s.at]) != kQuote) return step_unquoted_start(text[s.at], c, s, out);
    out.text += '"';
    s.lex = Lex::Quoted, s.after_cr = false;
    ++s.at;
    return false;
}

bool step(std::string_view text, const ByteClasses& c, Scan& s, Record& out) {
    switch (s.lex) {
    case Lex::FieldStart: return step_field_start(text, c, s, out);
    case Lex::Unquoted: return step_unquoted(text, c, s, out);
    case Lex::Quoted: return step_quoted(text, c, s, out);
    case Lex::QuoteSeen: return step_quote_seen(text, c, s, out);
    }
    return false;
}

// Past the line end at text[at]: CR LF is one, so a CR that is the last
// byte there waits for the next.
Step pass_line_end(std::string_view text, bool last, Scan& s, Record& out) {
    const std::size_t at = s.at;
    if (text[at] == '\r' && at + 1 == text.size() && !last) return Step::NeedMore;
    s.next = at + 1 + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
    end_last_cell(out);
    return Step::Ended;
}

} // namespace

void start_record(Record& out) {
    out.fault = Fault::None;
    out.text.clear();
    out.ends.clear();
}

ByteClasses classes_for(char separator) {
    assert(separator != '"' && separator != '\r' && separator != '\n' && static_cast<unsigned char>(separator) < 0x80);
    ByteClasses c{};
    auto set = [&c](char ch, std::uint8_t kind, std::uint8_t ends) { c[static_cast<unsigned char>(ch)] = kind | ends; };
    set(separator, kSeparator, kEndsUnquoted);
    set('"', kQuote, kEndsQuoted);
    set('\r', kLineEnd, kEndsUnquoted | kEndsQuoted);
    set('\n', kLineEnd, kEndsUnquoted | kEndsQuoted);
    set(kInvalidMark, kInvalid, kEndsUnquoted | kEndsQuoted);
    return c;
}

Step scan_record(std::string_view text, std::size_t limit, bool last, const ByteClasses& classes, Scan& s,
                 Record& out) {
    const std::string_view within = text.substr(0, std::min(text.size(), limit));
    while (s.at < within.size()) {
        if (step(within, classes, s, out)) return pass_line_end(text, last, s, out);
    }
    if (within.size() < text.size()) {
        // The byte at the limit: the record's line end, or one byte too many.
        const bool line_end = kind_of(classes, text[s.at]) == kLineEnd;
        return line_end && s.lex != Lex::Quoted ? pass_line_end(text, last, s, out) : Step::OverLimit;
    }
    if (!last) return Step::NeedMore;
    end_last_cell(out);
    if (s.lex == Lex::Quoted) return Step::Unclosed;
    s.next = text.size();
    return Step::Ended;
}

void end_at_quote_line(std::string_view text, const ByteClasses& classes, Scan& s, Record& out) {
    const std::size_t line_end = std::min(text.find_first_of("\r\n", s.quote_at), text.size());
    Scan again;
    again.line = out.line;
    start_record(out);
    const Step step = scan_record(text.substr(0, line_end), line_end, true, classes, again, out);
    assert(step == Step::Unclosed);
    (void)step;
    out.fault = Fault::UnclosedQuote;
    s.at = line_end;
    s.line = s.quote_line;
    s.next = line_end == text.size() ? line_end : line_end + 1 + (text.substr(line_end, 2) == "\r\n");
}

bool over_limit_in_old_quote(std::string_view text, const Scan& s) {
    const bool in_quotes = s.lex == Lex::Quoted || (s.lex == Lex::QuoteSeen && text[s.at] == '"');
    return in_quotes && s.quote_line < s.line;
}

} // namespace table::csv
