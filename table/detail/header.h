// header.h - the class table's header: the separator it is written with and
// where the four input columns stand.  For table/ only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "table/detail/reader.h"
#include "words/words.h"

namespace table::header {

// The input columns, in the order tarvel asks for them.
inline constexpr std::array<const char*, 4> kInputColumns = {"gs", "skr", "prpos", "po"};

struct Header {
    char separator = ',';
    std::vector<std::string> names;      // as written
    std::array<std::size_t, 4> column{}; // where gs, skr, prpos, po stand
};

enum class Found : unsigned char { Header, Empty, Bad };

// Reads the header with each separator of ';', tab, ',' (in that order)
// and takes the first that gives all four columns; `reader` is then set to
// read the rows with it.  Otherwise Empty (no record at all) or Bad, with
// `message` (in `lang`) set: for Bad the message of the separator that
// split the header into the most names.
//   "student;gs;SKR;prpos;po"  -> Header, ';', column {1, 2, 3, 4}
//   "gs,skr,po"                -> Bad: the header has no column prpos (...)
Found read(csv::Reader& reader, words::Lang lang, Header& h, std::string& message);

// Where the column named `lower` (ASCII, lower case) stands in h.names,
// matched as the input columns are (any ASCII case, blanks around the name
// ignored); the first of two; h.names.size() when there is none.
//   names {"student", " Pymax "}: find(h, "pymax") -> 1
std::size_t find(const Header& h, std::string_view lower);

} // namespace table::header
