// cp866.h - the program's texts: UTF-8 literals in the source, code page
// 866 bytes in the program, converted while compiling.
//
// textio/ is the program's run-time library: everything a run does between
// the model and the operating system - stops and fault polls (stop.h),
// number fields (field.h), output channels (channel.h) and the output
// statement (statement.h), console number input (input.h) and the code
// page 866 texts (cp866.h).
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

#include "platform/cp866.h"

namespace textio {

// A UTF-8 string literal as a template argument (with its terminating 0).
template <std::size_t N>
struct Utf8Literal {
    char8_t bytes[N];
    consteval Utf8Literal(const char8_t (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
    static constexpr std::size_t size() { return N - 1; }
    // The UTF-8 bytes as text, without the terminating 0.
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes), N - 1}; }
};

namespace detail {

inline constexpr int kNoByte = -1;

// The code page 866 byte of a code point, or kNoByte: the byte whose entry
// in the one table of the code page (platform/cp866.h, which shows the
// bytes where a person reads them) is that code point.
constexpr int cp866_byte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (platform::cp866::to_unicode(static_cast<unsigned char>(b)) == c) return b;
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
requires((detail::in_code_page_866<Pieces>() && ...) &&
         (detail::no_word_mixes_scripts<Pieces>() && ...)) inline constexpr std::string_view cp866{
    detail::kCp866Bytes<Pieces...>.data(), detail::kCp866Bytes<Pieces...>.size()};

} // namespace textio
