// marks.h - a row's answers marked (kit.h's verdicts), and the cells both
// ways of checking write.  For kit/ only; its interface is kit.h.
#pragma once

#include <string>
#include <string_view>

#include "kit/detail/rows.h"
#include "kit/kit.h"

namespace kit::marks {

struct Marked {
    std::string_view pymax, ymax; // right, wrong, missing, unreadable; empty when nothing is marked
    std::string_view verdict;     // the row's
    int points = 0;
    std::string reason;
};

// The answers of a row with a balance against its shown values.
//   "821", "" -> pymax right, ymax missing, partly 1, "ymax not given"
Marked mark(std::string_view pymax, std::string_view ymax, const rows::Shown& s, words::Lang lang);

// A row that is not marked: refused, unknown (its reason), or one that
// `mark` gave and that cannot stand: inputs that differ (wrong, 0), one of
// several rows for a variant (duplicate, 0), with `why` added to its reason.
Marked overruled(Marked m, std::string_view verdict, std::string_view why);

// Counts the verdict.
void count(Made::Verdicts& v, std::string_view verdict);

// Appends, each after `sep`: Pymax_expected, ymax_expected (empty when
// `s` is), Pymax_verdict, ymax_verdict, verdict, points, reason.
void append_cells(std::string& out, const Marked& m, const rows::Shown& s, char sep);

// The header's names of those cells.
inline constexpr std::string_view kColumns[] = {"Pymax_expected", "ymax_expected", "Pymax_verdict", "ymax_verdict",
                                                "verdict",        "points",        "reason"};

// A figure as the table writes it: a decimal comma with ';'.
std::string number_cell(std::string text, char separator);

void add_reason(std::string& reason, std::string_view more);

// Whether two cells hold the same number, read as answers are (a decimal
// comma, groups, an exponent): "24,2" and "24.20" do, "1e3" and "1000" do;
// texts that are no number are compared as the kit compares names.
bool same_number(std::string_view a, std::string_view b);

} // namespace kit::marks
