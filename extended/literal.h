// literal.h - the reader of the _x literals of ext::Extended, at compile
// time: a decimal or hexadecimal constant rounded to the extended format
// exactly once, as the x87 would round the exact value.
//
//   literal::value<'0','.','5','1'>()          0.51 rounded once (= 0.51L)
//   literal::value<'0','x','8','p','-','3'>()  8 * 2^-3 = 1, exactly
//   19 significant digits at most, a net power of ten within 10^19 up and
//   10^-38 down, hexadecimal digits that fit 64 bits: anything else calls
//   not_a_supported_literal(), which is not constexpr, and fails to compile.
// Digit separators (') are passed over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended/soft.h"

namespace ext {

namespace literal {

// Makes constant evaluation fail: a literal that cannot be rounded once.
void not_a_supported_literal();

constexpr int digit_of(char c, int base) {
    int d = 99;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

// Reads the optional exponent after 'e' or 'p' at s[i].
constexpr int exponent_at(const char* s, std::size_t n, std::size_t i) {
    if (i == n) return 0;
    ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int e = 0;
    for (; i < n; ++i) {
        if (s[i] == '\'') continue;
        if (digit_of(s[i], 10) < 0 || e > 100000) not_a_supported_literal();
        e = e * 10 + (s[i] - '0');
    }
    return neg ? -e : e;
}

// The digits of `base` from s[i] up to the exponent's letter (`letter` in
// either case) or the end, digit separators passed over: each(digit,
// after_point) for every one.  Returns where the digits end.
template <class Each>
constexpr std::size_t scan_digits(const char* s, std::size_t n, std::size_t i, char letter, int base, Each each) {
    const char upper = static_cast<char>(letter - 'a' + 'A');
    bool point = false;
    for (; i < n && s[i] != letter && s[i] != upper; ++i) {
        if (s[i] == '\'') continue;
        if (s[i] == '.') {
            point = true;
            continue;
        }
        const int d = digit_of(s[i], base);
        if (d < 0) not_a_supported_literal();
        each(d, point);
    }
    return i;
}

// 0x<hex digits>[.<hex digits>]p<exponent>: exact if the digits fit in 64 bits.
constexpr Soft hexadecimal(const char* s, std::size_t n) {
    std::uint64_t h = 0;
    int shift = 0;
    const std::size_t i = scan_digits(s, n, 2, 'p', 16, [&](int d, bool point) {
        if ((h >> 60) != 0) not_a_supported_literal();
        h = h * 16 + static_cast<std::uint64_t>(d);
        if (point) shift -= 4;
    });
    return Soft::round(false, h, exponent_at(s, n, i) + shift);
}

// Digits D and a power of ten k: D * 10^k rounded once, as an exact
// integer (k >= 0) or by binary long division to 127 bits and a sticky bit.
constexpr Soft decimal(const char* s, std::size_t n) {
    using soft::u128;
    std::uint64_t d = 0;
    int digits = 0;
    int k = 0;
    const std::size_t i = scan_digits(s, n, 0, 'e', 10, [&](int v, bool point) {
        if (d != 0 || v != 0) ++digits;
        if (digits > 19) not_a_supported_literal();
        d = d * 10 + static_cast<std::uint64_t>(v);
        if (point) --k;
    });
    k += exponent_at(s, n, i);
    if (d == 0) return Soft::zero(false);
    if (k > 19 || k < -38) not_a_supported_literal();
    u128 p = 1;
    for (int j = 0; j < (k < 0 ? -k : k); ++j) p *= 10;
    if (k >= 0) return Soft::round(false, u128{d} * p, 0);
    u128 q = u128{d} / p;
    u128 r = u128{d} % p;
    int e = 0;
    for (; (q >> 126) == 0; --e) { // p < 2^127, so 2r does not overflow
        r <<= 1;
        q <<= 1;
        if (r >= p) {
            r -= p;
            q |= 1;
        }
    }
    return Soft::round(false, q | (r != 0 ? 1 : 0), e);
}

template <char... C>
constexpr Soft value() {
    constexpr char s[] = {C...};
    constexpr std::size_t n = sizeof...(C);
    if constexpr (n > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return hexadecimal(s, n);
    else return decimal(s, n);
}

} // namespace literal

} // namespace ext
