// Fuzzes tarvel-diagram's argument path and everything after it in the
// process: the input bytes, cut at each NUL byte, are the arguments.
//
// 1. The command line is one of draw, help, version or usage; a usage error
//    names what is wrong; a draw has four inputs.
// 2. The variant of the four inputs (variant/variant.h) ends refused (a
//    reason in words), stopped (200, 205 or 207, caught by the variant's
//    guard instead of ending the process) or with a course; read inputs
//    are finite doubles.
// 3. A course's record holds every evaluated point, its JSON and SVG are
//    whole documents and hold no number that is not finite.
// A study (--vary) is many such variants: its command line is parsed, its
// runs are left to the single variant's properties.
#include <cmath>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/tarvel-diagram/command.h"
#include "diagram/diagram.h"
#include "fuzz_support.h"
#include "textio/stop.h"
#include "variant/variant.h"

namespace {

using fuzz::require;

bool ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void draw(const std::vector<std::string>& inputs) {
    diagram::SearchLog log;
    const variant::Outcome o = variant::run({inputs[0], inputs[1], inputs[2], inputs[3]}, &log);
    require(textio::fp_fault() == 0, "flags clear after the variant");
    if (o.course == variant::Course::Refused) {
        require(!variant::reason(o, words::Lang::En).empty(), "a refused input is named");
        return;
    }
    if (o.course == variant::Course::Stop) {
        require(o.stop == 200 || o.stop == 205 || o.stop == 207, "an arithmetic stop");
        return;
    }
    require(std::isfinite(o.st.GS) && std::isfinite(o.st.SKR) && std::isfinite(o.st.PO), "finite inputs");
    const diagram::Diagram d = diagram::describe(o, std::move(log));
    require(!d.search.empty(), "a search evaluates at least one point");
    require(d.table.size() == (d.course == variant::Course::Endless ? 0u : 10u), "ten rows");
    const std::string json = diagram::json(d);
    require(json.front() == '{' && ends_with(json, "}\n"), "one JSON object");
    require(json.find("nan") == std::string::npos && json.find("inf") == std::string::npos, "finite JSON");
    const std::string svg = diagram::svg(d, words::Lang::Ru);
    require(ends_with(svg, "</svg>\n"), "a whole SVG document");
    require(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos, "finite coordinates");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= 8; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    textio::fp_init();
    const app::cli::Voice v{"tarvel-diagram", words::Lang::En};
    const app::tarvel_diagram::Command c = app::tarvel_diagram::parse_command(v, args);
    if (c.kind == app::cli::Kind::Usage) require(!c.message.empty(), "a usage error says what");
    if (c.kind != app::cli::Kind::Work) return 0;
    require(c.inputs.size() == 4, "four inputs");
    if (!c.vary.name.empty()) {
        require(c.vary.count >= app::tarvel_diagram::kVaryMin && c.vary.count <= app::tarvel_diagram::kVaryMax,
                "a study's count within its bounds");
        return 0;
    }
    draw(c.inputs);
    return 0;
}
