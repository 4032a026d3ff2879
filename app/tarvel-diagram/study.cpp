// study.cpp - tarvel-diagram --vary: the series of runs over one input.
#include <charconv>
#include <cmath>

#include "app/tarvel-diagram/command.h"
#include "rounded/rounded.h"
#include "textio/input.h"
#include "textio/quote.h"
#include "textio/stop.h"
#include "variant/variant.h"

namespace app::tarvel_diagram {
namespace {

using words::Word;

// Significant digits of a value's text: a series of round steps reads as
// round numbers (0.5, 0.6, ...), not as the sums' last bits.
constexpr int kValueDigits = 12;

std::size_t input_of(const std::string& name) { return name == "gs" ? 0 : name == "skr" ? 1 : 3; }

// FROM or TO read as an input is read; false if it is no number a double
// holds.
bool read_end(const std::string& text, double& v) {
    const std::string_view number = textio::number_text(text);
    if (number.empty()) return false;
    textio::fp_clear();
    const textio::RealConversion r = textio::convert_real_text(number);
    v = static_cast<double>(r.value);
    textio::fp_clear();
    return r.error == 0 && std::isfinite(v);
}

std::string value_text(double v) {
    char buf[40];
    const auto r = rounded::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, kValueDigits);
    return std::string(buf, r.ptr);
}

// The value a run reads from `text`.
double value_read(const std::string& text) {
    textio::fp_clear();
    const double v = static_cast<double>(textio::convert_real_text(text).value);
    textio::fp_clear();
    return v;
}

// Value i of the series: std::lerp never forms TO - FROM, which overflows
// for ends of opposite signs near the double range, and gives the ends
// exactly.
double series_value(double from, double to, int i, int count) {
    return std::lerp(from, to, static_cast<double>(i) / static_cast<double>(count - 1));
}

// Why FROM or TO (`which`) is refused: a decimal comma is told as such.
std::string end_refused(const cli::Voice& v, Word which, const std::string& text) {
    std::string pointed = text;
    for (char& ch : pointed)
        if (ch == ',') ch = '.';
    double ignored = 0;
    const bool comma = pointed != text && read_end(pointed, ignored);
    return words::fill(comma ? Word::VaryEndDecimalComma : Word::VaryEndNotNumber, v.lang,
                       {words::text(which, v.lang), textio::quoted(text), textio::number_text(pointed)});
}

bool ends(const cli::Voice& v, const Command& c, double& from, double& to, std::string& message) {
    if (!read_end(c.vary.from, from)) return message = end_refused(v, Word::VaryFrom, c.vary.from), false;
    if (!read_end(c.vary.to, to)) return message = end_refused(v, Word::VaryTo, c.vary.to), false;
    return true;
}

} // namespace

bool study(const cli::Voice& v, const Command& c, diagram::Study& s, std::string& message) {
    const variant::Texts given{c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]};
    variant::Outcome read;
    if (!variant::read(given, read)) return message = variant::reason(read, v.lang), false;
    const model::CalcState& st = read.st;
    s.name = c.vary.name;
    s.inputs = {st.GS, st.SKR, st.PRPOS, st.PO};
    const std::size_t k = input_of(c.vary.name);
    s.given = k == 0 ? st.GS : k == 1 ? st.SKR : st.PO;
    double from = 0, to = 0;
    if (!ends(v, c, from, to, message)) return false;
    std::vector<std::string> texts = c.inputs;
    for (int i = 0; i < c.vary.count; ++i) {
        const double value = series_value(from, to, i, c.vary.count);
        if (!std::isfinite(value))
            return message = words::fill(Word::VaryPointNotFinite, v.lang, {std::to_string(i + 1)}), false;
        texts[k] = value_text(value);
        const variant::Outcome o = variant::run({texts[0], texts[1], texts[2], texts[3]});
        s.points.push_back(diagram::study_point(o, texts[k], value_read(texts[k]), v.lang));
    }
    return true;
}

} // namespace app::tarvel_diagram
