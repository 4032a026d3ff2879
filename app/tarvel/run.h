// run.h - the whole run of tarvel.
#pragma once

namespace app::tarvel {

// Runs the program from start to its normal end: creates the report file,
// holds the dialogue, computes, shows the result and the table, waits for
// Enter and writes the report.  Returns the exit status of a normal end, 0;
// a stop, or a search that finds no balance (status 1), ends the process
// from within.
int run();

} // namespace app::tarvel
