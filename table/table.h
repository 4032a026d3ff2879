// table.h - the class table: a CSV table of variants in, the same table with
// every variant's result out, streamed.
//
// Input: a header that names the columns gs, skr, prpos and po (any order,
// any case, blanks around a name ignored) among any others, then one record
// per variant.  The separator is the one of ';', tab or ',' that splits the
// header into those four names (tried in that order).  Records are CSV as
// spreadsheets write it (table/detail/reader.h): a field that begins with "
// is quoted up to its closing quote ("" inside, separators and line ends
// belong to it), a quote anywhere else is a character; records end in CR LF,
// LF or CR; an empty line is no record.  The text is UTF-8 (with or without
// a byte-order mark), UTF-16 (with a byte-order mark, or without one told by
// the NUL bytes of its ASCII characters), or else Windows-1251 (a Russian
// spreadsheet's CSV); every cell comes out as UTF-8.  Bytes that are no
// text of the encoding (invalid UTF-8, Windows-1251's unassigned 0x98)
// refuse their row.  Column names match in any case of the Latin and the
// Cyrillic letters; two columns of one input name refuse the header.
// Each input cell is one variant's input text (variant/variant.h): one
// number of the prompt's form, blanks around it allowed.  A comma in the
// four input cells cannot be the separator there (with ',' it stood in
// quotes), so it is a decimal comma and reads as a point, as a spreadsheet
// in a Russian locale writes it: with ';', with tab (its "Unicode text"),
// and quoted with ','.  With tab or ',' a comma that may group thousands
// ("1,000": one to three digits, the comma, three digits) is refused
// instead, since an English spreadsheet writes a thousand so.  The console
// program's own reading of numbers is another matter: it reads a point.
//
// Output, UTF-8 (with a byte-order mark unless told otherwise, so that a
// spreadsheet opens it as UTF-8): the header and every record with its cells
// as read (as many as the header has), then
//   status   converged | no-overshoot | endless | stop 200 | stop 205 |
//            stop 207 | refused
//   reason   empty for a balance (converged); for every other row why it
//            has none, in the options' language; for a record that could
//            not be read, its line
//   Pymax dpn ymax Ar Apn           tarvel's screen result line, trimmed
//   VYE_exact YMAX_exact PYMAX_exact A_exact DPN_exact AR_exact APN_exact
//                                   exact: the shortest decimal that reads
//                                   back as the same double
// and with `rows` also the report's result line (report dpn, report Ar,
// report Apn) and the ten table rows as tarvel shows them (y1 Py1 Ast1
// Anorm1 yct1 S1 ... S10).  A figure tarvel does not show for the row (no
// result line, a stop before it) is an empty cell.  With ';' the numbers
// written have a decimal comma.  Lines end in CR LF; a cell is quoted when
// it holds the separator, a quote, CR or LF.
//
//   gs,skr,prpos,po,student\r\n1000,15,1,2,Ivanov\r\n
//     -> gs,skr,prpos,po,student,status,reason,Pymax,dpn,ymax,Ar,Apn,VYE_exact,...
//        1000,15,1,2,Ivanov,converged,,821,0.069,0.493,2304,278,2.5790788095158335,...
//   a row "1 000,15,1,2" -> refused, the weight GS '1 000' is more than one number ...
//   a row "1000,15,1,0"  -> stop 200, division by zero: a tyre pressure PO of 0 ...
//   a row "\"1000,5\",15,1,2" -> computed with GS 1000.5
//   a row "1,000\t15\t1\t2" (tab) -> refused, the weight GS '1,000' is ambiguous ...
//   header "gs,skr,po"   -> BadHeader: the header has no column prpos
//
// Every record gives exactly one output row, in the input's order, and the
// same bytes whatever the number of threads.  Memory stays bounded whatever
// the number of rows, their width and the threads: records are read,
// computed in blocks over the threads and written in order
// (platform/blocks.h), each block bounded by the bytes it holds and all of
// them by one budget; no more threads than processors, fewer where the
// process's memory limit leaves room for fewer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "variant/variant.h"
#include "words/words.h"

namespace table {

struct Options {
    words::Lang lang = words::Lang::En; // the reasons' and messages' language
    bool rows = false;                  // add the report's result line and the ten table rows
    bool bom = true;                    // begin the output with the UTF-8 byte-order mark
    unsigned threads = 0;               // threads to use; 0: one per processor
    // The output is a stream that whoever runs the command keeps across
    // runs (standard output under a launcher that runs a WebAssembly module
    // again after each stop, platform/guard.h): a run after a stop then
    // goes on from the row where it came instead of from the start.
    bool resumable = false;
    // The records to compute, counted after the header from 0: [from,
    // until).  The records before `from` are read (so that their lines, the
    // encoding and quoted line ends are the whole input's) but not computed,
    // and with from > 0 neither the byte-order mark nor the header is
    // written; so the outputs of [0, a), [a, b), [b, end) joined are the
    // whole table's bytes (the page computes a large table so, in slices
    // over several workers).
    //   from 2, until 3, "gs,skr,prpos,po\n1,1,1,1\n2,2,2,2\n3,3,3,3\n" -> the row of "3,3,3,3" alone
    std::uint64_t from = 0;
    std::uint64_t until = UINT64_MAX;
};

// Where the table's bytes come from: a file, a pipe, a string.
class Input {
public:
    struct Got {
        std::size_t bytes = 0; // put in the buffer, at most its capacity
        bool error = false;    // the input cannot be read on: it ends here
    };
    // Up to `capacity` bytes; 0 bytes without an error is the end.
    virtual Got read(char* buffer, std::size_t capacity) = 0;
    // The next read from `offset` bytes into the input; false where the
    // input cannot seek (a pipe), which only a resumed run asks of it.
    virtual bool seek(std::uint64_t /*offset*/) { return false; }

protected:
    ~Input() = default;
};

// Where the result goes, in pieces, in order.
class Output {
public:
    // False when the bytes could not be written: the table stops there.
    virtual bool write(std::string_view bytes) = 0;

protected:
    ~Output() = default;
};

struct Summary {
    enum class Kind : std::uint8_t {
        Done,        // the whole table was written
        NoHeader,    // the input holds no record: nothing written
        BadHeader,   // the header lacks a column or names one twice: nothing written
        ReadFailed,  // the input could not be read to its end: the rows before were written
        WriteFailed, // the output took no more
    } kind = Kind::Done;
    std::string message;    // NoHeader, BadHeader: what is wrong, in the options' language
    std::uint64_t rows = 0; // rows written, the header not counted
    std::uint64_t by_course[variant::kCourses] =
        {};                    // rows of each variant::Course (refused records counted as Refused)
    std::string_view encoding; // the input's: "UTF-8", "Windows-1251", ... (table/detail/reader.h)
    char separator = ',';      // the header's, and the output's
    unsigned workers = 0;      // threads that computed rows
};

// Computes the whole table.  Sets up the floating-point environment on
// every thread it runs the model on.
Summary compute(Input& in, Output& out, const Options& options);

// ---------------------------------------------------------------------------
// A table of variants read record by record, for the commands that take
// its rows as variants but write something else (tarvel-table's --gift,
// --sheets and --check): the same reader, the same header rules and the
// same four input texts that compute() runs, so a row means the same
// variant to every one of them.
//
//   Variants v(in);
//   v.open(lang, message)          // Done, or NoHeader / BadHeader / ReadFailed
//   v.column("student")            // where it stands, or kNoColumn
//   for (VariantRecord r; v.next(r, lang);) variant::run({r.input[0], ...})
// For "student;gs;skr;prpos;po\r\nИванов;1000,5;15;1;2\r\n" the one record
// is line 2, cells {"Иванов", "1000,5", "15", "1", "2"}, input {"1000.5",
// "15", "1", "2"} (';' reads a decimal comma as a point), fault empty; a
// record "Петров;1000" is line 3, fault "line 3: the row has no cell for
// the column skr".
// ---------------------------------------------------------------------------

inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

struct VariantRecord {
    std::uint64_t line = 0;           // the physical line it begins on, from 1
    std::vector<std::string> cells;   // UTF-8, as read
    std::array<std::string, 4> input; // gs, skr, prpos, po as the variant reads them
    std::string fault;                // why it cannot be run at all (compute()'s reason), or empty
};

class Variants {
public:
    explicit Variants(Input& in);
    ~Variants();
    Variants(const Variants&) = delete;
    Variants& operator=(const Variants&) = delete;

    // Reads the header: Done, or what compute() would end with instead
    // (`message` set, in `lang`, for NoHeader and BadHeader).
    Summary::Kind open(words::Lang lang, std::string& message);
    // The header's separator and names, as read.
    char separator() const;
    const std::vector<std::string>& names() const;
    // Where the column `name` stands, matched in any case of the Latin and
    // the Cyrillic letters with blanks around it ignored; the first of two;
    // kNoColumn when the header has none.
    //   header "Student, GS,skr,prpos,po": column("student") -> 0
    //   header "СТУДЕНТ;gs;skr;prpos;po":  column("студент") -> 0
    std::size_t column(std::string_view name) const;
    // Empty when the header names `name` (matched as column() matches it)
    // once at most; otherwise, in `lang`, that it names it twice, both
    // names as written with their column numbers (the input columns are
    // refused so by open() itself).
    //   header "gs,skr,prpos,po,Pymax,pymax": named_twice("pymax", En) ->
    //     "the header names the column pymax twice: 'Pymax' (column 5) and 'pymax' (column 6)"
    std::string named_twice(std::string_view name, words::Lang lang) const;
    // The next record; false at the end of the input.
    bool next(VariantRecord& r, words::Lang lang);
    // The input's encoding as far as it was read (final at the end), and
    // whether it could not be read to its end.
    std::string_view encoding() const;
    bool read_failed() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Appends `value` as one CSV cell, as compute() writes its cells: in quotes,
// with quotes doubled, when it holds the separator, a quote, CR or LF; a
// text a spreadsheet would run as a formula (it begins with =, +, -, @, a
// tab or CR and is no number) after an apostrophe, so that it is shown and
// never run; a number ("-0,072", "+821") as it is.
//   append_cell(out, "Кузнецов, Илья", ',') -> "\"Кузнецов, Илья\""
//   append_cell(out, "=1+2", ',')           -> "'=1+2"
void append_cell(std::string& out, std::string_view value, char separator);

// ---------------------------------------------------------------------------
// Any table read record by record, whatever its columns (tarvel-table's
// class lists and answer files): the same reader, encodings and records.
// open() reads the first record with each separator of ';', tab, ',' in
// turn and takes the first whose cells `fits` as the header; when none
// does (BadHeader) the table has no header, and next() gives every line,
// the first too, as one cell.
//   Records r(in);
//   r.open([](const auto& names) { return has_student(names); });
//   for (Record rec; r.next(rec, lang);) ...   // rec.fault: why its text is unreadable
//   "student;mark\r\nИванов;5\r\n" -> Done, ';', names {"student", "mark"},
//                                      one record: line 2 {"Иванов", "5"}
//   "Кузнецов, Илья\nОрлов\n"       -> BadHeader; {"Кузнецов, Илья"} line 1, {"Орлов"} line 2
// ---------------------------------------------------------------------------

struct Record {
    std::uint64_t line = 0;         // the physical line it begins on, from 1
    std::vector<std::string> cells; // UTF-8, as read
    std::string fault;              // why its text cannot be read (its line named), or empty
};

class Records {
public:
    explicit Records(Input& in);
    ~Records();
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // Done (a header), BadHeader (none: every line a record of one cell),
    // NoHeader (no record at all) or ReadFailed.
    Summary::Kind open(const std::function<bool(const std::vector<std::string>&)>& fits);
    bool headed() const;
    char separator() const;                        // the header's
    const std::vector<std::string>& names() const; // the header's cells, as read
    bool next(Record& r, words::Lang lang);
    std::string_view encoding() const;
    bool read_failed() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace table
