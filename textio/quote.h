// quote.h - a text as a message quotes it.
//
// The commands name a refused argument or cell in their messages.  Such a
// text may hold anything (a control byte, a byte of code page 866, a whole
// pasted line), so it is shown in a form that every terminal prints the
// same and that never runs over a message line:
//   - between single quotes;
//   - printable ASCII (0x20 to 0x7E) as it is, except the quote and the
//     backslash, which would make the form ambiguous;
//   - a well-formed UTF-8 character from U+00A0 up as it is (the messages
//     are UTF-8, and a Russian cell such as '1000 кг' reads as typed),
//     except the characters that change how a terminal lays out the line
//     (the bidirectional controls U+200E, U+200F, U+202A-U+202E,
//     U+2066-U+2069, the line and paragraph separators U+2028, U+2029) and
//     the byte-order mark U+FEFF;
//   - every other byte as \xHH, two upper-case hex digits (a control byte,
//     a byte that is no part of a well-formed UTF-8 character);
//   - only the first kQuoteLimit characters, then "..." when the text is
//     longer.
//
// Worked examples:
//   quoted("2 kg")      == "'2 kg'"
//   quoted("it's")      == "'it\\x27s'"         (the form: 'it\x27s')
//   quoted("1000 кг")   == "'1000 кг'"
//   quoted("\xA0\x0D")  == "'\\xA0\\x0D'"       (the form: '\xA0\x0D': no UTF-8)
//   quoted("")          == "''"
//   quoted(41 x "1")    == "'" + 40 x "1" + "...'"
// It never fails: any byte string has a quoted form, at most
// 2 + 4 * 4 * kQuoteLimit + 3 bytes long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textio {

// Characters of a text shown in a message: enough to recognise what was
// typed, few enough that a message with a quoted text stays one screen line.
inline constexpr std::size_t kQuoteLimit = 40;

std::string quoted(std::string_view text);

// A text as XML or HTML character data or an attribute's value carries it:
// & < > " as the entities that stand for them, everything else as it is.
//   markup_text("a < b & \"c\"") == "a &lt; b &amp; &quot;c&quot;"
std::string markup_text(std::string_view text);

} // namespace textio
