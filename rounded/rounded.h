// rounded: a double as decimal text with a given precision, exactly as
// std::to_chars(first, last, value, format, precision) writes it, with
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

namespace rounded {

// Precondition: 0 <= precision; format is fixed, scientific or general.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision);

} // namespace rounded
