// records.cpp - any CSV table record by record (table.h): the class
// table's reader and encodings, with a header the caller recognises.
#include <utility>

#include "table/detail/reader.h"
#include "table/detail/row.h"
#include "table/table.h"

namespace table {
namespace {

using words::Word;

// A byte no list of names holds: the separator of a table without a
// header, so that each line is one cell, commas and all.
constexpr char kNoSeparator = '\x1f';

constexpr char kSeparators[] = {';', '\t', ','};

} // namespace

struct Records::State {
    explicit State(Input& in) : source(in), reader(source) {}
    InputSource source;
    csv::Reader reader;
    csv::Record record;
    std::vector<std::string> names;
    char separator = kNoSeparator;
    bool headed = false;
};

Records::Records(Input& in) : s_(std::make_unique<State>(in)) {}
Records::~Records() = default;

Summary::Kind Records::open(const std::function<bool(const std::vector<std::string>&)>& fits) {
    for (const char sep : kSeparators) {
        csv::Record first;
        if (!s_->reader.peek_first(sep, first))
            return s_->reader.source_failed() ? Summary::Kind::ReadFailed : Summary::Kind::NoHeader;
        if (first.fault != csv::Fault::None || !fits(first.cells())) continue;
        s_->separator = sep;
        s_->headed = true;
        s_->reader.use_separator(sep);
        s_->reader.next(s_->record); // the header, read again with its separator
        s_->names = s_->record.cells();
        return Summary::Kind::Done;
    }
    s_->reader.use_separator(kNoSeparator);
    if (s_->reader.source_failed()) return Summary::Kind::ReadFailed;
    return Summary::Kind::BadHeader;
}

bool Records::headed() const { return s_->headed; }

char Records::separator() const { return s_->separator; }

const std::vector<std::string>& Records::names() const { return s_->names; }

bool Records::next(Record& r, words::Lang lang) {
    csv::Record& record = s_->record;
    if (!s_->reader.next(record)) return false;
    r.line = record.line;
    const std::string line = std::to_string(record.line);
    switch (record.fault) {
    case csv::Fault::TooLong: r.fault = words::fill(Word::RowTooLong, lang, {line}); break;
    case csv::Fault::UnclosedQuote: r.fault = words::fill(Word::RowUnclosedQuote, lang, {line}); break;
    case csv::Fault::InvalidText: r.fault = words::fill(Word::RowInvalidText, lang, {line, encoding()}); break;
    case csv::Fault::None: r.fault.clear(); break;
    }
    r.cells = record.cells();
    return true;
}

std::string_view Records::encoding() const { return csv::encoding_name(s_->reader.encoding()); }

bool Records::read_failed() const { return s_->reader.source_failed(); }

} // namespace table
