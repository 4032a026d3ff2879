// set.cpp - a table of variants as the set handed out, and its name.
#include "kit/detail/set.h"

#include <charconv>
#include <string_view>

#include "kit/detail/columns.h"

namespace kit::set {
namespace {

using words::Word;

// A cell holding a whole decimal number and nothing else (a spreadsheet's
// "1,84467E+19" for a long seed is not one: such a cell names no seed).
bool whole_number(std::string_view cell, std::uint64_t& n) {
    const std::string_view t = columns::trimmed(cell);
    if (t.empty() || t.front() < '0' || t.front() > '9') return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

const std::string* cell(const rows::Row& row, std::size_t at) {
    return at < row.cells.size() ? &row.cells[at] : nullptr;
}

// The seed the set has so far, with one more row's.
void note_seed(Set& s, const rows::Row& row, std::size_t at, bool first) {
    std::uint64_t n = 0;
    const std::string* c = cell(row, at);
    const std::string seed = c != nullptr && whole_number(*c, n) ? std::to_string(n) : std::string();
    if (first) s.seed = seed;
    else if (seed != s.seed) s.mixed_seeds = true;
}

Entry entry(const rows::Row& row, std::size_t variant_at, std::uint64_t ordinal, words::Lang lang) {
    Entry e;
    const std::string* c = cell(row, variant_at);
    if (c == nullptr || !whole_number(*c, e.variant) || e.variant == 0) e.variant = ordinal;
    e.student = row.student;
    e.input = row.input;
    e.flag_case = std::string(rows::flag_case(row.outcome, lang));
    e.shown = rows::shown(row.outcome);
    return e;
}

// FNV-1a over the bytes: a digest that tells two sets apart, not a guard.
void mix(std::uint64_t& h, std::string_view bytes) {
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
}

// The variants' numbers and inputs, each field and row ended so that no
// two sets run together alike.
std::uint64_t digest_of(const std::vector<Entry>& entries) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const Entry& e : entries) {
        mix(h, std::to_string(e.variant));
        for (const std::string& input : e.input) mix(h, "\t" + input);
        mix(h, "\n");
    }
    return h;
}

std::string hex8(std::uint64_t h) {
    const std::uint32_t folded = static_cast<std::uint32_t>(h ^ (h >> 32));
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) out[static_cast<std::size_t>(7 - i)] = "0123456789abcdef"[(folded >> (4 * i)) & 0xF];
    return out;
}

} // namespace

Set read(table::Input& in, words::Lang lang) {
    Set s;
    rows::Reader reader(in, lang);
    if ((s.made.kind = reader.open(s.made.message)) != table::Summary::Kind::Done) return s;
    const std::size_t variant_at = columns::find(reader.variants().names(), columns::kVariant).at;
    const std::size_t seed_at = columns::find(reader.variants().names(), columns::kSeed).at;
    for (rows::Row row; reader.next(row);) {
        note_seed(s, row, seed_at, s.made.rows == 0);
        ++s.made.rows;
        if (!row.balance()) {
            s.made.refused.push_back(rows::refusal(row, lang));
            continue;
        }
        ++s.made.variants;
        s.entries.push_back(entry(row, variant_at, s.made.rows, lang));
    }
    if (reader.variants().read_failed()) s.made.kind = table::Summary::Kind::ReadFailed;
    if (s.mixed_seeds) s.seed.clear();
    s.digest = digest_of(s.entries);
    return s;
}

std::string name(const Set& s, words::Lang lang) {
    const std::string count = words::count(static_cast<long long>(s.made.rows), Word::NounVariant, lang);
    if (s.mixed_seeds) return words::fill(Word::KitSetMixedSeeds, lang, {count, hex8(s.digest)});
    if (s.seed.empty()) return words::fill(Word::KitSetNoSeed, lang, {count, hex8(s.digest)});
    return words::fill(Word::KitSetSeed, lang, {s.seed, count});
}

std::string category(const Set& s, words::Lang lang) {
    return words::fill(Word::KitSetCategory, lang, {name(s, lang)});
}

} // namespace kit::set
