// row.h - the result cells of one variant of the class table.  For table/
// only; its interface is table.h.
#pragma once

#include <string>
#include <vector>

#include "variant/variant.h"
#include "words/words.h"

namespace table::row {

// The names of the result columns, in order (`rows`: the report's line and
// the ten table rows too).
std::vector<std::string> column_names(bool rows);

// Appends the result cells of `o`, each preceded by `separator`, the reason
// in `lang`.  Numbers get a decimal comma when the separator is ';'.
void append_cells(std::string& line, const variant::Outcome& o, char separator, bool rows, words::Lang lang);

// The same cells for a record that could not be read as a row at all (its
// reason given).
void append_refused_cells(std::string& line, std::string_view reason, char separator, bool rows);

} // namespace table::row
