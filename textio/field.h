// field.h - number fields: the text of an integer or of a double, before
// the spaces that a minimum width puts in front of it.
//
// textio/ is the program's run-time library: everything a run does between
// the model and the operating system - stops and fault polls (stop.h),
// number fields (field.h), output channels (channel.h) and the output
// statement (statement.h), console number input (input.h) and the code
// page 866 texts (cp866.h).
//
// The real field is not the correctly rounded conversion that library
// formatting gives: at most 15 significant digits, halfway cases away from
// zero after a small relative lift, all worked out in x87 extended
// arithmetic in a fixed order (see field.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textio {

// Longest text of a real field: sign, 309 integer digits, point, 15
// decimals, and room to spare.
inline constexpr int kFieldCapacity = 336;

struct FieldText {
    std::array<char, kFieldCapacity> bytes;
    int length;
    std::string_view view() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
    // The figure without the spaces in front that widen its field (the
    // scientific form begins with one as well): what a table cell shows.
    //   real_text(821.45, 0).figure() -> "821"
    //   real_text(1e36, 0).figure()   -> "1.00000000000000E+036"
    std::string_view figure() const {
        std::string_view v = view();
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        return v;
    }
};

// Decimal integer: "-" for negatives, no plus, no leading zeros.
//   integer_text(-32768) -> "-32768"      integer_text(0) -> "0"
FieldText integer_text(std::int32_t value);

// The real field's text for `decimals` (>= 0; above 15 counts as 15):
// fixed point with at most 15 significant digits, halfway cases away from
// zero after a relative lift of 2.2204460493e-16, sign shown whenever the
// sign bit is set; "+Inf", "-Inf", "Nan"; scientific form at 1e36 and above.
//   real_text(2.5, 0)    -> "3"          real_text(0.015, 2) -> "0.02"
//   real_text(1.005, 2)  -> "1.00"       real_text(123456789012345678.0, 0) -> "123456789012346000"
//   real_text(-0.0, 3)   -> "-0.000"     real_text(1e36, 0)  -> " 1.00000000000000E+036"
FieldText real_text(double value, int decimals);

// The same text written to `out` (room for kFieldCapacity bytes); returns
// its length.
int real_text_into(char* out, double value, int decimals);

// The shortest decimal that reads back as the same double (std::to_chars):
// for figures that are to be read back exactly, not for the program's own
// fields above.  Infinities and NaNs as "inf", "-inf", "nan".
//   shortest_text(0.1) -> "0.1"      shortest_text(8058.442715645946) -> "8058.442715645946"
//   shortest_text(1e300) -> "1e+300" shortest_text(-0.0) -> "-0"
// (shortest.cpp: only a program that calls it links std::to_chars.)
std::string shortest_text(double value);

// The same text into `out`, without a heap allocation (the class table
// writes seven a row); returns its length.  "-2.2250738585072014e-308" is
// the longest, 24 bytes.
inline constexpr std::size_t kShortestCapacity = 32;
std::size_t shortest_chars(double value, char (&out)[kShortestCapacity]);

} // namespace textio
