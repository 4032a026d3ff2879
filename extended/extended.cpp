// extended.cpp - the environment and the sticky flags of ext::Extended.
//
// A separate translation unit on purpose: the optimiser cannot see into
// these calls, so every computation stored before a poll happens before it.
#include "extended/extended.h"

namespace ext {

#if TARVEL_EXTENDED_X87

void set_up() {
    std::uint16_t cw = kControlWord;
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw));
}

std::uint16_t raised() { return x87::status_word() & kPolledFlags; }

void clear() { __asm__ __volatile__("fnclex"); }

std::uint16_t control_word() {
    std::uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    return cw;
}

#else

void set_up() { soft::clear(); }
std::uint16_t raised() { return soft::raised(); }
void clear() { soft::clear(); }
std::uint16_t control_word() { return kControlWord; }

#endif

} // namespace ext
