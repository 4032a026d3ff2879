// locale.cpp - the UTF-8 decision from the environment (rules in locale.h).
//
// Written without the C library's string functions: in the static program
// each of those would be one more routine chosen for the processor at
// start-up, which costs every run, pipes included.
#include "platform/locale.h"

namespace platform {
namespace {

// The value of `entry` if it is NAME=VALUE for the `prefix` "NAME=".
const char* value_of(const char* entry, const char* prefix) {
    for (; *prefix != '\0'; ++prefix, ++entry)
        if (*entry != *prefix) return nullptr; // also where the entry ends first
    return entry;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True if the code set starting at `set` (ended by '@' or the end of the
// value) is `word` (lower case) in any mix of case.
bool code_set_is(const char* set, const char* word) {
    for (; *set != '\0' && *set != '@'; ++set, ++word)
        if (*word == '\0' || lower(*set) != *word) return false;
    return *word == '\0';
}

bool names_utf8(const char* locale) {
    while (*locale != '\0' && *locale != '.') ++locale;
    if (*locale == '\0') return false;
    return code_set_is(locale + 1, "utf-8") || code_set_is(locale + 1, "utf8");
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
        if (const char* v = value_of(entry, "LC_ALL="); v != nullptr) {
            if (all == nullptr) all = v;
        } else if (const char* v = value_of(entry, "LC_CTYPE="); v != nullptr) {
            if (ctype == nullptr) ctype = v;
        } else if (const char* v = value_of(entry, "LANG="); v != nullptr) {
            if (lang == nullptr) lang = v;
        }
    }
    const char* chosen = set(all) ? all : set(ctype) ? ctype : lang;
    return set(chosen) && names_utf8(chosen);
}

} // namespace platform
