// output_standard.h - an Output on standard output ("-"), the same on every
// platform: no temporary, the bytes go out as they are written.  Internal to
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

} // namespace platform
