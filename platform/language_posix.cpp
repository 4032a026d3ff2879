// language_posix.cpp - the language of messages on POSIX and WASI: from
// the environment alone (locale.h).
#include <unistd.h>

#include "platform/locale.h"
#include "platform/platform.h"

namespace platform {

bool messages_in_russian() { return russian_messages(environ); }

} // namespace platform
