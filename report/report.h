// report.h - the report file tarvel.out, and the lines that the screen and
// the report share (their texts: report/texts.h).
//
// The report channel is the run's, not the calculation's: the run binds it
// to kReportFileName and creates the file empty at its start, has OUT1 fill
// it after the wait for Enter, and closes it.
#pragma once

#include <string_view>

#include "model/model.h"
#include "textio/channel.h"
#include "textio/stop.h"

namespace report {

inline constexpr std::string_view kReportFileName = "tarvel.out";

// Writes the three credit lines to `ch`, each stopping at `site` on a
// failed write; the same lines close the report and follow the screen title.
void write_credits(textio::Channel& ch, const textio::Site& site);

// "Pymax=" A (5,0) "кг  dpn=" DPN (5,3) "м   ymax=" YMAX (5,3) "м   Ar=" AR (5,0)
// "нм   Apn=" APN (5,0) "нм", the result line of the screen and the report.
void write_result_line(textio::Channel& ch, const model::CalcState& st, const textio::Site& site);

// Writes the 33 report lines to OUT, which is open and empty; the caller
// closes it.  Reads st, but for the shared loop counter I that the table
// uses.  A block that fails to go out stops the run with 101 (with the
// return lines of a stop inside OUT1).
void OUT1(model::CalcState& st, textio::Channel& OUT);

} // namespace report
