// row.h - one variant of the class table: its four input cells read as
// tarvel's prompts read them, tarvel's calculation on them, and the result
// cells.  For table/ only; its interface is table.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace table::row {

// The four input cells as they stand in the row (a decimal comma already
// turned into a point where the separator is ';').
struct Inputs {
    std::string_view gs, skr, prpos, po;
};

// In the order of table::Variant::Course, which is cast from it.
enum class Status : std::uint8_t { Converged, NoOvershoot, Endless, Stopped, Refused };

struct Outcome {
    Status status = Status::Refused;
    std::uint16_t stop = 0;   // Stopped: 200, 205 or 207
    std::string reason;       // empty when converged or no-overshoot
    bool shown = false;       // tarvel showed its result line (balance found)
    bool reported = false;    // the sweep ran: tarvel writes its report
    model::CalcState st;      // the state after the last step that ran
    double DPN = 0, AR = 0, APN = 0; // the result line's: the balance search's last point
};

// Reads the inputs and runs tarvel's steps on them; a stop of tarvel's run
// (an input it refuses, an arithmetic fault) ends only this variant.  Runs
// on the calling thread, whose floating-point environment must be set up.
//   {"1000", "15", "1", "2"} -> Converged, A = 821.2479832462738
//   {"30", "15", "1", "2"}   -> Endless
//   {"1000", "15", "1", "0"} -> Stopped 200, "division by zero: a tyre pressure PO of 0 ..."
//   {"1,5", ...}             -> Refused, "the weight GS '1,5' is not a number ..."
Outcome evaluate(const Inputs& in);

#if defined(__wasi__)
// Without longjmp a stop ends the process (table.h, journal_stops).
void journal_stops(std::string_view lines, void (*record)(std::string_view lines));
#endif

// The names of the result columns, in order (`rows`: the report's line and
// the ten table rows too).
std::vector<std::string> column_names(bool rows);

// Appends the result cells of `o`, each preceded by `separator`.  Numbers
// get a decimal comma when the separator is ';'.
void append_cells(std::string& line, const Outcome& o, char separator, bool rows);

} // namespace table::row
