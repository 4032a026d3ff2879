// Fuzzes the class table's CSV reader (table/detail/reader.h) over any bytes.
//
// Every record is read with each separator (';', tab, ','), with the real
// record limit and with a small one (so that TooLong and a quote open past
// the limit come up in short inputs), each time whole and in odd-sized
// reads into odd-sized chunks (sizes taken from the input's first bytes).
// Properties:
// - the chunks do not matter: odd reads give the records one read gives;
// - the source is read to its end, and the memory held stays within the
//   chunk's and the limit's room, not the input's;
// - lines rise strictly from 1 and stay within the input's bytes + 1;
// - every cell is valid UTF-8; a record has a cell at least, none when
//   TooLong;
// - peek_first, with the separators in any order, gives the first record
//   that next() gives with that separator;
// - a record without a fault, written back with table::append_cell and read
//   again, gives its cells again;
// - ASCII without a quote or a NUL reads as its non-empty lines split at the
//   separator, a line over the limit TooLong.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "table/table.h"
#include "table/detail/reader.h"

namespace {

namespace csv = table::csv;
using fuzz::require;

constexpr std::array<char, 3> kSeparators = {';', '\t', ','};

struct Rec {
    std::uint64_t line;
    std::vector<std::string> cells;
    csv::Fault fault;
    bool operator==(const Rec&) const = default;
};

struct Feed {
    std::size_t most;  // bytes a read gives at most
    std::size_t chunk; // the reader's chunk
};

// A well-formed UTF-8 sequence at s[i]: its length, 0 if none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool ok = cp >= kLeast[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    return ok ? n : 0;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0, n; i < s.size(); i += n) {
        if ((n = utf8_length(s, i)) == 0) return false;
    }
    return true;
}

// All records, checking what holds for each on its own.
std::vector<Rec> read_all(std::string_view bytes, char sep, Feed feed, std::size_t limit) {
    csv::StringSource source(bytes, feed.most);
    csv::Reader reader(source, {feed.chunk, limit});
    reader.use_separator(sep);
    std::vector<Rec> out;
    const std::size_t room = 4 * (limit + 6 * (feed.chunk + 64)) + feed.chunk + 64;
    for (csv::Record r; reader.next(r);) {
        require(r.line >= 1 && r.line <= bytes.size() + 1, "a line within the input");
        require(out.empty() || r.line > out.back().line, "lines rise");
        require((r.fault == csv::Fault::TooLong) == r.cells().empty(), "cells unless TooLong");
        for (const std::string& c : r.cells()) require(valid_utf8(c), "cells are UTF-8");
        require(reader.held_bytes() <= room, "memory within the chunk's and the limit's room");
        out.push_back({r.line, r.cells(), r.fault});
    }
    require(source.left() == 0, "every byte consumed");
    require(!reader.source_failed(), "a string never fails");
    return out;
}

// A cell read back as written, or, for a text a spreadsheet would run as a
// formula (it begins with =, +, -, @, a tab or CR), after the apostrophe
// the writer puts before it.
bool same_or_guarded(const std::string& back, const std::string& cell) {
    if (back == cell) return true;
    const bool formula_start =
        !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
    return formula_start && back.size() == cell.size() + 1 && back.front() == '\'' &&
           back.compare(1, cell.size(), cell) == 0;
}

// Fault-free records written with the writer's quoting read back the same
// (a formula's text after its guarding apostrophe).
void check_round_trip(const std::vector<Rec>& records, char sep) {
    // The byte-order mark tells the text UTF-8 whatever NUL bytes its cells
    // hold, and the "h" line keeps a cell from passing for another mark.
    std::string text = "\xEF\xBB\xBFh\r\n";
    std::vector<std::vector<std::string>> kept;
    for (const Rec& r : records) {
        if (r.fault != csv::Fault::None || (r.cells.size() == 1 && r.cells[0].empty())) continue; // "" is an empty line
        for (std::size_t j = 0; j < r.cells.size(); ++j) {
            if (j > 0) text += sep;
            table::append_cell(text, r.cells[j], sep);
        }
        text += "\r\n";
        kept.push_back(r.cells);
    }
    const std::vector<Rec> again = read_all(text, sep, {SIZE_MAX, 64 * 1024}, 1024 * 1024);
    require(again.size() == kept.size() + 1, "as many records read back");
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Rec& back = again[k + 1];
        require(back.fault == csv::Fault::None && back.cells.size() == kept[k].size(), "the same cells read back");
        for (std::size_t j = 0; j < kept[k].size(); ++j)
            require(same_or_guarded(back.cells[j], kept[k][j]), "the same cells read back");
    }
}

// ASCII without quotes: the non-empty lines, split at the separator.
std::vector<Rec> plain_lines(std::string_view bytes, char sep, std::size_t limit) {
    std::vector<Rec> out;
    std::uint64_t line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++line) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", i), bytes.size());
        const std::string_view text = bytes.substr(i, end - i);
        if (text.size() > limit) out.push_back({line, {}, csv::Fault::TooLong});
        else if (!text.empty()) {
            Rec r{line, {""}, csv::Fault::None};
            for (const char c : text) {
                if (c == sep) r.cells.emplace_back();
                else r.cells.back() += c;
            }
            out.push_back(r);
        }
        i = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return out;
}

// No quote, no byte above 0x7F and no NUL (NUL bytes may tell UTF-16).
bool plain_ascii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c != '"' && c != '\0' && static_cast<unsigned char>(c) < 0x80; });
}

// Peeks with every separator, starting at `first`, then reads with `sep`.
void check_peeks(std::string_view bytes, std::size_t first, const std::array<std::vector<Rec>, 3>& whole) {
    csv::StringSource source(bytes);
    csv::Reader reader(source);
    csv::Record r;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t s = (first + k) % 3;
        const bool got = reader.peek_first(kSeparators[s], r);
        require(got == !whole[s].empty(), "peek finds a record where next() does");
        if (got) require((Rec{r.line, r.cells(), r.fault}) == whole[s].front(), "peek gives next()'s first record");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto byte = [&](std::size_t k) { return size > k ? data[k] : 0u; };
    const Feed odd{1 + byte(0) % 7, 1 + byte(1) % 5};
    const std::size_t small_limit = 1 + (byte(0) ^ byte(size / 2)) % 48;
    std::array<std::vector<Rec>, 3> whole;
    for (std::size_t s = 0; s < kSeparators.size(); ++s) {
        const char sep = kSeparators[s];
        whole[s] = read_all(bytes, sep, {SIZE_MAX, 64 * 1024}, 1024 * 1024);
        require(read_all(bytes, sep, odd, 1024 * 1024) == whole[s], "odd chunks give the same records");
        const std::vector<Rec> small = read_all(bytes, sep, {SIZE_MAX, 64 * 1024}, small_limit);
        require(read_all(bytes, sep, odd, small_limit) == small,
                "odd chunks give the same records under a small limit");
        check_round_trip(whole[s], sep);
        if (plain_ascii(bytes)) {
            require(whole[s] == plain_lines(bytes, sep, 1024 * 1024), "plain ASCII is its lines");
            require(small == plain_lines(bytes, sep, small_limit), "plain ASCII is its lines under a small limit");
        }
    }
    check_peeks(bytes, byte(2) % 3, whole);
    return 0;
}
