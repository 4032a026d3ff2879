// header.h - the class table's header: the separator it is written with and
// where the four input columns stand.  For table/ only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "table/detail/reader.h"
#include "words/words.h"

namespace table::header {

// The input columns, in the order tarvel asks for them.
inline constexpr std::array<const char*, 4> kInputColumns = {"gs", "skr", "prpos", "po"};

struct Header {
    char separator = ',';
    csv::Record names;                   // as written, a cell a name
    std::array<std::size_t, 4> column{}; // where gs, skr, prpos, po stand
};

enum class Found : unsigned char { Header, Empty, Bad };

// Reads the header with each separator of ';', tab, ',' (in that order)
// and takes the first that gives all four columns; `reader` is then set to
// read the rows with it.  Otherwise Empty (no record at all) or Bad, with
// `message` (in `lang`) set: for Bad the message of the separator that
// split the header into the most names.  Two columns of one input name in
// any case are Bad, the message naming both as written.
//   "student;gs;SKR;prpos;po"  -> Header, ';', column {1, 2, 3, 4}
//   "gs,skr,po"                -> Bad: the header has no column prpos (...)
//   "gs,skr,prpos,po,GS"       -> Bad: ... gs twice: 'gs' (column 1) and 'GS' (column 5)
Found read(csv::Reader& reader, words::Lang lang, Header& h, std::string& message);

// A header name as names are matched: blanks around it cut, Latin and
// Cyrillic capitals (UTF-8) turned small.
//   " СТУДЕНТ " -> "студент",   "Pymax" -> "pymax"
std::string folded(std::string_view name);

// Where the column named `name` stands in h.names, matched as folded()
// names are; the first of two; h.names.size() when there is none.
//   names {"student", " Pymax "}: find(h, "pymax") -> 1, find(h, "PYMAX") -> 1
std::size_t find(const Header& h, std::string_view name);

// Empty when at most one column is named `name` (folded); otherwise, in
// `lang`, that the header names it twice, naming the first two as written
// with their column numbers.
std::string named_twice(const Header& h, std::string_view name, words::Lang lang);

} // namespace table::header
