// study_json.cpp - the study's series as exact numbers.
#include "diagram/study.h"
#include "rounded/rounded.h"

namespace diagram {
namespace {

std::string number(double v) { return rounded::shortest(v); }

// A text as a JSON string: the input texts are ASCII number texts, but a
// quote, a backslash or a control byte is escaped all the same.
std::string string_of(const std::string& t) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : t) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (b < 0x20 || b >= 0x7F) out += "\\u00", out += kHex[b >> 4], out += kHex[b & 0xF];
        else out += c;
    }
    return out + "\"";
}

std::string point_json(const StudyPoint& p) {
    const bool found = p.course == variant::Course::Balance || p.course == variant::Course::NoOvershoot;
    std::string o = "{\"text\": " + string_of(p.text) + ", \"value\": " + number(p.value) + ", \"course\": \"" +
                    std::string(variant::token(p.course)) +
                    "\", \"stop\": " + (p.course == variant::Course::Stop ? std::to_string(p.stop) : "null");
    if (found) {
        o += ", \"A\": " + number(p.A) + ", \"YMAX\": " + number(p.YMAX) + ", \"PYMAX\": " + number(p.PYMAX) +
             ", \"tyre_full\": " + (p.tyre_full ? "true" : "false");
    } else {
        o += ", \"A\": null, \"YMAX\": null, \"PYMAX\": null, \"tyre_full\": null";
    }
    return o + "}";
}

} // namespace

std::string study_json(const Study& s) {
    std::string o = "{\"vary\": \"" + s.name + "\", \"inputs\": {\"GS\": " + number(s.inputs.GS) +
                    ", \"SKR\": " + number(s.inputs.SKR) + ", \"PRPOS\": " + std::to_string(s.inputs.PRPOS) +
                    ", \"PO\": " + number(s.inputs.PO) + "}, \"given\": " + number(s.given) + ",\n\"points\": [\n";
    for (std::size_t i = 0; i < s.points.size(); ++i)
        o += point_json(s.points[i]) + (i + 1 < s.points.size() ? ",\n" : "\n");
    return o + "]}\n";
}

} // namespace diagram
