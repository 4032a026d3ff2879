// Fuzzes the whole class table in the process (table/table.h): any bytes
// as the input table, computed on one thread.
//
// Properties:
// - it ends with a summary and never stops the process: a variant that
//   stops ends only its row;
// - a table that was read is written whole: the header, then one row per
//   record, each with exactly the header's cells and the result's (read
//   back with the table's own reader, every one of them valid UTF-8, no
//   record of the output faulty);
// - the summary's counts add up to its rows, and the output has as many;
// - the fault flags are clear afterwards, for the next table.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "table/detail/reader.h"
#include "table/table.h"
#include "textio/stop.h"

namespace {

using fuzz::require;

class BytesIn final : public table::Input {
public:
    explicit BytesIn(std::string_view bytes) : bytes_(bytes) {}
    Got read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min(capacity, bytes_.size());
        std::copy(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n), buffer);
        bytes_.remove_prefix(n);
        return {n, false};
    }

private:
    std::string_view bytes_;
};

class BytesOut final : public table::Output {
public:
    bool write(std::string_view bytes) override {
        text += bytes;
        return true;
    }
    std::string text;
};

// The output read back with the separator it was written with: every
// record whole, with `cells` cells each; returns the records after the
// header.
std::uint64_t rows_read_back(const std::string& text, char separator, std::size_t& header_cells) {
    // The output is UTF-8, written here without its byte-order mark; the
    // mark tells the reader so, whatever NUL bytes its cells hold.
    const std::string marked = "\xEF\xBB\xBF" + text;
    table::csv::StringSource source(marked);
    table::csv::Reader reader(source);
    reader.use_separator(separator);
    table::csv::Record r;
    require(reader.next(r), "the header is written");
    require(r.fault == table::csv::Fault::None, "the header reads back");
    header_cells = r.cells().size();
    std::uint64_t rows = 0;
    while (reader.next(r)) {
        require(r.fault == table::csv::Fault::None, "every row reads back whole");
        require(r.cells().size() == header_cells, "every row has the header's cells");
        ++rows;
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BytesIn in(bytes);
    BytesOut out;
    table::Options options;
    options.threads = 1;
    options.bom = false;
    options.rows = size % 2 == 1;
    const table::Summary s = table::compute(in, out, options);
    require(textio::fp_fault() == 0, "the flags are clear afterwards");
    using Kind = table::Summary::Kind;
    require(s.kind != Kind::ReadFailed && s.kind != Kind::WriteFailed, "in memory nothing fails to read or write");
    if (s.kind != Kind::Done) {
        require(out.text.empty(), "a table without a header writes nothing");
        require(!s.message.empty(), "and says why");
        return 0;
    }
    std::uint64_t counted = 0;
    for (const std::uint64_t n : s.by_course) counted += n;
    require(counted == s.rows, "every row has one course");
    std::size_t cells = 0;
    require(rows_read_back(out.text, s.separator, cells) == s.rows, "one output row per record");
    require(cells > 14, "the header and the result's names");
    return 0;
}
