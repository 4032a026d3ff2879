// Fuzzes the real number reader.
//
// 1. The whole input as one number text: the conversion gives a value or
//    106 or 205 exactly as the text's syntax says, raises no fault flag but
//    overflow (and that only with 205), keeps the sign on the value, reads
//    a leading zero as nothing, and gives the correctly rounded extended
//    value wherever the digits and the power of ten are exact (at most 19
//    significant digits, net power of ten at most 27).
// 2. The input as typed lines through the dialogue's reads (real, real,
//    integer, real, then the wait): each read skips and collects exactly
//    the bytes its rules name, converts them like (1), and no operation
//    ever consumes the end mark.  A read whose text would overflow is not
//    made, since that stop ends the process.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace {

using fuzz::require;

constexpr std::uint16_t kRejected = 106;
constexpr std::uint16_t kOverflow = 205;
constexpr textio::Site kSite{0x00401000, {0x0040A6C5}};

bool is_digit(unsigned char b) { return b >= '0' && b <= '9'; }

// The syntax of a real number text, read independently of the reader.
struct Syntax {
    bool number;          // a sign, digits, fraction and exponent were found
    std::size_t end;      // where that number ends (only if `number`)
    int significant;      // digits from the first nonzero one on
    long long net_power;  // exponent less fraction digits (only if small)
    bool small_exponent;  // exponent of at most 6 digits
};

Syntax syntax_of(std::string_view t) {
    Syntax s{false, 0, 0, 0, true};
    std::size_t i = 0, n = t.size();
    auto at = [&](std::size_t k) -> int { return k < n ? static_cast<unsigned char>(t[k]) : -1; };
    if (at(i) == '+' || at(i) == '-') ++i;
    bool any = false, nonzero = false;
    long long fraction = 0;
    auto digit = [&](bool in_fraction) {
        any = true;
        nonzero = nonzero || at(i) != '0';
        if (nonzero) ++s.significant;
        if (in_fraction) ++fraction;
        ++i;
    };
    while (is_digit(static_cast<unsigned char>(at(i)))) digit(false);
    if (at(i) == '.') {
        ++i;
        while (is_digit(static_cast<unsigned char>(at(i)))) digit(true);
    }
    if (!any) return s;
    long long exponent = 0;
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        bool negative = false;
        if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
        if (!is_digit(static_cast<unsigned char>(at(i)))) return s;
        int digits = 0;
        while (is_digit(static_cast<unsigned char>(at(i)))) {
            if (++digits <= 6) exponent = exponent * 10 + (at(i) - '0');
            ++i;
        }
        s.small_exponent = digits <= 6;
        if (negative) exponent = -exponent;
    }
    s.number = true;
    s.end = i;
    s.net_power = exponent - fraction;
    return s;
}

// Converts `text` with the fault flags clear; returns the result and the
// fault the conversion left (0, 200, 205 or 207).
textio::RealConversion convert(std::string_view text, std::uint16_t& fault) {
    textio::fp_clear();
    textio::RealConversion r = textio::convert_real_text(text);
    fault = textio::fp_fault();
    textio::fp_clear();
    return r;
}

bool same_bits(long double a, long double b) {
    // Sign, exponent and significand: the 10 bytes of the x87 format.
    return std::memcmp(&a, &b, 10) == 0;
}

void check_text(std::string_view text) {
    std::uint16_t fault = 0;
    const textio::RealConversion r = convert(text, fault);
    require(r.error == 0 || r.error == kRejected || r.error == kOverflow, "error is 0, 106 or 205");
    require(fault == (r.error == kOverflow ? kOverflow : 0), "only an overflow raises a flag, and it means 205");
    if (r.error != 0) require(same_bits(r.value, 0.0L), "a failed conversion gives +0");

    const Syntax s = syntax_of(text);
    if (!s.number) require(r.error == kRejected, "no number: 106");
    else if (s.end == text.size()) require(r.error != kRejected, "a whole number text is accepted");
    // Trailing bytes reject the text unless the overflow came first.
    else require(r.error != 0, "trailing bytes reject the text");
    if (r.error != 0) return;

    require(std::signbit(r.value) == (text[0] == '-'), "the value carries the typed sign");

    if (is_digit(static_cast<unsigned char>(text[0]))) {
        std::uint16_t fault0 = 0;
        const textio::RealConversion z = convert("0" + std::string(text), fault0);
        require(z.error == 0 && same_bits(z.value, r.value), "a leading zero changes nothing");
    }
    // Exact digits and an exact power of ten: one rounding, the correct one.
    if (s.small_exponent && s.significant <= 19 && s.net_power >= -27 && s.net_power <= 27) {
        const std::string z(text);
        require(same_bits(r.value, std::strtold(z.c_str(), nullptr)), "exact case is correctly rounded");
    }
}

// The dialogue's reads over the input as typed lines.
void check_dialogue(std::string_view bytes) {
    if (bytes.size() > fuzz::PipeInput::kMaxBytes) return;
    fuzz::PipeInput in(bytes);
    const std::size_t mark = fuzz::first_end_mark(bytes);
    std::size_t pos = 0;
    const bool real_read[] = {true, true, false, true};
    for (bool real : real_read) {
        const fuzz::Skip skip = fuzz::model_skip(bytes, pos);
        const std::string_view text = bytes.substr(skip.begin, skip.end - skip.begin);
        std::uint16_t expected_error = 0;
        long double expected_value = 0.0L;
        if (skip.kind == fuzz::Skip::Text) {
            std::uint16_t fault = 0;
            if (real) {
                textio::RealConversion c = convert(text, fault);
                if (c.error == kOverflow) return; // the real read would stop the run here
                expected_error = c.error;
                expected_value = c.value;
            } else {
                textio::IntegerConversion c = textio::convert_integer_text(text);
                expected_error = c.error;
                expected_value = c.value;
            }
        } else if (real && skip.kind != fuzz::Skip::EndedAfterBlanks) {
            expected_error = kRejected; // no text where a real must stand
        }

        textio::fp_clear();
        const long double got = real ? textio::read_real(in.channel, kSite)
                                     : static_cast<long double>(textio::read_integer(in.channel));
        textio::fp_clear();
        require(textio::pending_error() == expected_error, "a read's error follows from its text");
        require(same_bits(got, expected_value), "a read's value is its text's value");
        pos = in.consumed();
        require(pos == skip.end, "a read consumes the blanks and the text, no more");
        require(pos <= mark, "the end mark is never consumed");
        if (expected_error != 0) {
            textio::set_pending_error(0);
            return; // the run stops here
        }
        pos = fuzz::check_discard(in, bytes, pos);
        require(pos <= mark, "the end mark is never consumed");
    }
    pos = fuzz::check_discard(in, bytes, pos); // the wait for Enter
    require(pos <= mark, "the end mark is never consumed");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    textio::fp_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_text(bytes);
    check_dialogue(bytes);
    return 0;
}
