// table.cpp - the class table: the header, then the rows in blocks spread
// over threads, each block's text kept apart and joined in the input's
// order, so the bytes do not depend on the number of threads.
#include "table/table.h"

#include <algorithm>
#include <array>
#include <atomic>
#if !defined(__wasi__)
#include <thread>
#endif
#include <vector>

#include "table/detail/csv.h"
#include "table/detail/row.h"
#include "textio/stop.h"
#include "variant/variant.h"

namespace table {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The input columns, in the order tarvel asks for them.
constexpr std::array<std::string_view, 4> kInputColumns = {"gs", "skr", "prpos", "po"};
// Separators, tried in this order: a name may hold a comma, hardly ever a
// semicolon or a tab.
constexpr std::array<char, 3> kSeparators = {';', '\t', ','};

// Rows handed to a thread at a time: large enough that taking a block costs
// nothing beside its rows, small enough that the slow rows (the endless
// course takes about ten times a converging one) spread evenly.
constexpr std::size_t kBlockRows = 2048;

struct Header {
    char separator = ',';
    std::vector<std::string> names;       // as written
    std::array<std::size_t, 4> column{};  // where gs, skr, prpos, po stand
};

std::string lowered_and_trimmed(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    std::string out(name);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// Where each input column stands in `names`; an empty message if all four
// stand there once, otherwise what is wrong.
std::string place_columns(const std::vector<std::string>& names, std::array<std::size_t, 4>& column) {
    std::string missing;
    for (std::size_t k = 0; k < kInputColumns.size(); ++k) {
        std::size_t found = 0;
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (lowered_and_trimmed(names[j]) != kInputColumns[k]) continue;
            if (found++ == 0) column[k] = j;
        }
        if (found > 1) return "the header names the column " + std::string(kInputColumns[k]) + " more than once";
        if (found == 0) missing += (missing.empty() ? "" : ", ") + std::string(kInputColumns[k]);
    }
    return missing.empty() ? std::string() : "the header has no column " + missing;
}

// The header in the first separator that gives all four columns; the
// message of the one that splits it into the most names otherwise.
std::string read_header(std::string_view record, Header& h) {
    std::string best_message;
    std::size_t best_count = 0;
    for (const char sep : kSeparators) {
        bool closed = true;
        std::vector<std::string> names = csv::cells(record, sep, closed);
        if (!closed) return "the header is malformed: a quoted name has no closing quote";
        std::array<std::size_t, 4> column{};
        std::string message = place_columns(names, column);
        if (message.empty()) {
            h = {sep, std::move(names), column};
            return {};
        }
        if (names.size() > best_count) best_count = names.size(), best_message = std::move(message);
    }
    return best_message + " (the header must name gs, skr, prpos and po, separated by ';', tab or ',')";
}

void append_header(std::string& out, const Header& h, bool rows) {
    for (std::size_t j = 0; j < h.names.size(); ++j) {
        if (j > 0) out += h.separator;
        csv::append_cell(out, h.names[j], h.separator);
    }
    for (const std::string& name : row::column_names(rows)) {
        out += h.separator;
        csv::append_cell(out, name, h.separator);
    }
    out += kLineEnd;
}

// A cell of an input column as tarvel is to read it: with ';' between
// cells, a decimal comma is a point.
std::string input_text(const std::string& cell, char separator) {
    std::string text = cell;
    if (separator == ';') std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// What keeps the row from being read at all, or an empty text.
std::string row_shape_fault(const std::vector<std::string>& cells, bool closed, const Header& h) {
    if (!closed) return "a quoted cell has no closing quote";
    const std::size_t n = h.names.size();
    if (cells.size() > n && std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(n), cells.end(),
                                        [](const std::string& c) { return !c.empty(); }))
        return "the row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(n) +
               "; the cells past the header's are left out";
    for (std::size_t k = 0; k < kInputColumns.size(); ++k) {
        if (h.column[k] >= cells.size())
            return "the row has no cell for the column " + std::string(kInputColumns[k]);
    }
    return {};
}

void append_row(std::string& out, std::string_view record, const Header& h, const Options& options) {
    bool closed = true;
    std::vector<std::string> cells = csv::cells(record, h.separator, closed);
    const std::string fault = row_shape_fault(cells, closed, h);
    const std::vector<std::string> given = cells;
    cells.resize(h.names.size());
    for (std::size_t j = 0; j < cells.size(); ++j) {
        if (j > 0) out += h.separator;
        csv::append_cell(out, cells[j], h.separator);
    }
    if (!fault.empty()) {
        row::append_refused_cells(out, fault, h.separator, options.rows);
    } else {
        const char s = h.separator;
        const std::string gs = input_text(given[h.column[0]], s), skr = input_text(given[h.column[1]], s),
                          prpos = input_text(given[h.column[2]], s), po = input_text(given[h.column[3]], s);
        row::append_cells(out, variant::run({gs, skr, prpos, po}), s, options.rows, options.lang);
    }
    out += kLineEnd;
}

struct Job {
    const std::vector<std::string_view>* records; // records[0] is the header
    const Header* header;
    const Options* options;
    std::vector<std::string>* blocks;
    std::atomic<std::size_t> next{0};
};

// Takes blocks until none is left; each block's text goes to its own slot.
void work(Job& job) {
    textio::fp_init();
    const std::size_t rows = job.records->size() - 1;
    for (std::size_t b; (b = job.next.fetch_add(1)) < job.blocks->size();) {
        std::string& text = (*job.blocks)[b];
        const std::size_t end = std::min(rows, (b + 1) * kBlockRows);
        for (std::size_t r = b * kBlockRows; r < end; ++r) append_row(text, (*job.records)[r + 1], *job.header, *job.options);
    }
}

#if defined(__wasi__)
// A WebAssembly module has one thread; its rows run in the input's order,
// which the stop journal relies on.
unsigned thread_count(const Options&, std::size_t) { return 1; }
void run_rows(Job& job, unsigned) { work(job); }
#else
unsigned thread_count(const Options& o, std::size_t blocks) {
    unsigned n = o.threads != 0 ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(n, std::max<std::size_t>(blocks, 1)));
}

void run_rows(Job& job, unsigned threads) {
    if (threads <= 1) return work(job);
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, std::ref(job));
    for (std::thread& t : pool) t.join();
}
#endif

} // namespace

Result compute(std::string_view input, const Options& options) {
    textio::fp_init();
    if (input.substr(0, kBom.size()) == kBom) input.remove_prefix(kBom.size());
    const std::vector<std::string_view> records = csv::records(input);
    if (records.empty()) return {false, {}, "the input is empty: there is no header naming gs, skr, prpos and po"};
    Header h;
    if (std::string message = read_header(records[0], h); !message.empty()) return {false, {}, std::move(message)};

    std::vector<std::string> blocks((records.size() - 1 + kBlockRows - 1) / kBlockRows);
    Job job{&records, &h, &options, &blocks};
    run_rows(job, thread_count(options, blocks.size()));

    Result result{true, {}, {}};
    std::size_t size = kBom.size() + 1024;
    for (const std::string& b : blocks) size += b.size();
    result.output.reserve(size);
    if (options.bom) result.output += kBom;
    append_header(result.output, h, options.rows);
    for (std::string& b : blocks) {
        result.output += b;
        std::string().swap(b);
    }
    return result;
}

} // namespace table
