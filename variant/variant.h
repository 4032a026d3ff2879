// variant.h - one variant of the program: its four input texts in, one
// outcome out, and the words for that outcome.
//
// Every front end that runs the model on texts it was given rather than
// typed (tarvel-diagram and its study, tarvel-table, the page through
// them) runs it here, so the same four texts get the same outcome, told in
// the same words, everywhere.  The console program itself (app/tarvel)
// reads its prompts and stops as it always did.
//
// Reading.  Each text is read as the prompt reads a typed line (blanks
// around the number allowed, the program's own number reader, the same
// order of reads, stores and their overflow reports), but a text must be
// one number and nothing else: where the prompt would read a number and
// pass over the rest of its line ("1 000" reads as 1, "1000 kg" as 1000),
// the text is refused, naming what the prompt would have read.
//   {"1000", "15", "1", "2"}     -> Balance, A = 821.45...
//   {"1 000", "15", "1", "2"}    -> Refused, GS, MoreThanANumber (the prompt reads 1)
//   {"1000", "15", "1", "2,5"}   -> Refused, PO, DecimalComma
//   {"1000", "15", "40000", "2"} -> Refused, PRPOS, FlagRange (the program stops with 201)
//   {"1e400", "15", "1", "2"}    -> Stop 205 at Reading, GS, BeyondDouble
//
// Running.  model::calculate on the inputs, behind one guard
// (platform/guard.h): a stop of the program's run ends only this variant.
//   {"3000", "18", "1", "4"}     -> NoOvershoot: A = 926.5..., YMAX = 0.70, no balance
//   {"30", "15", "1", "2"}       -> Endless
//   {"1000", "15", "1", "0"}     -> Stop 200 in Balance, PressureZero
//
// The calling thread's floating-point environment must be set up
// (textio::fp_init); the fault flags are clear again when run() returns.
// Variants on different threads are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model.h"
#include "words/words.h"

namespace variant {

// How a variant ends.  Only Balance is an answer: the no-overshoot course
// pins the load at the 30th point whatever the inputs.
enum class Course : std::uint8_t {
    Balance,     // the search stepped back and came to rest: Ast = Anorm at ymax
    NoOvershoot, // 30 advances from 0.1 m without an overshoot: the leg absorbs less than Anorm up to 0.70 m
    Endless,     // the leg's work exceeds Anorm at every deflection: the search would never end
    Stop,        // the program's run stops (an arithmetic fault, an input too large)
    Refused,     // an input text that the program does not read as a number of its form
};
// How many courses there are (Refused is the last), for a count of each.
inline constexpr std::size_t kCourses = static_cast<std::size_t>(Course::Refused) + 1;

enum class Input : std::uint8_t { GS, SKR, PRPOS, PO };

enum class Refusal : std::uint8_t {
    Empty,           // no number at all (the prompt would wait for one)
    NotNumber,       // the prompt stops with 106
    DecimalComma,    // "2,5": the prompt stops with 106; it reads a decimal point
    MoreThanANumber, // "1 000", "1000 kg": the prompt reads the first number, passes over the rest
    TooLong,         // over the 255 bytes a prompt takes for one number
    NotFlag,         // the flag is not an integer of the prompt's forms: 106
    FlagRange,       // the flag lies outside -32768..32767: 201
};

// The step of the run at which a stop came.
enum class Place : std::uint8_t { Reading, Parameters, Balance, Sweep };

// What the stop's words name as its cause.
enum class Cause : std::uint8_t {
    None,
    BeyondExtended,   // Reading: the text overflows the extended range (1e5000)
    BeyondDouble,     // Reading: the value overflows a double when stored (1e400)
    WingAreaZero,     // Parameters, 200: GG*GS/SKR with SKR = 0
    WeightZero,       // Parameters, 200: the logarithm of a wing loading of 0
    BothZero,         // Parameters, 207: 0/0
    OppositeSigns,    // Parameters, 207: the logarithm of a negative wing loading
    PressureTooLarge, // Parameters, 205: the tyre's maximum load overflows
    PressureZero,     // Balance, 200: the tyre load ratio divides by zero
    PressureTooSmall, // Balance or Sweep, 205: the tyre's work overflows
    WeightTooLarge,   // Balance or Sweep, 205: the normative work overflows
    Unexplained,      // any other fault of a step
};

struct Texts {
    std::string_view gs, skr, prpos, po;
};

struct Outcome {
    Course course = Course::Refused;
    // Refused: which input, why, its text.  Stop at Reading: which input.
    Input input = Input::GS;
    Refusal refusal = Refusal::Empty;
    std::string text;
    std::string read_as; // MoreThanANumber: the number the prompt would take
    // Stop: its number (200, 205, 207), where and why.
    std::uint16_t stop = 0;
    Place place = Place::Reading;
    Cause cause = Cause::None;
    // What the program showed and wrote.
    bool shown = false;              // the screen's result line: A, YMAX, PYMAX, VYE and DPN, AR, APN below
    bool reported = false;           // the sweep ran: the table columns and the report's figures in `st`
    double DPN = 0, AR = 0, APN = 0; // the result line's: the search's last point
    // The works at the search's last point (NoOvershoot: the 30th, 0.68 m).
    double last_AST = 0, last_ANORM = 0;
    model::BalanceOutcome search{false, 0, 0};
    // The inputs as read, and (unless the run stopped) the state after its
    // last step.  After a stop it holds the inputs and, when shown, VYE,
    // DMD, A, YMAX and PYMAX: the same on every platform (guard.h).
    model::CalcState st;
};

// Where a stop cannot come back to its variant (a WebAssembly module run
// without a stop journal, platform/guard.h), `ending`, if given, gets the
// outcome and its caller's `context` instead and must end the process: a
// command that runs one variant tells its stop (in the words its context
// holds) and ends.  Without it the process aborts there.
//   variant::run(texts, &log, {&tell_and_end, &voice})
struct Ending {
    void (*end)(const void* context, const Outcome& o) = nullptr;
    const void* context = nullptr;
};

// The whole variant, as above; `record` (if any) receives every point of
// the balance search.
Outcome run(const Texts& texts, model::SearchRecord* record = nullptr, Ending ending = {});

// Only the reading: true with the four inputs in o.st when all of them
// read; false with `o` the Refused outcome or the Stop at Reading that
// run() would give.
bool read(const Texts& texts, Outcome& o);

// ---------------------------------------------------------------------------
// Words (texts.cpp)
// ---------------------------------------------------------------------------

// The machine token of the course, stable for scripts: "converged",
// "no-overshoot", "endless", "stop", "refused".
std::string_view token(Course c);

// The class table's status cell: the token, and for a stop its number:
//   Balance -> "converged"     Stop 205 -> "stop 205"
std::string status(const Outcome& o);

// Why the variant has no balance, in words; empty for a balance.
//   NoOvershoot (3000 18 1 4, English) ->
//     "no balance: the leg absorbs less than the normative work all the way
//      to 0.70 m (at the last point searched Ast = 8206 < Anorm = 22828
//      N·m); 927 kg is the load there, not a balance"
//   Stop 200, PressureZero (Russian) -> "деление на ноль: ..."
//   Refused DecimalComma (English) ->
//     "the tyre pressure PO '2,5' has a decimal comma: the program reads a
//      decimal point (2.5); at its prompt it stops with 106"
std::string reason(const Outcome& o, words::Lang lang);

// One line for a heading or a message: "balance found" for a balance, the
// course's short verdict otherwise ("no balance: no overshoot up to
// 0.70 m", "no balance: the search never ends", "stop 205: overflow",
// "refused: PO").
std::string verdict(const Outcome& o, words::Lang lang);

// The input's name as messages give it: "the weight GS" / "вес GS".
std::string_view input_name(Input i, words::Lang lang);

} // namespace variant
