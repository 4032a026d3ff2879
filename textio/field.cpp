// field.cpp - integer and real number fields.
#include "textio/textio.h"

namespace textio {

FieldText integer_text(std::int32_t value) {
    FieldText t{};
    // Magnitude in 64 bits so that -2147483648 needs no special case.
    std::int64_t v = value;
    bool negative = v < 0;
    std::uint64_t m = static_cast<std::uint64_t>(negative ? -v : v);
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (negative) t.bytes[t.length++] = '-';
    while (n > 0) t.bytes[t.length++] = digits[--n];
    return t;
}

FieldText real_text(double, int) {
    FieldText t{};
    return t; // TODO: algorithm pending
}

} // namespace textio
