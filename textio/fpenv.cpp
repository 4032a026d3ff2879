// fpenv.cpp - the x87 environment and fault polling.
//
// The faults are polled from the status word instead of trapped: a poll is
// deterministic, needs no signal handler and names its own place, and the
// flags are sticky, so a fault raised by a store (a typed value too large
// for a double) is still seen by the next poll, which is exactly the delayed
// report the program must give.
//
// This file must stay a separate translation unit: a call the optimiser
// cannot see into forces every store before it to happen before the poll.
#include <cstdint>

#include "textio/stop.h"

namespace textio {
namespace {

// x87 control word: bits 0-5 exception masks (all set: polled, not
// trapped), bits 8-9 precision control 11 (64-bit significand), bits 10-11
// rounding control 00 (nearest even), bit 12 infinity control (ignored).
constexpr std::uint16_t kControlWord = 0x037F;

// x87 status word exception flags.
constexpr std::uint16_t kInvalid = 0x0001;
constexpr std::uint16_t kZeroDivide = 0x0004;
constexpr std::uint16_t kOverflow = 0x0008;
constexpr std::uint16_t kFaults = kInvalid | kZeroDivide | kOverflow;

// Straight into AX: a poll is a few instructions, and there are hundreds
// in a run.
std::uint16_t status_word() {
    std::uint16_t sw;
    __asm__ __volatile__("fnstsw %0" : "=a"(sw));
    return sw;
}

// Fault flags kept by fp_hold(), polled together with the status word.
std::uint16_t g_held = 0;

std::uint16_t fault_of(std::uint16_t sw) {
    if (sw & kZeroDivide) return 200;
    if (sw & kOverflow) return 205;
    if (sw & kInvalid) return 207;
    return 0;
}

} // namespace

void fp_init() {
    std::uint16_t cw = kControlWord;
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw));
}

std::uint16_t fp_control_word() {
    std::uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    return cw;
}

std::uint16_t fp_fault() {
    const std::uint16_t sw = status_word() | g_held;
    return (sw & kFaults) == 0 ? 0 : fault_of(sw);
}

void fp_check(const Site& site) {
    if (const std::uint16_t fault = fp_fault(); fault != 0) run_time_stop(fault, site);
}

void fp_clear() {
    g_held = 0;
    __asm__ __volatile__("fnclex");
}

void fp_hold() { g_held = static_cast<std::uint16_t>(g_held | (status_word() & kFaults)); }

} // namespace textio
