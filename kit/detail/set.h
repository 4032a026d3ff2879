// set.h - a table of variants read as the set handed out: each variant
// with a balance as its number, student, inputs and the screen's figures,
// and the name of the whole set (its seed and its count), which every
// file made from it carries, so that a file can always be told which set
// it belongs to.  For kit/ only; its interface is kit.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/detail/rows.h"

namespace kit::set {

struct Entry {
    std::uint64_t variant = 0;        // the `variant` column's number, else the row's among the records
    std::string student;              // the row's student, or "Variant N"
    std::array<std::string, 4> input; // gs, skr, prpos, po as run
    std::string flag_case;            // "operational work" or "maximum work"
    rows::Shown shown;
};

struct Set {
    Made made;                  // the read: kind, message, refused rows, counts
    std::vector<Entry> entries; // the rows with a balance, in the table's order
    std::string seed;           // the one seed of every row's `seed` cell, else empty
    bool mixed_seeds = false;   // rows of more than one seed (or some without)
    std::uint64_t digest = 0;   // of the entries' numbers and inputs
};

// The whole table read; rows without a balance noted in made.refused.
Set read(table::Input& in, words::Lang lang);

// The set's name, its seed and its count of records; a set of no one seed
// is named by a digest of its variants too, so that two such sets of one
// count never share a quiz category:
//   "seed 4242, 28 variants", "no seed, 5 variants, set 9c1f03a2",
//   "mixed seeds, 30 variants, set 5e77b210"
std::string name(const Set& s, words::Lang lang);

// The quiz category the set's questions go into, the same for GIFT and
// Moodle XML:  "tarvel variants, seed 4242, 28 variants"
std::string category(const Set& s, words::Lang lang);

} // namespace kit::set
