// words.h - every text a person reads from the companion commands and the
// page, in Russian and in English, from one table (table.inc).
//
// The console program's screen and report are not here: they are code page
// 866 bytes fixed to the byte (report/texts.h).  What is
// here is UTF-8: the reasons of the class table, the messages of
// tarvel-diagram and tarvel-table, the words of a run's outcome and the
// page's own words.  Machine tokens (the CSV status column, JSON keys) are
// not words and stay English.
//
// A text may hold places {0} to {9}, filled in by fill():
//   fill(Word::WroteFile, Lang::Ru, {"x.svg"})  -> "записан файл x.svg"
//   fill(Word::WroteFile, Lang::En, {"x.svg"})  -> "wrote x.svg"
// A place without an argument stays as it is written; "{{" is one "{".
//
// Counts take the plural that the language asks for (count()):
//   count(1, Word::NounRun, Lang::Ru)  -> "1 расчёт"
//   count(3, Word::NounRun, Lang::Ru)  -> "3 расчёта"
//   count(11, Word::NounRun, Lang::Ru) -> "11 расчётов"
//   count(1, Word::NounRun, Lang::En)  -> "1 run"   (and "2 runs")
// where the noun's text holds its forms split by '|': Russian one, few,
// many ("расчёт|расчёта|расчётов"), English one, many ("run|runs").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace words {

enum class Lang : std::uint8_t { En, Ru };

// One entry of the table: Word::Wrote, Word::InputGS, ...  Each entry is
// a constant of its own, so a program holds only the words it says (the
// linker drops the others: the table is some 40 KB, and a WebAssembly
// module of the page is downloaded whole).
struct Word {
    std::string_view name, en, ru;
#define TARVEL_WORD(id, english, russian) static const Word id;
#include "words/table.inc"
#undef TARVEL_WORD
};
#define TARVEL_WORD(id, english, russian) inline constexpr Word Word::id{#id, english, russian};
#include "words/table.inc"
#undef TARVEL_WORD

// The text of `w` in `lang`, with its places unfilled.
constexpr std::string_view text(const Word& w, Lang lang) { return lang == Lang::Ru ? w.ru : w.en; }

// The text with its places {0}, {1}, ... filled from `args` in order.
std::string fill(const Word& w, Lang lang, std::initializer_list<std::string_view> args);

// "N noun" with the noun's plural form for N (rules above).
std::string count(long long n, const Word& noun, Lang lang);

// The language named by a --lang argument: "ru" or "en" (any case);
// false for any other text.
bool parse_lang(std::string_view name, Lang& lang);

// Every entry as one JSON object {"Id": {"en": "...", "ru": "..."}, ...},
// for the page, which takes its words from this same table.
std::string json();

} // namespace words
