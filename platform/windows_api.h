// windows_api.h - <windows.h> as every Win32 source of platform/ takes it:
// without the rarely used parts (WIN32_LEAN_AND_MEAN) and without the min
// and max macros, which would break std::min and std::max.  Internal to
// platform/.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
