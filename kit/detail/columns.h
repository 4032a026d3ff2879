// columns.h - the kit's own columns found in a header: a name matched
// without case in both alphabets (Student, СТУДЕНТ), blanks around it
// ignored, and a column that stands twice under one name refused.  For
// kit/ only; its interface is kit.h.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"
#include "words/words.h"

namespace kit::columns {

// The text as the kit compares names and cells: blanks (space, tab,
// U+00A0) around it cut, runs of them inside made one space, one leading
// apostrophe (a spreadsheet's text mark, the written CSV's guard) dropped,
// the ASCII and Cyrillic capitals made small.
//   folded("  СТУДЕНТ ") -> "студент"     folded("Ivanov  Ivan") -> "ivanov ivan"
//   folded("'=X")        -> "=x"          folded("Ёлкин")        -> "ёлкин"
std::string folded(std::string_view text);

// The length of the blank at the text's start (space, tab, U+00A0,
// U+202F: what spreadsheets and students put between digits and around
// them), or 0.
std::size_t blank_at(std::string_view text);

// The text without the blanks around it (space, tab, U+00A0, U+202F).
//   trimmed("\xC2\xA0 821 кг\t") -> "821 кг"
std::string_view trimmed(std::string_view text);

// A learner's id as the kit keys it: the blanks around it cut, and the
// apostrophe that a CSV the commands wrote put before =, +, -, @, a tab
// or a CR (so that a spreadsheet runs nothing) taken off again, so that a
// set read back names each learner as the LMS does.
//   learner_id(" '=x ") -> "=x"     learner_id("'abc") -> "'abc"
std::string learner_id(std::string_view cell);

// A column's names, folded already.
using Aliases = std::span<const std::string_view>;

// A column of the header under any of `aliases`.
struct Found {
    std::size_t at = table::kNoColumn;     // the first
    std::size_t second = table::kNoColumn; // another under one of them: the header is at fault
};
Found find(const std::vector<std::string>& header, Aliases aliases);

// A header's fault for a column found twice, naming both as written:
//   "the header has two columns for Pymax: 'Pymax' and 'pymax'"
std::string twice(const std::vector<std::string>& header, const Found& f, std::string_view what, words::Lang lang);

// Whether every cell is blank (a spreadsheet's empty row, ";;;").
bool blank_row(const std::vector<std::string>& cells);

// The cell of `column` in `cells`, or empty.
std::string_view cell(const std::vector<std::string>& cells, std::size_t column);

inline constexpr std::string_view kStudent[] = {"student", "студент"};
inline constexpr std::string_view kVariant[] = {"variant", "вариант"};
inline constexpr std::string_view kSeed[] = {"seed", "зерно"};
inline constexpr std::string_view kLearner[] = {"learner", "учащийся"};
inline constexpr std::string_view kPymax[] = {"pymax"};
inline constexpr std::string_view kYmax[] = {"ymax"};

} // namespace kit::columns
