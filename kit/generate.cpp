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
#include "textio/stop.h"
#include "variant/variant.h"

namespace kit {
namespace {

using words::Word;

// splitmix64 (Steele, Lea and Flood): a 64-bit counter through a mixing
// function; every seed gives a full-period stream of well-mixed words.
class Stream {
public:
    explicit Stream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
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

// The ranges, in units of each value's last digit.
constexpr std::uint64_t kGsMin = 150, kGsMax = 5700;   // kg
constexpr std::uint64_t kSkrMin = 40, kSkrMax = 800;   // tenths of m²
constexpr std::uint64_t kLoadMin = 10, kLoadMax = 300; // kg/m², gs/skr
constexpr std::uint64_t kPoMin = 30, kPoMax = 1000;    // hundredths of kg/cm²

struct Inputs {
    std::uint64_t gs, skr_tenths, po_hundredths, flag;
    std::uint64_t key() const { return ((gs * 1024 + skr_tenths) * 1024 + po_hundredths) * 2 + flag; }
};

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

// The flags in a drawn order: half of each (Fisher-Yates over them).
std::vector<std::uint64_t> flags(Stream& s, unsigned n) {
    const std::uint64_t odd = s.between(0, 1);
    std::vector<std::uint64_t> f(n);
    for (unsigned i = 0; i < n; ++i) f[i] = (i + odd) % 2;
    for (unsigned i = n; i > 1; --i) std::swap(f[i - 1], f[s.between(0, i - 1)]);
    return f;
}

void append_row(std::string& out, unsigned number, const Inputs& in, words::Lang lang) {
    out += words::fill(Word::KitStudent, lang, {std::to_string(number)});
    out += ',' + typed(in.gs, 0) + ',' + typed(in.skr_tenths, 1) + ',' + (in.flag == 1 ? "1" : "0") + ',' +
           typed(in.po_hundredths, 2) + "\r\n";
}

} // namespace

std::string generate(unsigned n, std::uint64_t seed, words::Lang lang, bool bom) {
    textio::fp_init();
    Stream s(seed);
    std::string out = bom ? "\xEF\xBB\xBF" : "";
    out += "student,gs,skr,prpos,po\r\n";
    std::unordered_set<std::uint64_t> taken;
    const std::vector<std::uint64_t> flag = flags(s, n);
    // Some three candidates in ten come to a balance in these ranges (none
    // above about 3000 kg, whose normative work the leg cannot absorb
    // within its 0.70 m), so a variant takes three or four runs of the
    // model, some 4 microseconds each: 10,000 variants in about 0.15 s.  The
    // candidates are some 8e9, so a taken one is drawn again only rarely.
    for (unsigned i = 0; i < n; ++i) {
        Inputs in = draw(s, flag[i]);
        while (taken.count(in.key()) != 0 || !balances(in)) in = draw(s, flag[i]);
        taken.insert(in.key());
        append_row(out, i + 1, in, lang);
    }
    return out;
}

std::uint64_t drawn_seed(std::uint64_t unchosen) { return unchosen % 1000000000u; }

} // namespace kit
