// record_scan.h - one record found and split into cells in decoded text,
// resumable where the text runs out so that a record may span chunks
// without being scanned twice.  For the CSV reader (reader.h has the rules)
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "table/detail/reader.h"

namespace table::csv {

// What the byte is to the scan with `separator`.
ByteClasses classes_for(char separator);

// Where the scan stands in the record: a field's start, inside an unquoted
// field, inside a quoted one, or just after a quote inside a quoted one
// (the closing quote, or the first of "").
enum class Lex : std::uint8_t { FieldStart, Unquoted, Quoted, QuoteSeen };

// A record's scan, its offsets counted from the record's first byte.
struct Scan {
    std::size_t at = 0;     // where the scan goes on
    std::uint64_t line = 0; // the line the byte at `at` is on
    Lex lex = Lex::FieldStart;
    bool after_cr = false;        // in quotes, the byte before `at` was CR (an LF now is the same line end)
    std::size_t quote_at = 0;     // the quote that opened the latest quoted field
    std::uint64_t quote_line = 0; // and its line
    std::size_t next = 0;         // Ended: where the next record may begin, past the line end
};

// Sets `out` up for a record's scan: no fault, no text, no cell ended
// (their storage kept for reuse).
void start_record(Record& out);

enum class Step : std::uint8_t {
    NeedMore,  // the text runs out inside the record: call again with more (same Scan, same Record)
    Ended,     // at its line end, or at the input's end (`last`)
    OverLimit, // a byte at offset `limit` belongs to it: `at` == limit
    Unclosed,  // the input ends inside a quoted field
};

// Goes on scanning the record that begins at text[0] from `scan.at`,
// appending to `out`'s cells (start_record at the start) and
// marking InvalidText for kInvalidMark, which becomes U+FFFD.  `last`: the
// text is all that is left of the input.
//   text "a,\"b\"\"c\"d\r\nx", ',', scan {}, last -> Ended, cells {a, b"cd}, next 11
//   text "\"a\nb", last -> Unclosed, cells {"a\nb"}, quote_at 0, quote_line = the first, line one more
//   text "abcdef\n", limit 4 -> OverLimit at 4
//   text "abcd\n",   limit 4 -> Ended (the line end is no part of the text)
Step scan_record(std::string_view text, std::size_t limit, bool last, const ByteClasses& classes, Scan& scan,
                 Record& out);

// The record again, as its text up to the end of the line of its latest
// quoted field's quote, read as if the record ended there (the open field
// holding the rest of that line), and the scan set to go on past that line
// end.  For an unclosed quote; the text must hold that line's end, or be all
// that is left of the input, and out.line be the record's line.
//   text "a,\"b,c\nd\ne", scan after Unclosed -> cells {a, "b,c"}, next 7, line = the quote's
void end_at_quote_line(std::string_view text, const ByteClasses& classes, Scan& scan, Record& out);

// Whether the record that passed the limit did so inside a quoted field
// that began on an earlier line (then it is an unclosed quote, not a long
// record).  text[scan.at] is the first byte past the limit.
bool over_limit_in_old_quote(std::string_view text, const Scan& scan);

} // namespace table::csv
