// command.h - the command tarvel-diagram: its arguments, the reading of its
// four inputs and its whole run.
//
//   tarvel-diagram [-o FILE] [--json] GS SKR PRPOS PO
//   tarvel-diagram [-o FILE] [--json] --vary NAME=FROM:TO:N GS SKR PRPOS PO
//
// --vary draws a study instead: N whole runs with the input NAME (gs, skr
// or po, any case) from FROM to TO in equal steps, the other inputs as
// given; Pymax and ymax against that input (diagram/study.h).  Each run
// reads its value from a decimal text (at most 12 significant digits) as
// a single run would read that text, so a point equals the single run.
//
// The inputs are read as the program's prompts read a typed line: blanks
// before the number are skipped, the number text is at most 255 bytes and
// ends at a blank (the rest of the argument is passed over, as a prompt
// passes over the rest of its line), and it is converted by the program's
// own reader: "1000", "1.5e3", "+.5", "-2"; the flag also "$1", "0x1",
// "%1", "&1".  An argument that begins with "-" is an input if it reads as
// a number of either form ("-2", "-.5", "-$1", "-x1"), else an option, and
// an unknown one is named as such ("-x", "-1,5"); "--" ends the options.
// The picture, or with --json the JSON, goes to the file that -o names,
// whole or not at all; the JSON without -o to standard output.
//
// Exit status:
//   0        the balance was found (converged, or no overshoot)
//   1        no balance exists (the endless course): still drawn / written
//   2        usage: wrong number of inputs, unknown option, a text that the
//            prompt would refuse, a flag outside -32768..32767
//   200, 205, 207  the program's run stops with this arithmetic fault for
//            these inputs; a message names the input at fault
//   3, 4, 5, 80, 101, 150, 162  the picture or the JSON could not be written
//            (path not found, too many files, access denied, too many
//            temporary files, incomplete write, read-only medium, other)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/study.h"
#include "model/model.h"

namespace app::tarvel_diagram {

inline constexpr std::string_view kDefaultFile = "tarvel.svg";

// Exit status of a command line or an input that cannot be used.
inline constexpr int kUsageStatus = 2;

// What the command line asks for.
struct Command {
    enum class Kind : std::uint8_t { Draw, Help, Version, Usage } kind = Kind::Draw;
    bool json = false;
    bool file_named = false; // -o given: --json writes FILE, not standard output
    std::string file{kDefaultFile};
    std::vector<std::string> inputs; // GS, SKR, PRPOS, PO as given
    struct Vary {
        std::string name;     // "gs", "skr" or "po"; empty: no study
        std::string from, to; // number texts, read as the inputs are
        int count = 0;        // values in the series, kVaryMin to kVaryMax
    } vary;
    std::string message;             // Usage: what is wrong, naming the argument
};

// Options and inputs, without reading the inputs' numbers.
//   {"-o", "x.svg", "1000", "15", "1", "2"}  -> Draw, file x.svg
//   {"--json", "--", "-5", "15", "1", "2"}   -> Draw, json, inputs -5 15 1 2
//   {"1000", "15", "1"}                      -> Usage: "4 inputs ..., 3 given"
//   {"-q", ...}                              -> Usage: unknown option -q
//   {"-1,5", "15", "1", "2"}                 -> Usage: unknown option -1,5
//   {"--json", "-o", "f.json", ...}          -> Draw, json into f.json
Command parse_command(const std::vector<std::string>& args);

// How reading the four inputs into the state ended.
struct Reading {
    enum class Kind : std::uint8_t { Read, Refused, Stopped } kind = Kind::Read;
    std::uint16_t status = 0; // Refused: kUsageStatus; Stopped: 205 (platform::stop::kOverflow)
    std::string message;      // names the input
};

// Reads GS, SKR, PRPOS, PO into `st` in the program's order and with its
// rules for each: a text the prompt refuses (the program's stop 106) or a
// flag outside the 16-bit range (its stop 201) is Refused; a number beyond
// the extended range (1e5000), or one too large for a double (1e400, whose
// overflow the program reports at the next read, so that a bad text after
// it is never looked at), is Stopped with 205.  The fault flags are clear
// when it returns Read; otherwise they may not be.
Reading read_inputs(const std::vector<std::string>& inputs, model::CalcState& st);

// The program's own steps on the inputs that read_inputs put into `st`
// (model::calculate, each point of the balance search recorded into
// `log`, `hooks` told of each step), then the record of it all.  An
// arithmetic fault stops through textio's run-time stop, so the stop
// handler set decides what follows (run() sets one that reports it in
// words and ends with its status, and passes it here as the hooks that
// tell it the step at fault); the log is the caller's, so that a handler
// that jumps out of the stop leaves nothing of it behind.
diagram::Diagram compute(model::CalcState& st, diagram::SearchLog& log, model::CalcHooks& hooks);

// The whole command; returns its exit status (usage, help and version
// included).  Writes only standard output, standard error and the picture.
// A study has at least two values and at most a thousand: a page holds
// no more points apart.
inline constexpr int kVaryMin = 2;
inline constexpr int kVaryMax = 1000;

// The study that c.vary asks for, every point computed (a run that stops
// or finds no balance is a point too).  Refused, as read_inputs, when an
// input or FROM or TO is no number.
Reading study(const Command& c, diagram::Study& s);

int run(const std::vector<std::string>& args);

} // namespace app::tarvel_diagram
