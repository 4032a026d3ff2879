// reader.cpp - the reader: chunks read from the source and decoded behind
// the text not yet read, records scanned over that text.
#include "table/detail/reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "table/detail/decode.h"
#include "table/detail/record_scan.h"

namespace table::csv {

StringSource::StringSource(std::string_view bytes, std::size_t most) : all_(bytes), bytes_(bytes), most_(most) {}

bool StringSource::seek(std::uint64_t offset) {
    if (offset > all_.size()) return false;
    bytes_ = all_.substr(static_cast<std::size_t>(offset));
    return true;
}

Source::Got StringSource::read(char* buffer, std::size_t capacity) {
    const std::size_t n = std::min({capacity, most_, bytes_.size()});
    if (n > 0) std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return {n, false};
}

std::vector<std::string> Record::cells() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back(cell(i));
    return out;
}

Reader::Reader(Source& source, Limits limits)
    : source_(source), limits_(limits), classes_(classes_for(',')), raw_(limits.chunk + kMaxHeldBack) {
    assert(limits.chunk > 0 && limits.record > 0);
}

void Reader::use_separator(char separator) { classes_ = classes_for(separator); }

bool Reader::peek_first(char separator, Record& out) {
    assert(!reading_);
    return read(classes_for(separator), out, false);
}

bool Reader::next(Record& out) {
    reading_ = true;
    return read(classes_, out, true);
}

// One chunk more, decoded behind the text not yet read, which is first
// moved to the front: what is kept is that text and one chunk's.
void Reader::refill() {
    assert(!ended_);
    if (begin_ > 0) std::memmove(text_.data(), text_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    chunk_source_ = consumed_ - raw_kept_;
    chunk_decoder_ = decoder_;
    chunk_text_ = end_;
    const std::size_t room = raw_.size() - raw_kept_;
    const Source::Got got = source_.read(raw_.data() + raw_kept_, room);
    failed_ = failed_ || got.error;
    const bool last = got.error || got.bytes == 0;
    consumed_ += std::min(got.bytes, room);
    const std::size_t n = raw_kept_ + std::min(got.bytes, room);
    if (text_.size() < end_ + kMaxGrowth * n) text_.resize(std::max(end_ + kMaxGrowth * n, 2 * text_.size()));
    const Decoded d = decode(decoder_, raw_.data(), n, last, text_.data() + end_);
    end_ += d.written;
    raw_kept_ = n - d.used;
    if (raw_kept_ > 0) std::memmove(raw_.data(), raw_.data() + d.used, raw_kept_);
    ended_ = last;
}

bool Reader::position(Position& out) const {
    if (!reading_ || failed_ || begin_ < chunk_text_) return false;
    out = {chunk_source_, chunk_decoder_, begin_ - chunk_text_, line_};
    return true;
}

// The latest chunk's bytes read and decoded again from where they began:
// decoding does not depend on where chunks end, so the text from there on
// is the same as before, and the next record begins `at.text` into it.
bool Reader::resume(const Position& at) {
    if (!source_.seek(at.source)) return false;
    decoder_ = at.decoder;
    consumed_ = at.source;
    raw_kept_ = 0;
    begin_ = end_ = 0;
    ended_ = false;
    reading_ = true;
    while (end_ < at.text && !ended_) refill();
    begin_ = static_cast<std::size_t>(std::min<std::uint64_t>(at.text, end_));
    line_ = at.line;
    return true;
}

// Passes the empty lines in front (CR LF, LF or CR each); false when the
// input holds nothing more.
bool Reader::pass_empty_lines() {
    for (;;) {
        while (begin_ < end_) {
            const char ch = text_[begin_];
            if (ch != '\r' && ch != '\n') return true;
            if (ch == '\r' && begin_ + 1 == end_ && !ended_) break; // an LF may follow
            begin_ += ch == '\r' && begin_ + 1 < end_ && text_[begin_ + 1] == '\n' ? 2 : 1;
            ++line_;
        }
        if (ended_) return false;
        refill();
    }
}

// Skips past the next line end, keeping nothing of what it passes; the
// line after it is `line` + 1.
void Reader::skip_rest_of_line(std::uint64_t line) {
    for (;;) {
        const std::string_view rest = pending();
        const std::size_t at = rest.find_first_of("\r\n");
        if (at == std::string_view::npos || (rest[at] == '\r' && at + 1 == rest.size() && !ended_)) {
            begin_ = at == std::string_view::npos ? end_ : begin_ + at;
            if (ended_) return;
            refill();
            continue;
        }
        begin_ += at + 1 + (rest[at] == '\r' && at + 1 < rest.size() && rest[at + 1] == '\n');
        line_ = line + 1;
        return;
    }
}

// The next record with `classes`; `consume` false leaves it to be read again.
bool Reader::read(const ByteClasses& classes, Record& out, bool consume) {
    if (!pass_empty_lines()) return false;
    out.line = line_;
    start_record(out);
    Scan s;
    s.line = line_;
    Step step;
    while ((step = scan_record(pending(), limits_.record, ended_, classes, s, out)) == Step::NeedMore) refill();
    if (step == Step::Unclosed || (step == Step::OverLimit && over_limit_in_old_quote(pending(), s))) {
        end_at_quote_line(pending(), classes, s, out);
    } else if (step == Step::OverLimit) {
        out.text.clear();
        out.ends.clear();
        out.fault = Fault::TooLong;
        if (consume) begin_ += s.at, skip_rest_of_line(s.line);
        return true;
    }
    if (consume) begin_ += s.next, line_ = s.line + 1;
    return true;
}

} // namespace table::csv
