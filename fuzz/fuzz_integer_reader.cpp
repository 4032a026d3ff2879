// Fuzzes the integer reader (the landing-case flag).
//
// 1. The whole input as one integer text: the conversion gives exactly the
//    value that the text's sign, base prefix and digits denote within the
//    32-bit limits, or 106 and 0; a decimal value written back by the
//    integer field is the typed text without plus sign and leading zeros.
// 2. The input as typed lines read as integers, each followed by the
//    discard of its line: every read consumes exactly the blanks and the
//    text (at most 255 bytes) its rules name and converts it like (1), and
//    no operation ever consumes the end mark.
#include <string>

#include "fuzz_support.h"
#include "textio/field.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace {

using fuzz::require;

constexpr std::uint16_t kRejected = 106;

// The value a text denotes, worked out on wide integers: the sign, a base
// prefix ($ 0x 0X x X: 16, %: 2, &: 8, none: 10), one or more digits of the
// base; decimal within -2147483648..2147483647, other bases within 32 bits
// taken as a signed value, negated modulo 2^32 by a minus sign.
textio::IntegerConversion denoted(std::string_view t) {
    const textio::IntegerConversion bad{0, kRejected};
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    unsigned base = 10;
    std::string_view rest = t.substr(i);
    if (rest.starts_with("0x") || rest.starts_with("0X")) base = 16, i += 2;
    else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) base = 16, i += 1;
    else if (rest.starts_with("%")) base = 2, i += 1;
    else if (rest.starts_with("&")) base = 8, i += 1;
    if (i == t.size()) return bad;
    unsigned __int128 magnitude = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        unsigned d = c >= '0' && c <= '9'   ? unsigned(c - '0')
                     : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                     : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                            : 99u;
        if (d >= base) return bad;
        magnitude = magnitude * base + d;
        if (magnitude > (unsigned __int128)1 << 40) return bad; // far beyond every limit
    }
    if (base == 10) {
        const long long m = static_cast<long long>(magnitude);
        if (m > (negative ? 2147483648LL : 2147483647LL)) return bad;
        return {static_cast<std::int32_t>(negative ? -m : m), 0};
    }
    if (magnitude > 0xFFFFFFFFu) return bad;
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = static_cast<std::uint32_t>(0x100000000ULL - bits);
    return {static_cast<std::int32_t>(bits), 0};
}

// A decimal text as the integer field writes its value: "-" only for a
// nonzero negative value, no plus sign, no leading zeros.
std::string canonical_decimal(std::string_view t) {
    bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    while (t.size() > 1 && t[0] == '0') t.remove_prefix(1);
    return (negative && t != "0" ? "-" : "") + std::string(t);
}

bool decimal_text(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

void check_text(std::string_view text) {
    const textio::IntegerConversion r = textio::convert_integer_text(text);
    const textio::IntegerConversion want = denoted(text);
    require(r.error == want.error, "106 exactly for a text outside the syntax or the limits");
    require(r.value == want.value, "the value the text denotes (0 when rejected)");
    if (r.error == 0 && decimal_text(text))
        require(textio::integer_text(r.value).view() == canonical_decimal(text), "decimal round trip");
}

// Integer reads and line discards over the input as typed lines.
void check_reads(std::string_view bytes) {
    if (bytes.size() > fuzz::PipeInput::kMaxBytes) return;
    fuzz::PipeInput in(bytes);
    const std::size_t mark = fuzz::first_end_mark(bytes);
    std::size_t pos = 0;
    for (int line = 0; line < 8; ++line) {
        const fuzz::Skip skip = fuzz::model_skip(bytes, pos);
        textio::IntegerConversion want{0, 0};
        if (skip.kind == fuzz::Skip::Text)
            want = textio::convert_integer_text(bytes.substr(skip.begin, skip.end - skip.begin));
        const std::int32_t got = textio::read_integer(in.channel);
        require(textio::pending_error() == want.error, "a read's error follows from its text");
        require(got == want.value, "a read's value is its text's value, 0 at end of input");
        pos = in.consumed();
        require(pos == skip.end, "a read consumes the blanks and the text, no more");
        require(pos <= mark, "the end mark is never consumed");
        if (want.error != 0) {
            textio::set_pending_error(0);
            return; // the run stops here
        }
        pos = fuzz::check_discard(in, bytes, pos);
        require(pos <= mark, "the end mark is never consumed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_text(bytes);
    check_reads(bytes);
    return 0;
}
