// guard.h - one evaluation that a run-time stop may end, and the way back
// from that stop to the evaluation's caller.
//
// The model stops a run through textio's run-time stop, which never returns
// to the step that faulted.  A command that runs many variants (the class
// table, the study) must go on with the next one, so it runs each variant
// inside guarded() and its stop handler calls leave_guard(), which ends the
// body and makes guarded() return the stop's number.  The body must own
// nothing that needs destroying at the stop (the model's steps own nothing;
// the caller's objects live outside the body), because the frames between
// the stop and the guard are left without being unwound.
//
// What the caller learns about a stopped body it must put in `evidence`
// before it leaves: a trivially copyable record of the state at the stop.
// The two forms of the guard keep it differently:
//   hosted systems  setjmp/longjmp on the calling thread: the evidence is
//                   simply the caller's memory, as the stop left it;
//   WebAssembly     no longjmp: the stop ends the process after it has
//                   journalled the evaluation's number, the stop's number
//                   and the evidence's bytes into the file that
//                   TARVEL_STOP_JOURNAL names (exit status
//                   kJournalledStatus).  The caller runs the module again on
//                   the same input with the longer journal; there guarded()
//                   does not run the body of an evaluation the journal holds
//                   but copies its evidence back and returns its stop, so the
//                   run goes on exactly as the hosted one goes on after its
//                   longjmp.  Evaluations must come in the same order in
//                   every run (one thread).  Without TARVEL_STOP_JOURNAL
//                   the stop cannot come back: guarded()'s `unrecoverable`
//                   is called instead, with the evidence as the stop left
//                   it, and must end the process (a single run tells its
//                   stop and ends); without one the module aborts.
// CMake picks the form (guard_jump.cpp or guard_journal.cpp).
//
//   struct Seen { int step; } seen{};          // evidence
//   auto n = platform::guarded(body, &ctx, &seen, sizeof seen);
//   // n == 0: the body returned; n == 205: it stopped with 205, `seen` as
//   // its stop handler left it just before leave_guard(205)
//
// Guards do not nest: a body runs no guarded() of its own.
//
// Going on from where a stop came (WebAssembly).  A run again from the
// start after each stop costs every earlier evaluation once more: a table
// of many stopping rows would cost the square of their number.  A caller
// that streams its work out as it goes (the class table on standard
// output) marks, before its next evaluations, where it stands in its own
// terms (mark_resume_point: a text without a line end, "1742" for the
// records read so far).  A stop then journals that mark, and the journal
// keeps only what follows it.  The next run asks resume_point() first: true
// with the mark, the evaluations counted on from there, so the caller picks
// its work up at the mark (its output before the mark is the runs before's,
// which the launcher keeps) and the stopped evaluation comes back from the
// journal as ever.  Each stop then costs one run of constant work.
// Hosted systems stop no run: mark_resume_point does nothing and
// resume_point() is always false.
//
// Giving way (WebAssembly).  A run is one synchronous call to its host,
// which meanwhile can do nothing else, not even end it (a browser ends a
// busy worker only after seconds).  With TARVEL_PAUSE_EVERY=n as well, a
// run that has made n evaluations or more since it began ends at its next
// mark as at a stop, with nothing stopped: the journal holds the mark
// alone, the status is kJournalledStatus, and the next run goes on from
// the mark.  The host gets its turn every n evaluations, at the cost of
// one run's start.
//   TARVEL_PAUSE_EVERY=1000: run 1 marks "0" ... "1000", ends there
//          -> journal "@ 1000 1000 ...\n", exit 75; run 2 goes on from 1000
//   run 1: mark "0", 1, 2 ... mark "57", evaluation 57 stops
//          -> journal "@ 57 57\n57 200 <hex>\n", exit 75
//   run 2: resume_point() -> true, "57": reads on from record 57, whose
//          evaluation comes back as stop 200, and goes on
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Where a stop cannot come back to its guard: called with the guard's
// context and the stop's number; it must end the process.
using Unrecoverable = void (*)(void* context, std::uint16_t number);

// Runs body(context); returns 0 when it returns, or the number that a
// leave_guard() inside it gave (never 0).
std::uint16_t guarded(void (*body)(void*), void* context, void* evidence, std::size_t size,
                      Unrecoverable unrecoverable = nullptr);

// Ends the body of the innermost guarded() on this thread with `number`
// (not 0).  Outside a guard it aborts: a stop there has nowhere to go.
[[noreturn]] void leave_guard(std::uint16_t number);

// The exit status of a WebAssembly run that ended at a stop it journalled.
inline constexpr int kJournalledStatus = 75;

// Where the caller stands before its next evaluations (above).
void mark_resume_point(std::string_view mark);

// The mark of the stop that the run before journalled, if this run is to
// go on from it (above).
bool resume_point(std::string& mark);

} // namespace platform
