// table_cli.h - the command tarvel-table: its arguments and its whole run.
//
//   tarvel-table [-o FILE] [--rows] [--bom | --no-bom] [--threads N] [--lang ru|en] [FILE]
//
// Reads the class table from FILE (standard input when none is given, or
// "-"), computes every row as tarvel would (table/table.h) and writes the
// table to FILE of -o, whole or not at all, or to standard output.
//
// Exit status:
//   0   the table was written; each row's status tells how it went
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
    cli::Kind kind = cli::Kind::Work; // Work: compute the table
    std::string input;   // empty or "-": standard input
    cli::Common common;  // -o (empty: standard output), --lang
    ::table::Options options;
    std::string message; // Usage: what is wrong
};

//   {"-o", "out.csv", "class.csv"}   -> Work, output out.csv, input class.csv
//   {"--rows", "--threads", "1"}     -> Work from standard input, rows, one thread
//   {"a.csv", "b.csv"}               -> Usage: one input table at most
Command parse_command(const cli::Voice& v, const std::vector<std::string>& args);

// The whole command; returns its exit status.
int run(const std::vector<std::string>& args);

} // namespace app::table_cli
