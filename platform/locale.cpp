// locale.cpp - the UTF-8 decision from the environment (rules in locale.h).
#include "platform/locale.h"

#include <cstring>

namespace platform {
namespace {

// The value of `entry` if it is "NAME=..." for the given NAME= prefix.
const char* value_of(const char* entry, const char* prefix, std::size_t length) {
    return std::strncmp(entry, prefix, length) == 0 ? entry + length : nullptr;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True if [begin, end) equals `word` (lower case) in any mix of case.
bool equals_folded(const char* begin, const char* end, const char* word) {
    for (; begin != end; ++begin, ++word)
        if (*word == '\0' || lower(*begin) != *word) return false;
    return *word == '\0';
}

bool names_utf8(const char* locale) {
    const char* dot = std::strchr(locale, '.');
    if (dot == nullptr) return false;
    const char* set = dot + 1;
    const char* at = std::strchr(set, '@');
    const char* end = at != nullptr ? at : set + std::strlen(set);
    return equals_folded(set, end, "utf-8") || equals_folded(set, end, "utf8");
}

bool set(const char* value) { return value != nullptr && *value != '\0'; }

} // namespace

bool utf8_locale(const char* const* envp) {
    // One pass over the environment; as getenv, the first entry of a name
    // counts.  Only names starting with 'L' are looked at closer.
    const char* all = nullptr;
    const char* ctype = nullptr;
    const char* lang = nullptr;
    for (const char* const* e = envp; *e != nullptr; ++e) {
        const char* entry = *e;
        if (entry[0] != 'L') continue;
        if (const char* v = value_of(entry, "LC_ALL=", 7); v && !all) all = v;
        else if (const char* v = value_of(entry, "LC_CTYPE=", 9); v && !ctype) ctype = v;
        else if (const char* v = value_of(entry, "LANG=", 5); v && !lang) lang = v;
    }
    const char* chosen = set(all) ? all : set(ctype) ? ctype : lang;
    return set(chosen) && names_utf8(chosen);
}

} // namespace platform
