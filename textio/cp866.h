// cp866.h - the program's texts: UTF-8 literals in the source, code page
// 866 bytes in the program, converted while compiling.
//
//   cp866<u8"Вес самолета в кг Gs=">           21 bytes, 0x82 0xA5 0xE1 ...
//   cp866<u8"B", u8"ыбранно", u8"e">           Latin B, Cyrillic, Latin e
//
// cp866<...> is a std::string_view of static bytes; its pieces are joined
// in order.  A text fails to compile when
//   - it holds a character that code page 866 lacks (such as "€" or "ß"),
//     or is not valid UTF-8;
//   - one of its pieces has a word that mixes Latin and Cyrillic letters:
//     the two scripts share letter shapes, and a Latin letter that a text
//     must hold inside a Russian word is to stand visibly apart, as a
//     piece of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace textio {

// A UTF-8 string literal as a template argument (with its terminating 0).
template <std::size_t N>
struct Utf8Literal {
    char8_t bytes[N];
    consteval Utf8Literal(const char8_t (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
    static constexpr std::size_t size() { return N - 1; }
};

namespace detail {

// The characters of code page 866 from 0x80 on, as Unicode code points;
// 0x00 to 0x7F are ASCII.
inline constexpr std::array<char32_t, 128> kCp866UpperHalf = {
    // 0x80-0x9F: А to Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0-0xAF: а to п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D,
    0x043E, 0x043F,
    // 0xB0-0xDF: shades, box drawing and blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
    0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р to я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D,
    0x044E, 0x044F,
    // 0xF0-0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ and the no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4,
    0x25A0, 0x00A0};

static_assert([] {
    for (const char32_t c : kCp866UpperHalf) {
        if (c < 0xA0) return false; // an entry left out (0) or an ASCII one
    }
    return true;
}());

inline constexpr int kNoByte = -1;

// The code page 866 byte of a code point, or kNoByte.
constexpr int cp866_byte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (std::size_t i = 0; i < kCp866UpperHalf.size(); ++i) {
        if (kCp866UpperHalf[i] == c) return static_cast<int>(0x80 + i);
    }
    return kNoByte;
}

// One character of a UTF-8 text: its code point and its length in bytes;
// length 0 for a malformed sequence.
struct Utf8Char {
    char32_t code;
    std::size_t length;
};

// The character that starts at byte i (< n) of s.  Only the forms up to
// three bytes matter here: code page 866 has no character beyond U+FFFF.
constexpr Utf8Char decode_at(const char8_t* s, std::size_t n, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(s[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > n) return {0, 0};
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (b & 0x3Fu);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800};
    if (code < least[length]) return {0, 0}; // an overlong form
    return {code, length};
}

enum class Script : std::uint8_t { None, Latin, Cyrillic };

constexpr Script script_of(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Script::Latin;
    if (c >= 0x0400 && c <= 0x04FF) return Script::Cyrillic;
    return Script::None;
}

// True if every character of S is valid UTF-8 that code page 866 has.
template <Utf8Literal S>
constexpr bool in_code_page_866() {
    for (std::size_t i = 0; i < S.size();) {
        const Utf8Char c = decode_at(S.bytes, S.size(), i);
        if (c.length == 0 || cp866_byte(c.code) == kNoByte) return false;
        i += c.length;
    }
    return true;
}

// True if no run of letters in S holds both Latin and Cyrillic ones.
template <Utf8Literal S>
constexpr bool no_word_mixes_scripts() {
    Script word = Script::None; // the script of the run of letters so far
    for (std::size_t i = 0; i < S.size();) {
        const Utf8Char c = decode_at(S.bytes, S.size(), i);
        const Script s = script_of(c.code);
        if (s != Script::None && word != Script::None && s != word) return false;
        word = s;
        i += c.length;
    }
    return true;
}

template <Utf8Literal S>
constexpr std::size_t cp866_length() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < S.size(); ++n) i += decode_at(S.bytes, S.size(), i).length;
    return n;
}

template <Utf8Literal... Pieces>
inline constexpr std::size_t kCp866Length = (std::size_t{0} + ... + cp866_length<Pieces>());

// The pieces' bytes, joined.
template <Utf8Literal... Pieces>
consteval std::array<char, kCp866Length<Pieces...>> to_cp866() {
    std::array<char, kCp866Length<Pieces...>> out{};
    std::size_t n = 0;
    const auto append = [&](const char8_t* s, std::size_t size) {
        for (std::size_t i = 0; i < size;) {
            const Utf8Char c = decode_at(s, size, i);
            out[n++] = static_cast<char>(static_cast<unsigned char>(cp866_byte(c.code)));
            i += c.length;
        }
    };
    (append(Pieces.bytes, Pieces.size()), ...);
    return out;
}

template <Utf8Literal... Pieces>
inline constexpr std::array<char, kCp866Length<Pieces...>> kCp866Bytes = to_cp866<Pieces...>();

} // namespace detail

template <Utf8Literal... Pieces>
    requires((detail::in_code_page_866<Pieces>() && ...) && (detail::no_word_mixes_scripts<Pieces>() && ...))
inline constexpr std::string_view cp866{detail::kCp866Bytes<Pieces...>.data(), detail::kCp866Bytes<Pieces...>.size()};

} // namespace textio
