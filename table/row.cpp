// row.cpp - one variant: tarvel's reading of the four inputs, its steps, and
// a stop of its run turned into this variant's status.
#include "table/detail/row.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#if !defined(__wasi__)
#include <csetjmp>
#endif

#include "extended/extended.h"
#include "platform/stop_numbers.h"
#include "textio/field.h"
#include "textio/input.h"
#include "textio/quote.h"
#include "textio/stop.h"

namespace table::row {
namespace {

// ---------------------------------------------------------------------------
// Reading the inputs as tarvel's prompts do
// ---------------------------------------------------------------------------

constexpr std::array<std::string_view, 4> kNames = {"weight GS", "wing area SKR", "landing-case flag PRPOS",
                                                    "tyre pressure PO"};

using textio::quoted;

constexpr std::string_view kNoNumber = "holds no number (tarvel would wait for one)";
constexpr std::string_view kNotNumber =
    "is not a number (digits with an optional sign, point and exponent, such as 1000, 1.5e3, +.5, -2); tarvel stops with 106";
constexpr std::string_view kNotFlag =
    "is not an integer (an optional sign, then decimal digits, or $ or 0x for hexadecimal, % binary, & octal); "
    "tarvel stops with 106";
constexpr std::string_view kFlagRange = "lies outside -32768..32767; tarvel stops with 201";
constexpr std::string_view kBeyondExtended = "is out of range: reading it overflows the extended range (about 1.19e4932)";
constexpr std::string_view kBeyondDouble = "is too large: it overflows a double (about 1.8e308)";

void refuse(Outcome& o, std::size_t input, std::string_view cell, std::string_view why) {
    o.status = Status::Refused;
    o.reason = "the " + std::string(kNames[input]) + " " + quoted(cell) + " " + std::string(why);
}

void stop_reading(Outcome& o, std::size_t input, std::string_view cell, std::string_view why) {
    o.status = Status::Stopped;
    o.stop = platform::stop::kOverflow;
    o.reason = "overflow: the " + std::string(kNames[input]) + " " + quoted(cell) + " " + std::string(why);
}

// Reads real input `k` into `field`: the conversion, then the store rounded
// to a double (whose overflow the caller polls where tarvel reports it).
bool read_real(Outcome& o, std::size_t k, std::string_view cell, double& field) {
    const std::string_view text = textio::number_text(cell);
    if (text.empty()) return refuse(o, k, cell, kNoNumber), false;
    const textio::RealConversion r = textio::convert_real_text(text);
    if (r.error == platform::stop::kOverflow) return stop_reading(o, k, cell, kBeyondExtended), false;
    if (r.error != 0) return refuse(o, k, cell, kNotNumber), false;
    field = static_cast<double>(r.value);
    return true;
}

bool read_flag(Outcome& o, std::string_view cell, std::int16_t& field) {
    const std::string_view text = textio::number_text(cell);
    if (text.empty()) return refuse(o, 2, cell, kNoNumber), false;
    const textio::IntegerConversion f = textio::convert_integer_text(text);
    if (f.error != 0) return refuse(o, 2, cell, kNotFlag), false;
    if (f.value < model::kFlagMin || f.value > model::kFlagMax) return refuse(o, 2, cell, kFlagRange), false;
    field = static_cast<std::int16_t>(f.value);
    return true;
}

// A stored input that overflowed a double; tarvel reports it at its next
// read (GS, SKR) or its first calculation step (PO), so a bad text read
// before that point is reported instead.  Told by the stored value itself,
// not by the fault flags: the reader gives a finite extended value (no
// text spells an infinity), so the double is infinite exactly when the
// store overflowed, and no store can be moved past this test.
bool store_overflowed(double stored) { return std::isinf(stored); }

// In tarvel's order: GS, SKR, the flag, PO, each stop where tarvel's comes.
bool read_inputs(Outcome& o, const Inputs& in, model::CalcState& st) {
    if (!read_real(o, 0, in.gs, st.GS)) return false;
    if (store_overflowed(st.GS)) return stop_reading(o, 0, in.gs, kBeyondDouble), false;
    if (!read_real(o, 1, in.skr, st.SKR)) return false;
    if (!read_flag(o, in.prpos, st.PRPOS)) return false;
    if (store_overflowed(st.SKR)) return stop_reading(o, 1, in.skr, kBeyondDouble), false;
    if (!read_real(o, 3, in.po, st.PO)) return false;
    if (store_overflowed(st.PO)) return stop_reading(o, 3, in.po, kBeyondDouble), false;
    return true;
}

// ---------------------------------------------------------------------------
// tarvel's steps, with its stops brought back here
//
// The model stops a run through textio's run-time stop, which never returns
// to the step that faulted.  The table must go on with the next row, and the
// code is built without exceptions, so the stop handler jumps back with
// longjmp to run_steps on this thread.  That is sound here: the frames it
// leaves (the model's steps and the stop's own) own no resources and have
// nothing to destroy, the x87 register stack is empty at the call into the
// stop, and everything a row needs afterwards lives in memory (the row's
// Outcome and its RowSteps, reached through references), not in registers
// that setjmp would have saved stale.  The jump buffer and the stop number
// are per thread, as the stop handler is.  Each row starts from a
// fresh state and cleared fault flags.
// ---------------------------------------------------------------------------

#if !defined(__wasi__)
thread_local std::jmp_buf t_exit;
thread_local std::uint16_t t_stop = 0;
#else
[[noreturn]] void journal_stop(std::uint16_t number, model::Step step, const Outcome& o);
#endif

// The stop handler and the hooks of one row's calculation: it learns the
// step at fault as calculate enters each one, keeps the result line's
// fields when the balance is found, and jumps back to run_steps on a stop.
class RowSteps final : public model::CalcHooks, public textio::StopHandler {
public:
    explicit RowSteps(Outcome& out) : out_(out) {}
    void entering(model::Step step) override { step_ = step; }
    void balanced(const model::CalcState& st) override {
        out_.shown = true;
        out_.DPN = st.DPN;
        out_.AR = st.AR;
        out_.APN = st.APN;
    }
    [[noreturn]] void stop(std::uint16_t number, const textio::Site&) override {
#if !defined(__wasi__)
        t_stop = number;
        std::longjmp(t_exit, 1);
#else
        journal_stop(number, step_, out_);
#endif
    }
    model::Step step() const { return step_; }
    model::BalanceOutcome balance{};

private:
    Outcome& out_;
    model::Step step_ = model::Step::Parameters;
};

// 0, or the number of the stop that ended the calculation.
std::uint16_t run_steps(RowSteps& steps, model::CalcState& st) {
#if !defined(__wasi__)
    if (setjmp(t_exit) != 0) return t_stop;
#endif
    steps.balance = model::calculate(st, steps);
    return 0;
}

std::string figure(double v) { return textio::shortest_text(v); }

std::string fault_name(std::uint16_t number) {
    switch (number) {
    case platform::stop::kDivisionByZero: return "division by zero";
    case platform::stop::kOverflow: return "overflow";
    case platform::stop::kInvalidOperation: return "invalid operation";
    default: return "fault " + std::to_string(number);
    }
}

// The cause of a stop in the design speed: the wing loading GG*GS/SKR and
// its logarithm, then the tyre's maximum load.
std::string parameters_cause(std::uint16_t number, const model::CalcState& st) {
    if (number == platform::stop::kDivisionByZero && st.SKR == 0) return "a wing area SKR of 0: the wing loading divides by zero";
    if (number == platform::stop::kDivisionByZero) return "a weight GS of 0: the logarithm of a wing loading of 0 divides by zero";
    if (number == platform::stop::kInvalidOperation && st.GS == 0 && st.SKR == 0) return "a weight GS of 0 on a wing area SKR of 0: the wing loading is 0/0";
    if (number == platform::stop::kInvalidOperation)
        return "a weight GS and a wing area SKR of opposite signs (" + figure(st.GS) + ", " + figure(st.SKR) +
               "): a negative wing loading has no logarithm";
    if (number == platform::stop::kOverflow && !std::isfinite(st.PMD))
        return "a tyre pressure PO of " + figure(st.PO) + " is too large: the tyre's maximum load overflows";
    return "in the design speed for these inputs";
}

// The cause of a stop at a point of the search or the table.  A point's
// steps run in order, so the first field that is not finite faulted.
std::string point_cause(std::uint16_t number, model::Step step, const model::CalcState& st) {
    const std::string where = step == model::Step::Balance ? "in the balance search" : "in the table of deflections";
    if (number == platform::stop::kDivisionByZero) return "a tyre pressure PO of 0: the tyre load ratio divides by zero " + where;
    if (number == platform::stop::kOverflow && (!std::isfinite(st.APN) || !std::isfinite(st.DPN) || !std::isfinite(st.AST)))
        return "a tyre pressure PO of " + figure(st.PO) + " is too small: the tyre's work overflows " + where;
    if (number == platform::stop::kOverflow && !std::isfinite(st.ANORM))
        return "a weight GS of " + figure(st.GS) + " kg is too large: the normative work overflows " + where;
    return where + " for these inputs";
}

void stopped(Outcome& o, std::uint16_t number, model::Step step) {
    o.status = Status::Stopped;
    o.stop = number;
    o.reason = fault_name(number) + ": " +
               (step == model::Step::Parameters ? parameters_cause(number, o.st) : point_cause(number, step, o.st));
}

#if defined(__wasi__)
// ---------------------------------------------------------------------------
// Without longjmp: a stop ends the process, and the next run replays it
//
// A WebAssembly module has no longjmp, so a stop cannot come back to its
// row.  The handler instead writes one journal line for the stop (which
// evaluation of the process it was, the stop's number and step, and the
// state the model left, as raw bytes) and ends the process; the caller runs
// the module again on the same input with the longer journal.  The module
// runs one thread and its evaluations in input order, so evaluation k of
// the next run is the same variant; where the journal holds a line for it,
// the variant is not run again but takes its outcome from the line, exactly
// as the native build takes it after its longjmp: from the state in memory
// at the stop.  Each run gets one stop further, so a table with s stopping
// rows takes s + 1 runs.
// ---------------------------------------------------------------------------

static_assert(std::is_trivially_copyable_v<model::CalcState>);

std::string g_journal;                 // the lines of the runs before
std::size_t g_next_line = 0;           // where the next unreplayed line starts
std::size_t g_evaluations = 0;         // evaluations that reached the model
void (*g_record)(std::string_view) = nullptr;

constexpr char kHex[] = "0123456789abcdef";

void append_hex(std::string& out, const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) out += kHex[b[i] >> 4], out += kHex[b[i] & 0xF];
}

// Reads 2*size hex digits at `at` into `data`; false if they are not there.
bool read_hex(std::string_view line, std::size_t& at, void* data, std::size_t size) {
    auto* b = static_cast<unsigned char*>(data);
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    if (line.size() < at + 2 * size) return false;
    for (std::size_t i = 0; i < size; ++i, at += 2) {
        const int hi = digit(line[at]), lo = digit(line[at + 1]);
        if (hi < 0 || lo < 0) return false;
        b[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

// One line: evaluation, stop, step, shown (decimal, blank after each), then
// the state, DPN, AR and APN in hex.
std::string journal_line(std::size_t evaluation, std::uint16_t number, model::Step step, const Outcome& o) {
    std::string line = std::to_string(evaluation) + ' ' + std::to_string(number) + ' ' +
                       std::to_string(static_cast<int>(step)) + ' ' + (o.shown ? '1' : '0') + ' ';
    append_hex(line, &o.st, sizeof o.st);
    const double result[3] = {o.DPN, o.AR, o.APN};
    append_hex(line, result, sizeof result);
    return line + '\n';
}

[[noreturn]] void journal_stop(std::uint16_t number, model::Step step, const Outcome& o) {
    if (g_record == nullptr) std::abort(); // a stop with no journal cannot end only its variant
    g_record(g_journal + journal_line(g_evaluations - 1, number, step, o));
    std::abort(); // the record ends the process
}

std::size_t read_decimal(std::string_view line, std::size_t& at) {
    std::size_t v = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') v = v * 10 + static_cast<std::size_t>(line[at++] - '0');
    ++at; // the blank after it
    return v;
}

// The outcome of evaluation `evaluation` from the journal; false when the
// journal has no line for it (the variant runs).  A line the journal holds
// that does not read is no journal this module wrote: the run aborts.
bool replayed(std::size_t evaluation, Outcome& o) {
    const std::size_t end = g_journal.find('\n', g_next_line);
    if (end == std::string::npos) return false;
    const std::string_view line = std::string_view(g_journal).substr(g_next_line, end - g_next_line);
    std::size_t at = 0;
    if (read_decimal(line, at) != evaluation) return false;
    const auto number = static_cast<std::uint16_t>(read_decimal(line, at));
    const auto step = static_cast<model::Step>(read_decimal(line, at));
    o.shown = read_decimal(line, at) == 1;
    double result[3];
    if (!read_hex(line, at, &o.st, sizeof o.st) || !read_hex(line, at, result, sizeof result) || at != line.size())
        std::abort();
    o.DPN = result[0], o.AR = result[1], o.APN = result[2];
    g_next_line = end + 1;
    stopped(o, number, step);
    return true;
}
#endif

} // namespace

#if defined(__wasi__)
void journal_stops(std::string_view lines, void (*record)(std::string_view)) {
    g_journal = lines;
    g_next_line = 0;
    g_evaluations = 0;
    g_record = record;
}
#endif

Outcome evaluate(const Inputs& in) {
    Outcome o;
    textio::fp_clear();
    if (!read_inputs(o, in, o.st)) return o;
#if defined(__wasi__)
    if (replayed(g_evaluations++, o)) return o;
#endif
    RowSteps steps(o);
    textio::set_stop_handler(&steps);
    const std::uint16_t stop = run_steps(steps, o.st);
    textio::set_stop_handler(nullptr);
    o.reported = o.shown && stop == 0;
    if (stop != 0) {
        stopped(o, stop, steps.step());
        textio::fp_init(); // flags and environment as at the start, for the next row
    } else if (!steps.balance.found) {
        o.status = Status::Endless;
        o.reason = "no balance: the leg's work exceeds the normative work at every deflection";
    } else {
        o.status = steps.balance.restarts == 0 ? Status::NoOvershoot : Status::Converged;
    }
    return o;
}

} // namespace table::row
