// cp866.h - code page 866 as Unicode, for showing the program's texts where
// a person reads them: a UTF-8 terminal (POSIX) or a console (Windows).
//
// The lower half of the code page is ASCII and passes unchanged.  Each byte
// 0x80..0xFF stands for the one code point in kHigh below: the Russian
// alphabet without Ё in 0x80..0xAF and 0xE0..0xEF, the IBM PC line and block
// graphics in 0xB0..0xDF, then Ё ё, the Ukrainian and Belarusian letters Є є
// Ї ї Ў ў, and a few signs, the last a no-break space.  All lie in the Basic
// Multilingual Plane: one UTF-16 unit each, and two or three UTF-8 bytes.
//
// This is the program's one table of the code page: the texts are encoded
// with it while compiling (textio/cp866.h) and shown with it at run time.
// The table is written out here rather than taken from a converter: iconv in
// a statically linked glibc program loads its code page modules at run time
// (so the one-file program would need files beside it), Windows has no
// iconv, and no library converts the same way for both builds.
//
// Examples: "Gs=" -> "Gs="; 0x90 (Р) -> U+0420 -> D0 A0; 0xB3 (│) -> U+2502
// -> E2 94 82; "\r\n" -> "\r\n".
#pragma once

#include <cstddef>

namespace platform::cp866 {

inline constexpr char16_t kHigh[128] = {
    // 0x80..0x9F: А..Я
    u'\u0410',
    u'\u0411',
    u'\u0412',
    u'\u0413',
    u'\u0414',
    u'\u0415',
    u'\u0416',
    u'\u0417',
    u'\u0418',
    u'\u0419',
    u'\u041A',
    u'\u041B',
    u'\u041C',
    u'\u041D',
    u'\u041E',
    u'\u041F',
    u'\u0420',
    u'\u0421',
    u'\u0422',
    u'\u0423',
    u'\u0424',
    u'\u0425',
    u'\u0426',
    u'\u0427',
    u'\u0428',
    u'\u0429',
    u'\u042A',
    u'\u042B',
    u'\u042C',
    u'\u042D',
    u'\u042E',
    u'\u042F',
    // 0xA0..0xAF: а..п
    u'\u0430',
    u'\u0431',
    u'\u0432',
    u'\u0433',
    u'\u0434',
    u'\u0435',
    u'\u0436',
    u'\u0437',
    u'\u0438',
    u'\u0439',
    u'\u043A',
    u'\u043B',
    u'\u043C',
    u'\u043D',
    u'\u043E',
    u'\u043F',
    // 0xB0..0xBF: shades, then single and double lines
    u'\u2591',
    u'\u2592',
    u'\u2593',
    u'\u2502',
    u'\u2524',
    u'\u2561',
    u'\u2562',
    u'\u2556',
    u'\u2555',
    u'\u2563',
    u'\u2551',
    u'\u2557',
    u'\u255D',
    u'\u255C',
    u'\u255B',
    u'\u2510',
    // 0xC0..0xCF
    u'\u2514',
    u'\u2534',
    u'\u252C',
    u'\u251C',
    u'\u2500',
    u'\u253C',
    u'\u255E',
    u'\u255F',
    u'\u255A',
    u'\u2554',
    u'\u2569',
    u'\u2566',
    u'\u2560',
    u'\u2550',
    u'\u256C',
    u'\u2567',
    // 0xD0..0xDF: lines, then the block elements
    u'\u2568',
    u'\u2564',
    u'\u2565',
    u'\u2559',
    u'\u2558',
    u'\u2552',
    u'\u2553',
    u'\u256B',
    u'\u256A',
    u'\u2518',
    u'\u250C',
    u'\u2588',
    u'\u2584',
    u'\u258C',
    u'\u2590',
    u'\u2580',
    // 0xE0..0xEF: р..я
    u'\u0440',
    u'\u0441',
    u'\u0442',
    u'\u0443',
    u'\u0444',
    u'\u0445',
    u'\u0446',
    u'\u0447',
    u'\u0448',
    u'\u0449',
    u'\u044A',
    u'\u044B',
    u'\u044C',
    u'\u044D',
    u'\u044E',
    u'\u044F',
    // 0xF0..0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ and the no-break space
    u'\u0401',
    u'\u0451',
    u'\u0404',
    u'\u0454',
    u'\u0407',
    u'\u0457',
    u'\u040E',
    u'\u045E',
    u'\u00B0',
    u'\u2219',
    u'\u00B7',
    u'\u221A',
    u'\u2116',
    u'\u00A4',
    u'\u25A0',
    u'\u00A0',
};

// Every entry is filled and none is ASCII or a control character: the
// compile-time encoder (textio/cp866.h) reads this table backwards.
static_assert([] {
    for (const char16_t c : kHigh) {
        if (c < 0xA0) return false;
    }
    return true;
}());

// The code point of one byte of code page 866.
constexpr char16_t to_unicode(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : kHigh[byte - 0x80];
}

// UTF-8 takes at most three bytes for a byte of code page 866.
inline constexpr std::size_t kMaxUtf8PerByte = 3;

// Writes the UTF-8 form of the n bytes at `in` to `out`, which has room for
// kMaxUtf8PerByte * n bytes; returns the number of bytes written.
inline std::size_t to_utf8(const char* in, std::size_t n, char* out) {
    char* o = out;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = to_unicode(static_cast<unsigned char>(in[i]));
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<std::size_t>(o - out);
}

// Writes the UTF-16 form of the n bytes at `in` to `out` (room for n units,
// one a byte); Unit is char16_t, or wchar_t on Windows.
template <typename Unit>
inline void to_utf16(const char* in, std::size_t n, Unit* out) {
    static_assert(sizeof(Unit) == sizeof(char16_t));
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<Unit>(to_unicode(static_cast<unsigned char>(in[i])));
}

} // namespace platform::cp866
