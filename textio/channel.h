// channel.h - buffered output channels: console output and the report file.
//
// textio/ is the program's run-time library: everything a run does between
// the model and the operating system - stops and fault polls (stop.h),
// number fields (field.h), output channels (channel.h) and the output
// statement (statement.h), console number input (input.h) and the code
// page 866 texts (cp866.h).
//
// Bytes are written exactly as given (code page 866 texts, no conversion)
// and every line ends in CR LF.  Each channel has a 256-byte buffer that is
// written out only when a byte does not fit, at the end of a write on a
// channel of a standard handle, and at close; so console output reaches the
// platform at the end of every line and prompt, and a file in whole
// 256-byte blocks with its tail at close.
//
// No operation stops the run itself: a failure leaves a pending error
// (stop.h) for the io_check() that must follow it:
//   101  a write-out failed or wrote fewer bytes than it was given
//   103  a write or close on a closed channel
//   105  a write on a channel open for input
//   the platform's mapped number when create() is refused (platform.h)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace textio {

enum class Mode : std::uint8_t { Closed, Input, Output };

// The buffer size: every block of a file but its last is this long.
inline constexpr int kBufferSize = 256;

// Invariant: 0 <= fill <= kBufferSize.
struct Channel {
    platform::Handle handle = platform::kInvalidHandle;
    Mode mode = Mode::Closed;
    std::array<char, 256> name{}; // zero-terminated, up to 255 bytes
    std::array<char, kBufferSize> buffer{};
    int fill = 0;
    bool writes_out_at_end = false; // set for the standard handles
};

// Console output on standard output, open once open_console() has run.
Channel& console_output();
void open_console();

// Each write accepts its bytes, right-aligned in `width` by leading spaces
// (a longer text is written whole), into the buffer.
//   write_text(ch, "ab", 4)   -> "  ab"
//   write_integer(ch, 1, 2)   -> " 1"        write_integer(ch, -32768, 2) -> "-32768"
//   write_real(ch, 2.5, 4, 0) -> "   3"      (field.h for the digits)
void write_text(Channel& ch, std::string_view text, int width = 0);
void write_char(Channel& ch, char c, int width = 0);
void write_integer(Channel& ch, std::int32_t value, int width);
void write_real(Channel& ch, double value, int width, int decimals);
void end_line(Channel& ch);  // CR LF, then end_write
void end_write(Channel& ch); // writes out the buffer on a standard channel

// Binds a closed channel to a file name, cut to 255 bytes (no platform
// call, cannot fail).
void bind(Channel& ch, std::string_view name);
// Creates the bound file empty (create-always: an existing one is
// truncated) and opens it for output.
void create(Channel& ch);
// Writes out the buffer, releases a file handle, marks the channel closed;
// a failed write-out stays pending after the release.
void close(Channel& ch);

// Writes out console output; used at the normal end and by a stop.
void flush_console();

} // namespace textio
