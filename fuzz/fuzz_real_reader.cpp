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
#include <cstdlib>
#include <cstring>
#include <string>

#include "extended/extended.h"
#include "fuzz_support.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace {

using ext::Extended;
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
    std::uint64_t digits; // their value (only if at most 19)
    long long net_power;  // exponent less fraction digits (only if small)
    bool small_exponent;  // exponent of at most 6 digits
};

Syntax syntax_of(std::string_view t) {
    Syntax s{false, 0, 0, 0, 0, true};
    std::size_t i = 0, n = t.size();
    auto at = [&](std::size_t k) -> int { return k < n ? static_cast<unsigned char>(t[k]) : -1; };
    if (at(i) == '+' || at(i) == '-') ++i;
    bool any = false, nonzero = false;
    long long fraction = 0;
    auto digit = [&](bool in_fraction) {
        any = true;
        nonzero = nonzero || at(i) != '0';
        if (nonzero && ++s.significant <= 19) s.digits = s.digits * 10 + static_cast<std::uint64_t>(at(i) - '0');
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

bool same_bits(Extended a, Extended b) {
    // Sign, exponent and significand: the 10 bytes of the x87 format.
    const ext::Soft x = ext::to_soft(a), y = ext::to_soft(b);
    return x.se == y.se && x.sig == y.sig;
}

bool negative(Extended v) { return ext::to_soft(v).negative(); }

// digits * 10^power rounded once to extended, |power| <= 27: with 10^k =
// 5^k * 2^k and 5^27 < 2^63, digits * 5^k is exact in 128 bits, and
// digits / 5^k has 127 quotient bits by long division and its remainder
// as a sticky bit; the power of two goes to the exponent.
Extended correctly_rounded(bool minus, std::uint64_t digits, int power) {
    using u128 = unsigned __int128;
    u128 five = 1;
    for (int i = 0; i < (power < 0 ? -power : power); ++i) five *= 5;
    if (power >= 0 || digits == 0) return ext::from_soft(ext::Soft::round(minus, u128{digits} * five, power));
    u128 q = u128{digits} / five, r = u128{digits} % five;
    int exp2 = power;
    for (; (q >> 126) == 0; --exp2) {
        q <<= 1;
        r <<= 1;
        if (r >= five) {
            r -= five;
            q |= 1;
        }
    }
    return ext::from_soft(ext::Soft::round(minus, q | (r != 0 ? 1 : 0), exp2));
}

void check_text(std::string_view text) {
    std::uint16_t fault = 0;
    const textio::RealConversion r = convert(text, fault);
    require(r.error == 0 || r.error == kRejected || r.error == kOverflow, "error is 0, 106 or 205");
    require(fault == (r.error == kOverflow ? kOverflow : 0), "only an overflow raises a flag, and it means 205");
    if (r.error != 0) require(same_bits(r.value, Extended(0)), "a failed conversion gives +0");

    const Syntax s = syntax_of(text);
    if (!s.number) require(r.error == kRejected, "no number: 106");
    else if (s.end == text.size()) require(r.error != kRejected, "a whole number text is accepted");
    // Trailing bytes reject the text unless the overflow came first.
    else require(r.error != 0, "trailing bytes reject the text");
    if (r.error != 0) return;

    require(negative(r.value) == (text[0] == '-'), "the value carries the typed sign");

    if (is_digit(static_cast<unsigned char>(text[0]))) {
        std::uint16_t fault0 = 0;
        const textio::RealConversion z = convert("0" + std::string(text), fault0);
        require(z.error == 0 && same_bits(z.value, r.value), "a leading zero changes nothing");
    }
    // Exact digits and an exact power of ten: one rounding, the correct one.
    if (s.small_exponent && s.significant <= 19 && s.net_power >= -27 && s.net_power <= 27) {
        const Extended exact = correctly_rounded(text[0] == '-', s.digits, static_cast<int>(s.net_power));
        require(same_bits(r.value, exact), "exact case is correctly rounded");
    }
}

// What a read should give for the text `skip` found: its error and value;
// false when the real read would stop the run at once (an overflow).
bool expected_read(bool real, const fuzz::Skip& skip, std::string_view text, std::uint16_t& error, Extended& value) {
    error = 0;
    value = 0;
    if (skip.kind != fuzz::Skip::Text) {
        if (real && skip.kind != fuzz::Skip::EndedAfterBlanks) error = kRejected; // no text where a real must stand
        return true;
    }
    if (!real) {
        const textio::IntegerConversion c = textio::convert_integer_text(text);
        error = c.error, value = c.value;
        return true;
    }
    std::uint16_t fault = 0;
    const textio::RealConversion c = convert(text, fault);
    if (c.error == kOverflow) return false;
    error = c.error, value = c.value;
    return true;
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
        Extended expected_value = 0;
        if (!expected_read(real, skip, text, expected_error, expected_value)) return; // the run stops here

        textio::fp_clear();
        const Extended got = real ? textio::read_real(in.channel, kSite) : Extended(textio::read_integer(in.channel));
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
