// table_cli.h - the command tarvel-table: its arguments and its whole run.
//
//   tarvel-table [-o FILE] [--rows] [--bom | --no-bom] [--threads N] [--lang ru|en] [FILE]
//   tarvel-table --generate N | --names FILE | --learners FILE [--seed S] [-o FILE] [--bom | --no-bom]
//   tarvel-table --gift [-o FILE] [VARIANTS.csv]
//   tarvel-table --moodle-xml [-o FILE] [VARIANTS.csv]
//   tarvel-table --sheets [-o FILE] [VARIANTS.csv]
//   tarvel-table --check [--variants VARIANTS.csv] [-o FILE] [--bom | --no-bom] [ANSWERS.csv]
//
// Reads the class table from FILE (standard input when none is given, or
// "-"), computes every row as tarvel would (table/table.h) and writes the
// table to FILE of -o, whole or not at all, or to standard output.  The
// verbs are the course kit (kit/kit.h): a seeded set of variants, its
// GIFT questions, its Moodle XML Cloze questions, its printed sheets, the students' answers marked; their
// input is read as the table is, their output written whole (kit_cli.cpp).
//
// Exit status:
//   0   the table (or the verb's file) was written; each row's status
//       tells how it went
//   1   --gift, --moodle-xml, --sheets: no row has a balance, nothing written
//   2   usage, an input that cannot be read, a header that is malformed or
//       lacks one of gs, skr, prpos, po (the message names it)
//   74  the output could not be written (nothing of it is left behind)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "table/table.h"

namespace app::table_cli {

struct Command {
    cli::Kind kind = cli::Kind::Work; // Work: the table or a verb
    // What the work is: the class table, or one of the kit's verbs.
    enum class Verb : std::uint8_t { Table, Generate, Gift, MoodleXml, Sheets, Check } verb = Verb::Table;
    unsigned variants = 0;  // --generate N (0: not given)
    std::string names;      // --names FILE
    std::string learners;   // --learners FILE
    std::string set;        // --check's --variants FILE
    std::uint64_t seed = 0; // --seed S
    bool seeded = false;
    std::string input;  // empty or "-": standard input
    cli::Common common; // -o (empty: standard output), --lang
    ::table::Options options;
    std::string message; // Usage: what is wrong
};

//   {"-o", "out.csv", "class.csv"}   -> Work, output out.csv, input class.csv
//   {"--rows", "--threads", "1"}     -> Work from standard input, rows, one thread
//   {"a.csv", "b.csv"}               -> Usage: one input table at most
//   {"--generate", "30", "--seed", "7"} -> Work, Generate, 30 variants, seed 7
//   {"--generate", "--names", "class.csv"} -> Work, Generate, a variant per name
//   {"--gift", "--rows", "v.csv"}    -> Usage: the option --rows does not go with --gift
Command parse_command(const cli::Voice& v, const std::vector<std::string>& args);

// The whole command; returns its exit status.
int run(const std::vector<std::string>& args);

// One of the kit's verbs, parsed (kit_cli.cpp); returns the exit status.
int run_verb(const cli::Voice& v, const Command& c);

} // namespace app::table_cli
