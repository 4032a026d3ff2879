// input.h - console number input: reading reals and integers typed on
// standard input, and discarding the rest of a line.
//
// Standard input is read in blocks of up to 256 bytes, only when a byte is
// needed.  Bytes are of three classes: 0x1A is the end mark (acts as end of
// input and is never consumed), the other bytes up to 0x20 are blanks, and
// 0x21 to 0xFF make up number texts of at most 255 bytes.
//
// The reads do not stop the run themselves: they leave a pending error
// (stop.h) for the io_check() that must follow, except for an overflow of
// the extended range while a real is converted, which stops at once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "extended/extended.h"
#include "platform/platform.h"
#include "textio/stop.h"

namespace textio {

// One refill asks the platform for at most this many bytes.
inline constexpr int kInputBlockSize = 256;

// Invariant: 0 <= pos <= len <= kInputBlockSize.
struct InputChannel {
    platform::Handle handle = platform::kInvalidHandle;
    std::array<unsigned char, kInputBlockSize> buffer{};
    int pos = 0;
    int len = 0;
};

// Console input on standard input, open once open_console_input() has run.
InputChannel& console_input();
void open_console_input();

// Result of converting a number text.
struct RealConversion {
    ext::Extended value;  // 0 when rejected
    std::uint16_t error;  // 0, 106 (rejected) or 205 (overflow)
};
struct IntegerConversion {
    std::int32_t value;   // 0 when rejected
    std::uint16_t error;  // 0 or 106
};

// Converts a whole number text (no blanks): optional sign, digits with an
// optional point, optional exponent.  The digits accumulate as V = V*10 + d
// in extended precision and the power of ten is built by successive
// multiplications, so the last bits are those of that order.  The fault
// flags must be clear on entry.
//   "1200" -> 1200     "+.5" -> 0.5     "5.e3" -> 5000     "-0" -> -0
//   "1,5", "1e", "e5", "0x10", "Inf" -> error 106
//   "2e4932", "1e-9863" -> error 205
RealConversion convert_real_text(std::string_view text);

// Integer with optional sign and base prefix ($ 0x 0X x X hex, % binary,
// & octal).  Decimal within -2147483648..2147483647; the other bases up to
// 32 bits taken as signed, the sign negating modulo 2^32.
//   "$1", "%1", "&1", "0x1" -> 1     "$FFFFFFFF" -> -1     "-$FFFFFFFF" -> 1
//   "2147483648", "1.0", "$" -> error 106
IntegerConversion convert_integer_text(std::string_view text);

// Reads: skip blanks, collect up to 255 text bytes, convert.  They set the
// pending error (106 or a platform number) instead of stopping, except for
// overflow of the extended range, which stops at once with 205 at `site`.
// read_real first reports a fault left pending by an earlier store (a typed
// value too large for a double) through fp_check(site).
ext::Extended read_real(InputChannel& in, const Site& site);
std::int32_t read_integer(InputChannel& in);
// Consumes bytes up to and including the next line end (CR LF, LF or CR).
void discard_line(InputChannel& in);

} // namespace textio
