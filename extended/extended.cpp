// extended.cpp - the environment and the sticky flags of ext::Extended.
//
// A separate translation unit on purpose: the optimiser cannot see into
// these calls, so every computation stored before a poll happens before it.
#include "extended/extended.h"
#include "extended/testing.h"

namespace ext {

#if TARVEL_EXTENDED_X87

void set_up() { x87::set_up(); }
std::uint16_t raised() { return x87::status_word() & kPolledFlags; }
void clear() { x87::clear(); }
std::uint16_t control_word() { return x87::control_word(); }

#else

void set_up() { soft::clear(); }
std::uint16_t raised() { return soft::raised(); }
void clear() { soft::clear(); }
std::uint16_t control_word() { return kControlWord; }

#endif

} // namespace ext
