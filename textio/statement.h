// statement.h - the output statement: one line or one prompt on a channel,
// built item by item, each item followed by the I/O check.
//
// textio/ is the program's run-time library: everything a run does between
// the model and the operating system - stops and fault polls (stop.h),
// number fields (field.h), output channels (channel.h) and the output
// statement (statement.h), console number input (input.h) and the code
// page 866 texts (cp866.h).
//
//   Statement(con, site).text(kLabel).real(st.GS, 4, 0).line();
//       writes the label, GS right-aligned in 4 with no decimals, CR LF, and
//       on console output passes the line to the platform; any failure stops
//       the run at `site` right after the item that failed
//   Statement(con, site).text(kPrompt).prompt();
//       the same without a line end, before a read
//
// The items are those of channel.h (write_text, write_char, write_integer,
// write_real, end_line, end_write) with their checks, and give the same
// bytes.  A run writes a few dozen statements, most of whose items fit the
// buffer as it stands: those go in on inline paths (detail/fast_paths.h);
// the rest take the channel's own operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/channel.h"
#include "textio/stop.h"

namespace textio {

namespace detail {
struct CachedField;
}

// The statement keeps the buffer's fill itself while its items go in and
// hands it back to the channel before anything else may look at it: before
// every path past the common case, at the line end or prompt, and when it
// ends.  The common case is an item that fits into the buffer as it stands
// of a channel open for output, with no error pending: then the check after
// it could find nothing, and the bytes simply go in.  Neither the error nor
// the channel's state changes but on the other paths, so whether the common
// case is open (limit_) is worked out when the statement starts and after
// each of those.
class Statement {
public:
    Statement(Channel& ch, const Site& site) : ch_(ch), site_(site) { resume(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { ch_.fill = fill_; }

    // A text right-aligned in `width`.
    [[gnu::always_inline]] Statement& text(std::string_view t, int width = 0);
    [[gnu::always_inline]] Statement& character(char c, int width = 0);
    Statement& integer(std::int32_t v, int width);
    [[gnu::always_inline]] Statement& real(double v, int width, int decimals);
    // Ends the statement with CR LF; console output then goes out.
    [[gnu::always_inline]] void line();
    // Ends the statement before a read: the prompt goes out, no line end.
    void prompt() { checked_write_out(); }

private:
    // True if n bytes can go in on the common path.
    bool fits(std::size_t n) const { return static_cast<std::ptrdiff_t>(n) <= limit_ - fill_; }
    // Takes the channel's fill and state as they now stand.
    void resume() {
        fill_ = ch_.fill;
        limit_ = pending_error() == 0 && ch_.mode == Mode::Output ? kBufferSize : -1;
    }
    // A kept field in the width it was kept in, with room for the entry's
    // whole room in the buffer, is one move.
    Statement& kept_field(const detail::CachedField& e, int width);

    // The paths past the common case, kept out of line so that the common
    // case saves no registers.  Each hands the fill to the channel, takes
    // the channel's own operation, checks and resumes (channel.cpp).
    [[gnu::noinline]] Statement& checked_text(std::string_view t, int width);
    [[gnu::noinline]] Statement& first_real(detail::CachedField* free_entry, double v, int width, int decimals);
    [[gnu::noinline]] void checked_line();
    [[gnu::noinline]] void checked_write_out();
    template <typename Operation>
    void past_common_path(Operation operation);

    Channel& ch_;
    Site site_;
    int fill_;  // the buffer's fill while the statement runs
    int limit_; // kBufferSize while the common path is open, else -1
};

} // namespace textio

#include "textio/detail/fast_paths.h"
