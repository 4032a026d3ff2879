// words.cpp - the table's look-up, its places and the plural rules.
#include "words/words.h"

#include <array>

namespace words {
namespace {

// Every entry, for json() alone: a program that does not dump the table
// links only the entries it names.
constexpr const Word* kTable[] = {
#define TARVEL_WORD(id, en, ru) &Word::id,
#include "words/table.inc"
#undef TARVEL_WORD
};

// The form of `forms` ("a|b|c") at `index`, or the last one it has.
std::string_view form(std::string_view forms, std::size_t index) {
    // Running out of bars ends the walk early, so a short list repeats its last form: index 2 in
    // "run|runs" gives "runs".
    for (; index > 0; --index) {
        const std::size_t bar = forms.find('|');
        if (bar == std::string_view::npos) break;
        forms.remove_prefix(bar + 1);
    }
    return forms.substr(0, forms.find('|'));
}

// Russian: 1, 21, 31 ... one; 2-4, 22-24 ... few; the rest (5-20, 11-14) many.
std::size_t russian_form(unsigned long long n) {
    // The last two digits decide the teens: 111 leaves tens 11 and units 1, fails both tests and
    // returns 2, while 121 returns 0.
    const unsigned long long tens = n % 100, units = n % 10;
    if (units == 1 && tens != 11) return 0;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return 1;
    return 2;
}

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : s) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the
        // control-character test below; unsigned, they are copied through unchanged.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (b < 0x20) out += "\\u00", out += kHex[b >> 4], out += kHex[b & 0xF];
        else out += c;
    }
    out += '"';
}

} // namespace

std::string fill(const Word& w, Lang lang, std::initializer_list<std::string_view> args) {
    const std::string_view t = text(w, lang);
    std::string out;
    out.reserve(t.size() + 32);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Tested before the places, so "{{0}" comes out as "{0}" even when an argument 0 exists.
        if (t[i] == '{' && i + 1 < t.size() && t[i + 1] == '{') {
            out += '{', ++i;
            continue;
        }
        const bool place = t[i] == '{' && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '}';
        // args.size() stands for "not a place", so ordinary characters and places without an
        // argument share the copying branch below.
        const auto k = place ? static_cast<std::size_t>(t[i + 1] - '0') : args.size();
        if (k < args.size()) {
            out += *(args.begin() + k);
            // With the loop's own step this passes all three characters of the place; the inserted
            // argument is never scanned for places itself.
            i += 2;
        } else {
            out += t[i];
        }
    }
    return out;
}

std::string count(long long n, const Word& noun, Lang lang) {
    // Negating as unsigned keeps the lowest long long defined, where -n would overflow.
    const unsigned long long magnitude =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The sign plays no part in the choice: -1 gives "-1 run" in English.
    const std::size_t index = lang == Lang::Ru ? russian_form(magnitude) : (magnitude == 1 ? 0 : 1);
    return std::to_string(n) + " " + std::string(form(text(noun, lang), index));
}

bool parse_lang(std::string_view name, Lang& lang) {
    auto is = [&](std::string_view want) {
        if (name.size() != want.size()) return false;
        // Setting bit 0x20 lowers an ASCII capital, so the wanted text must itself be lower case.
        for (std::size_t i = 0; i < name.size(); ++i)
            if ((name[i] | 0x20) != want[i]) return false;
        return true;
    };
    // The caller's lang is written only on a match and keeps its value when false is returned.
    if (is("ru")) return lang = Lang::Ru, true;
    if (is("en")) return lang = Lang::En, true;
    return false;
}

std::string json() {
    std::string out = "{";
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        // The comma goes before each entry but the first, so none trails the last.
        out += i == 0 ? "\n" : ",\n";
        append_json_string(out, kTable[i]->name);
        out += ": {\"en\": ";
        append_json_string(out, kTable[i]->en);
        out += ", \"ru\": ";
        append_json_string(out, kTable[i]->ru);
        out += '}';
    }
    return out + "\n}\n";
}

} // namespace words
