// csv.h - the table's own CSV rules: records, cells, the separator and the
// quoting of a written cell.  For table/ only; its interface is table.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace table::csv {

inline constexpr char kQuote = '"';

// The records of `text` in order, each without its line end.  A record
// ends at CR LF, LF or CR outside quotes; inside quotes a line end belongs
// to the cell.  A last record without a line end counts; an empty line is
// no record.
//   "a,b\r\n1,2\n\"x\r\ny\",3" -> {"a,b", "1,2", "\"x\r\ny\",3"}
std::vector<std::string_view> records(std::string_view text);

// The cells of one record.  `closed` turns false when a quoted cell has no
// closing quote (it then runs to the end of the record).  A quote inside an
// unquoted cell, and text after a closing quote, are taken as they are.
//   cells("a,\"b,c\",\"d\"\"e\"", ',') -> {"a", "b,c", "d\"e"}
std::vector<std::string> cells(std::string_view record, char separator, bool& closed);

// Appends `value` as one cell: in quotes, with quotes doubled, when it
// holds the separator, a quote, CR or LF; as it is otherwise.  A text that
// begins with =, +, -, @, a tab or CR and is no number ([+-]digits with a
// decimal point or comma and an exponent, "-0,5", "+821", "1E-3") is
// written after an apostrophe, so that a spreadsheet shows it as text and
// runs nothing:
//   append_cell(out, "=HYPERLINK(\"x\")", ',') -> "'=HYPERLINK(\"x\")" (in quotes)
//   append_cell(out, "-0,072", ';')            -> "-0,072"
void append_cell(std::string& out, std::string_view value, char separator);
// The same cell, quoted as needed, its text as it is.
void append_quoted_cell(std::string& out, std::string_view value, char separator);

} // namespace table::csv
