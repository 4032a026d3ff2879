// stop.h - run-time stops, the checks that lead to them, and the
// floating-point environment whose faults are stops too.
//
// textio/ is the program's run-time library: everything a run does between
// the model and the operating system - stops and fault polls (stop.h),
// number fields (field.h), output channels (channel.h) and the output
// statement (statement.h), console number input (input.h) and the code
// page 866 texts (cp866.h).
//
// A run ends early in one way only: a stop with a number.  Operations that
// can fail leave a *pending error*; the caller runs io_check() right after
// each one, and the check stops the run with that number.  The stop writes
// this block to standard output and exits with the number as status:
//
//     Runtime error 106 at $004010B8\r\n
//       $004010B8\r\n
//       $0040A6C5\r\n      one line per active routine, innermost first
//     \r\n
//
// Where a stop comes from is a Site: a fixed code address naming the place,
// and the chain of return addresses of the routines active there.  The
// program defines its own routines' chains; nothing here knows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/stop_numbers.h"

namespace textio {

// ---------------------------------------------------------------------------
// Stop places
// ---------------------------------------------------------------------------

// Routines active at any one place, at most: the program's entry and one
// routine it calls (the program's routines call no others).
inline constexpr int kMaxActiveRoutines = 2;

// The addresses to which the routines active at a place will return,
// innermost first; entries past the last active routine are 0 (no code
// lies at address 0).  The stop block has one return line per nonzero
// entry.
//   {0x0040A6C5}              a place in the entry routine: one return line
//   {0x00401B2E, 0x0040A6C5}  a place in a routine it calls: two
using ReturnChain = std::array<std::uint32_t, kMaxActiveRoutines>;

// The chain inside a routine that is called from a place with the chain
// `caller` and returns to `return_address`.  Worked out while compiling; it
// fails to compile when the routines would nest deeper than
// kMaxActiveRoutines.
//   called_from({0x0040A6C5}, 0x00401B2E) -> {0x00401B2E, 0x0040A6C5}
inline void routines_nest_too_deep() {} // not constant: naming it fails the compile
consteval ReturnChain called_from(const ReturnChain& caller, std::uint32_t return_address) {
    if (caller[kMaxActiveRoutines - 1] != 0) routines_nest_too_deep();
    ReturnChain chain{return_address};
    for (std::size_t i = 1; i < chain.size(); ++i) chain[i] = caller[i - 1];
    return chain;
}

// The place of a stop.  Functions take it by reference: nearly every site
// is a constant, and a run makes a few hundred polls and checks, whose
// callers then pass one address and whose common path need not keep the
// site's twelve bytes (which the compiler would spill to the stack).
struct alignas(8) Site {
    std::uint32_t address;
    ReturnChain returns;
};

// ---------------------------------------------------------------------------
// Stops and checks
// ---------------------------------------------------------------------------

// Writes the stop block and ends the process with `number` as its status.
[[noreturn]] void run_time_stop(std::uint16_t number, const Site& site);

// A command that reports a stop in words of its own (tarvel-diagram) sets a
// handler, which run_time_stop then calls instead of writing the block.
// The handler is to end the process, with the stop number as its status, or
// to leave the stop for a place of its caller's own (tarvel-table jumps back
// to its row loop and goes on with the next row); if it returns, the block
// follows as usual.  The program sets none.  The handler is the caller's
// object, alive while it is set; nullptr unsets it.  The handler, the
// pending error and the held fault flags belong to the thread that sets
// them: the class table runs the model on several threads at once, each
// with its own stops.
class StopHandler {
public:
    virtual void stop(std::uint16_t number, const Site& site) = 0;

protected:
    ~StopHandler() = default;
};
void set_stop_handler(StopHandler* handler);

// Pending I/O error: 0 when none.  Operations set it, io_check clears it.
// Inline: every output item looks at it.
namespace detail {
inline thread_local std::uint16_t g_pending_error = 0;
}
inline void set_pending_error(std::uint16_t number) { detail::g_pending_error = number; }
inline std::uint16_t pending_error() { return detail::g_pending_error; }

// Stops with the pending error (and clears it); there must be one.
[[noreturn]] void stop_with_pending_error(const Site& site);

// Stops with the pending error if there is one (and clears it).  Inline:
// it follows every operation, and there is hardly ever one.
inline void io_check(const Site& site) {
    if (pending_error() != 0) stop_with_pending_error(site);
}

// Stops with 201 unless lo <= value <= hi.
inline void range_check(std::int32_t value, std::int32_t lo, std::int32_t hi, const Site& site) {
    if (value < lo || value > hi) run_time_stop(platform::stop::kRangeCheck, site);
}

// ---------------------------------------------------------------------------
// Floating-point environment
//
// All arithmetic is extended (ext::Extended: the x87 format, 64-bit
// significand, round to nearest even).  Faults are found by reading its
// sticky exception flags, not by traps: invalid operation -> 207, division
// by zero -> 200, overflow -> 205.
// Call fp_check right after each step that may fault; if more than one flag
// is up, the one that a step can raise first wins (zero divide, then
// overflow, then invalid), which is the order in which this program's
// formulas can raise them.
//   Extended(1) / Extended(0), then fp_check(site)   -> stop 200 at site
//   static_cast<double>(Extended(1e300) * 1e300), fp_check -> stop 205
// ---------------------------------------------------------------------------

// Sets the environment (ext::set_up): on the x87 its control word, 64-bit
// precision, round to nearest, all exceptions masked (they are polled);
// and clears the flags.
void fp_init();

// 0, or 200/205/207 for the fault flags now raised.
std::uint16_t fp_fault();

// Stops with fp_fault() if it is not 0.
void fp_check(const Site& site);

// Clears the exception flags: for tests, and for a caller that works a step
// out again with polls after a deferred poll found a fault.
void fp_clear();

// Keeps the fault flags now raised in a word of the program's own, which
// every later poll also reads.  A fault that must be reported by a later
// poll (the store of a typed value too large for a double is reported by
// the next read) has to outlive the system calls in between, and not every
// platform keeps the x87 status word intact across them.
void fp_hold();

} // namespace textio
