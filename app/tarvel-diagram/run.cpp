// run.cpp - the run of tarvel-diagram: the program's own steps on
// the four inputs, then the picture or the JSON.
#include <cmath>
#include <string_view>

#include "app/tarvel-diagram/command.h"
#include "diagram/diagram.h"
#include "model/model.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"
#include "textio/field.h"
#include "textio/stop.h"

#ifndef TARVEL_VERSION
#error "TARVEL_VERSION (the project's version) is set by app/CMakeLists.txt"
#endif

namespace app::tarvel_diagram {
namespace {

namespace stop = platform::stop;

constexpr std::string_view kUsageLine = "usage: tarvel-diagram [-o FILE] [--json] GS SKR PRPOS PO\n";

// What --help shows after the usage line.
constexpr std::string_view kHelp =
    "\n"
    "Draws the energy balance of the main landing-gear leg as tarvel computes it:\n"
    "the leg's work Ast and the normative work Anorm against the axle deflection,\n"
    "the spring load, and the balance search as it ran.  A4 landscape SVG.\n"
    "\n"
    "  GS      aircraft weight, kg\n"
    "  SKR     wing area, m2\n"
    "  PRPOS   landing case: 1 operational work, any other value maximum work\n"
    "  PO      tyre pressure, kg/cm2\n"
    "\n"
    "  -o FILE   write the picture to FILE (default tarvel.svg)\n"
    "  --json    write the figures as one JSON object instead: to the file that\n"
    "            -o names, else on standard output\n"
    "  --vary NAME=FROM:TO:N\n"
    "            a study instead: N runs with NAME (gs, skr or po) from FROM to\n"
    "            TO, Pymax and ymax against it (status 0)\n"
    "  -h, --help, --version\n"
    "\n"
    "The numbers are read as tarvel's prompts read them: 1000, 1.5e3, +.5, -2;\n"
    "the flag also $1, 0x1, %1, &1.  A negative number is an input; -- ends the\n"
    "options.\n"
    "\n"
    "Exit status: 0 balance found; 1 no balance exists (still drawn); 2 usage;\n"
    "200, 205, 207 tarvel's run stops with this arithmetic fault for these\n"
    "inputs; 3, 4, 5, 80, 101, 150, 162 the output could not be written.\n";

// A target that is not a regular file (a directory, a device, a link) is
// not replaced: status "access denied".
constexpr int kNotRegular = stop::kAccessDenied;

void write_to(platform::Std which, std::string_view text) {
    // A message that cannot be shown changes nothing about the outcome.
    (void)platform::write_all(platform::std_handle(which), text.data(), text.size());
}

void say(std::string_view message) {
    write_to(platform::Std::Error, "tarvel-diagram: " + std::string(message) + "\n");
}

// ---------------------------------------------------------------------------
// Arithmetic stops: the program's own steps run on this state, and a fault
// that would stop the program's run comes here instead of the stop block.
// The step that faulted left its own field infinite (a store beyond the
// double range) or faulted on the inputs named below.
// ---------------------------------------------------------------------------

// An input as stored: the shortest decimal that reads back as that double.
std::string figure(double v) { return textio::shortest_text(v); }

std::string fault_name(std::uint16_t number) {
    switch (number) {
    case stop::kDivisionByZero: return "division by zero";
    case stop::kOverflow: return "overflow";
    case stop::kInvalidOperation: return "invalid operation";
    default: return "fault " + std::to_string(number);
    }
}

// The words for a stop of the parameter derivation: the wing loading
// GG*GS/SKR and its logarithm, then the tyre's maximum load and work.
std::string parameters_fault(std::uint16_t number, const model::CalcState& st) {
    if (number == stop::kDivisionByZero && st.SKR == 0) return "a wing area SKR of 0: the wing loading divides by zero";
    if (number == stop::kDivisionByZero) return "a weight GS of 0: the logarithm of a wing loading of 0 divides by zero";
    if (number == stop::kInvalidOperation && st.GS == 0 && st.SKR == 0)
        return "a weight GS of 0 on a wing area SKR of 0: the wing loading is 0/0";
    if (number == stop::kInvalidOperation)
        return "a weight GS and a wing area SKR of opposite signs (" + figure(st.GS) + ", " + figure(st.SKR) +
               "): a negative wing loading has no logarithm";
    if (number == stop::kOverflow && !std::isfinite(st.PMD))
        return "a tyre pressure PO of " + figure(st.PO) + " is too large: the tyre's maximum load overflows";
    return fault_name(number) + " in the design speed for these inputs";
}

// The words for a stop in a point of the search or the table: a zero
// tyre pressure divides the load by zero; a tyre work or deflection, or a
// leg work, beyond the double range comes from a tiny pressure; a
// normative work beyond it from a huge weight.  The point's steps run in
// this order, so the first field that is not finite is the one that
// faulted (the fields after it are still those of an earlier point).
std::string point_fault(std::uint16_t number, const model::CalcState& st, model::Step step) {
    const std::string where = step == model::Step::Balance ? "in the balance search" : "in the table of deflections";
    if (number == stop::kDivisionByZero) return "a tyre pressure PO of 0: the tyre load ratio divides by zero " + where;
    if (number == stop::kOverflow) {
        if (!std::isfinite(st.APN) || !std::isfinite(st.DPN) || !std::isfinite(st.AST))
            return "a tyre pressure PO of " + figure(st.PO) + " is too small: the tyre's work overflows " + where;
        if (!std::isfinite(st.ANORM))
            return "a weight GS of " + figure(st.GS) + " kg is too large: the normative work overflows " + where;
    }
    return fault_name(number) + " " + where + " for these inputs";
}

// How every stop message begins: the program's stop number and its fault.
std::string stop_text(std::uint16_t number) {
    return "stop " + std::to_string(number) + ", " + fault_name(number) + ": ";
}

// Set as the stop handler and passed to compute() as its hooks: it learns
// the step at fault as calculate enters each one, and the fields at fault
// from the state the steps run on.
class StopInWords final : public model::CalcHooks, public textio::StopHandler {
public:
    explicit StopInWords(const model::CalcState& st) : st_(st) {}
    void entering(model::Step step) override { step_ = step; }
    void stop(std::uint16_t number, const textio::Site&) override {
        const std::string words =
            step_ == model::Step::Parameters ? parameters_fault(number, st_) : point_fault(number, st_, step_);
        say(stop_text(number) + words);
        platform::exit_process(number);
    }

private:
    const model::CalcState& st_;
    model::Step step_ = model::Step::Parameters;
};

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

// Why `file` could not be written, in words.
std::string io_reason(std::uint16_t error, const std::string& file) {
    switch (error) {
    case stop::kPathNotFound: return "path not found";
    case stop::kTooManyOpenFiles: return "too many open files";
    case stop::kAccessDenied: return "access denied";
    case stop::kFileExists:
        return "every temporary name beside it is taken (" + file + ".0.tmp to " + file + "." +
               std::to_string(platform::kTemporaryNames - 1) + ".tmp)";
    case stop::kWriteFault: return "the write did not complete (disk full?)";
    case stop::kReadOnlyMedium: return "read-only medium";
    default: return "error " + std::to_string(error);
    }
}

// A usage error: what is wrong, naming the argument, then the usage and
// where to read more.
int usage_error(std::string_view message) {
    say(message);
    write_to(platform::Std::Error, std::string(kUsageLine) + "Try 'tarvel-diagram --help' for more.\n");
    return kUsageStatus;
}

// Inputs that the program's run would refuse or stop on: a refusal is a
// usage error.
int unread(const Reading& r) {
    if (r.kind == Reading::Kind::Refused) {
        usage_error(r.message);
    } else {
        say(stop_text(stop::kOverflow) + r.message);
    }
    return r.status;
}

int write_json_out(const diagram::Diagram& d, int status) {
    const std::string text = diagram::json(d);
    if (platform::write_all(platform::std_handle(platform::Std::Output), text.data(), text.size()) != 0) {
        say("cannot write the JSON to standard output");
        return stop::kWriteFault;
    }
    return status;
}

// Writes `bytes` into `file` whole or not at all.  A failure is told by the
// name the user gave: the temporary file beside it is the command's own
// business, and none is left behind.
int write_file(const std::string& file, std::string_view bytes, int status) {
    if (platform::file_kind(file.c_str()) == platform::FileKind::Other) {
        say("cannot write " + file + ": it is there and is not a regular file; nothing written");
        return kNotRegular;
    }
    std::string temporary_or_target;
    if (const std::uint16_t error = platform::write_whole_file(file, bytes, temporary_or_target); error != 0) {
        say("cannot write " + file + ": " + io_reason(error, file) + "; nothing written");
        return error;
    }
    say("wrote " + file + (status == 0 ? "" : " (no balance exists for these inputs)"));
    return status;
}

// The study: its page, or its JSON into the file that -o names or else on
// standard output; status 0 whatever its points found.
int draw_study(const Command& c) {
    diagram::Study s;
    if (const Reading r = study(c, s); r.kind != Reading::Kind::Read) return unread(r);
    if (!c.json) return write_file(c.file, diagram::study_svg(s), 0);
    const std::string text = diagram::study_json(s);
    if (c.file_named) return write_file(c.file, text, 0);
    if (platform::write_all(platform::std_handle(platform::Std::Output), text.data(), text.size()) != 0) {
        say("cannot write the JSON to standard output");
        return stop::kWriteFault;
    }
    return 0;
}

// The picture into its file; with --json the JSON, into the file that -o
// names or else on standard output.
int write_output(const Command& c, const diagram::Diagram& d, int status) {
    if (!c.json) return write_file(c.file, diagram::svg(d), status);
    if (c.file_named) return write_file(c.file, diagram::json(d), status);
    return write_json_out(d, status);
}

int draw(const Command& c) {
    if (!c.vary.name.empty()) return draw_study(c);
    model::CalcState st; // the stop handler reads it until compute returns
    if (const Reading r = read_inputs(c.inputs, st); r.kind != Reading::Kind::Read) return unread(r);

    StopInWords in_words(st);
    textio::set_stop_handler(&in_words);
    diagram::SearchLog log;
    const diagram::Diagram d = compute(st, log, in_words);
    textio::set_stop_handler(nullptr);
    const int status = d.course != diagram::Course::Endless ? 0 : stop::kNoBalanceStatus;
    return write_output(c, d, status);
}

} // namespace

diagram::Diagram compute(model::CalcState& st, diagram::SearchLog& log, model::CalcHooks& hooks) {
    const model::BalanceOutcome outcome = model::calculate(st, hooks, &log);
    return diagram::describe(st, outcome, std::move(log));
}

int run(const std::vector<std::string>& args) {
    platform::init();
    textio::fp_init();
    const Command c = parse_command(args);
    switch (c.kind) {
    case Command::Kind::Help:
        write_to(platform::Std::Output, std::string(kUsageLine) + std::string(kHelp));
        return 0;
    case Command::Kind::Version:
        write_to(platform::Std::Output, "tarvel-diagram " TARVEL_VERSION "\n");
        return 0;
    case Command::Kind::Usage:
        return usage_error(c.message);
    case Command::Kind::Draw:
        break;
    }
    return draw(c);
}

} // namespace app::tarvel_diagram
