// Whether the environment names a UTF-8 character set: the variable that
// decides (LC_ALL, then LC_CTYPE, then LANG, empty ones passed over) and
// the code set in its value.
#include <gtest/gtest.h>

#include <vector>

#include "platform/locale.h"

namespace {

bool utf8(std::vector<const char*> env) {
    env.push_back(nullptr);
    return platform::utf8_locale(env.data());
}

TEST(Utf8Locale, DecidingVariableAndCodeSet) {
    const struct {
        std::vector<const char*> env;
        bool expected;
    } cases[] = {
        {{"LANG=C.UTF-8"}, true},
        {{"LANG=ru_RU.utf8"}, true},
        {{"LANG=ru_RU.Utf-8"}, true},
        {{"LANG=en_US.UTF8"}, true},
        {{"LANG=de_DE.UTF-8@euro"}, true},
        {{"LANG=de_DE@euro"}, false}, // no code set
        {{"LANG=UTF-8"}, false},      // a code set only after a point
        {{"LANG=ru_RU.KOI8-R"}, false},
        {{"LANG=en_US.UTF-16"}, false},
        {{"LANG=en_US.UTF-8x"}, false},
        {{"LANG=C"}, false},
        {{"LANG=POSIX"}, false},
        {{"LANG="}, false},
        {{}, false},
        {{"PATH=/bin", "HOME=/root"}, false},
        {{"LC_ALL=C", "LANG=C.UTF-8"}, false}, // LC_ALL first
        {{"LANG=C.UTF-8", "LC_ALL=C"}, false}, // whatever the order
        {{"LC_ALL=C.UTF-8", "LANG=C"}, true},
        {{"LC_ALL=", "LANG=C.UTF-8"}, true}, // an empty one counts as unset
        {{"LC_CTYPE=C", "LANG=C.UTF-8"}, false},
        {{"LC_CTYPE=C.UTF-8", "LANG=C"}, true},
        {{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"}, true},
        {{"LC_ALL=C.UTF-8", "LC_CTYPE=C"}, true},
        {{"LC_MESSAGES=C.UTF-8", "LANG=C"}, false}, // not the character set
        {{"LANGUAGE=ru_RU.UTF-8", "LANG=C"}, false},
        {{"LANG=C.UTF-8", "LANG=C"}, true}, // the first entry of a name, as getenv
        {{"XLANG=C.UTF-8"}, false},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const char* e : c.env) what += std::string(e) + " ";
        EXPECT_EQ(utf8(c.env), c.expected) << what;
    }
}

bool russian(std::vector<const char*> env) {
    env.push_back(nullptr);
    return platform::russian_messages(env.data());
}

// The language of messages: LC_ALL, then LC_MESSAGES, then LANG (empty
// ones passed over); Russian for a value that names the language ru.
TEST(MessagesLanguage, DecidingVariableAndLanguage) {
    const struct {
        std::vector<const char*> env;
        bool expected;
    } cases[] = {
        {{"LANG=ru_RU.UTF-8"}, true},
        {{"LANG=ru_UA.KOI8-U"}, true},
        {{"LANG=ru"}, true},
        {{"LANG=ru.UTF-8"}, true},
        {{"LANG=ru@petr1708"}, true},
        {{"LANG=rus"}, false}, // not the language code ru
        {{"LANG=run_XX"}, false},
        {{"LANG=en_US.UTF-8"}, false},
        {{"LANG=C.UTF-8"}, false},
        {{}, false},
        {{"LC_ALL=C", "LANG=ru_RU.UTF-8"}, false}, // LC_ALL first
        {{"LC_ALL=", "LANG=ru_RU.UTF-8"}, true},   // an empty one counts as unset
        {{"LC_MESSAGES=ru_RU.UTF-8", "LANG=en_US.UTF-8"}, true},
        {{"LC_MESSAGES=en_US.UTF-8", "LANG=ru_RU.UTF-8"}, false},
        {{"LC_ALL=ru_RU.UTF-8", "LC_MESSAGES=C"}, true},
        {{"LC_CTYPE=ru_RU.UTF-8", "LANG=C"}, false}, // the character set, not the language
        {{"LANGUAGE=ru", "LANG=C"}, false},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const char* e : c.env) what += std::string(e) + " ";
        EXPECT_EQ(russian(c.env), c.expected) << what;
    }
}

} // namespace
