// fast_paths.h - the inline common paths of the output statement, and the
// kept field texts they copy (internal to textio: included by statement.h,
// used by channel.cpp; nothing else names what is in here).
//
// The lengths, widths and decimals of a statement's items are constants
// where they are written, so its common paths are always inlined and the
// copies fold to a few moves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/detail/copy.h"
#include "textio/statement.h"

namespace textio::detail {

// The screen and the report show the same figures with the same decimals
// and widths, and a real field is the dearest thing a run writes: each
// (value, decimals) pair is worked out once and its text kept, padded to
// the width it was first shown in.  Open addressing on the value's bits, a
// few probes at most; a padded text longer than an entry's room, or one
// that finds no free slot near its own, is simply not kept.  An entry's
// room is filled up with spaces past the padded text, so that showing it
// again is one move of the whole room into a buffer with that much space
// left, the bytes past the padded text being overwritten by what follows.
struct CachedField {
    static constexpr std::size_t kRoom = 16;
    std::uint64_t bits;
    std::uint8_t decimals;
    std::uint8_t length;        // the text's own length
    std::uint8_t padded_length; // 0: free (a real field is never empty)
    char room[kRoom];           // spaces, the text, spaces
    std::string_view text() const { return {room + padded_length - length, length}; }
    // True if the field in `width` is the padded text as kept.
    bool padded_to(int width) const { return (width > length ? width : length) == padded_length; }
};

class FieldCache {
public:
    // The entry that holds the text of (value, decimals), or else the free
    // one it is to go into; null when there is neither.
    CachedField* slot(double value, int decimals) {
        if (decimals < 0 || decimals > 255) return nullptr;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        for (std::size_t i = home(bits, decimals), k = 0; k < kProbes; ++k, i = (i + 1) % kSlots) {
            CachedField& e = slots_[i];
            if (e.padded_length == 0 || (e.bits == bits && e.decimals == decimals)) return &e;
        }
        return nullptr;
    }

private:
    static constexpr std::size_t kSlots = 512; // a run has 70 distinct fields
    static constexpr std::size_t kProbes = 8;
    static std::size_t home(std::uint64_t bits, int decimals) {
        const std::uint64_t h = (bits ^ static_cast<std::uint64_t>(decimals)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h >> 55) % kSlots;
    }

    CachedField slots_[kSlots] = {};
};

inline FieldCache g_fields;

} // namespace textio::detail

namespace textio {

inline Statement& Statement::text(std::string_view t, int width) {
    const std::size_t n = t.size();
    const std::size_t pad = width > static_cast<int>(n) ? static_cast<std::size_t>(width) - n : 0;
    if (!fits(pad + n)) return checked_text(t, width);
    char* p = ch_.buffer.data() + fill_;
    detail::fill_spaces(p, pad);
    detail::copy_bytes(p + pad, t.data(), n); // an empty text may have no data pointer: n = 0 reads none
    fill_ += static_cast<int>(pad + n);
    return *this;
}

inline Statement& Statement::character(char c, int width) { return text(std::string_view(&c, 1), width); }

// The lookup is inline: a field's decimals and width are constants where
// it is written.
inline Statement& Statement::real(double v, int width, int decimals) {
    detail::CachedField* e = detail::g_fields.slot(v, decimals);
    if (e == nullptr || e->padded_length == 0) return first_real(e, v, width, decimals);
    return kept_field(*e, width);
}

// The line end fits: only a standard channel's write-out (and its check)
// is left to do.
inline void Statement::line() {
    if (!fits(2)) return checked_line();
    std::memcpy(ch_.buffer.data() + fill_, "\r\n", 2);
    fill_ += 2;
    if (ch_.writes_out_at_end) checked_write_out();
}

inline Statement& Statement::kept_field(const detail::CachedField& e, int width) {
    if (!e.padded_to(width) || !fits(detail::CachedField::kRoom)) return checked_text(e.text(), width);
    std::memcpy(ch_.buffer.data() + fill_, e.room, detail::CachedField::kRoom);
    fill_ += e.padded_length;
    return *this;
}

} // namespace textio
