// input.h - console number input: reading reals and integers typed on
// standard input, and discarding the rest of a line.
//
// textio/ is the program's run-time library: everything a run does between
// the model and the operating system - stops and fault polls (stop.h),
// number fields (field.h), output channels (channel.h) and the output
// statement (statement.h), console number input (input.h), texts quoted
// for messages (quote.h) and the code page 866 texts (cp866.h).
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
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extended/extended.h"
#include "platform/platform.h"
#include "textio/stop.h"

namespace textio {

// The number-text rule of a prompt.  0x1A is the end mark: it acts as the
// end of input and is never consumed.  The other bytes up to 0x20 are
// blanks, skipped before a number.  0x21 to 0xFF make up a number text,
// which ends at the first byte that is not one or after
// kNumberTextCapacity bytes (what follows stays for the next read: a
// prompt's buffer for one text holds 255 bytes).
inline constexpr unsigned char kEndMark = 0x1A;
inline constexpr std::size_t kNumberTextCapacity = 255;
constexpr bool is_blank_byte(unsigned char b) { return b <= 0x20 && b != kEndMark; }
constexpr bool is_number_byte(unsigned char b) { return b > 0x20; }

// The number text a prompt would take from `line` were it typed: blanks
// skipped, then the run of number bytes, at most kNumberTextCapacity; empty
// if the line holds none before its end or an end mark.
//   "  1000 kg" -> "1000"      "\x1A5" -> ""      "\t" -> ""
//   300 x "9"  -> the first 255
std::string_view number_text(std::string_view line);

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
    ext::Extended value; // 0 when rejected
    std::uint16_t error; // 0, 106 (rejected) or 205 (overflow)
};
struct IntegerConversion {
    std::int32_t value;  // 0 when rejected
    std::uint16_t error; // 0 or 106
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
