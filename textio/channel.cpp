// channel.cpp - buffered output channels and the report file's life cycle.
//
// Invariant: 0 <= fill <= 256.  A buffer filled to exactly 256 bytes stays
// full until the next byte arrives: write-outs happen only when a byte does
// not fit, at end_write on a standard channel, and at close.  So the report
// file grows in whole 256-byte blocks and its tail arrives at close.
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "platform/stop_numbers.h"
#include "textio/channel.h"
#include "textio/detail/fast_paths.h"
#include "textio/field.h"
#include "textio/statement.h"
#include "textio/stop.h"

namespace textio {
namespace {

Channel g_console;

// Passes the buffer to the platform in one write; fill is 0 afterwards
// whatever happened, and a failed or short write leaves 101 pending.
void write_out(Channel& ch) {
    if (ch.fill == 0) return;
    std::uint16_t err = platform::write_all(ch.handle, ch.buffer.data(), static_cast<std::size_t>(ch.fill));
    ch.fill = 0;
    if (err != 0) set_pending_error(platform::stop::kWriteFault);
}

// True if the channel can accept bytes; otherwise leaves 103 (closed) or
// 105 (open for input) pending.
bool accepting(Channel& ch) {
    if (ch.mode == Mode::Output) return true;
    set_pending_error(ch.mode == Mode::Closed ? platform::stop::kFileNotOpen : platform::stop::kNotOpenForOutput);
    return false;
}

// Accepts `n` bytes, writing out each time the buffer is full and more
// bytes remain.
void accept(Channel& ch, const char* p, std::size_t n) {
    while (n > static_cast<std::size_t>(kBufferSize - ch.fill)) {
        std::size_t room = static_cast<std::size_t>(kBufferSize - ch.fill);
        std::memcpy(ch.buffer.data() + ch.fill, p, room);
        ch.fill = kBufferSize;
        p += room;
        n -= room;
        write_out(ch);
    }
    if (n != 0) std::memcpy(ch.buffer.data() + ch.fill, p, n); // an empty text may have no data pointer
    ch.fill += static_cast<int>(n);
    assert(ch.fill <= kBufferSize);
}

// Accepts `count` spaces (no-op for count <= 0).
void accept_spaces(Channel& ch, int count) {
    static constexpr char kSpaces[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (count > 0) {
        int n = count < 32 ? count : 32;
        accept(ch, kSpaces, static_cast<std::size_t>(n));
        count -= n;
    }
}

// Accepts a text right-aligned in `width`.
void accept_padded(Channel& ch, std::string_view text, int width) {
    if (!accepting(ch)) return;
    if (width > static_cast<int>(text.size())) accept_spaces(ch, width - static_cast<int>(text.size()));
    accept(ch, text.data(), text.size());
}

// Works the text of (value, decimals) out into its free entry `e`, padded
// to `width`; false (and `e` left free) when that is too long to be kept.
bool fill(detail::CachedField& e, double value, int decimals, int width) {
    constexpr int kRoom = static_cast<int>(detail::CachedField::kRoom);
    char text[kRoom + kFieldCapacity + kRoom];
    std::memset(text, ' ', kRoom);
    const int n = real_text_into(text + kRoom, value, decimals);
    const int padded = width > n ? width : n;
    if (padded > kRoom) return false; // a wide field, or a huge value in fixed form
    std::memset(text + kRoom + n, ' ', kRoom);
    std::memcpy(e.room, text + kRoom + n - padded, detail::CachedField::kRoom);
    e.bits = std::bit_cast<std::uint64_t>(value);
    e.decimals = static_cast<std::uint8_t>(decimals);
    e.length = static_cast<std::uint8_t>(n);
    e.padded_length = static_cast<std::uint8_t>(padded);
    return true;
}

} // namespace

Channel& console_output() { return g_console; }

void open_console() {
    g_console.handle = platform::std_handle(platform::Std::Output);
    g_console.mode = Mode::Output;
    g_console.fill = 0;
    g_console.writes_out_at_end = true;
}

void write_text(Channel& ch, std::string_view text, int width) { accept_padded(ch, text, width); }

void write_char(Channel& ch, char c, int width) { accept_padded(ch, std::string_view(&c, 1), width); }

void write_integer(Channel& ch, std::int32_t value, int width) {
    FieldText t = integer_text(value);
    accept_padded(ch, t.view(), width);
}

void write_real(Channel& ch, double value, int width, int decimals) {
    detail::CachedField* e = detail::g_fields.slot(value, decimals);
    if (e != nullptr && (e->padded_length != 0 || fill(*e, value, decimals, width))) {
        accept_padded(ch, e->text(), width);
        return;
    }
    const FieldText t = real_text(value, decimals);
    accept_padded(ch, t.view(), width);
}

void end_line(Channel& ch) {
    if (!accepting(ch)) return;
    accept(ch, "\r\n", 2);
    end_write(ch);
}

void end_write(Channel& ch) {
    if (ch.mode == Mode::Output && ch.writes_out_at_end) write_out(ch);
}

void bind(Channel& ch, std::string_view name) {
    if (name.size() > 255) name = name.substr(0, 255);
    ch.name.fill(0);
    std::memcpy(ch.name.data(), name.data(), name.size());
    ch.handle = platform::kInvalidHandle;
    ch.mode = Mode::Closed;
    ch.fill = 0;
    ch.writes_out_at_end = false;
}

void create(Channel& ch) {
    if (ch.mode != Mode::Closed) close(ch);
    ch.fill = 0;
    platform::CreateResult r = platform::create_always(ch.name.data());
    if (r.error != 0) {
        set_pending_error(r.error);
        ch.mode = Mode::Closed;
        ch.handle = platform::kInvalidHandle;
        return;
    }
    ch.handle = r.handle;
    ch.mode = Mode::Output;
    ch.writes_out_at_end = platform::is_std_handle(r.handle);
}

void close(Channel& ch) {
    if (ch.mode == Mode::Closed) {
        set_pending_error(platform::stop::kFileNotOpen);
        return;
    }
    if (ch.mode == Mode::Output) write_out(ch);
    if (!platform::is_std_handle(ch.handle)) platform::close(ch.handle);
    ch.handle = platform::kInvalidHandle;
    ch.mode = Mode::Closed;
    ch.fill = 0;
}

void flush_console() {
    if (g_console.mode == Mode::Output) write_out(g_console);
}

} // namespace textio

namespace textio {

// Every path past the common case: the channel's own operation on the
// fill as it stands, the check that must follow it, and the common path's
// state taken again.
template <typename Operation>
void Statement::past_common_path(Operation operation) {
    ch_.fill = fill_;
    operation(ch_);
    io_check(site_);
    resume();
}

Statement& Statement::checked_text(std::string_view t, int width) {
    past_common_path([&](Channel& ch) { write_text(ch, t, width); });
    return *this;
}

Statement& Statement::integer(std::int32_t v, int width) {
    past_common_path([&](Channel& ch) { write_integer(ch, v, width); });
    return *this;
}

Statement& Statement::first_real(detail::CachedField* free_entry, double v, int width, int decimals) {
    if (free_entry != nullptr && fill(*free_entry, v, decimals, width)) return kept_field(*free_entry, width);
    const FieldText t = real_text(v, decimals);
    return checked_text(t.view(), width);
}

void Statement::checked_line() { past_common_path(end_line); }

void Statement::checked_write_out() { past_common_path(end_write); }

} // namespace textio
