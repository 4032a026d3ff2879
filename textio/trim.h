// trim.h - a cell's or an answer's text without the blanks around it.
//
// The companion commands read numbers and names from cells that people and
// spreadsheets write, where a space or a tab before or after the text
// means nothing; inside the text they are kept.
//   trimmed("  1000\t") -> "1000"      trimmed(" Иванов  Пётр ") -> "Иванов  Пётр"
#pragma once

#include <string_view>

namespace textio {

inline std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace textio
