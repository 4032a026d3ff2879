// locale.h - whether the environment asks for UTF-8 text (POSIX).
//
// The program is linked statically and carries no locale data, so it never
// calls setlocale; it reads the character set from the environment the way
// the C library would pick LC_CTYPE: LC_ALL if set and not empty, else
// LC_CTYPE if set and not empty, else LANG.  The value names UTF-8 when its
// code set, the part after the first '.' and before any '@', is "UTF-8" or
// "utf8" in any mix of case.
//
// Examples:
//   LANG=C.UTF-8                          -> true
//   LANG=ru_RU.utf8                       -> true
//   LANG=de_DE.UTF-8@euro                 -> true
//   LC_ALL=C           LANG=en_US.UTF-8   -> false  (LC_ALL wins)
//   LC_ALL=            LANG=en_US.UTF-8   -> true   (an empty LC_ALL counts as unset)
//   LC_CTYPE=ru_RU.KOI8-R LANG=C.UTF-8    -> false
//   LANG=UTF-8, LANG=C, LANG=POSIX, none  -> false  (no code set named)
#pragma once

namespace platform {

// `envp` is an environment as the process gets it: "NAME=VALUE" strings,
// ended by a null pointer.  Reads nothing else; no system call.
bool utf8_locale(const char* const* envp);

// Whether messages are to be Russian: the variable that decides the
// language of messages, LC_ALL if set and not empty, else LC_MESSAGES if
// set and not empty, else LANG, names a Russian locale (its value begins
// with "ru", followed by its end, '_', '.' or '@').  Anything else,
// nothing set included, asks for English.
//   LANG=ru_RU.UTF-8                       -> true
//   LANG=ru                                -> true
//   LC_ALL=C            LANG=ru_RU.UTF-8   -> false  (LC_ALL wins)
//   LC_MESSAGES=ru_UA.UTF-8 LANG=en_US.UTF-8 -> true
//   LC_CTYPE=ru_RU.UTF-8 LANG=C            -> false  (not the messages' variable)
//   LANG=rus, LANG=C, none                 -> false
// (Windows, where these are rarely set, asks the user's interface
// language when none of them is: platform.h, messages_in_russian.)
bool russian_messages(const char* const* envp);

} // namespace platform
