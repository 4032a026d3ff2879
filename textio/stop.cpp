// stop.cpp - the run-time stop block.
#include <string_view>

#include "platform/platform.h"
#include "textio/channel.h"
#include "textio/stop.h"

namespace textio {
namespace {

// Per thread: see set_stop_handler.
thread_local StopHandler* g_stop_handler = nullptr;

// Appends "$" and eight upper-case hex digits of `address`.
void write_address(Channel& ch, std::uint32_t address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char text[9];
    text[0] = '$';
    for (int i = 0; i < 8; ++i) text[1 + i] = kHex[(address >> (28 - 4 * i)) & 0xF];
    write_text(ch, std::string_view(text, 9));
}

// "  $XXXXXXXX" CR LF.
void write_return_line(Channel& ch, std::uint32_t address) {
    write_text(ch, "  ");
    write_address(ch, address);
    end_line(ch);
}

} // namespace

void stop_with_pending_error(const Site& site) {
    const std::uint16_t number = pending_error();
    set_pending_error(0);
    run_time_stop(number, site);
}

void set_stop_handler(StopHandler* handler) { g_stop_handler = handler; }

void run_time_stop(std::uint16_t number, const Site& site) {
    if (g_stop_handler != nullptr) g_stop_handler->stop(number, site);
    // Whatever fails while the block goes out, the exit status still tells.
    Channel& con = console_output();
    write_text(con, "Runtime error ");
    write_integer(con, number, 0);
    write_text(con, " at ");
    write_address(con, site.address);
    end_line(con);
    write_return_line(con, site.address);
    for (const std::uint32_t address : site.returns) {
        if (address != 0) write_return_line(con, address);
    }
    end_line(con);
    flush_console();
    platform::exit_process(number);
}

} // namespace textio
