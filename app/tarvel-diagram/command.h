// command.h - the command tarvel-diagram: its arguments and its whole run.
//
//   tarvel-diagram [-o FILE] [--json] [--lang ru|en] [--vary NAME=FROM:TO:N] GS SKR PRPOS PO
//
// One variant (variant/variant.h) of the four inputs, drawn as an A4 SVG
// page or written out as JSON; with --vary a study instead: N whole runs
// with the input NAME (gs, skr or po, any case) from FROM to TO in equal
// steps, the other inputs as given (diagram/study.h).  Each run of a study
// reads its value from a decimal text (at most 12 significant digits) as a
// single run would read that text, so a point equals the single run.
//
// Each input is one number as the program's prompts read it (variant.h):
// "1000", "1.5e3", "+.5", "-2"; the flag also "$1", "0x1", "%1", "&1".  An
// argument that begins with "-" is an input if it reads as a number of
// either form ("-2", "-.5", "-$1", "-x1"), else an option, and an unknown
// one is named as such ("-x", "-1,5"); "--" ends the options.  The
// picture, or with --json the JSON, goes to the file that -o names (whole
// or not at all; "-" is standard output); the picture to tarvel.svg
// without -o, the JSON to standard output.
//
// Exit status:
//   0     a balance was found
//   1     no balance: the search never ends (the endless course); still drawn
//   3     no balance: no overshoot up to 0.70 m, the load shown is the 30th
//         point's, not a balance; still drawn
//   2     usage, or an input refused (named, with the reason)
//   200, 205, 207  the program's run stops with this fault for these
//         inputs; a message names the input at fault
//   74    the output could not be written (the message says why)
// A study ends 0 whatever its points found (each one tells its own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "diagram/study.h"

namespace app::tarvel_diagram {

inline constexpr std::string_view kDefaultFile = "tarvel.svg";

// The exit status of each outcome of a single run.
inline constexpr int kNoOvershootStatus = 3;

// A study has at least two values and at most ten thousand.
inline constexpr int kVaryMin = 2;
inline constexpr int kVaryMax = 10000;

// What the command line asks for.
struct Command {
    cli::Kind kind = cli::Kind::Work; // Work: draw
    bool json = false;
    cli::Common common;              // -o, --lang
    std::vector<std::string> inputs; // GS, SKR, PRPOS, PO as given
    struct Vary {
        std::string name;     // "gs", "skr" or "po"; empty: no study
        std::string from, to; // number texts, read as the inputs are
        int count = 0;        // values in the series, kVaryMin to kVaryMax
    } vary;
    std::string message; // Usage: what is wrong, naming the argument
};

// Options and inputs, without reading the inputs' numbers.
//   {"-o", "x.svg", "1000", "15", "1", "2"}  -> Work, output x.svg
//   {"--json", "--", "-5", "15", "1", "2"}   -> Work, json, inputs -5 15 1 2
//   {"1000", "15", "1"}                      -> Usage: "4 inputs ..., 3 given"
//   {"-q", ...}                              -> Usage: unknown option '-q'
//   {"-1,5", "15", "1", "2"}                 -> Usage: unknown option '-1,5' (nor is it a number ...)
//   {"--vary", "po=1:2:3", "--vary", ...}    -> Usage: the option --vary is given twice
Command parse_command(const cli::Voice& v, const std::vector<std::string>& args);

// The study that c.vary asks for, every point computed (a run that stops
// or finds no balance is a point too).  False, with `message` set, when an
// input or FROM or TO is no number, or a value of the series is no finite
// number.
bool study(const cli::Voice& v, const Command& c, diagram::Study& s, std::string& message);

// The whole command; returns its exit status (usage, help and version
// included).  Writes only standard output, standard error and the picture.
int run(const std::vector<std::string>& args);

} // namespace app::tarvel_diagram
