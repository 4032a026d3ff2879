// shortest.cpp - the shortest round-trip text of a double.  A file of its
// own: std::to_chars brings large tables along, and only the commands that
// call this (not tarvel) are to link them.
#include <cassert>
#include <charconv>
#include <string>
#include <system_error>

#include "textio/field.h"

namespace textio {

std::string shortest_text(double value) {
    char buf[32]; // "-2.2250738585072014e-308" is the longest, 24
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    assert(r.ec == std::errc{});
    return std::string(buf, r.ptr);
}

} // namespace textio
