// guard_jump.cpp - the guard on hosted systems: setjmp in guarded(),
// longjmp from the stop.
//
// Sound here because the frames the jump leaves (the model's steps and the
// stop's own) own no resources and have nothing to destroy, and the
// evidence and everything else the caller needs afterwards lives in
// memory, not in registers that setjmp would have saved stale.  The jump
// buffer is per thread, as the stop handler is: the class table runs
// variants on several threads at once.
#include "platform/guard.h"

#include <csetjmp>
#include <cstdlib>

namespace platform {
namespace {

thread_local std::jmp_buf* t_guard = nullptr;
thread_local std::uint16_t t_number = 0;

} // namespace

std::uint16_t guarded(void (*body)(void*), void* context, void*, std::size_t, Unrecoverable) {
    std::jmp_buf here;
    t_guard = &here;
    if (setjmp(here) != 0) {
        t_guard = nullptr;
        return t_number;
    }
    body(context);
    t_guard = nullptr;
    return 0;
}

void leave_guard(std::uint16_t number) {
    if (t_guard == nullptr || number == 0) std::abort();
    t_number = number;
    std::longjmp(*t_guard, 1);
}

// A hosted run goes on past every stop in the process: nothing to resume.
void mark_resume_point(std::string_view) {}
bool resume_point(std::string&) { return false; }

} // namespace platform
