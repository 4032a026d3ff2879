// Fuzzes the real number field over arbitrary doubles, widths and decimals.
//
// Input: 8 bytes of a double's bits, 2 bytes of width, 1 byte of decimals
// (missing bytes count as zero).  The field is written through a channel
// on a memory file, so padding, write-outs and the kept texts of repeated
// fields are all in play.  Properties:
// - the channel holds exactly the text, right-aligned by spaces in the
//   width (never cut), and no fault flag is raised;
// - the text matches the field's grammar: "+Inf", "-Inf", "Nan"; fixed
//   form [-](0|[1-9][0-9]*)[.D digits] below 10^35; scientific form
//   (space or "-", digit, point, 14 or 15 digits, "E+", three digits) from
//   10^36 on; a minus sign exactly when the sign bit is set;
// - at most 15 significant digits are computed: every later digit is 0;
// - the number shown differs from the value by at most half a unit of its
//   last computed digit (the last decimal shown or the 15th significant
//   digit, whichever comes first), plus the rounding lift (relative
//   2.2204460493e-16 of the part being rounded), plus the few units of the
//   19th digit that the extended arithmetic may leave.
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <string>

#include "extended/extended.h"
#include "fuzz_support.h"
#include "textio/channel.h"
#include "textio/field.h"
#include "textio/stop.h"

namespace {

using ext::Extended;
using fuzz::require;
using namespace ext::literals;

constexpr Extended kLift = 2.2204460493e-16_x;
constexpr int kMaxDecimals = 15;
constexpr int kSignificantDigits = 15;

int memory_file() {
    static const int fd = memfd_create("field", 0);
    return fd;
}

// Writes the field through a channel on the memory file; returns every
// byte the channel took (those written out and those still buffered).
std::string written_field(double v, int width, int decimals) {
    const int fd = memory_file();
    require(fd >= 0 && ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0, "memory file");
    textio::Channel ch;
    ch.handle = fd;
    ch.mode = textio::Mode::Output;
    textio::write_real(ch, v, width, decimals);
    require(textio::pending_error() == 0, "writing a field to a file leaves no error");
    std::string out(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    require(pread(fd, out.data(), out.size(), 0) == static_cast<ssize_t>(out.size()), "memory file read");
    return out + std::string(ch.buffer.data(), static_cast<std::size_t>(ch.fill));
}

bool all_digits(std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; }

// 10^k as an extended value, by repeated multiplication or division.
Extended power_of_ten(int k) {
    Extended p = 1.0_x;
    for (int i = 0; i < (k < 0 ? -k : k); ++i) p = p * 10.0_x;
    return k < 0 ? 1.0_x / p : p;
}

// The power of ten of the first digit of x > 0: the largest k with
// power_of_ten(k) <= x, stepping through the very same rounded powers.
int leading_power(Extended x) {
    int k = 0;
    Extended p = 1.0_x;
    if (x >= 1.0_x) {
        for (p = p * 10.0_x; p <= x; p = p * 10.0_x) ++k;
    } else {
        for (; 1.0_x / p > x; p = p * 10.0_x) --k;
    }
    return k;
}

Extended magnitude(Extended x) { return x < 0.0_x ? -x : x; }

// Digits of a shown number and the power of ten of its last digit.
struct Shown {
    std::string digits;
    int last_power;
};

// Checks that no digit after the 15th significant one is other than 0
// (a carry can make a 16th, which is then 0) and returns the number's value.
Extended value_of(const Shown& s) {
    std::size_t first = s.digits.find_first_not_of('0');
    if (first == std::string::npos) return 0.0_x;
    const std::size_t kept = std::min(s.digits.size(), first + kSignificantDigits);
    require(s.digits.find_first_not_of('0', kept) == std::string::npos, "only 15 significant digits are computed");
    Extended m = 0.0_x;
    for (std::size_t i = first; i < kept; ++i) m = m * 10.0_x + Extended(s.digits[i] - '0');
    return m * power_of_ten(s.last_power + static_cast<int>(s.digits.size() - kept));
}

// The fixed form's digits: [-](0|[1-9][0-9]*)[.D digits].
Shown fixed_digits(std::string_view t, bool negative, int shown_decimals) {
    require(negative == (!t.empty() && t[0] == '-'), "a minus sign exactly for a set sign bit");
    if (negative) t.remove_prefix(1);
    std::string_view whole = t, fraction;
    if (shown_decimals > 0) {
        std::size_t point = t.find('.');
        require(point != std::string_view::npos, "a point before the decimals");
        whole = t.substr(0, point);
        fraction = t.substr(point + 1);
        require(static_cast<int>(fraction.size()) == shown_decimals, "exactly min(d, 15) decimals");
    }
    require(!whole.empty() && all_digits(whole) && all_digits(fraction), "digits only");
    require(whole.size() == 1 || whole[0] != '0', "no leading zero");
    return {std::string(whole) + std::string(fraction), -shown_decimals};
}

// The scientific form's digits: sign or space, d.ddd…, "E+", 3 digits.
Shown scientific_digits(std::string_view t, bool negative) {
    require(t.size() >= 8 && t[0] == (negative ? '-' : ' '), "scientific form starts with its sign or a space");
    std::size_t e = t.find("E+");
    require(e != std::string_view::npos && t.size() - e == 5 && all_digits(t.substr(e + 2)), "E+ddd");
    std::string_view mantissa = t.substr(1, e - 1);
    require(mantissa.size() >= 3 && mantissa[1] == '.' && mantissa[0] >= '1' && mantissa[0] <= '9', "d.ddd");
    std::string digits = std::string(1, mantissa[0]) + std::string(mantissa.substr(2));
    require(all_digits(digits) && (digits.size() == 15 || digits.size() == 16), "15 digits (16 after a carry)");
    const int exponent = std::stoi(std::string(t.substr(e + 2)));
    return {digits, exponent - static_cast<int>(digits.size()) + 1};
}

void check_closeness(Extended x, Extended shown, int decimals) {
    // Power of ten of the first digit; a value within a few lifts of a power
    // of ten counts toward the higher power (its digits carry into it).
    const int lead = leading_power(x * (1.0_x + 8.0_x * kLift));
    const int last = std::max(lead - (kSignificantDigits - 1), -decimals);
    const Extended half_unit = 0.5_x * power_of_ten(last);
    // The lift is relative to what is being rounded: the fraction below 1
    // when there are integer digits, the whole value otherwise.
    const Extended lift = x >= 1.0_x ? kLift : kLift * x;
    const Extended slack = (x < 1e15_x ? 0x1p-59_x : 0x1p-55_x) * (x + half_unit);
    const Extended error = magnitude(shown - x);
    require(error <= half_unit + lift + slack, "within half a unit of the last computed digit");
}

void check_field(double v, int width, int decimals) {
    textio::fp_clear();
    const std::string field = written_field(v, width, decimals);
    require(textio::fp_fault() == 0, "a field raises no fault flag");
    const textio::FieldText text = textio::real_text(v, decimals);
    require(textio::fp_fault() == 0, "a field raises no fault flag");
    const std::string_view t = text.view();
    const std::size_t padded = width > static_cast<int>(t.size()) ? static_cast<std::size_t>(width) : t.size();
    require(field.size() == padded, "width pads, never cuts");
    require(field.substr(field.size() - t.size()) == t, "the text ends the field");
    require(field.find_first_not_of(' ') >= field.size() - t.size(), "only spaces before the text");

    const bool negative = std::signbit(v);
    if (std::isnan(v)) return require(t == "Nan", "Nan");
    if (std::isinf(v)) return require(t == (negative ? "-Inf" : "+Inf"), "+Inf and -Inf");

    // 10^35 and 10^36 compared as doubles: no double lies between such a
    // double and the power rounded to extended.
    const double x = std::fabs(v);
    const int shown_decimals = std::min(decimals, kMaxDecimals);
    if (x >= 1e36) require(t[0] != '-' || negative, "sign");
    Shown s;
    if (x >= 1e36) {
        s = scientific_digits(t, negative);
    } else if (x < 1e35) {
        s = fixed_digits(t, negative, shown_decimals);
    } else {
        // Just below 10^36 the carry may or may not lift it to the scientific form.
        s = (t[0] == ' ' || t.find('E') != std::string_view::npos) ? scientific_digits(t, negative)
                                                                   : fixed_digits(t, negative, shown_decimals);
    }
    const Extended shown = value_of(s);
    if (x == 0.0) return require(shown == 0.0_x, "zero shows only zeros");
    check_closeness(x, shown, shown_decimals);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    textio::fp_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char bytes[11] = {};
    std::memcpy(bytes, data, std::min(size, sizeof bytes));
    double v;
    std::memcpy(&v, bytes, sizeof v);
    std::int16_t raw_width;
    std::memcpy(&raw_width, bytes + 8, sizeof raw_width);
    // Widths from -100 to 899: negative and zero widths, fields wider than
    // the 256-byte buffer.
    const int width = static_cast<int>((raw_width % 1000 + 1000) % 1000) - 100;
    check_field(v, width, bytes[10]);
    return 0;
}
