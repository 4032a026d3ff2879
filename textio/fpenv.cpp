// fpenv.cpp - the floating-point environment and fault polling.
//
// The faults are polled from the sticky exception flags of the extended
// type instead of trapped: a poll is deterministic, needs no signal handler
// and names its own place, and the flags are sticky, so a fault raised by a
// store (a typed value too large for a double) is still seen by the next
// poll, which is exactly the delayed report the program must give.
//
// This file must stay a separate translation unit: a call the optimiser
// cannot see into forces every store before it to happen before the poll.
// For the same reason it reads the flags through the inline accessors: it
// is itself the out-of-line call, and there are hundreds of polls in a run.
#include <cstdint>

#include "extended/extended.h"
#include "textio/stop.h"

namespace textio {
namespace {

// Fault flags kept by fp_hold(), polled together with the live ones; per
// thread, as the live flags are.
thread_local std::uint16_t g_held = 0;

std::uint16_t fault_of(std::uint16_t flags) {
    if (flags & ext::kZeroDivide) return platform::stop::kDivisionByZero;
    if (flags & ext::kOverflow) return platform::stop::kOverflow;
    if (flags & ext::kInvalid) return platform::stop::kInvalidOperation;
    return 0;
}

} // namespace

void fp_init() { ext::set_up(); }

std::uint16_t fp_fault() {
    const auto flags = static_cast<std::uint16_t>(ext::raised_inline() | g_held);
    return flags == 0 ? 0 : fault_of(flags);
}

void fp_check(const Site& site) {
    if (const std::uint16_t fault = fp_fault(); fault != 0) run_time_stop(fault, site);
}

void fp_clear() {
    g_held = 0;
    ext::clear_inline();
}

void fp_hold() { g_held = static_cast<std::uint16_t>(g_held | ext::raised_inline()); }

} // namespace textio
