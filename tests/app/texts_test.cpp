// The program's texts as code page 866 bytes: the compile-time conversion
// of UTF-8 literals, what it refuses to compile, and the one text that
// mixes Latin letters into Russian words.
#include <gtest/gtest.h>

#include <string_view>

#include "report/texts.h"
#include "textio/cp866.h"

namespace {

using namespace std::string_view_literals;

// True if cp866<S> compiles: S holds only characters that code page 866
// has, and no word of it mixes Latin and Cyrillic letters.
template <textio::Utf8Literal S>
concept Converts = requires {
    textio::cp866<S>;
};

static_assert(Converts<u8"Вес самолета в кг Gs=">);
static_assert(Converts<u8"Ёё №">);
static_assert(!Converts<u8"€">, "the euro sign is not in code page 866");
static_assert(!Converts<u8"Straße">, "nor is the sharp s");
static_assert(!Converts<u8"ñ">);
static_assert(!Converts<u8"\U0001F600">, "nothing beyond U+FFFF is");
// "Bыбранноe" with Latin B and e inside one word: to be written in pieces.
static_assert(!Converts<u8"Bыбранноe">);
static_assert(Converts<u8"kg/cm2 кг/мм2 Py,кг м2">, "words apart may differ in script");

TEST(Cp866, LettersAtTheirPlacesInTheCodePage) {
    // Code page 866: А-Я at 0x80-0x9F, а-п at 0xA0-0xAF, р-я at 0xE0-0xEF,
    // Ё ё at 0xF0 0xF1, ASCII unchanged.
    struct Row {
        std::string_view converted, bytes;
    };
    const Row rows[] = {
        {textio::cp866<u8"А">, "\x80"},
        {textio::cp866<u8"Р">, "\x90"},
        {textio::cp866<u8"Я">, "\x9F"},
        {textio::cp866<u8"а">, "\xA0"},
        {textio::cp866<u8"п">, "\xAF"},
        {textio::cp866<u8"р">, "\xE0"},
        {textio::cp866<u8"я">, "\xEF"},
        {textio::cp866<u8"Ё">, "\xF0"},
        {textio::cp866<u8"ё">, "\xF1"},
        {textio::cp866<u8"Gs= 1.5">, "Gs= 1.5"},
        {textio::cp866<u8"кг", u8"  dpn=">, "\xAA\xA3  dpn="}, // pieces are joined in order
        {textio::cp866<u8"">, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.converted, r.bytes);
}

TEST(Cp866, PressurePromptKeepsItsLatinLetters) {
    // "Bыбранноe давлениe в пневматике, kg/cm2   po=": the first letter and
    // the last letters of the first two words are Latin B and e.
    constexpr std::string_view expected = "\x42\xEB\xA1\xE0\xA0\xAD\xAD\xAE\x65"           // Bыбранноe
                                          " \xA4\xA0\xA2\xAB\xA5\xAD\xA8\x65"              // давлениe
                                          " \xA2 \xAF\xAD\xA5\xA2\xAC\xA0\xE2\xA8\xAA\xA5" // в пневматике
                                          ", kg/cm2   po="sv;
    EXPECT_EQ(expected.size(), 45u);
    EXPECT_EQ(report::kPromptPressure, expected);
}

} // namespace
