// variants.cpp - a table of variants record by record (table.h): the class
// table's reader, header and input texts, for the commands that write
// something other than the table from its rows.
#include <utility>

#include "table/detail/header.h"
#include "table/detail/reader.h"
#include "table/detail/row.h"
#include "table/table.h"

namespace table {

struct Variants::State {
    explicit State(Input& in) : source(in), reader(source) {}
    InputSource source;
    csv::Reader reader;
    header::Header header;
    csv::Record record;
    std::vector<std::string> names; // the header's names as strings, made when first asked for
};

Variants::Variants(Input& in) : s_(std::make_unique<State>(in)) {}
// Defined here because unique_ptr can delete State only where its type is complete.
Variants::~Variants() = default;

Summary::Kind Variants::open(words::Lang lang, std::string& message) {
    const header::Found found = header::read(s_->reader, lang, s_->header, message);
    // Tested first, since an input that broke off could otherwise pass for an empty or bad header.
    if (s_->reader.source_failed()) return Summary::Kind::ReadFailed;
    if (found == header::Found::Empty) return Summary::Kind::NoHeader;
    if (found == header::Found::Bad) return Summary::Kind::BadHeader;
    s_->reader.next(s_->record); // the header, read again by next() with its separator
    return Summary::Kind::Done;
}

char Variants::separator() const { return s_->header.separator; }

const std::vector<std::string>& Variants::names() const {
    if (s_->names.size() != s_->header.names.size()) s_->names = s_->header.names.cells();
    return s_->names;
}

std::size_t Variants::column(std::string_view name) const {
    const std::size_t j = header::find(s_->header, name);
    // An index outside the names means no match and becomes kNoColumn.
    return j < s_->header.names.size() ? j : kNoColumn;
}

std::string Variants::named_twice(std::string_view name, words::Lang lang) const {
    return header::named_twice(s_->header, name, lang);
}

bool Variants::next(VariantRecord& r, words::Lang lang) {
    csv::Record& record = s_->record;
    if (!s_->reader.next(record)) return false;
    const header::Header& h = s_->header;
    r.line = record.line;
    r.fault = row::record_fault(record, h, lang, encoding());
    for (std::string& input : r.input) input.clear();
    if (r.fault.empty()) r.fault = row::input_texts(record, h, lang, r.input);
    r.cells = record.cells();
    return true;
}

std::string_view Variants::encoding() const { return csv::encoding_name(s_->reader.encoding()); }

bool Variants::read_failed() const { return s_->reader.source_failed(); }

} // namespace table
