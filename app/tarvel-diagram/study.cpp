// study.cpp - tarvel-diagram --vary: the series of runs over one input.
#include <charconv>
#include <cmath>

#include "app/tarvel-diagram/command.h"
#include "table/table.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace app::tarvel_diagram {
namespace {

// Significant digits of a value's text: a series of round steps reads as
// round numbers (0.5, 0.6, ...), not as the sums' last bits.
constexpr int kValueDigits = 12;

std::size_t input_of(const std::string& name) { return name == "gs" ? 0 : name == "skr" ? 1 : 3; }

// FROM or TO read as an input is read; false if it is no number.
bool read_end(const std::string& text, double& v) {
    const std::string_view number = textio::number_text(text);
    if (number.empty()) return false;
    textio::fp_clear();
    const textio::RealConversion r = textio::convert_real_text(number);
    v = static_cast<double>(r.value);
    // Too large for a double: infinite once stored (the flag it raises is
    // cleared by the next run, which starts from clear flags).
    return r.error == 0 && std::isfinite(v);
}

std::string value_text(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, kValueDigits);
    return std::string(buf, r.ptr);
}

diagram::StudyPoint point_of(const table::Variant& v, std::string text, double value) {
    diagram::StudyPoint p{std::move(text), value, static_cast<diagram::StudyCourse>(v.course), v.stop,
                          v.A, v.YMAX, v.PYMAX, v.found && v.DPN == v.DMD};
    return p;
}

// The value a run reads from `text`.
double value_read(const std::string& text) {
    textio::fp_clear();
    const double v = static_cast<double>(textio::convert_real_text(text).value);
    textio::fp_clear();
    return v;
}

} // namespace

Reading study(const Command& c, diagram::Study& s) {
    model::CalcState st;
    if (Reading r = read_inputs(c.inputs, st); r.kind != Reading::Kind::Read) return r;
    s.name = c.vary.name;
    s.inputs = {st.GS, st.SKR, st.PRPOS, st.PO};
    const std::size_t k = input_of(c.vary.name);
    s.given = k == 0 ? st.GS : k == 1 ? st.SKR : st.PO;
    double from = 0, to = 0;
    if (!read_end(c.vary.from, from) || !read_end(c.vary.to, to))
        return {Reading::Kind::Refused, 2, "--vary: FROM and TO are numbers within the double range, such as 0.5 and 5"};
#if defined(__wasi__)
    table::journal_stops_from_environment(); // a stop ends the module; the next run replays it
#endif
    std::vector<std::string> texts = c.inputs;
    for (int i = 0; i < c.vary.count; ++i) {
        const double v = i + 1 == c.vary.count ? to : from + (to - from) * i / (c.vary.count - 1);
        texts[k] = value_text(v);
        const table::Variant run = table::evaluate_variant(texts[0], texts[1], texts[2], texts[3]);
        s.points.push_back(point_of(run, texts[k], value_read(texts[k])));
    }
    textio::fp_init();
    return {};
}

} // namespace app::tarvel_diagram
