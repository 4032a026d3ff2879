// rounded: a double as decimal text, with a given precision or the
// shortest that reads back, exactly as std::to_chars writes it, with
// nothing but a big integer of the double's own value behind it.
//
// Why not std::to_chars itself: libc++ carries 104 KB of tables for its
// precision forms (Ryu printf's), a third of a WebAssembly module the page
// downloads whole, for the few labels and values a picture shows.  The
// double's exact decimal expansion (at most 767 significant digits: it is
// m * 2^e, and 2^-k has k decimals) rounded once, ties to even, is the
// same text at the cost of a multiplication per digit, which the picture's
// few dozen numbers do not notice.
//
//   char buf[32];
//   auto r = rounded::to_chars(buf, buf + 32, 0.125, std::chars_format::fixed, 2);       // "0.12"  (a tie: to even)
//   r = rounded::to_chars(buf, buf + 32, 0.375, std::chars_format::fixed, 2);            // "0.38"
//   r = rounded::to_chars(buf, buf + 32, 12345.0, std::chars_format::scientific, 3);     // "1.234e+04"
//   r = rounded::to_chars(buf, buf + 32, 0.0001, std::chars_format::general, 6);         // "0.0001"
//   r = rounded::to_chars(buf, buf + 32, 1e-5, std::chars_format::general, 6);           // "1e-05"
//   r = rounded::to_chars(buf, buf + 32, -0.0, std::chars_format::fixed, 1);             // "-0.0"
//
// The forms are std::to_chars's, which are printf's %.*f, %.*e and %.*g:
// fixed has `precision` decimals (no point for 0); scientific one digit,
// `precision` decimals and an exponent of at least two digits with its
// sign; general is scientific when its exponent X is below -4 or not
// below max(precision, 1), fixed otherwise, without trailing zeros.
// Infinities and NaNs are "inf", "-inf", "nan", "-nan".  A buffer too
// small gives {last, std::errc::value_too_large}, its contents unspecified.
#pragma once

#include <charconv>
#include <string>

namespace rounded {

// Precondition: 0 <= precision; format is fixed, scientific or general.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision);

// The shortest text that reads back as `value` (by strtod or
// std::from_chars), as std::to_chars(first, last, value) writes it: the
// fewest significant digits, of those the nearest to the value, in fixed or
// scientific form, whichever is shorter (fixed on a tie); a whole number in
// fixed form has all its digits, exactly.  Each digit count tried is read
// back once, so this is for a picture's few hundred numbers, not for a
// table's millions (textio::shortest_text is std::to_chars itself).
//   0.1 -> "0.1"   1e23 -> "1e+23"   123456.0 -> "123456"   1e-7 -> "1e-07"
//   5e-324 -> "5e-324"   -0.0 -> "-0"
std::to_chars_result to_chars(char* first, char* last, double value);

// The same as a string.
std::string shortest(double value);

// The same digits in one form: fixed or scientific (not general).
//   1e23, fixed -> "99999999999999991611392"   0.0, scientific -> "0e+00"
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format);

} // namespace rounded
