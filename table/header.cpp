// header.cpp - the separator and the input columns, from the header.
#include "table/detail/header.h"

#include "textio/quote.h"
#include "textio/trim.h"

namespace table::header {
namespace {

using words::Word;

// Separators, tried in this order: a name may hold a comma, hardly ever a
// semicolon or a tab.
constexpr std::array<char, 3> kSeparators = {';', '\t', ','};

// Cyrillic capitals in UTF-8: U+0410-U+042F (D0 90-D0 AF) have their small
// letters 0x20 on (D0 B0-D1 8F), U+0400-U+040F (D0 80-D0 8F) 0x50 on
// (D1 90-D1 9F).
void fold_cyrillic(std::string& s, std::size_t i) {
    const auto second = static_cast<unsigned char>(s[i + 1]);
    unsigned cp = 0x400 + (second - 0x80);
    if (second >= 0x90 && second <= 0xAF) cp += 0x20;
    else if (second <= 0x8F) cp += 0x50;
    else return;
    s[i] = static_cast<char>(0xC0 | (cp >> 6));
    s[i + 1] = static_cast<char>(0x80 | (cp & 0x3F));
}

// Where each input column stands in `names`; an empty message if all four
// stand there once, otherwise what is wrong.
std::string place_columns(const Header& h, std::array<std::size_t, 4>& column, words::Lang lang) {
    std::string missing;
    for (std::size_t k = 0; k < kInputColumns.size(); ++k) {
        if (std::string twice = named_twice(h, kInputColumns[k], lang); !twice.empty()) return twice;
        column[k] = find(h, kInputColumns[k]);
        if (column[k] == h.names.size()) missing += (missing.empty() ? "" : ", ") + std::string(kInputColumns[k]);
    }
    return missing.empty() ? std::string() : words::fill(Word::HeaderMissing, lang, {missing});
}

} // namespace

std::string folded(std::string_view name) {
    std::string out(textio::trimmed(name));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
        else if (c == '\xD0' && i + 1 < out.size()) fold_cyrillic(out, i++);
    }
    return out;
}

Found read(csv::Reader& reader, words::Lang lang, Header& h, std::string& message) {
    std::size_t best = 0;
    for (const char sep : kSeparators) {
        Header candidate;
        candidate.separator = sep;
        if (!reader.peek_first(sep, candidate.names))
            return message = words::text(Word::HeaderEmpty, lang), Found::Empty;
        const std::size_t names = candidate.names.size();
        std::string why = candidate.names.fault != csv::Fault::None
                              ? std::string(words::text(Word::HeaderUnreadable, lang))
                              : place_columns(candidate, candidate.column, lang);
        if (why.empty()) {
            h = std::move(candidate);
            reader.use_separator(sep);
            return Found::Header;
        }
        if (names > best || message.empty()) best = names, message = std::move(why);
    }
    return Found::Bad;
}

std::size_t find(const Header& h, std::string_view name) {
    const std::string wanted = folded(name);
    for (std::size_t j = 0; j < h.names.size(); ++j) {
        if (folded(h.names.cell(j)) == wanted) return j;
    }
    return h.names.size();
}

std::string named_twice(const Header& h, std::string_view name, words::Lang lang) {
    const std::size_t first = find(h, name);
    const std::string wanted = folded(name);
    for (std::size_t j = first + 1; j < h.names.size(); ++j) {
        if (folded(h.names.cell(j)) != wanted) continue;
        return words::fill(Word::HeaderTwice, lang,
                           {wanted, textio::quoted(h.names.cell(first)), std::to_string(first + 1),
                            textio::quoted(h.names.cell(j)), std::to_string(j + 1)});
    }
    return {};
}

} // namespace table::header
