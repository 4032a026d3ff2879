// textio.h - text channels, number fields, console number input, run-time
// stops and the floating-point environment.
//
// Everything the program writes or reads passes through here.  Bytes are
// written exactly as given (code page 866 texts, no conversion), every line
// ends in CR LF, and every failure becomes a *pending error* that the caller
// turns into a run-time stop with io_check() right after the operation.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace textio {

// ---------------------------------------------------------------------------
// Run-time stops
//
// A stop writes this block to standard output and exits with `number`:
//     Runtime error 106 at $00401234\r\n
//       $00401234\r\n
//       $<return address>\r\n        one line per active routine
//     \r\n
// A stop raised in main has one return line (the return from main); one
// raised in BALANS or OUT1 has two (the return into main, then from main).
// ---------------------------------------------------------------------------

enum class Routine : std::uint8_t { Main, Balans, Out1 };

// The place of a stop: a fixed code address naming it, and the routine it
// lies in (which decides the return lines).
struct Site {
    std::uint32_t address;
    Routine routine;
};

[[noreturn]] void run_time_stop(std::uint16_t number, Site site);

// A command that reports a stop in words of its own (tarvel-diagram) sets a
// handler, which run_time_stop then calls instead of writing the block.
// The handler is to end the process, with the stop number as its status; if
// it returns, the block follows as usual.  None is set in the program.
using StopHandler = void (*)(std::uint16_t number, Site site);
void set_stop_handler(StopHandler handler);

// Pending I/O error: 0 when none.  Operations set it, io_check clears it.
// Inline: every output item looks at it.
namespace detail {
inline std::uint16_t g_pending_error = 0;
}
inline void set_pending_error(std::uint16_t number) { detail::g_pending_error = number; }
inline std::uint16_t pending_error() { return detail::g_pending_error; }

// Stops with the pending error (and clears it); there must be one.
[[noreturn]] void stop_with_pending_error(Site site);

// Stops with the pending error if there is one (and clears it).  Inline:
// it follows every operation, and there is hardly ever one.
inline void io_check(Site site) {
    if (pending_error() != 0) stop_with_pending_error(site);
}

// Stops with 201 unless lo <= value <= hi.
inline void range_check(std::int32_t value, std::int32_t lo, std::int32_t hi, Site site) {
    if (value < lo || value > hi) run_time_stop(201, site);
}

// ---------------------------------------------------------------------------
// Floating-point environment
//
// All arithmetic is x87 extended (64-bit significand, round to nearest even).
// Faults are detected by reading the sticky exception flags, not by traps:
// invalid operation -> 207, division by zero -> 200, overflow -> 205.  Call
// fp_check right after each step that may fault; if more than one flag is up
// the one that the step can raise first wins (zero divide, then overflow,
// then invalid), which is the order in which this program's formulas can
// raise them.
// ---------------------------------------------------------------------------

// Sets the control word: 64-bit precision, round to nearest, all exceptions
// masked (they are polled), and clears the flags.
void fp_init();

// The x87 control word now in force (for tests).
std::uint16_t fp_control_word();

// 0, or 200/205/207 for the fault flags now raised.
std::uint16_t fp_fault();

// Stops with fp_fault() if it is not 0.
void fp_check(Site site);

// Clears the exception flags: for tests, and for a caller that works a step
// out again with polls after a deferred poll found a fault.
void fp_clear();

// Keeps the fault flags now raised in a word of the program's own, which
// every later poll also reads.  A fault that must be reported by a later
// poll (the store of a typed value too large for a double is reported by
// the next read) has to outlive the system calls in between, and not every
// platform keeps the x87 status word intact across them.
void fp_hold();

// ---------------------------------------------------------------------------
// Number fields (texts without the padding that a width adds)
// ---------------------------------------------------------------------------

// Longest text of a real field: sign, 309 integer digits, point, 15 decimals.
inline constexpr int kFieldCapacity = 336;

struct FieldText {
    std::array<char, kFieldCapacity> bytes;
    int length;
    std::string_view view() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
};

// Decimal integer: "-" for negatives, no plus, no leading zeros.
//   integer_text(-32768) -> "-32768"
FieldText integer_text(std::int32_t value);

// The real field's text for `decimals` (>= 0; above 15 counts as 15):
// fixed point with at most 15 significant digits, halfway cases away from
// zero after a relative lift of 2.2204460493e-16, sign shown whenever the
// sign bit is set; "+Inf", "-Inf", "Nan"; scientific form at 1e36 and above.
//   real_text(2.5, 0)    -> "3"          real_text(0.015, 2) -> "0.02"
//   real_text(-0.0, 3)   -> "-0.000"     real_text(1e36, 0)  -> " 1.00000000000000E+036"
FieldText real_text(double value, int decimals);

// The same text written to `out` (room for kFieldCapacity bytes); returns
// its length.
int real_text_into(char* out, double value, int decimals);

// ---------------------------------------------------------------------------
// Output channels (256-byte buffer each)
// ---------------------------------------------------------------------------

enum class Mode : std::uint8_t { Closed, Input, Output };

inline constexpr int kBufferSize = 256;

struct Channel {
    platform::Handle handle = platform::kInvalidHandle;
    Mode mode = Mode::Closed;
    std::array<char, 256> name{};   // zero-terminated, up to 255 bytes
    std::array<char, kBufferSize> buffer{};
    int fill = 0;
    bool writes_out_at_end = false; // set for the standard handles
};

// Console output on standard output; opened by open_console().
Channel& console_output();
void open_console();

// Each write accepts its bytes into the buffer and writes the buffer out
// only when a byte does not fit (or at end_write on a standard channel).
void write_text(Channel& ch, std::string_view text, int width = 0);
void write_char(Channel& ch, char c, int width = 0);
void write_integer(Channel& ch, std::int32_t value, int width);
void write_real(Channel& ch, double value, int width, int decimals);
void end_line(Channel& ch);  // CR LF, then end_write
void end_write(Channel& ch); // writes out the buffer on a standard channel

// Binds a closed channel to a file name (no platform call, cannot fail).
void bind(Channel& ch, std::string_view name);
// Creates the bound file empty (create-always) and opens it for output.
void create(Channel& ch);
// Writes out the buffer, releases a file handle, marks the channel closed.
void close(Channel& ch);

// Writes out console output; used at the normal end and by a stop.
void flush_console();

namespace detail {
// Copies n bytes.  The texts a line is made of are short, and a library
// call with its size dispatch costs more than the copy: up to 16 bytes go
// as two overlapping moves of 8, 4 or 1 bytes; a constant n folds to its
// case.
inline void copy_bytes(char* dst, const char* src, std::size_t n) {
    if (n > 16) {
        std::memcpy(dst, src, n);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else if (n != 0) {
        dst[0] = src[0];
        dst[n / 2] = src[n / 2];
        dst[n - 1] = src[n - 1];
    }
}

// Writes n spaces, the same way.
inline void fill_spaces(char* dst, std::size_t n) {
    static constexpr char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (n > 16) std::memset(dst, ' ', n);
    else copy_bytes(dst, kSpaces, n);
}

// The screen and the report show the same figures with the same decimals
// and widths, and a real field is the dearest thing a run writes: each
// (value, decimals) pair is worked out once and its text kept, padded to
// the width it was first shown in.  Open addressing on the value's bits, a
// few probes at most; a padded text longer than an entry's room, or one
// that finds no free slot near its own, is simply not kept.  An entry's
// room is filled up with spaces past the padded text, so that showing it
// again is one move of the whole room into a buffer with that much space
// left, the bytes past the padded text being overwritten by what follows.
// The lookup is inline: a field's decimals and width are constants where
// it is written.
struct CachedField {
    static constexpr std::size_t kRoom = 16;
    std::uint64_t bits;
    std::uint8_t decimals;
    std::uint8_t length;        // the text's own length
    std::uint8_t padded_length; // 0: free (a real field is never empty)
    char room[kRoom];           // spaces, the text, spaces
    std::string_view text() const { return {room + padded_length - length, length}; }
    // True if the field in `width` is the padded text as kept.
    bool padded_to(int width) const { return (width > length ? width : length) == padded_length; }
};

class FieldCache {
public:
    // The entry that holds the text of (value, decimals), or else the free
    // one it is to go into; null when there is neither.
    CachedField* slot(double value, int decimals) {
        if (decimals < 0 || decimals > 255) return nullptr;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        for (std::size_t i = home(bits, decimals), k = 0; k < kProbes; ++k, i = (i + 1) % kSlots) {
            CachedField& e = slots_[i];
            if (e.padded_length == 0 || (e.bits == bits && e.decimals == decimals)) return &e;
        }
        return nullptr;
    }

private:
    static constexpr std::size_t kSlots = 512; // a run has 70 distinct fields
    static constexpr std::size_t kProbes = 8;
    static std::size_t home(std::uint64_t bits, int decimals) {
        const std::uint64_t h = (bits ^ static_cast<std::uint64_t>(decimals)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h >> 55) % kSlots;
    }

    CachedField slots_[kSlots] = {};
};

inline FieldCache g_fields;

} // namespace detail

// One output statement: items written in turn, each followed by the I/O
// check, ended by line() (CR LF) or prompt() (no line end, before a read).
//
// The statement keeps the buffer's fill itself while its items go in and
// hands it back to the channel before anything else may look at it: before
// every path past the common case, at the line end or prompt, and when it
// ends.  The common case is an item that fits into the buffer as it stands
// of a channel open for output, with no error pending: then the check after
// it could find nothing, and the bytes simply go in.  Neither the error nor
// the channel's state changes but on the other paths, so whether the common
// case is open (limit_) is worked out when the statement starts and after
// each of those.  The common paths are always inlined: the lengths, widths
// and decimals of the items are constants where they are written, and the
// copies fold to a few moves.
class Statement {
public:
    Statement(Channel& ch, Site site) : ch_(ch), site_(site) { resume(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { ch_.fill = fill_; }

    [[gnu::always_inline]] Statement& text(std::string_view t, int width = 0) {
        const std::size_t n = t.size();
        const std::size_t pad = width > static_cast<int>(n) ? static_cast<std::size_t>(width) - n : 0;
        if (!fits(pad + n)) return checked_text(t, width);
        char* p = ch_.buffer.data() + fill_;
        detail::fill_spaces(p, pad);
        detail::copy_bytes(p + pad, t.data(), n); // an empty text may have no data pointer: n = 0 reads none
        fill_ += static_cast<int>(pad + n);
        return *this;
    }
    [[gnu::always_inline]] Statement& character(char c, int width = 0) { return text(std::string_view(&c, 1), width); }
    Statement& integer(std::int32_t v, int width);
    [[gnu::always_inline]] Statement& real(double v, int width, int decimals) {
        detail::CachedField* e = detail::g_fields.slot(v, decimals);
        if (e == nullptr || e->padded_length == 0) return first_real(e, v, width, decimals);
        return kept_field(*e, width);
    }
    // The line end fits: only a standard channel's write-out (and its
    // check) is left to do.
    [[gnu::always_inline]] void line() {
        if (!fits(2)) return checked_line();
        std::memcpy(ch_.buffer.data() + fill_, "\r\n", 2);
        fill_ += 2;
        if (ch_.writes_out_at_end) checked_write_out();
    }
    // Ends the statement before a read: the prompt goes out, no line end.
    void prompt() { checked_write_out(); }

private:
    // True if n bytes can go in on the common path.
    bool fits(std::size_t n) const { return static_cast<std::ptrdiff_t>(n) <= limit_ - fill_; }
    // Takes the channel's fill and state as they now stand.
    void resume() {
        fill_ = ch_.fill;
        limit_ = pending_error() == 0 && ch_.mode == Mode::Output ? kBufferSize : -1;
    }

    // The paths past the common case, kept out of line so that the common
    // case saves no registers.  Each hands the fill to the channel first
    // and resumes after its check.
    [[gnu::noinline]] Statement& checked_text(std::string_view t, int width);
    [[gnu::noinline]] Statement& first_real(detail::CachedField* free_entry, double v, int width, int decimals);
    // A kept field in the width it was kept in, with room for the entry's
    // whole room in the buffer, is one move.
    Statement& kept_field(const detail::CachedField& e, int width) {
        if (!e.padded_to(width) || !fits(detail::CachedField::kRoom)) return checked_text(e.text(), width);
        std::memcpy(ch_.buffer.data() + fill_, e.room, detail::CachedField::kRoom);
        fill_ += e.padded_length;
        return *this;
    }
    [[gnu::noinline]] void checked_line();
    [[gnu::noinline]] void checked_write_out();

    Channel& ch_;
    Site site_;
    int fill_;  // the buffer's fill while the statement runs
    int limit_; // kBufferSize while the common path is open, else -1
};

// ---------------------------------------------------------------------------
// Console number input (standard input, 256-byte refills)
// ---------------------------------------------------------------------------

struct InputChannel {
    platform::Handle handle = platform::kInvalidHandle;
    std::array<unsigned char, kBufferSize> buffer{};
    int pos = 0;
    int len = 0;
};

InputChannel& console_input();
void open_console_input();

// Result of converting a number text.
struct RealConversion {
    long double value;    // 0 when rejected
    std::uint16_t error;  // 0, 106 (rejected) or 205 (overflow)
};
struct IntegerConversion {
    std::int32_t value;   // 0 when rejected
    std::uint16_t error;  // 0 or 106
};

// Converts a whole number text (no blanks) by the program's own rules:
// digits accumulate as V = V*10 + d in extended precision, the power of ten
// is built by successive multiplications.
RealConversion convert_real_text(std::string_view text);
// Integer with optional sign and base prefix ($ 0x 0X x X hex, % binary,
// & octal); 32-bit limits.
IntegerConversion convert_integer_text(std::string_view text);

// Reads: skip blanks, collect up to 255 text bytes, convert.  They set the
// pending error (106 or a platform number) instead of stopping, except for
// overflow of the extended range, which stops at once with 205 at `site`.
// read_real first reports a fault left pending by an earlier store (a typed
// value too large for a double) through fp_check(site).
long double read_real(InputChannel& in, Site site);
std::int32_t read_integer(InputChannel& in);
// Consumes bytes up to and including the next line end (CR LF, LF or CR).
void discard_line(InputChannel& in);

} // namespace textio
