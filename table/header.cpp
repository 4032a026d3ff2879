// header.cpp - the separator and the input columns, from the header.
#include "table/detail/header.h"

namespace table::header {
namespace {

using words::Word;

// Separators, tried in this order: a name may hold a comma, hardly ever a
// semicolon or a tab.
constexpr std::array<char, 3> kSeparators = {';', '\t', ','};

std::string lowered_and_trimmed(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    std::string out(name);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// Where each input column stands in `names`; an empty message if all four
// stand there once, otherwise what is wrong.
std::string place_columns(const std::vector<std::string>& names, std::array<std::size_t, 4>& column,
                          words::Lang lang) {
    std::string missing;
    for (std::size_t k = 0; k < kInputColumns.size(); ++k) {
        std::size_t found = 0;
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (lowered_and_trimmed(names[j]) != kInputColumns[k]) continue;
            if (found++ == 0) column[k] = j;
        }
        if (found > 1) return words::fill(Word::HeaderTwice, lang, {kInputColumns[k]});
        if (found == 0) missing += (missing.empty() ? "" : ", ") + std::string(kInputColumns[k]);
    }
    return missing.empty() ? std::string() : words::fill(Word::HeaderMissing, lang, {missing});
}

} // namespace

Found read(csv::Reader& reader, words::Lang lang, Header& h, std::string& message) {
    std::size_t best = 0;
    for (const char sep : kSeparators) {
        csv::Record first;
        if (!reader.peek_first(sep, first)) return message = words::text(Word::HeaderEmpty, lang), Found::Empty;
        std::array<std::size_t, 4> column{};
        std::string why = first.fault != csv::Fault::None ? std::string(words::text(Word::HeaderUnreadable, lang))
                                                           : place_columns(first.cells, column, lang);
        if (why.empty()) {
            h = {sep, std::move(first.cells), column};
            reader.use_separator(sep);
            return Found::Header;
        }
        if (first.cells.size() > best || message.empty()) best = first.cells.size(), message = std::move(why);
    }
    return Found::Bad;
}

std::size_t find(const Header& h, std::string_view lower) {
    for (std::size_t j = 0; j < h.names.size(); ++j) {
        if (lowered_and_trimmed(h.names[j]) == lower) return j;
    }
    return h.names.size();
}

} // namespace table::header
