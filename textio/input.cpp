// input.cpp - console number input.
//
// Standard input is read in blocks of up to 256 bytes, and only when a byte
// is needed and the block is used up, so a console read waits for the line
// being typed and a pipe delivers several lines at once (type-ahead stays in
// the block for the next read).  An empty refill is end of input but is not
// remembered: the next byte needed asks the platform again.  A failed refill
// leaves its error pending and stands for end of input until the operation
// that met it ends.
//
// Byte classes (input.h): 0x1A is the end mark, which acts as end of input
// and is never consumed, so every later read meets it again; the other
// bytes up to 0x20 are blanks; 0x21-0xFF make up number texts (at most 255
// bytes).  The same rule takes a number text from a line held in memory
// (number_text), through the same two steps.
//
// Invariant of every InputChannel: 0 <= pos <= len <= kInputBlockSize.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "extended/extended.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace textio {

using ext::Extended;
using namespace ext::literals;

namespace {

InputChannel g_input;

constexpr int kLineFeed = 0x0A;
constexpr int kCarriageReturn = 0x0D;
constexpr int kEnded = -1; // what peek() gives once input has ended
constexpr int kTextCapacity = static_cast<int>(kNumberTextCapacity);

// The extended format overflows at 10^4933 (its largest finite value is about
// 1.19e4932), and a power is never formed in one go beyond this many steps.
constexpr std::int64_t kPowerStep = 4930;
// 10^4932 is the last power of ten in the extended range: the 4933rd
// multiplication overflows and P then stays infinite, so more steps change
// neither P nor the flags and a huge exponent needs no more time than this.
constexpr std::int64_t kFirstOverflowingPower = 4933;

constexpr std::uint16_t kRejected = platform::stop::kInvalidNumber;
constexpr std::uint16_t kOverflow = platform::stop::kOverflow;

// The byte classes of input.h, on a byte or kEnded (which is neither).
constexpr bool is_blank(int b) { return b != kEnded && is_blank_byte(static_cast<unsigned char>(b)); }
constexpr bool is_text(int b) { return b != kEnded && is_number_byte(static_cast<unsigned char>(b)); }
// True for the decimal digits 0-9 (kEnded is none).
constexpr bool is_digit(int b) { return b >= '0' && b <= '9'; }

// One input operation's view of a channel.
class Cursor {
public:
    explicit Cursor(InputChannel& in) : in_(in) {
        assert(0 <= in.pos && in.pos <= in.len && in.len <= kInputBlockSize);
    }
    // The current byte (0..255), refilling first if the block is used up;
    // kEnded if input has ended.
    int peek() {
        if (in_.pos == in_.len && !refill()) return kEnded;
        return in_.buffer[static_cast<std::size_t>(in_.pos)];
    }
    // Passes over the current byte; peek() must have returned a byte.
    void consume() {
        assert(in_.pos < in_.len);
        ++in_.pos;
    }
    // True once a refill failed during this operation.
    bool refill_failed() const { return failed_; }

private:
    // Asks the platform for a new block; false if it brought no bytes.
    bool refill() {
        if (failed_) return false;
        platform::ReadResult r = platform::read(in_.handle, in_.buffer.data(), kInputBlockSize);
        in_.pos = 0;
        in_.len = r.error != 0 ? 0 : static_cast<int>(r.bytes);
        assert(in_.len <= kInputBlockSize);
        if (r.error != 0) {
            set_pending_error(r.error);
            failed_ = true;
        }
        return in_.len > 0;
    }

    InputChannel& in_;
    bool failed_ = false;
};

// The same view of a line held whole in memory (an argument).
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : line_(line) {}
    int peek() const { return pos_ < line_.size() ? static_cast<unsigned char>(line_[pos_]) : kEnded; }
    void consume() {
        assert(pos_ < line_.size());
        ++pos_;
    }
    std::size_t position() const { return pos_; }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

// How the skip of leading blanks ended.
enum class Start : std::uint8_t {
    Text,             // a text byte is current
    EndedAtOnce,      // end of input or the end mark before any blank
    EndedAfterBlanks, // blanks, then end of input
    MarkAfterBlanks,  // blanks, then the end mark
};

// Consumes blanks up to the first text byte, end of input or end mark.
template <class Source>
Start skip_blanks(Source& c) {
    int b = c.peek();
    if (b == kEnded || b == kEndMark) return Start::EndedAtOnce;
    while (is_blank(b)) {
        c.consume();
        b = c.peek();
        if (b == kEnded) return Start::EndedAfterBlanks;
        if (b == kEndMark) return Start::MarkAfterBlanks;
    }
    assert(is_text(b));
    return Start::Text;
}

struct NumberText {
    char bytes[kTextCapacity];
    int length;
    std::string_view view() const { return {bytes, static_cast<std::size_t>(length)}; }
};

// Consumes the run of text bytes at the current (text) byte, at most 255;
// the byte that ends the run stays.  The length is tested before the next
// byte is asked for, so a full text never waits for more input.
template <class Source>
NumberText collect_text(Source& c) {
    NumberText t;
    t.length = 0;
    int b = c.peek();
    assert(is_text(b));
    do {
        t.bytes[t.length++] = static_cast<char>(b);
        c.consume();
    } while (t.length < kTextCapacity && is_text(b = c.peek()));
    return t;
}

// True if the overflow flag is up (the flags were clear at the conversion's
// start, so it was raised by the conversion).
bool overflowed() { return fp_fault() == kOverflow; }

// Appends decimal digit d to v: v*10, then +d, each rounded on its own.
Extended append_digit(Extended v, int d) {
    v = v * 10.0_x;
    v = v + Extended(d);
    return v;
}

// Scales v by 10^count (multiplied, or divided if `divide`), the power being
// built by successive multiplications by 10 from 1.  False if the power or
// the product overflowed.
bool scale_by_ten_to(Extended& v, std::int64_t count, bool divide) {
    assert(count >= 0);
    Extended p = 1.0_x;
    for (std::int64_t k = std::min(count, kFirstOverflowingPower); k > 0; --k) p = p * 10.0_x;
    ext::settle(p); // computed before the poll that follows
    if (overflowed()) return false;
    v = divide ? v / p : v * p;
    ext::settle(v);
    return !overflowed();
}

// Value of a digit in bases up to 16 (A-F either case), or 16 for a byte
// that is no digit.
constexpr unsigned digit_value(unsigned char b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10u;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10u;
    return 16;
}

// A number text read from its start: the byte at the cursor, moving on,
// and the optional sign that both kinds of number text begin with.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}
    // The byte `ahead` places past the cursor (0..255), or kEnded past the
    // end of the text.
    int peek(std::size_t ahead = 0) const {
        const std::size_t k = next_ + ahead;
        return k < text_.size() ? static_cast<unsigned char>(text_[k]) : kEnded;
    }
    void skip(std::size_t count = 1) { next_ += count; }
    // Passes over `c` if it is the current byte.
    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++next_;
        return true;
    }
    // Passes over a "+" or "-" if there is one; true for "-".
    bool take_sign() {
        if (take('-')) return true;
        take('+');
        return false;
    }
    bool at_end() const { return next_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t next_ = 0;
};

// The digits of a real text before its exponent, each appended to the
// value in turn, those after the point counted.
struct Mantissa {
    Extended value = 0.0_x;
    std::int64_t fraction_digits = 0;
    bool any_digit = false;
};

Mantissa scan_mantissa(TextScanner& s) {
    Mantissa m;
    for (; is_digit(s.peek()); s.skip(), m.any_digit = true) m.value = append_digit(m.value, s.peek() - '0');
    if (s.take('.')) {
        for (; is_digit(s.peek()); s.skip(), ++m.fraction_digits, m.any_digit = true) {
            m.value = append_digit(m.value, s.peek() - '0');
        }
    }
    return m;
}

// The exponent part, "E" or "e", a sign and digits; none is 0.  Its digits
// wrap modulo 2^32, so an absurd exponent still gives an orderly result
// (almost always the overflow stop).
struct Exponent {
    std::uint32_t value = 0;
    bool negative = false;
    bool valid = true; // false: "E" without digits
};

Exponent scan_exponent(TextScanner& s) {
    Exponent e;
    if (!s.take('E') && !s.take('e')) return e;
    e.negative = s.take_sign();
    e.valid = is_digit(s.peek());
    for (; is_digit(s.peek()); s.skip()) e.value = e.value * 10u + static_cast<std::uint32_t>(s.peek() - '0');
    return e;
}

// The net power of ten that scales the digits: the fraction digits count
// against a positive exponent and with a negative one.
struct PowerOfTen {
    std::int64_t count;
    bool divide;
};

PowerOfTen net_power(const Exponent& e, std::int64_t fraction_digits) {
    if (e.negative) return {std::int64_t{e.value} + fraction_digits, true};
    const std::int64_t count = std::int64_t{e.value} - fraction_digits;
    return count < 0 ? PowerOfTen{-count, true} : PowerOfTen{count, false};
}

// Scales v by the power, formed in two goes beyond kPowerStep; false if a
// power or a product overflowed.
bool scale(Extended& v, PowerOfTen power) {
    if (power.count > kPowerStep) {
        if (!scale_by_ten_to(v, kPowerStep, power.divide)) return false;
        power.count -= kPowerStep;
    }
    return scale_by_ten_to(v, power.count, power.divide);
}

// The base that a prefix names, passing over it: $ x X 0x 0X hex, %
// binary, & octal, none decimal.
unsigned take_base_prefix(TextScanner& s) {
    if (s.take('$') || s.take('x') || s.take('X')) return 16;
    if (s.peek() == '0' && (s.peek(1) == 'x' || s.peek(1) == 'X')) {
        s.skip(2);
        return 16;
    }
    if (s.take('%')) return 2;
    if (s.take('&')) return 8;
    return 10;
}

} // namespace

InputChannel& console_input() { return g_input; }

void open_console_input() {
    g_input.handle = platform::std_handle(platform::Std::Input);
    g_input.pos = 0;
    g_input.len = 0;
}

std::string_view number_text(std::string_view line) {
    LineCursor c(line);
    if (skip_blanks(c) != Start::Text) return {};
    const std::size_t begin = c.position();
    // Not substr: its range check would link the exception run-time in.
    return {line.data() + begin, static_cast<std::size_t>(collect_text(c).length)};
}

RealConversion convert_real_text(std::string_view text) {
    constexpr RealConversion kBad{0.0_x, kRejected};
    assert(fp_fault() == 0);
    TextScanner s(text);
    const bool negative = s.take_sign();
    Mantissa m = scan_mantissa(s);
    if (!m.any_digit) return kBad;
    const Exponent e = scan_exponent(s);
    if (!e.valid) return kBad;
    // The sign is applied to the digits' value (exact), so a typed -0 is a
    // negative zero and the power of ten then scales a signed value.
    if (negative) m.value = m.value * -1.0_x;
    if (!scale(m.value, net_power(e, m.fraction_digits))) return {0.0_x, kOverflow};
    // Trailing bytes are judged only now: an overflow stops first.
    if (!s.at_end()) return kBad;
    return {m.value, 0};
}

IntegerConversion convert_integer_text(std::string_view text) {
    constexpr IntegerConversion kBad{0, kRejected};
    TextScanner s(text);
    const bool negative = s.take_sign();
    const unsigned base = take_base_prefix(s);
    if (s.at_end()) return kBad;

    // Decimal texts are signed 32-bit values; the other bases give 32 bits.
    const std::uint64_t limit = base != 10 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; !s.at_end(); s.skip()) {
        const unsigned d = digit_value(static_cast<unsigned char>(s.peek()));
        if (d >= base) return kBad;
        magnitude = magnitude * base + d;
        if (magnitude > limit) return kBad;
    }

    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return {static_cast<std::int32_t>(bits), 0};
}

Extended read_real(InputChannel& in, const Site& site) {
    fp_check(site);
    Cursor c(in);
    switch (skip_blanks(c)) {
    case Start::EndedAfterBlanks: return 0.0_x;
    case Start::EndedAtOnce:
    case Start::MarkAfterBlanks: set_pending_error(kRejected); return 0.0_x;
    case Start::Text: break;
    }
    RealConversion r = convert_real_text(collect_text(c).view());
    if (r.error == kOverflow) run_time_stop(kOverflow, site);
    if (r.error != 0) set_pending_error(r.error);
    return r.value;
}

std::int32_t read_integer(InputChannel& in) {
    Cursor c(in);
    if (skip_blanks(c) != Start::Text) return 0;
    IntegerConversion r = convert_integer_text(collect_text(c).view());
    // A refill failure that cut the text short is the error to report.
    if (r.error != 0 && !c.refill_failed()) set_pending_error(r.error);
    return r.value;
}

void discard_line(InputChannel& in) {
    Cursor c(in);
    int b = c.peek();
    if (b == kEnded || b == kEndMark) return;
    for (;;) {
        c.consume();
        if (b == kLineFeed) return;
        int next = c.peek();
        if (next == kEnded || next == kEndMark) return;
        if (b == kCarriageReturn) {
            if (next == kLineFeed) c.consume();
            return;
        }
        b = next;
    }
}

} // namespace textio
