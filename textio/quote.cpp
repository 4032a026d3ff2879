// quote.cpp - a text as a message quotes it.
#include "textio/quote.h"

namespace textio {
namespace {

bool shown_as_is(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '\'' && b != '\\'; }

} // namespace

std::string quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kQuoteLimit; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (shown_as_is(b)) {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    if (text.size() > kQuoteLimit) out += "...";
    return out + "'";
}

} // namespace textio
