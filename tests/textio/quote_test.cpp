// A text as a message quotes it: which bytes stand as they are, the \xHH
// form of the others, and the cut after kQuoteLimit characters.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "textio/quote.h"

namespace {

using namespace std::string_literals;

// Takes a string piece because std::string(n, c) can repeat only a single byte, while the Cyrillic
// letter in the last row is two bytes in UTF-8; zero or negative times gives an empty string.
std::string repeated(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// text is a std::string, not a pointer, so that the row built with the s suffix keeps its zero
// byte; a plain literal would end there.
struct QuoteCase {
    std::string text;
    // The whole expected output, enclosing quotes included; a doubled backslash in a row is one
    // backslash here.
    std::string form;
    const char* why;
};

// A hex escape takes in every hex digit after it, so a literal is split before a following b. In
// the row of 39 x, byte C0 is the 40th character and is shown as four, while C1 is the 41st and is
// cut.
const QuoteCase kCases[] = {
    {"", "''", "nothing between the quotes"},
    {"2 kg", "'2 kg'", "printable ASCII, the blank included, as it is"},
    {" ~", "' ~'", "0x20 and 0x7E are the ends of the printable range"},
    {"\x1F\x7F", "'\\x1F\\x7F'", "the bytes just outside it are escaped"},
    {"it's", "'it\\x27s'", "a quote would end the form early"},
    {"a\\b", "'a\\x5Cb'", "a backslash would read as an escape"},
    {"\xA0\xFF", "'\\xA0\\xFF'", "code page 866 letters and 0xFF, upper-case hex"},
    {"1\0002"s, "'1\\x002'", "a zero byte is a byte like any other"},
    {"\r\n\x1A", "'\\x0D\\x0A\\x1A'", "line ends and the end mark"},
    {std::string(40, '7'), "'" + std::string(40, '7') + "'", "40 bytes are shown whole"},
    {std::string(41, '7'), "'" + std::string(40, '7') + "...'", "the 41st is cut, and the cut is marked"},
    {std::string(39, 'x') + "\xC0\xC1", "'" + std::string(39, 'x') + "\\xC0...'",
     "the cut counts characters, not output"},
    {"1000 кг", "'1000 кг'", "well-formed UTF-8 letters as they are"},
    {"\xC2\xA0\xC2\x9F", "'\xC2\xA0\\xC2\\x9F'", "U+00A0 stands as it is; U+009F, a C1 control, is escaped"},
    {"a\xE2\x80\xAE"
     "b",
     "'a\\xE2\\x80\\xAE"
     "b'",
     "a right-to-left override would turn the line around"},
    {"\xED\xA0\x80", "'\\xED\\xA0\\x80'", "a surrogate's encoding is no character"},
    {"\xC0\xAF", "'\\xC0\\xAF'", "an overlong form is no character"},
    {repeated("ж", 41), "'" + repeated("ж", 40) + "...'", "the 41st character is cut, whatever its size"},
};

TEST(Quote, FormOfEachKindOfByte) {
    for (const QuoteCase& c : kCases) EXPECT_EQ(textio::quoted(c.text), c.form) << c.why;
}

} // namespace
