// columns.cpp - header names and cells compared as people write them.
#include "kit/detail/columns.h"

#include "textio/quote.h"

namespace kit::columns {
namespace {

// Appends the small letter of the UTF-8 character at s[i] (advancing i):
// ASCII A-Z, Cyrillic А-Я (D0 90..AF), Ѐ-Џ (D0 80..8F, Ё among them).
void append_small(std::string& out, std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
        out += static_cast<char>(c - 'A' + 'a');
        ++i;
        return;
    }
    // A D0 that ends the text has no second byte to look at, so it falls through and is copied as
    // it stands.
    if (c == 0xD0 && i + 1 < s.size()) {
        const unsigned char d = static_cast<unsigned char>(s[i + 1]);
        // The small letters а-п stay under D0 while р-я move to D1: П (D0 9F) becomes D0 BF, but Р
        // (D0 A0) becomes D1 80, and Ё (D0 81) becomes D1 91.
        if (d >= 0x90 && d <= 0x9F) out += "\xD0", out += static_cast<char>(d + 0x20);
        else if (d >= 0xA0 && d <= 0xAF) out += "\xD1", out += static_cast<char>(d - 0x20);
        else if (d >= 0x80 && d <= 0x8F) out += "\xD1", out += static_cast<char>(d + 0x10);
        else out += s.substr(i, 2);
        i += 2;
        return;
    }
    out += s[i++];
}

// The length of the blank at `s`'s end, or 0.
std::size_t blank_before_end(std::string_view s) {
    // The match must fill the whole suffix: for "x \t" the one-byte suffix already gives 1, while
    // a longer suffix that merely starts with a space is not taken for a blank.
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}})
        if (s.size() >= n && blank_at(s.substr(s.size() - n)) == n) return n;
    return 0;
}

} // namespace

std::size_t blank_at(std::string_view s) {
    if (!s.empty() && (s[0] == ' ' || s[0] == '\t')) return 1;
    if (s.substr(0, 2) == "\xC2\xA0") return 2;
    if (s.substr(0, 3) == "\xE2\x80\xAF") return 3;
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (const std::size_t n = blank_at(text)) text.remove_prefix(n);
    while (const std::size_t n = blank_before_end(text)) text.remove_suffix(n);
    return text;
}

std::string learner_id(std::string_view cell) {
    std::string_view id = trimmed(cell);
    // The size test keeps id[1] in range, so a lone apostrophe stays. Trimming comes first and is
    // not repeated: "'\tx" gives "\tx", its tab kept.
    if (id.size() > 1 && id[0] == '\'' && std::string_view("=+-@\t\r").find(id[1]) != std::string_view::npos)
        id.remove_prefix(1);
    return std::string(id);
}

std::string folded(std::string_view text) {
    while (const std::size_t n = blank_at(text)) text.remove_prefix(n);
    if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = blank_at(text.substr(i))) {
            blank = true;
            i += n;
            continue;
        }
        // A run of blanks is written only once a character follows it, so blanks at the end, or
        // right after a dropped apostrophe, leave nothing.
        if (blank && !out.empty()) out += ' ';
        blank = false;
        append_small(out, text, i);
    }
    return out;
}

Found find(const std::vector<std::string>& header, Aliases aliases) {
    Found f;
    for (std::size_t j = 0; j < header.size(); ++j) {
        const std::string name = folded(header[j]);
        bool match = false;
        for (const std::string_view a : aliases) match = match || name == a;
        if (!match) continue;
        // A third match changes nothing; second is set only when at already is.
        if (f.at == table::kNoColumn) f.at = j;
        else if (f.second == table::kNoColumn) f.second = j;
    }
    return f;
}

// Both positions index the header unchecked, so call this only when f.second was found.
std::string twice(const std::vector<std::string>& header, const Found& f, std::string_view what, words::Lang lang) {
    return words::fill(words::Word::KitHeaderTwice, lang,
                       {what, textio::quoted(header[f.at]), textio::quoted(header[f.second])});
}

// A row of no cells counts as blank too.
bool blank_row(const std::vector<std::string>& cells) {
    for (const std::string& c : cells)
        if (!trimmed(c).empty()) return false;
    return true;
}

// The view points into `cells` and lasts only while that string is unchanged; a row shorter than
// the header gives an empty one.
std::string_view cell(const std::vector<std::string>& cells, std::size_t column) {
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

} // namespace kit::columns
