// shortest.cpp - the shortest round-trip text of a double.  A file of its
// own: std::to_chars brings large tables along, and only the commands that
// call this (not tarvel) are to link them.
#include <cassert>
#include <charconv>
#include <string>
#include <system_error>

#include "textio/field.h"

namespace textio {

std::size_t shortest_chars(double value, char (&out)[kShortestCapacity]) {
    const auto r = std::to_chars(out, out + kShortestCapacity, value);
    assert(r.ec == std::errc{});
    return static_cast<std::size_t>(r.ptr - out);
}

std::string shortest_text(double value) {
    char buf[kShortestCapacity];
    return std::string(buf, shortest_chars(value, buf));
}

} // namespace textio
