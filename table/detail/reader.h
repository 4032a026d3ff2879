// reader.h - the class table's CSV reader: records pulled one at a time from
// a byte source, in bounded memory, read as spreadsheets write CSV.  For
// table/ only; the table's interface is table.h.
//
// Text.  The encoding is told by the input's start and every cell comes out
// as UTF-8:
//   EF BB BF ...   UTF-8 with a byte-order mark (dropped)       Utf8Bom
//   FF FE ...      UTF-16, little-endian (mark dropped)         Utf16Le
//   FE FF ...      UTF-16, big-endian (mark dropped)            Utf16Be
//   no mark, NUL bytes among the first 64 at odd offsets only,
//                  in a quarter of the units at least           Utf16Le
//                  at even offsets only (an ASCII character in
//                  UTF-16 is its byte and a NUL)                Utf16Be
//   otherwise      ASCII until the first byte above 0x7F; then UTF-8 when
//                  that byte's run of non-ASCII bytes (up to 64) is valid
//                  UTF-8                                         Utf8
//                  and Windows-1251 (a Russian spreadsheet's "CSV")
//                  otherwise                                     Windows1251
// A run of Russian letters in Windows-1251 is never valid UTF-8 (every
// letter is a lead byte, and a lead byte must be followed by 80-BF), so one
// run decides soundly; the rest of the input is not looked at first, so a
// UTF-8 file with one stray byte stays UTF-8 and only that byte's record is
// refused.  Bytes not valid in the encoding found (invalid UTF-8, an unpaired
// UTF-16 surrogate, a last odd UTF-16 byte, Windows-1251's unassigned 0x98)
// become U+FFFD in the cell and make the record InvalidText.
//   "\xC2\xE0\xF0\xE8\xE0\xED\xF2" (Windows-1251)  -> cell "Вариант"
//   "имя\n\xC3(\n"  (UTF-8, then a cut sequence)  -> {"имя"}, {"\uFFFD(" InvalidText, line 2}
//
// Records (RFC 4180 as spreadsheets read it).  A field that begins with "
// is quoted up to its closing quote: "" inside is one quote, and the
// separator, CR and LF inside belong to the cell.  A quote anywhere else is
// an ordinary character, and the text after a closing quote up to the next
// separator is appended to the cell as it stands.  A record ends at CR LF,
// LF or a lone CR outside quotes; an empty line is no record but counts as
// a line; a last record without a line end counts.  Each record carries the
// physical line it begins on (1-based; CR LF, LF and CR each end a line,
// inside quotes as well).
//   a,"b,c","d""e"      (',')  -> {"a", "b,c", "d\"e"}
//   шина 6" дюймов,2    (',')  -> {"шина 6\" дюймов", "2"}     the quote is a character
//   "ab"cd,e            (',')  -> {"abcd", "e"}
//   "x\r\ny",1\r\nz     (',')  -> {"x\r\ny", "1"} line 1, {"z"} line 3
//   a\r\r\nb\rc                 -> {"a"} line 1, {"b"} line 3, {"c"} line 4
//
// Faults.  Every record is delivered, a faulty one too, with its line, so
// that the table writes a refused row for it; reading goes on after it.
// A record has one fault, the first that applies of:
//   TooLong        its text passed `Limits::record` bytes (1 MiB) outside
//                  a quoted field that began on an earlier line.  Its cells
//                  are dropped (none delivered) and the rest of the physical
//                  line where it passed the limit is skipped unbuffered,
//                  quotes there not looked at: a record that long is no
//                  spreadsheet's, and the next line is where rows are found
//                  again.
//   UnclosedQuote  a quoted field had no closing quote before the input's
//                  end, or before the record passed the limit.  The record
//                  is its text up to the end of the line where that field's
//                  quote stands, the field holding the rest of that line;
//                  reading resumes on the next line.  A stray quote thus
//                  costs its own row only, never the rows after it.
//   InvalidText    bytes not valid in the encoding (above).
//   a\n"b,c\nd\n          -> {"a"}, {"b,c" UnclosedQuote, line 2}, {"d"} line 3
//   "x\ny",1\nz,"w\nv\n   -> {"x\ny","1"} line 1, {"z","w" UnclosedQuote, line 3}, {"v"} line 4
// A quote closed later, however far, joins the lines between as a
// spreadsheet does: a\n"b\nc"\nd -> {"a"}, {"b\nc"} line 2, {"d"} line 4.
//
// The separator.  Where a quoted field begins depends on the separator
// (a quote opens one only at a field's start), so the header is read with
// each candidate before one is chosen:
//   Reader r(source);
//   Record header;
//   for (char sep : {';', '\t', ','})
//       if (r.peek_first(sep, header) && names_the_columns(header)) break;
//   r.use_separator(chosen);
//   while (r.next(record)) ...       // the header first, then every row
// peek_first reads the first record and leaves the input where it was: it
// can be called with each separator, any number of times, and next() then
// begins with that same first record (the header): the header read by next
// is the one the rows are read with, nothing to match up.
//   input "\"a;b\",c"  peek_first(',') -> {"a;b", "c"}
//                      peek_first(';') -> {"a;b,c"}   (quoted "a;b", then ",c" appended)
//
// Memory.  The source is read a chunk at a time (`Limits::chunk`, 64 KiB)
// and the text kept is that of the record being read and the chunk after
// it: O(chunk + the longest record kept, at most the limit), never O(input).
// A TooLong record's skipped rest is never kept.  A record holds its text
// and four bytes a cell (Record): at most the limit and 4 MiB of ends, with
// the room their growth leaves up to twice that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace table::csv {

// Where the bytes come from: a file, a pipe, a string.
class Source {
public:
    struct Got {
        std::size_t bytes = 0; // bytes put in the buffer, at most its capacity
        bool error = false;    // the input could not be read on: it ends here
    };
    // Up to `capacity` (> 0) bytes into `buffer`.  0 bytes without an error
    // is the end of the input.
    virtual Got read(char* buffer, std::size_t capacity) = 0;
    // The next read from `offset` bytes into the input; false where the
    // source cannot seek.
    virtual bool seek(std::uint64_t /*offset*/) { return false; }
    virtual ~Source() = default;
};

// A source over bytes held in memory, at most `most` bytes a read (the
// tests' and the fuzzer's chunk boundaries).
//   StringSource s("abc", 2): read -> "ab", "c", then 0 bytes
class StringSource final : public Source {
public:
    explicit StringSource(std::string_view bytes, std::size_t most = SIZE_MAX);
    Got read(char* buffer, std::size_t capacity) override;
    bool seek(std::uint64_t offset) override;
    std::size_t left() const { return bytes_.size(); } // bytes not yet read
private:
    std::string_view all_;
    std::string_view bytes_;
    std::size_t most_;
};

// Ascii: no byte above 0x7F so far (the text reads alike in UTF-8 and
// Windows-1251); it is the final answer for an input without one.
enum class Encoding : std::uint8_t { Ascii, Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1251 };
// For messages and the manual: "ASCII", "UTF-8", "UTF-8 with a byte-order
// mark", "UTF-16LE", "UTF-16BE", "Windows-1251".
std::string_view encoding_name(Encoding e);

enum class Fault : std::uint8_t { None, UnclosedQuote, TooLong, InvalidText };

// A record's cells are its text, one after another, and where each ends:
// a cell costs four bytes beside its text, so that a record of the limit
// made of separators alone (a million empty cells) holds 4 MiB, not the
// 32 MiB and more that a string a cell would take.
struct Record {
    std::uint64_t line = 0; // the physical line it begins on, from 1
    Fault fault = Fault::None;
    std::string text;                // the cells' text, UTF-8, one after another
    std::vector<std::uint32_t> ends; // where each cell ends in `text`; at least one cell, none when TooLong

    std::size_t size() const { return ends.size(); }
    std::string_view cell(std::size_t i) const {
        const std::uint32_t from = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(from, ends[i] - from);
    }
    std::vector<std::string> cells() const; // a copy, a string a cell
    // The memory it holds (its storage as reserved, not only as used).
    std::size_t held_bytes() const { return text.capacity() + ends.capacity() * sizeof(std::uint32_t); }
};

// What the decoder (decode.h) has learnt of the input's start.
struct DecodeState {
    Encoding encoding = Encoding::Ascii;
    bool started = false; // past the byte-order mark, or sure there is none
};
// What each byte is to the record scan, for one separator (record_scan.h).
using ByteClasses = std::array<std::uint8_t, 256>;

// Where the reader stands between two records, for a process that picks
// the table up there instead of reading it again from the start (a run
// resumed after a stop, platform/guard.h): where in the source the bytes
// of the latest chunk begin, the decoder's state before them, how far into
// their text the next record begins, and that record's line.
struct Position {
    std::uint64_t source = 0;
    DecodeState decoder;
    std::uint64_t text = 0;
    std::uint64_t line = 1;
};

struct Limits {
    std::size_t chunk = 64 * 1024;    // bytes asked of the source at a time (> 0)
    std::size_t record = 1024 * 1024; // a record's most text, in UTF-8 bytes, line end not counted (> 0)
};

class Reader {
public:
    explicit Reader(Source& source, Limits limits = {});
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The first record as read with `separator` (any ASCII byte but the
    // quote, CR and LF), the input left where it was; false when the input
    // holds no record.  Only before the first next().
    bool peek_first(char separator, Record& out);
    // The separator next() reads with (',' until told), from its next record on.
    void use_separator(char separator);
    // The next record, from the first (the header) on; false at the end of
    // the input.  `out`'s text and ends are overwritten (their storage reused).
    bool next(Record& out);

    // Where the next record begins, after a next(); false where no Position
    // can say it (the source failed, or that record's text began before
    // the latest chunk, as after a record longer than a chunk).
    bool position(Position& out) const;
    // Goes on from `at`, a position() of a reader of the same input and
    // separator: the next next() gives the record that followed there.
    // False, the reader unchanged, when the source cannot seek.
    //   Reader a(s1); ...a.next(r) x 3; a.position(p)
    //   Reader b(s2); header read; b.resume(p); b.next(r) -> a's 4th record
    bool resume(const Position& at);

    // As far as the input has been read: Ascii may still turn into Utf8 or
    // Windows1251 at a later row; final once next() has returned false.
    Encoding encoding() const { return decoder_.encoding; }
    // The source reported an error: the input ended there (the records up
    // to it were delivered, the last perhaps cut short).
    bool source_failed() const { return failed_; }
    // The memory the reader holds for text, for checking that it stays
    // bounded whatever the input's length.
    std::size_t held_bytes() const { return raw_.capacity() + text_.capacity(); }

private:
    bool read(const ByteClasses& classes, Record& out, bool consume);
    bool pass_empty_lines();
    void refill();
    void skip_rest_of_line(std::uint64_t line);
    std::string_view pending() const { return {text_.data() + begin_, end_ - begin_}; }

    Source& source_;
    Limits limits_;
    ByteClasses classes_; // of the separator next() reads with
    DecodeState decoder_;
    std::vector<char> raw_;    // bytes read, the undecoded ones at its front
    std::size_t raw_kept_ = 0; // bytes at raw_'s front still to decode
    std::vector<char> text_;   // decoded text; [begin_, end_) not yet read
    std::size_t begin_ = 0, end_ = 0;
    std::uint64_t line_ = 1; // the line text_[begin_] is on
    bool ended_ = false;     // the source has ended: text_ holds all that is left
    bool failed_ = false;
    bool reading_ = false; // next() has been called
    // The latest refill: where its bytes began in the source, the decoder
    // before them, and where their text begins in text_ (Position).
    std::uint64_t consumed_ = 0; // source bytes read so far
    std::uint64_t chunk_source_ = 0;
    DecodeState chunk_decoder_;
    std::size_t chunk_text_ = 0;
};

} // namespace table::csv
