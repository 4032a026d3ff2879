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

bool names_russian(const char* locale) {
    if (locale[0] != 'r' || locale[1] != 'u') return false;
    const char after = locale[2];
    return after == '\0' || after == '_' || after == '.' || after == '@';
}

// The first value of each of the three names that may decide, in one pass.
struct Deciders {
    const char* all = nullptr;
    const char* category = nullptr;
    const char* lang = nullptr;
};

Deciders deciders(const char* const* envp, const char* category_prefix) {
    Deciders d;
    for (const char* const* e = envp; *e != nullptr; ++e) {
        const char* entry = *e;
        if (entry[0] != 'L') continue;
        if (const char* v = value_of(entry, "LC_ALL="); v != nullptr) {
            if (d.all == nullptr) d.all = v;
        } else if (const char* v = value_of(entry, category_prefix); v != nullptr) {
            if (d.category == nullptr) d.category = v;
        } else if (const char* v = value_of(entry, "LANG="); v != nullptr) {
            if (d.lang == nullptr) d.lang = v;
        }
    }
    return d;
}

const char* deciding(const Deciders& d) { return set(d.all) ? d.all : set(d.category) ? d.category : d.lang; }

} // namespace

bool russian_messages(const char* const* envp) {
    const char* chosen = deciding(deciders(envp, "LC_MESSAGES="));
    return set(chosen) && names_russian(chosen);
}

bool utf8_locale(const char* const* envp) {
    // One pass over the environment; as getenv, the first entry of a name
    // counts.  Only names starting with 'L' are looked at closer.
    const char* chosen = deciding(deciders(envp, "LC_CTYPE="));
    return set(chosen) && names_utf8(chosen);
}

} // namespace platform
