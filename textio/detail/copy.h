// copy.h - short copies and runs of spaces without a library call
// (internal to textio).
#pragma once

#include <cstddef>
#include <cstring>

namespace textio::detail {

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

} // namespace textio::detail
