// language_win32.cpp - the language of messages on Windows: the same
// variables as on POSIX where one is set (a shell that sets them means
// them), otherwise the user's interface language.
#include "platform/windows_api.h"

#include <string>
#include <vector>

#include "platform/locale.h"
#include "platform/platform.h"

namespace platform {
namespace {

// "NAME=VALUE" for each of the deciding variables that is set.
std::vector<std::string> deciding_variables() {
    std::vector<std::string> entries;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        char value[128];
        const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
        if (n > 0 && n < sizeof value) entries.push_back(std::string(name) + "=" + value);
    }
    return entries;
}

} // namespace

bool messages_in_russian() {
    const std::vector<std::string> entries = deciding_variables();
    if (entries.empty()) return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
    std::vector<const char*> envp;
    for (const std::string& e : entries) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    return russian_messages(envp.data());
}

} // namespace platform
