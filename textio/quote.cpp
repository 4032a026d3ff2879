// quote.cpp - a text as a message quotes it.
#include "textio/quote.h"

#include <cstdint>

namespace textio {
namespace {

// Turns arbitrary bytes into text fit for a message line or for markup. Quoting walks the input a
// character at a time: a byte from 0x80 up is first tried as the start of a UTF-8 character, and
// what is refused there is escaped byte by byte. The markup path is separate and leaves the
// encoding unchecked.
bool shown_as_is(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '\'' && b != '\\'; }

// The length of the well-formed UTF-8 character at the start of `s` and
// its code point; 0 when none starts there (overlong forms, surrogates and
// code points past U+10FFFF are not well formed).
std::size_t utf8_character(std::string_view s, std::uint32_t& code) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    const std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    if (n == 0 || b0 > 0xF4 || s.size() < n) return 0;
    // Keeps the lead byte's payload bits: E2 80 8E has n = 3, mask 0x0F, and builds 2, 0x80, then
    // 0x200E.
    code = b0 & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // Indexed by n: E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

bool changes_layout(std::uint32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 ||
           c == 0x2029 || c == 0xFEFF;
}

void append_escaped(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

} // namespace

std::string quoted(std::string_view text) {
    std::string out = "'";
    std::size_t i = 0;
    for (std::size_t shown = 0; i < text.size() && shown < kQuoteLimit; ++shown) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        const std::size_t n = b < 0x80 ? 0 : utf8_character(text.substr(i), code);
        if (n > 0 && code >= 0xA0 && !changes_layout(code)) {
            out.append(text.data() + i, n);
            i += n;
            continue;
        }
        if (shown_as_is(b)) out += static_cast<char>(b);
        else append_escaped(out, b);
        // Steps one byte even when a whole character was refused, so U+200E becomes \xE2\x80\x8E
        // and counts as three towards the limit.
        ++i;
    }
    // Bytes remain only if the limit ended the loop; exactly kQuoteLimit characters get no dots.
    if (i < text.size()) out += "...";
    return out + "'";
}

std::string markup_text(std::string_view text) {
    std::string out;
    // A lower bound only, since entities lengthen the text.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace textio
