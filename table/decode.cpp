// decode.cpp - UTF-8 checked, UTF-16 and Windows-1251 turned into UTF-8.
// Written out here rather than through iconv: the Windows build's C
// run-time has none, a chunk boundary must fall anywhere, and a bad byte
// has to stay visible (kInvalidMark) to fault only its own record.
#include "table/detail/decode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace table::csv {
namespace {

using Byte = unsigned char;

// Windows-1251 from 0x80 on; 0xC0-0xFF are А-я, U+0410 up.  0x98 is
// unassigned in the code page: 0 here, no character; the byte is not text
// and faults its record as an invalid UTF-8 byte does.
constexpr std::array<char16_t, 64> kCp1251Specials = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88-8F
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98-9F
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0-A7
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8-AF
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0-B7
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8-BF
};

char32_t cp1251_code_point(Byte b) {
    if (b < 0x80) return b;
    if (b < 0xC0) return kCp1251Specials[b - 0x80];
    return 0x0410 + (b - 0xC0);
}

// Writes `cp` (no surrogate, at most U+10FFFF) as UTF-8; returns its length.
std::size_t put_utf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// One UTF-8 sequence at p[0] (not ASCII), `avail` bytes being there.
struct Sequence {
    std::size_t length; // valid: the sequence's; invalid: its maximal valid start (>= 1); cut: avail
    bool valid;
    bool cut; // a valid start that runs past `avail`
};

// The well-formed sequences: C2-DF, then E0-EF and F0-F4 with the second
// byte's range narrowed where it would give an overlong form, a surrogate
// (ED A0-BF) or a code point past U+10FFFF.
Sequence utf8_sequence(const Byte* p, std::size_t avail) {
    const Byte lead = p[0];
    std::size_t follow;
    Byte lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) follow = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) follow = 2, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) follow = 3, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
    else return {1, false, false};
    for (std::size_t k = 1; k <= follow; ++k, lo = 0x80, hi = 0xBF) {
        if (k == avail) return {avail, false, true};
        if (p[k] < lo || p[k] > hi) return {k, false, false};
    }
    return {follow + 1, true, false};
}

// Copies the ASCII bytes from in[i] on, eight at a time where it can;
// returns where the first other byte (or the end) is.
std::size_t copy_ascii(const Byte* in, std::size_t i, std::size_t n, char* out, std::size_t& w) {
    for (std::uint64_t eight; i + 8 <= n; i += 8, w += 8) {
        std::memcpy(&eight, in + i, 8);
        if ((eight & 0x8080808080808080u) != 0) break;
        std::memcpy(out + w, in + i, 8);
    }
    while (i < n && in[i] < 0x80) out[w++] = static_cast<char>(in[i++]);
    return i;
}

Decoded decode_utf8(const Byte* in, std::size_t n, bool last, char* out) {
    std::size_t i = 0, w = 0;
    while ((i = copy_ascii(in, i, n, out, w)) < n) {
        const Sequence s = utf8_sequence(in + i, n - i);
        if (s.cut && !last) break;
        if (!s.valid) out[w++] = kInvalidMark, i += s.length;
        else
            for (std::size_t k = 0; k < s.length; ++k) out[w++] = static_cast<char>(in[i++]);
    }
    return {i, w};
}

Decoded decode_cp1251(const Byte* in, std::size_t n, char* out) {
    std::size_t i = 0, w = 0;
    while ((i = copy_ascii(in, i, n, out, w)) < n) {
        const char32_t cp = cp1251_code_point(in[i++]);
        if (cp == 0) out[w++] = kInvalidMark;
        else w += put_utf8(out + w, cp);
    }
    return {n, w};
}

char16_t utf16_unit(const Byte* p, bool big_endian) {
    return static_cast<char16_t>(big_endian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
}

// A high surrogate goes with the low one after it; either alone is invalid.
// A high one at the chunk's end waits for the next chunk.
Decoded decode_utf16(const Byte* in, std::size_t n, bool last, bool big_endian, char* out) {
    std::size_t i = 0, w = 0;
    while (n - i >= 2) {
        const char16_t u = utf16_unit(in + i, big_endian);
        const bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
        if (!high && !low) {
            w += put_utf8(out + w, u), i += 2;
            continue;
        }
        if (high && n - i < 4 && !last) break;
        const char16_t v = high && n - i >= 4 ? utf16_unit(in + i + 2, big_endian) : 0;
        if (v >= 0xDC00 && v < 0xE000) {
            w += put_utf8(out + w, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (v - 0xDC00u)), i += 4;
        } else {
            out[w++] = kInvalidMark, i += 2;
        }
    }
    if (n - i == 1 && last) out[w++] = kInvalidMark, ++i;
    return {i, w};
}

// The first run of non-ASCII bytes at p[0] (up to kMaxHeldBack of them)
// decides: valid UTF-8 makes the input UTF-8, anything else Windows-1251.
// A sequence cut by the length cap counts as valid so far; one cut by an
// ASCII byte or the input's end does not.  Ascii: the run is not all there.
Encoding deciding_run(const Byte* p, std::size_t avail, bool last) {
    std::size_t run = 0;
    while (run < avail && run < kMaxHeldBack && p[run] >= 0x80) ++run;
    if (run == avail && run < kMaxHeldBack && !last) return Encoding::Ascii;
    for (std::size_t k = 0; k < run;) {
        const Sequence s = utf8_sequence(p + k, run - k);
        if (s.cut) return run == kMaxHeldBack ? Encoding::Utf8 : Encoding::Windows1251;
        if (!s.valid) return Encoding::Windows1251;
        k += s.length;
    }
    return Encoding::Utf8;
}

Decoded decode_decided(Encoding e, const Byte* in, std::size_t n, bool last, char* out) {
    switch (e) {
    case Encoding::Ascii:
    case Encoding::Utf8:
    case Encoding::Utf8Bom: return decode_utf8(in, n, last, out);
    case Encoding::Utf16Le: return decode_utf16(in, n, last, false, out);
    case Encoding::Utf16Be: return decode_utf16(in, n, last, true, out);
    case Encoding::Windows1251: return decode_cp1251(in, n, out);
    }
    return {0, 0};
}

// ASCII passes through until the first other byte, whose run decides.
Decoded decode_undecided(Encoding& e, const Byte* in, std::size_t n, bool last, char* out) {
    std::size_t w = 0;
    const std::size_t i = copy_ascii(in, 0, n, out, w);
    if (i == n) return {n, w};
    e = deciding_run(in + i, n - i, last);
    if (e == Encoding::Ascii) return {i, w};
    const Decoded rest = decode_decided(e, in + i, n - i, last, out + w);
    return {i + rest.used, w + rest.written};
}

struct Mark {
    std::string_view bytes;
    Encoding encoding;
};
constexpr std::array<Mark, 3> kMarks = {
    {{"\xEF\xBB\xBF", Encoding::Utf8Bom}, {"\xFF\xFE", Encoding::Utf16Le}, {"\xFE\xFF", Encoding::Utf16Be}}};

// Text without a byte-order mark whose first kMaxHeldBack bytes have NUL
// bytes at odd offsets only, in a quarter of its two-byte units at least
// (and four: a header names gs, skr, prpos and po),
// is UTF-16LE; at even offsets only, UTF-16BE.  An ASCII character in
// UTF-16 is its byte and a NUL, and a table's header names its columns in
// ASCII, so its NULs are many; a NUL is never a character of the UTF-8 or
// Windows-1251 text that a spreadsheet writes, and one or two of them
// (text written by hand, or cut) decide nothing.
Encoding nul_pattern(std::string_view start) {
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == '\0') ++(i % 2 == 0 ? even : odd);
    }
    const std::size_t enough = std::max<std::size_t>(4, start.size() / 2 / 4);
    if (odd >= enough && even == 0) return Encoding::Utf16Le;
    if (even >= enough && odd == 0) return Encoding::Utf16Be;
    return Encoding::Ascii;
}

// The byte-order mark's length (0: none, the input is read as ASCII on, or
// as UTF-16 by its NUL bytes); SIZE_MAX while the bytes there could still
// be a mark's start or are too few to tell the NUL bytes' pattern.
std::size_t pass_mark(DecodeState& state, std::string_view start, bool last) {
    for (const Mark& m : kMarks) {
        if (start.substr(0, m.bytes.size()) == m.bytes) {
            state.encoding = m.encoding;
            return m.bytes.size();
        }
        if (!last && start.size() < m.bytes.size() && m.bytes.substr(0, start.size()) == start) return SIZE_MAX;
    }
    if (!last && start.size() < kMaxHeldBack) return SIZE_MAX;
    state.encoding = nul_pattern(start.substr(0, kMaxHeldBack));
    return 0;
}

} // namespace

Decoded decode(DecodeState& state, const char* in, std::size_t n, bool last, char* out) {
    std::size_t mark = 0;
    if (!state.started) {
        mark = pass_mark(state, {in, n}, last);
        if (mark == SIZE_MAX) return {0, 0};
        state.started = true;
    }
    const Byte* bytes = reinterpret_cast<const Byte*>(in) + mark;
    const Decoded d = state.encoding == Encoding::Ascii ? decode_undecided(state.encoding, bytes, n - mark, last, out)
                                                        : decode_decided(state.encoding, bytes, n - mark, last, out);
    return {mark + d.used, d.written};
}

std::string_view encoding_name(Encoding e) {
    switch (e) {
    case Encoding::Ascii: return "ASCII";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf8Bom: return "UTF-8 with a byte-order mark";
    case Encoding::Utf16Le: return "UTF-16LE";
    case Encoding::Utf16Be: return "UTF-16BE";
    case Encoding::Windows1251: return "Windows-1251";
    }
    return "?";
}

} // namespace table::csv
