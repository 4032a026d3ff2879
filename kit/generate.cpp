// generate.cpp - a seeded set of variants that all come to a balance.
//
// Every draw is integer arithmetic on 64-bit words: splitmix64 for the
// stream and a bounded draw by rejection, so the bytes depend on nothing
// but N and the seed (no library distribution, whose results differ from
// one standard library to the next, and no floating point).  A value is
// drawn in units of its last digit: gs in kg, skr in tenths of m², po in
// hundredths of kg/cm², and written back as a student types it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "kit/kit.h"
#include "table/table.h"
#include "textio/stop.h"
#include "variant/variant.h"

namespace kit {

std::uint64_t Inputs::key() const { return ((gs * 1024 + skr_tenths) * 1024 + po_hundredths) * 2 + flag; }

namespace {

using words::Word;

// splitmix64 (Steele, Lea and Flood): a 64-bit counter through a mixing
// function; every seed gives a full-period stream of well-mixed words.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

class Stream {
public:
    explicit Stream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() { return mix(state_ += 0x9e3779b97f4a7c15ull); }
    // A whole number from lo to hi, each equally likely: words from the top
    // partial block of 2^64 are drawn again, so that none is favoured.
    std::uint64_t between(std::uint64_t lo, std::uint64_t hi) {
        const std::uint64_t span = hi - lo + 1;
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span; // a whole number of spans below it
        std::uint64_t w = next();
        while (w >= limit) w = next();
        return lo + w % span;
    }

private:
    std::uint64_t state_;
};

// The streams of a set (kit.h): each keyed by the seed and one key, the
// domains apart so that no variant's stream is another's.
constexpr std::uint64_t kVariantDomain = 0, kPairDomain = 0x7061697273ull, kLearnerDomain = 0x6c6561726e6572ull;

Stream keyed(std::uint64_t seed, std::uint64_t domain, std::uint64_t key) {
    return Stream(mix(mix(seed ^ domain) + key));
}

// FNV-1a over the id's bytes: a learner's key.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

// The ranges, in units of each value's last digit.
constexpr std::uint64_t kGsMin = 150, kGsMax = 5700;   // kg
constexpr std::uint64_t kSkrMin = 40, kSkrMax = 800;   // tenths of m²
constexpr std::uint64_t kLoadMin = 10, kLoadMax = 300; // kg/m², gs/skr
constexpr std::uint64_t kPoMin = 30, kPoMax = 1000;    // hundredths of kg/cm²

// The wing areas that keep gs/skr within the loadings, in tenths:
// gs/skr <= 300 is skr >= gs/300, tenths >= gs/30 (rounded up); gs/skr >= 10
// is tenths <= gs.  For gs of 150 to 5700 the span is never empty (40..150
// at the least, 190..800 at the most).
Inputs draw(Stream& s, std::uint64_t flag) {
    Inputs in{};
    in.flag = flag;
    in.gs = s.between(kGsMin, kGsMax);
    const std::uint64_t lo = std::max(kSkrMin, (in.gs * 10 + kLoadMax - 1) / kLoadMax);
    const std::uint64_t hi = std::min(kSkrMax, in.gs * 10 / kLoadMin);
    in.skr_tenths = s.between(lo, hi);
    in.po_hundredths = s.between(kPoMin, kPoMax);
    return in;
}

// `units` with `decimals` decimals, trailing zeros and a bare point left
// out: (235, 1) -> "23.5", (230, 1) -> "23", (405, 2) -> "4.05", (30, 2) -> "0.3".
std::string typed(std::uint64_t units, int decimals) {
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string text = std::to_string(units / scale);
    std::string fraction = std::to_string(units % scale + scale).substr(1); // leading zeros kept
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? text : text + "." + fraction;
}

bool balances(const Inputs& in) {
    const std::string gs = typed(in.gs, 0), skr = typed(in.skr_tenths, 1), po = typed(in.po_hundredths, 2);
    const std::string flag = in.flag == 1 ? "1" : "0";
    return variant::run({gs, skr, flag, po}).course == variant::Course::Balance;
}

// Variant i's flag: the variants are paired (1 and 2, 3 and 4, ...) and a
// draw keyed by the pair gives one of them 1 and the other 0, so that any
// first n hold half of each (one more of one for an odd n).
std::uint64_t flag_of(std::uint64_t seed, std::uint64_t i) {
    const std::uint64_t first = keyed(seed, kPairDomain, (i + 1) / 2).between(0, 1);
    return i % 2 == 1 ? first : 1 - first;
}

// The first candidate of `s` with a balance and not `taken`.
Inputs balanced(Stream& s, std::uint64_t flag, const std::unordered_set<std::uint64_t>* taken) {
    Inputs in = draw(s, flag);
    while ((taken != nullptr && taken->count(in.key()) != 0) || !balances(in)) in = draw(s, flag);
    return in;
}

// A number as the set writes it: a decimal comma under ';'.
std::string number(std::uint64_t units, int decimals, char sep) {
    std::string text = typed(units, decimals);
    if (sep == ';') std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

struct Row {
    std::uint64_t number;
    std::string_view student, learner;
    Inputs in;
};

void append_row(std::string& out, const Set& set, const Row& r, char sep) {
    out += std::to_string(r.number) + sep + std::to_string(set.seed) + sep;
    table::append_cell(out, r.student, sep);
    if (!set.learners.empty()) out += sep, table::append_cell(out, r.learner, sep);
    out += sep + number(r.in.gs, 0, sep) + sep + number(r.in.skr_tenths, 1, sep) + sep + (r.in.flag == 1 ? "1" : "0") +
           sep + number(r.in.po_hundredths, 2, sep) + "\r\n";
}

std::string header(const Set& set, char sep) {
    std::string out = set.bom ? "\xEF\xBB\xBF" : "";
    for (const char* name : {"variant", "seed", "student", "learner", "gs", "skr", "prpos", "po"}) {
        if (std::string_view(name) == "learner" && set.learners.empty()) continue;
        if (std::string_view(name) != "variant") out += sep;
        out += name;
    }
    return out + "\r\n";
}

// Variants 1 to n keyed by the seed and their number, none with the four
// inputs of an earlier one.  Some three candidates in ten come to a
// balance in these ranges (none above about 3000 kg, whose normative work
// the leg cannot absorb within its 0.70 m), so a variant takes three or
// four runs of the model, some 4 microseconds each: 10,000 variants in
// about 0.15 s.  The candidates are some 8e9, so a taken one is drawn
// again only rarely.
void append_numbered(std::string& out, const Set& set, char sep) {
    const std::size_t n = set.names.empty() ? set.count : set.names.size();
    std::unordered_set<std::uint64_t> taken;
    for (std::uint64_t i = 1; i <= n; ++i) {
        Stream s = keyed(set.seed, kVariantDomain, i);
        const Inputs in = balanced(s, flag_of(set.seed, i), &taken);
        taken.insert(in.key());
        const std::string unnamed = words::fill(Word::KitStudent, set.lang, {std::to_string(i)});
        append_row(out, set, {i, set.names.empty() ? std::string_view(unnamed) : set.names[i - 1], {}, in}, sep);
    }
}

void append_learners(std::string& out, const Set& set, char sep) {
    for (std::size_t i = 0; i < set.learners.size(); ++i) {
        const Learner& l = set.learners[i];
        const Inputs in = learner_inputs(set.seed, l.id);
        append_row(out, set, {i + 1, l.name.empty() ? std::string_view(l.id) : std::string_view(l.name), l.id, in},
                   sep);
    }
}

} // namespace

Inputs learner_inputs(std::uint64_t seed, std::string_view id) {
    Stream s = keyed(seed, kLearnerDomain, fnv1a(id));
    const std::uint64_t flag = s.between(0, 1);
    return balanced(s, flag, nullptr);
}

std::string generate(const Set& set) {
    textio::fp_init();
    const char sep = set.lang == words::Lang::Ru ? ';' : ',';
    std::string out = header(set, sep);
    if (set.learners.empty()) append_numbered(out, set, sep);
    else append_learners(out, set, sep);
    return out;
}

std::string generate(unsigned n, std::uint64_t seed, words::Lang lang, bool bom) {
    Set set;
    set.count = n;
    set.seed = seed;
    set.lang = lang;
    set.bom = bom;
    return generate(set);
}

std::uint64_t drawn_seed(std::uint64_t unchosen) { return unchosen % 1000000000u; }

} // namespace kit
