// The code page 866 table that a terminal or console is written with,
// checked against a derivation of its own: the letters by the order of the
// two alphabets, the graphics and signs from the characters themselves as
// they stand in the code page's chart, read back from UTF-8 here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp866.h"

namespace {

using platform::cp866::to_unicode;

// Code points of a UTF-8 text (well formed, at most three bytes a point).
std::vector<char32_t> code_points(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

TEST(Cp866Table, AsciiPassesUnchanged) {
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(to_unicode(static_cast<unsigned char>(b)), b);
}

// The Russian alphabet without Ё stands in alphabetical order in 0x80..0xAF
// and 0xE0..0xEF, as in Unicode from U+0410: capitals А..Я, then а..п, then
// (after the graphics) р..я.  Ё and ё follow at 0xF0 and 0xF1, then the
// Ukrainian and Belarusian Є є Ї ї Ў ў, capital then small; in Unicode each
// small one of these lies 0x50 above its capital.
TEST(Cp866Table, LettersFollowTheAlphabet) {
    for (int i = 0; i < 32; ++i) EXPECT_EQ(to_unicode(static_cast<unsigned char>(0x80 + i)), 0x410 + i) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(to_unicode(static_cast<unsigned char>(0xA0 + i)), 0x430 + i) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(to_unicode(static_cast<unsigned char>(0xE0 + i)), 0x440 + i) << i;
    const char32_t capitals[] = {0x401, 0x404, 0x407, 0x40E}; // Ё Є Ї Ў
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(to_unicode(static_cast<unsigned char>(0xF0 + 2 * i)), capitals[i]) << i;
        EXPECT_EQ(to_unicode(static_cast<unsigned char>(0xF1 + 2 * i)), capitals[i] + 0x50) << i;
    }
}

// 0xB0..0xDF are the IBM PC graphics, row by row as the chart shows them:
// three shades, the single and double line pieces, then the four half
// blocks around the full one; 0xF8..0xFF the signs (the last a no-break
// space).
TEST(Cp866Table, GraphicsAndSignsAsInTheChart) {
    const std::vector<char32_t> graphics = code_points("░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                                                       "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
                                                       "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀");
    ASSERT_EQ(graphics.size(), 48u);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(to_unicode(static_cast<unsigned char>(0xB0 + i)), graphics[i]) << std::hex << 0xB0 + i;
        // All of them in Unicode's box drawing and block elements blocks.
        EXPECT_GE(graphics[i], 0x2500u);
        EXPECT_LE(graphics[i], 0x259Fu);
    }
    const std::vector<char32_t> signs = code_points("°∙·√№¤■\u00A0");
    ASSERT_EQ(signs.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(to_unicode(static_cast<unsigned char>(0xF8 + i)), signs[i]) << std::hex << 0xF8 + i;
}

// Every byte names its own character: nothing is shown twice, nothing as
// ASCII or as a control character.
TEST(Cp866Table, HighHalfIsOneToOneAndPrintable) {
    std::set<char32_t> seen;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char32_t c = to_unicode(static_cast<unsigned char>(b));
        EXPECT_GE(c, 0xA0u) << b;
        EXPECT_TRUE(seen.insert(c).second) << "shown twice: byte " << b;
    }
}

// The conversions of a block: every byte of the code page, each way.
TEST(Cp866Table, BlockConversionsKeepOrderAndLength) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8(all.size() * platform::cp866::kMaxUtf8PerByte, '\0');
    utf8.resize(platform::cp866::to_utf8(all.data(), all.size(), utf8.data()));
    const std::vector<char32_t> back = code_points(utf8);
    std::vector<char16_t> utf16(all.size());
    platform::cp866::to_utf16(all.data(), all.size(), utf16.data());
    ASSERT_EQ(back.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(back[b], to_unicode(static_cast<unsigned char>(b))) << b;
        EXPECT_EQ(utf16[b], to_unicode(static_cast<unsigned char>(b))) << b;
    }
    // "Р" and "│" in UTF-8, and a line end untouched.
    char out[16];
    EXPECT_EQ(std::string(out, platform::cp866::to_utf8("\x90\xB3\r\n", 4, out)), "\xD0\xA0\xE2\x94\x82\r\n");
}

} // namespace
