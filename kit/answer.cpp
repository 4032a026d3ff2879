// answer.cpp - a student's answer read as students write it, and judged
// against the shown value exactly.
//
// The answer is read into a decimal: its digits and a power of ten.  Both
// it and the shown value are then scaled to one digit past the shown
// value's last (where its half unit, 5, is a whole number), the answer cut
// there with a note of whether anything nonzero was cut.  That decides
// every bound exactly, whatever the answer's length or exponent; binary
// floating point would put 0.4935 - 0.493 above 0.0005.
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/detail/columns.h"
#include "kit/detail/marks.h"
#include "kit/kit.h"
#include "textio/quote.h"

namespace kit {
namespace {

using words::Word;

// Past this many digits a scaled value is not held: a shown value of a
// balance is below 10^4 (A <= 931 kg, YMAX <= 0.70 m), so such an answer is
// never within its tolerance.
constexpr std::size_t kMaxDigits = 17;
constexpr std::int64_t kMaxExponent = 9999;

struct Decimal {
    bool negative = false;
    std::string digits;        // leading zeros dropped; empty for zero
    std::int64_t exponent = 0; // the value is digits * 10^exponent
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The whole part's digits, grouped in threes by single blanks or not at
// all: "1 234" -> "1234"; false for "12 34", "1  234".
bool whole_digits(std::string_view s, std::string& out) {
    std::size_t group = 0, groups = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = columns::blank_at(s.substr(i))) {
            if (group == 0 || (groups > 0 && group != 3) || (groups == 0 && group > 3)) return false;
            ++groups, group = 0, i += n;
            continue;
        }
        if (!is_digit(s[i])) return false;
        out += s[i++], ++group;
    }
    return groups == 0 || group == 3;
}

enum class Read : std::uint8_t { Number, NotNumber, Grouping };

// [+-] whole [(.|,) fraction] [(e|E) [+-] digits], a digit in the whole
// part or the fraction.
Read decimal(std::string_view s, Decimal& d) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) d.negative = s[0] == '-', s.remove_prefix(1);
    std::size_t e = s.find_first_of("eE");
    std::string_view exp = e == std::string_view::npos ? std::string_view() : s.substr(e + 1);
    s = s.substr(0, e);
    const std::size_t point = s.find_first_of(".,");
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    std::string digits;
    if (!whole_digits(s.substr(0, point), digits))
        return s.substr(0, point).find_first_not_of("0123456789 \t\xC2\xA0\xE2\x80\xAF") == std::string_view::npos &&
                       !digits.empty()
                   ? Read::Grouping
                   : Read::NotNumber;
    for (const char c : fraction) {
        if (!is_digit(c)) return Read::NotNumber;
        digits += c;
    }
    if (digits.empty()) return Read::NotNumber;
    d.exponent = -static_cast<std::int64_t>(fraction.size());
    if (e != std::string_view::npos) {
        const bool minus = !exp.empty() && exp[0] == '-';
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
        if (exp.empty()) return Read::NotNumber;
        std::int64_t n = 0;
        for (const char c : exp) {
            if (!is_digit(c)) return Read::NotNumber;
            n = n < kMaxExponent ? n * 10 + (c - '0') : n;
        }
        d.exponent += minus ? -n : n;
    }
    d.digits = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    return Read::Number;
}

struct Scaled {
    bool held = false;
    std::int64_t value = 0; // the number times 10^scale, cut toward zero
    bool cut = false;       // a nonzero digit lay past the scale
};

Scaled scaled(const Decimal& d, int scale) {
    Scaled r;
    const std::int64_t shift = d.exponent + scale;
    const std::int64_t kept = static_cast<std::int64_t>(d.digits.size()) + shift;
    if (d.digits.empty() || kept <= 0) return r.held = true, r.cut = !d.digits.empty(), r;
    if (kept > static_cast<std::int64_t>(kMaxDigits)) return r;
    r.held = true;
    for (std::int64_t i = 0; i < kept; ++i)
        r.value = r.value * 10 +
                  (i < static_cast<std::int64_t>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] - '0' : 0);
    for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(kept, 0)); i < d.digits.size(); ++i)
        r.cut = r.cut || d.digits[i] != '0';
    if (d.negative) r.value = -r.value;
    return r;
}

Judgement within(const Decimal& a, const Decimal& e, int decimals) {
    const Scaled sa = scaled(a, decimals + 1), se = scaled(e, decimals + 1);
    if (!sa.held || !se.held) return Judgement::Outside;
    // The answer is sa.value / 10^scale, and a little further from zero
    // when sa.cut; the bounds are e -+ 5 at this scale.
    const std::int64_t low = se.value - 5, high = se.value + 5;
    const bool above_low = sa.value > low || (sa.value == low && !(a.negative && sa.cut));
    const bool below_high = sa.value < high || (sa.value == high && !(!a.negative && sa.cut));
    return above_low && below_high ? Judgement::Within : Judgement::Outside;
}

struct Units {
    std::string_view name, shown;
    int decimals;
    std::string_view ru, en;
};

Units units_of(Quantity q) {
    return q == Quantity::Pymax ? Units{"Pymax", "кг, kg", 0, "кг", "kg"} : Units{"ymax", "м, m", 3, "м", "m"};
}

// The text after the last digit: the unit, if any.
std::size_t unit_start(std::string_view s) {
    const std::size_t last = s.find_last_of("0123456789");
    return last == std::string_view::npos ? 0 : last + 1;
}

// The decimal without trailing zeros in its digits, zero without a sign.
Decimal normal(Decimal d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back(), ++d.exponent;
    if (d.digits.empty()) d.negative = false, d.exponent = 0;
    return d;
}

} // namespace

namespace marks {

bool same_number(std::string_view a, std::string_view b) {
    Decimal x, y;
    const std::string_view ta = columns::trimmed(a), tb = columns::trimmed(b);
    if (decimal(ta.substr(ta.rfind('\'', 0) == 0 ? 1 : 0), x) != Read::Number ||
        decimal(tb.substr(tb.rfind('\'', 0) == 0 ? 1 : 0), y) != Read::Number)
        return columns::folded(a) == columns::folded(b);
    x = normal(x), y = normal(y);
    return x.negative == y.negative && x.digits == y.digits && x.exponent == y.exponent;
}

} // namespace marks

Judged judge(std::string_view answer, std::string_view shown, Quantity q, words::Lang lang) {
    const Units u = units_of(q);
    std::string_view text = columns::trimmed(answer);
    if (!text.empty() && text.front() == '\'') text = columns::trimmed(text.substr(1));
    const std::size_t at = unit_start(text);
    const std::string unit = columns::folded(text.substr(at));
    const auto unreadable = [&](Word why, std::initializer_list<std::string_view> args) {
        return Judged{Judgement::Unreadable,
                      words::fill(Word::KitAnswerUnreadable, lang,
                                  {u.name, textio::quoted(answer), words::fill(why, lang, args)})};
    };
    Decimal a, e;
    if (at == 0) return unreadable(Word::KitWhyNotNumber, {});
    const Read read = decimal(columns::trimmed(text.substr(0, at)), a);
    if (read == Read::Grouping) return unreadable(Word::KitWhyGrouping, {});
    if (read == Read::NotNumber) return unreadable(Word::KitWhyNotNumber, {});
    if (!unit.empty() && unit != u.ru && unit != u.en)
        return unreadable(Word::KitWhyUnit, {textio::quoted(columns::trimmed(text.substr(at))), u.name, u.shown});
    if (decimal(shown, e) != Read::Number) return {Judgement::Outside, {}};
    return {within(a, e, u.decimals), {}};
}

} // namespace kit
