// row.h - one record of the class table as one output row: its cells as
// read, then its variant's result cells.  For table/ only; its interface
// is table.h.
#pragma once

#include <string>
#include <vector>

#include "table/detail/header.h"
#include "table/detail/reader.h"
#include "table/table.h"
#include "variant/variant.h"

namespace table {

// The reader's source over the table's Input.
class InputSource final : public csv::Source {
public:
    explicit InputSource(Input& in) : in_(in) {}
    Got read(char* buffer, std::size_t capacity) override {
        const Input::Got g = in_.read(buffer, capacity);
        return {g.bytes, g.error};
    }
    bool seek(std::uint64_t offset) override { return in_.seek(offset); }

private:
    Input& in_;
};

} // namespace table

namespace table::row {

// The names of the result columns, in order (`rows`: the report's line and
// the ten table rows too).
std::vector<std::string> column_names(bool rows);

// What keeps the record from being run at all, in `lang` (its line, and
// `encoding` where its bytes do not fit the input's text); empty if nothing.
std::string record_fault(const csv::Record& r, const header::Header& h, words::Lang lang, std::string_view encoding);

// The four input cells of a record that has no fault as the variant is to
// read them, or why they cannot be.  A comma in a cell cannot be the
// separator there (with ',' it stood in quotes), so it is a decimal comma,
// read as a point: "1000,5" -> "1000.5".  With tab or ',' a comma before
// exactly three digits after one to three others ("1,000") is refused: a
// spreadsheet in an English locale writes a thousands separator so, and
// neither reading can be told from the other; with ';' (a Russian
// spreadsheet's own separator) it is a decimal comma as well.
std::string input_texts(const csv::Record& r, const header::Header& h, words::Lang lang,
                        std::array<std::string, 4>& input);

// Appends the row of `record` (line end included) and returns its
// variant's course; a record that cannot be read or does not fit the
// header is Refused with its line in the reason (`encoding` names the
// input's text where its bytes do not fit it).
variant::Course append_row(std::string& text, const csv::Record& record, const header::Header& h, const Options& o,
                           std::string_view encoding);

// Appends the result cells of `o`, each preceded by `separator`, the reason
// in `lang`.  Numbers get a decimal comma when the separator is ';'.
void append_cells(std::string& line, const variant::Outcome& o, char separator, bool rows, words::Lang lang);

// The same cells for a record that could not be run at all (its reason
// given).
void append_refused_cells(std::string& line, std::string_view reason, char separator, bool rows);

} // namespace table::row
