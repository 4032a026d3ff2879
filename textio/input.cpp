// input.cpp - console number input.
#include "textio/textio.h"

namespace textio {
namespace {
InputChannel g_input;
} // namespace

InputChannel& console_input() { return g_input; }
void open_console_input() { g_input.handle = platform::std_handle(platform::Std::Input); }

RealConversion convert_real_text(std::string_view) { return {0, 106}; }
IntegerConversion convert_integer_text(std::string_view) { return {0, 106}; }
long double read_real(InputChannel&, Site site) { fp_check(site); return 0; }
std::int32_t read_integer(InputChannel&) { return 0; }
void discard_line(InputChannel&) {}

} // namespace textio
