// output_standard.h - an Output on standard output ("-") and an input on
// standard input ("-" or ""), the same on every platform.  Internal to
// platform/ (output_posix.cpp, output_win32.cpp).
#pragma once

#include "platform/output.h"

namespace platform {

// Opens `out` on standard output; InvalidHandle if that was closed at start.
inline IoFault open_standard_output(Output& out) {
    out.handle = std_handle(Std::Output);
    out.standard = out.handle != kInvalidHandle;
    return out.standard ? IoFault::None : IoFault::InvalidHandle;
}

// Standard input for the input `name` "-" or "": true with `h` (or the
// fault) set; false for a file's name.
inline bool standard_input(const std::string& name, Handle& h, IoFault& fault) {
    if (!name.empty() && name != "-") return false;
    h = std_handle(Std::Input);
    fault = h == kInvalidHandle ? IoFault::InvalidHandle : IoFault::None;
    return true;
}

} // namespace platform
