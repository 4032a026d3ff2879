// table.cpp - the class table streamed: the header, then the records in
// blocks over the threads (platform/blocks.h), each block's rows written in
// the input's order, so the bytes do not depend on the number of threads
// and memory not on the number of rows.
#include "table/table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/blocks.h"
#include "platform/guard.h"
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
// endless course takes about ten times a converging one) spread evenly.
// A block is bounded by the bytes it holds (its records, the room for
// their rows written), not by its count of rows, so that wide rows (up to
// the reader's 1 MiB each, a million cells) make no block large; and all
// the blocks of the ring together stay within the run's budget, whatever
// the number of threads: a fill waits for a drain rather than pass it.
// Without threads (WebAssembly) a block is one record: a stop ends the
// module there, and a resumed run then begins with the stopped row, the
// rows before it written out already.
constexpr std::size_t kBlockRows = 1024;
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kBlocksBudget = 40u << 20;
// The ring: two blocks a worker keep each one busy while the calling
// thread reads and writes; more than this buy nothing but memory.
constexpr std::size_t kMostSlots = 64;
// What the rest of the run may take beside the blocks: the program, the
// reader's chunk and one record of its limit, the header, the output's
// buffers.
constexpr std::size_t kOwnBytes = 32u << 20;
std::size_t block_rows() { return platform::threads_available() ? kBlockRows : 1; }

// The room a record's output row may take: its cells, each quoted with its
// quotes doubled at worst, then the result cells (figures and a reason of
// a few hundred bytes).
std::size_t row_bytes(const csv::Record& r, bool rows) {
    return 2 * r.text.size() + 3 * r.size() + (rows ? 1536 : 512);
}

// The most that reading one record more can add to a block: a record of the
// reader's limit (its text, and four bytes a cell, each with the room of
// its growth), its row, and the block's vector of records growing.
constexpr std::size_t kLimit = csv::Limits{}.record;
constexpr std::size_t kMostRecordAdds = 2 * kLimit + 8 * (kLimit + 1) + (5 * kLimit + 3 + 1536) + 128 * 1024;

struct Block {
    std::vector<csv::Record> records; // the first `count` are this block's
    std::size_t count = 0;
    std::size_t room = 0;      // for their output rows, reserved before they are computed
    std::size_t held = 0;      // the memory the slot holds, as last counted
    std::string text;          // their output rows
    std::string_view encoding; // the input's as far as it was read
    std::uint64_t by_course[variant::kCourses] = {};
};

// The memory a slot holds: its records' storage (a record keeps its room
// when reused), and the rows' text or the room reserved for it.
std::size_t held_bytes(const Block& b, std::size_t records_held) {
    return b.records.capacity() * sizeof(csv::Record) + records_held + std::max(b.text.capacity(), b.room);
}

std::size_t records_held(const Block& b) {
    std::size_t n = 0;
    for (const csv::Record& r : b.records) n += r.held_bytes();
    return n;
}

// How many threads, how many blocks in flight and how much memory for them:
// where the process's limit is low, a smaller budget and fewer threads (a
// stack each) fit under it.  The budget never goes below two records of the
// reader's limit, since a wide table needs that much on one thread; it is a
// bound, not an allocation, so a narrow table under a lower limit still
// runs in a fraction of it.
struct Plan {
    unsigned threads;
    std::size_t slots;
    std::size_t budget;
};

Plan plan(unsigned wanted) {
    // Workers beyond the processors compute nothing sooner; they only take
    // the processors from the thread that reads and writes, which every
    // block waits for.
    wanted = std::min(wanted, platform::processor_count());
    Plan p{wanted, std::min<std::size_t>(2 * std::size_t{wanted} + 2, kMostSlots), kBlocksBudget};
    p.threads = static_cast<unsigned>(std::min<std::size_t>(wanted, p.slots - 2));
    const std::size_t limit = platform::memory_limit();
    if (limit == SIZE_MAX) return p;
    const std::size_t spare = limit > kOwnBytes ? limit - kOwnBytes : 0;
    p.budget = std::clamp(spare / 2, 2 * kMostRecordAdds, kBlocksBudget);
    const std::size_t stacks = spare > p.budget ? spare - p.budget : 0;
    const std::size_t stack = std::max<std::size_t>(platform::worker_bytes(), 1);
    p.threads = static_cast<unsigned>(std::min<std::size_t>(p.threads, stacks / stack));
    return p;
}

class Job final : public platform::BlockJob {
public:
    Job(csv::Reader& reader, const header::Header& h, Output& out, const Options& o, const Plan& plan)
        : budget_(plan.budget), reader_(reader), h_(h), out_(out), options_(o), blocks_(plan.slots) {}

    void start_worker() override { textio::fp_init(); }

    // Room for one more block: the slots' memory and the most one record
    // adds stay within the budget.
    bool room() override { return total_ + kMostRecordAdds <= budget_; }

    bool fill(std::size_t slot) override {
        Block& b = blocks_[slot];
        total_ -= b.held;
        b.count = 0;
        b.room = 0;
        if (options_.resumable) platform::mark_resume_point(resume_mark());
        std::size_t held = records_held(b), used = 0;
        while (b.count < rows_ && read_ + b.count < options_.until && (b.count == 0 || fits(b, held, used))) {
            if (b.records.size() == b.count) b.records.emplace_back();
            csv::Record& r = b.records[b.count];
            const std::size_t before = r.held_bytes();
            if (!reader_.next(r)) break;
            held += r.held_bytes() - before;
            const std::size_t row = row_bytes(r, options_.rows);
            used += r.held_bytes() + sizeof(csv::Record) + row;
            b.room += row;
            ++b.count;
        }
        b.held = held_bytes(b, held);
        total_ += b.held;
        read_ += b.count;
        b.encoding = csv::encoding_name(reader_.encoding());
        return b.count > 0;
    }

    void compute(std::size_t slot) override {
        Block& b = blocks_[slot];
        b.text.clear();
        b.text.reserve(b.room);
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
        for (std::size_t k = 0; k < variant::kCourses; ++k) by_course[k] += b.by_course[k];
        release_wide(b);
        return true;
    }

    std::uint64_t rows = 0;
    std::uint64_t by_course[variant::kCourses] = {};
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
        pass(records);
    }

    // Reads on, computing nothing, until `records` records are read.
    void pass(std::uint64_t records) {
        csv::Record r;
        for (; read_ < records && reader_.next(r); ++read_) {}
    }

private:
    // Whether the block takes one record more: its own records and rows
    // (`used`) are below a block's bytes, and the slot (its records
    // holding `held`) leaves the budget room for the most one record adds.
    bool fits(const Block& b, std::size_t held, std::size_t used) const {
        return used < kBlockBytes && total_ + held_bytes(b, held) + kMostRecordAdds <= budget_;
    }

    // A slot keeps its storage for the next block, but not a wide record's
    // or a wide block's: the next block is most likely narrow again.
    void release_wide(Block& b) {
        total_ -= b.held;
        for (csv::Record& r : b.records) {
            if (r.held_bytes() > kBlockBytes) r = csv::Record{};
        }
        if (b.text.capacity() > 2 * kBlockBytes) std::string().swap(b.text);
        b.room = 0;
        b.held = held_bytes(b, records_held(b));
        total_ += b.held;
    }

    // "<records read>" and, where the reader can tell it, its position:
    // " <source> <encoding> <started> <text> <line>".  Then a resumed run
    // costs reading the header and one chunk, whatever the rows before.
    std::string resume_mark() const {
        std::string mark = std::to_string(read_);
        csv::Position p;
        if (!reader_.position(p)) return mark;
        for (const std::uint64_t v :
             {p.source, std::uint64_t(p.decoder.encoding), std::uint64_t(p.decoder.started), p.text, p.line})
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
    std::size_t total_ = 0;  // the memory every slot holds
    std::size_t budget_;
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
        append_cell(out, h.names.cell(j), h.separator);
    }
    for (const std::string& name : row::column_names(options.rows)) {
        out += h.separator;
        append_cell(out, name, h.separator);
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
    const bool headed = !resumed && options.from == 0;
    if (headed && !out.write(header_line(h, options))) return s.kind = Summary::Kind::WriteFailed, s;
    const Plan p = plan(thread_count(options));
    Job job(reader, h, out, options, p);
    if (resumed) job.resume(mark);
    else job.pass(options.from);
    const platform::BlockRun run = platform::run_blocks(job, p.threads, p.slots);
    s.workers = run.workers;
    s.rows = job.rows;
    std::copy(std::begin(job.by_course), std::end(job.by_course), std::begin(s.by_course));
    s.encoding = csv::encoding_name(reader.encoding());
    if (job.write_failed) s.kind = Summary::Kind::WriteFailed;
    else if (reader.source_failed()) s.kind = Summary::Kind::ReadFailed;
    return s;
}

} // namespace table
