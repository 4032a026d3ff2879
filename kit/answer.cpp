// answer.cpp - a student's answer against the shown value, exactly.
//
// Both are decimal texts, so they are compared as decimals: scaled to one
// digit past the shown value's last (where its half unit, 5, is a whole
// number), the answer cut there with a note of whether anything nonzero
// was cut.  That decides every bound exactly, whatever the answer's
// length; binary floating point would put 0.4935 - 0.493 above 0.0005.
#include <cstdint>
#include <string_view>

#include "kit/kit.h"
#include "textio/trim.h"

namespace kit {
namespace {

// Past this many integer digits a value is not held: a shown value of a
// balance is below 10^4 (A <= 931 kg, YMAX <= 0.70 m), so such an answer
// is never within its tolerance.
constexpr std::size_t kMaxIntegerDigits = 14;

struct Scaled {
    bool number = false;   // the text is one decimal number
    bool held = false;     // and within kMaxIntegerDigits
    bool negative = false;
    std::int64_t value = 0; // the number times 10^scale, cut toward zero
    bool cut = false;       // a nonzero digit lay past the scale
};

using textio::trimmed;

bool digits_only(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "[+-]digits[(.|,)digits]", a digit at least on one side of the point.
Scaled scaled(std::string_view text, int scale) {
    Scaled r;
    text = trimmed(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) r.negative = text.front() == '-', text.remove_prefix(1);
    const std::size_t point = text.find_first_of(".,");
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !digits_only(whole) || !digits_only(fraction)) return r;
    r.number = true;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > kMaxIntegerDigits) return r;
    r.held = true;
    for (const char c : whole) r.value = r.value * 10 + (c - '0');
    for (int i = 0; i < scale; ++i) r.value = r.value * 10 + (static_cast<std::size_t>(i) < fraction.size() ? fraction[i] - '0' : 0);
    for (std::size_t i = static_cast<std::size_t>(scale); i < fraction.size(); ++i) r.cut = r.cut || fraction[i] != '0';
    if (r.negative) r.value = -r.value;
    return r;
}

} // namespace

Judgement judge(std::string_view answer, std::string_view shown, int decimals) {
    const int scale = decimals + 1;
    const Scaled a = scaled(answer, scale), e = scaled(shown, scale);
    if (!a.number) return Judgement::NotNumber;
    if (!a.held || !e.held) return Judgement::Outside;
    // The answer is a.value / 10^scale, and a little further from zero
    // when a.cut; the bounds are e -+ 5 at this scale.
    const std::int64_t low = e.value - 5, high = e.value + 5;
    const bool above_low = a.value > low || (a.value == low && !(a.negative && a.cut));
    const bool below_high = a.value < high || (a.value == high && !(!a.negative && a.cut));
    return above_low && below_high ? Judgement::Within : Judgement::Outside;
}

} // namespace kit
