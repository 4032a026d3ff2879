// decode.h - the input's bytes as UTF-8 text, a chunk at a time, in the
// encoding that the input's start tells (reader.h has the rules).  For the
// CSV reader only.
#pragma once

#include <cstddef>

#include "table/detail/reader.h"

namespace table::csv {

// Stands in the text for bytes not valid in the input's encoding.  0xFF is
// never a byte of UTF-8, so the text holds it for nothing else; the record
// scan turns it into U+FFFD and marks its record InvalidText.
inline constexpr char kInvalidMark = '\xFF';

// The most text one input byte becomes: a Windows-1251 byte gives up to
// three bytes of UTF-8 (0x88 is U+20AC, E2 82 AC).
inline constexpr std::size_t kMaxGrowth = 3;

// The most bytes decode() leaves unused: the first run of non-ASCII bytes,
// which decides between UTF-8 and Windows-1251, is looked at whole up to
// this length.
inline constexpr std::size_t kMaxHeldBack = 64;

struct Decoded {
    std::size_t used;    // bytes of the input decoded
    std::size_t written; // bytes of text written
};

// Decodes a prefix of in[0, n) into `out`, which has room for kMaxGrowth * n
// bytes.  The bytes past `used` (at most kMaxHeldBack) cannot be decoded
// yet: the input's first kMaxHeldBack bytes (a byte-order mark, or the
// pattern of NUL bytes that tells UTF-16 without one), a sequence cut by
// the chunk's end, the deciding run not yet complete; they are to be passed
// again in front of the next bytes.  With `last` (no bytes follow) every
// byte is used.
//   {}, "ab\xD0", last=false -> used 0                (too few to tell UTF-16)
//   {Ascii, started}, "ab\xD0", last=false -> used 2, "ab" (a UTF-8 letter's first byte?)
//   {}, "\xD0\xB0", last      -> used 2, "\xD0\xB0"   state Utf8 ("а")
//   {}, "\xE0", last          -> used 1, "\xD0\xB0"   state Windows1251 ("а")
//   {}, "\xFF\xFE" "a\0", last -> used 4, "a"         state Utf16Le
//   {}, "a\0b\0", last      -> used 4, "ab"          state Utf16Le (no mark)
Decoded decode(DecodeState& state, const char* in, std::size_t n, bool last, char* out);

} // namespace table::csv
