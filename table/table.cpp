// table.cpp - the class table streamed: the header, then the records in
// blocks over the threads (platform/blocks.h), each block's rows written in
// the input's order, so the bytes do not depend on the number of threads
// and memory not on the number of rows.
#include "table/table.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/blocks.h"
#include "platform/guard.h"
#include "table/detail/csv.h"
#include "table/detail/header.h"
#include "table/detail/reader.h"
#include "table/detail/row.h"
#include "textio/stop.h"
#include "variant/variant.h"

namespace table {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// A block is handed to a thread at a time: large enough that taking one
// costs nothing beside its rows, small enough that the slow rows (the
// endless course takes about ten times a converging one) spread evenly and
// that the ring of blocks in flight stays small.  A block also ends once
// its records hold kBlockBytes of text, so that long records (up to the
// reader's 1 MiB each) cannot make one large.
// Without threads (WebAssembly) a block is one record: a stop ends the
// module there, and a resumed run then begins with the stopped row, the
// rows before it written out already.
constexpr std::size_t kBlockRows = 1024;
constexpr std::size_t kBlockBytes = 1 << 20;
std::size_t block_rows() { return platform::threads_available() ? kBlockRows : 1; }

std::size_t text_bytes(const csv::Record& r) {
    std::size_t n = 0;
    for (const std::string& c : r.cells) n += c.size() + 1;
    return n;
}

struct Block {
    std::vector<csv::Record> records; // the first `count` are this block's
    std::size_t count = 0;
    std::string text;                 // their output rows
    std::string_view encoding;        // the input's as far as it was read
    std::uint64_t by_course[5] = {};
};

class Job final : public platform::BlockJob {
public:
    Job(csv::Reader& reader, const header::Header& h, Output& out, const Options& o, std::size_t slots)
        : reader_(reader), h_(h), out_(out), options_(o), blocks_(slots) {}

    void start_worker() override { textio::fp_init(); }

    bool fill(std::size_t slot) override {
        Block& b = blocks_[slot];
        b.count = 0;
        if (options_.resumable) platform::mark_resume_point(resume_mark());
        std::size_t bytes = 0;
        while (b.count < rows_ && bytes < kBlockBytes) {
            if (b.records.size() == b.count) b.records.emplace_back();
            if (!reader_.next(b.records[b.count])) break;
            bytes += text_bytes(b.records[b.count++]);
        }
        read_ += b.count;
        b.encoding = csv::encoding_name(reader_.encoding());
        return b.count > 0;
    }

    void compute(std::size_t slot) override {
        Block& b = blocks_[slot];
        b.text.clear();
        std::fill(std::begin(b.by_course), std::end(b.by_course), 0);
        for (std::size_t i = 0; i < b.count; ++i) {
            const variant::Course c = row::append_row(b.text, b.records[i], h_, options_, b.encoding);
            ++b.by_course[static_cast<std::size_t>(c)];
        }
    }

    bool drain(std::size_t slot) override {
        Block& b = blocks_[slot];
        if (!out_.write(b.text)) return write_failed = true, false;
        rows += b.count;
        for (std::size_t k = 0; k < 5; ++k) by_course[k] += b.by_course[k];
        return true;
    }

    std::uint64_t rows = 0;
    std::uint64_t by_course[5] = {};
    bool write_failed = false;

    // Goes on from a resume_mark(): from the reader's position where the
    // mark has one and the input can seek, else by passing the rows the
    // runs before wrote.
    void resume(const std::string& mark) {
        char* at = nullptr;
        const std::uint64_t records = std::strtoull(mark.c_str(), &at, 10);
        csv::Position p;
        if (parse_position(at, p) && reader_.resume(p)) {
            read_ = records;
            return;
        }
        csv::Record r;
        for (; read_ < records && reader_.next(r); ++read_) {
        }
    }

private:
    // "<records read>" and, where the reader can tell it, its position:
    // " <source> <encoding> <started> <text> <line>".  Then a resumed run
    // costs reading the header and one chunk, whatever the rows before.
    std::string resume_mark() const {
        std::string mark = std::to_string(read_);
        csv::Position p;
        if (!reader_.position(p)) return mark;
        for (const std::uint64_t v : {p.source, std::uint64_t(p.decoder.encoding), std::uint64_t(p.decoder.started), p.text, p.line})
            mark += ' ' + std::to_string(v);
        return mark;
    }

    static bool parse_position(const char* at, csv::Position& p) {
        std::uint64_t v[5];
        for (std::uint64_t& x : v) {
            if (*at != ' ') return false;
            char* end = nullptr;
            x = std::strtoull(at + 1, &end, 10);
            if (end == at + 1) return false;
            at = end;
        }
        if (*at != '\0' || v[1] > std::uint64_t(csv::Encoding::Windows1251) || v[2] > 1) return false;
        p = {v[0], {csv::Encoding(v[1]), v[2] == 1}, v[3], v[4]};
        return true;
    }

    std::size_t rows_ = block_rows();
    std::uint64_t read_ = 0; // records read after the header
    csv::Reader& reader_;
    const header::Header& h_;
    Output& out_;
    const Options& options_;
    std::vector<Block> blocks_;
};

std::string header_line(const header::Header& h, const Options& options) {
    std::string out = options.bom ? std::string(kBom) : std::string();
    for (std::size_t j = 0; j < h.names.size(); ++j) {
        if (j > 0) out += h.separator;
        csv::append_cell(out, h.names[j], h.separator);
    }
    for (const std::string& name : row::column_names(options.rows)) {
        out += h.separator;
        csv::append_cell(out, name, h.separator);
    }
    return out += kLineEnd;
}

unsigned thread_count(const Options& o) { return o.threads != 0 ? o.threads : platform::processor_count(); }

} // namespace

Summary compute(Input& in, Output& out, const Options& options) {
    textio::fp_init();
    InputSource source(in);
    csv::Reader reader(source);
    Summary s;
    header::Header h;
    const header::Found found = header::read(reader, options.lang, h, s.message);
    if (found != header::Found::Header) {
        s.kind = reader.source_failed()          ? Summary::Kind::ReadFailed
                 : found == header::Found::Empty ? Summary::Kind::NoHeader
                                                 : Summary::Kind::BadHeader;
        return s;
    }
    s.separator = h.separator;
    csv::Record skipped;
    reader.next(skipped); // the header, read again by next() with its separator
    std::string mark;
    const bool resumed = options.resumable && platform::resume_point(mark);
    if (!resumed && !out.write(header_line(h, options))) return s.kind = Summary::Kind::WriteFailed, s;
    const unsigned threads = thread_count(options);
    Job job(reader, h, out, options, 2 * static_cast<std::size_t>(threads) + 2);
    if (resumed) job.resume(mark);
    const platform::BlockRun run = platform::run_blocks(job, threads, 2 * static_cast<std::size_t>(threads) + 2);
    s.workers = run.workers;
    s.rows = job.rows;
    std::copy(std::begin(job.by_course), std::end(job.by_course), std::begin(s.by_course));
    s.encoding = csv::encoding_name(reader.encoding());
    if (job.write_failed) s.kind = Summary::Kind::WriteFailed;
    else if (reader.source_failed()) s.kind = Summary::Kind::ReadFailed;
    return s;
}

} // namespace table
