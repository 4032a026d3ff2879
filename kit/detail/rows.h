// rows.h - what the kit's verbs on a table share: each record as a row
// with its student and its variant run, and the figures the screen shows
// for a balance.  For kit/ only; its interface is kit.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "table/table.h"
#include "variant/variant.h"

namespace kit::rows {

struct Row {
    std::uint64_t line = 0;
    std::vector<std::string> cells;   // as read
    std::string student;              // its column's cell, or "Variant N"
    std::array<std::string, 4> input; // gs, skr, prpos, po as run, blanks around cut
    std::string fault;                // the record cannot be run (the table's reason)
    variant::Outcome outcome;         // when it could be run
    bool balance() const { return fault.empty() && outcome.course == variant::Course::Balance; }
};

// The result line's figures as the screen shows them (the table's cells).
//   1000 15 1 2 -> {"821", "0.493", "0.069", "2304", "278"}
struct Shown {
    std::string pymax, ymax, dpn, ar, apn;
};
Shown shown(const variant::Outcome& o);

// The tolerances: half a unit of the last digit shown.
inline constexpr int kPymaxDecimals = 0, kYmaxDecimals = 3;
inline constexpr std::string_view kPymaxTolerance = "0.5", kYmaxTolerance = "0.0005";

// A table's records as rows, each run as it is read.
class Reader {
public:
    Reader(table::Input& in, words::Lang lang) : variants_(in), lang_(lang) {}
    // The header: Done, or the table's fault with `message`.  Sets up the
    // floating-point environment that the variants run in.
    table::Summary::Kind open(std::string& message);
    bool next(Row& row);
    const table::Variants& variants() const { return variants_; }

private:
    table::Variants variants_;
    words::Lang lang_;
    std::size_t student_ = table::kNoColumn;
    std::uint64_t count_ = 0;
    table::VariantRecord record_;
};

// Why the row gives nothing, as a line for standard error:
//   "line 3 ('Петров'): nothing written for it: no balance: ..."
std::string refusal(const Row& row, words::Lang lang);

// Why the row has no balance: the record's fault or the variant's reason.
std::string no_balance_reason(const Row& row, words::Lang lang);

// The flag's case in words: "operational work" for 1, "maximum work" else.
std::string_view flag_case(const variant::Outcome& o, words::Lang lang);

// The whole read for gift and sheets: every row with a balance passed to
// `take`, the others noted in made.refused.
template <class Take>
Made each_balance(table::Input& in, words::Lang lang, Take take) {
    Made made;
    Reader reader(in, lang);
    if ((made.kind = reader.open(made.message)) != table::Summary::Kind::Done) return made;
    for (Row row; reader.next(row);) {
        ++made.rows;
        if (!row.balance()) {
            made.refused.push_back(refusal(row, lang));
            continue;
        }
        ++made.variants;
        take(row);
    }
    if (reader.variants().read_failed()) made.kind = table::Summary::Kind::ReadFailed;
    return made;
}

} // namespace kit::rows
