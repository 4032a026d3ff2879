// report.h - the report file tarvel.out, and the lines that the screen and
// the report share.
//
// The report channel is the run's, not the calculation's: the run binds it
// to kReportFileName and creates the file empty at its start, has OUT1 fill
// it after the wait for Enter, and closes it.
#pragma once

#include <string_view>

#include "model/model.h"
#include "report/texts.h"
#include "textio/channel.h"
#include "textio/statement.h"
#include "textio/stop.h"

namespace report {

inline constexpr std::string_view kReportFileName = "tarvel.out";

// The three title lines, which open the screen and the report: the title
// indented 3, the subtitle 10, "(учебная версия)" 32.  The screen frames
// title and subtitle in quotation marks and ends the third line with three
// blanks; the report does neither.
enum class TitleFrame : bool { Report, Screen };
struct TitleSites {
    textio::Site title, subtitle, teaching;
};
void write_title(textio::Channel& ch, TitleFrame frame, const TitleSites& sites);

// Writes the three credit lines to `ch`, each stopping at `site` on a
// failed write; the same lines close the report and follow the screen
// title.
void write_credits(textio::Channel& ch, const textio::Site& site);

// The three echo lines of the inputs; the screen and the report lead them
// with texts of their own and write them at places of their own.
//   flag     PRPOS (2)
//   weight   GS (4, 0), " кг         Площадь крыла  Skr= ", SKR (4, 1), " м2"
//   pressure PO (4, 2), " кг/мм2"
// Inline: the texts are constants where it is written, and their copies
// fold to a few moves.
struct EchoLines {
    std::string_view flag, weight, pressure;
    textio::Site flag_site, weight_site, pressure_site;
};
[[gnu::always_inline]] inline void write_echo(textio::Channel& ch, const model::CalcState& st, const EchoLines& lines) {
    textio::Statement(ch, lines.flag_site).text(lines.flag).integer(st.PRPOS, 2).line();
    textio::Statement(ch, lines.weight_site)
        .text(lines.weight)
        .real(st.GS, 4, 0)
        .text(kEchoArea)
        .real(st.SKR, 4, 1)
        .text(kUnitArea)
        .line();
    textio::Statement(ch, lines.pressure_site).text(lines.pressure).real(st.PO, 4, 2).text(kUnitPressure).line();
}

// "Pymax=" A (5,0) "кг  dpn=" DPN (5,3) "м   ymax=" YMAX (5,3) "м   Ar=" AR (5,0)
// "нм   Apn=" APN (5,0) "нм", the result line of the screen and the report.
void write_result_line(textio::Channel& ch, const model::CalcState& st, const textio::Site& site);

// Writes the 33 report lines to OUT, which is open and empty; the caller
// closes it.  Reads st, but for the shared loop counter I that the table
// uses.  A block that fails to go out stops the run with 101 (with the
// return lines of a stop inside OUT1).
void OUT1(model::CalcState& st, textio::Channel& OUT);

} // namespace report
