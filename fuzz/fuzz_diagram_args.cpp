// Fuzzes tarvel-diagram's argument path and everything after it in the
// process: the input bytes, cut at each NUL byte, are the arguments.
//
// 1. The command line is one of draw, help, version or usage; a usage error
//    names what is wrong; a draw has four inputs.
// 2. Reading them ends as read, refused (status 2) or stopped (205), with a
//    message unless read; read inputs are finite doubles and a 16-bit flag.
// 3. Read inputs run the program's own steps; an arithmetic stop is one of
//    200, 205, 207 (caught here instead of ending the process).  Otherwise
//    the record holds every evaluated point, its JSON and SVG are whole
//    documents and hold no number that is not finite.
#include <csetjmp>
#include <cmath>
#include <string>
#include <vector>

#include "app/tarvel-diagram/command.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "textio/stop.h"

namespace {

using fuzz::require;

std::jmp_buf g_stopped;
std::uint16_t g_stop_number = 0;

struct CatchStop final : textio::StopHandler {
    void stop(std::uint16_t number, const textio::Site&) override {
        g_stop_number = number;
        std::longjmp(g_stopped, 1);
    }
} g_catch_stop;

struct NoHooks final : model::CalcHooks {} g_no_hooks;

bool ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The state and the record live outside the jump's reach, so that a stop
// inside the model skips no destructor.
model::CalcState g_state;
diagram::SearchLog g_log;
diagram::Diagram g_record;

void draw(const std::vector<std::string>& inputs) {
    g_state = model::CalcState{};
    const app::tarvel_diagram::Reading r = app::tarvel_diagram::read_inputs(inputs, g_state);
    if (r.kind != app::tarvel_diagram::Reading::Kind::Read) {
        require(!r.message.empty(), "a refused or stopped input is named");
        require(r.kind == app::tarvel_diagram::Reading::Kind::Refused ? r.status == 2 : r.status == 205, "status");
        return;
    }
    require(std::isfinite(g_state.GS) && std::isfinite(g_state.SKR) && std::isfinite(g_state.PO), "finite inputs");
    require(textio::fp_fault() == 0, "flags clear after reading");
    if (setjmp(g_stopped) != 0) {
        require(g_stop_number == 200 || g_stop_number == 205 || g_stop_number == 207, "an arithmetic stop");
        return;
    }
    g_log.points.clear();
    g_record = app::tarvel_diagram::compute(g_state, g_log, g_no_hooks);
    require(!g_record.search.empty(), "a search evaluates at least one point");
    require(g_record.table.size() == (g_record.course == diagram::Course::Endless ? 0u : 10u), "ten rows");
    const std::string json = diagram::json(g_record);
    require(json.front() == '{' && ends_with(json, "}\n"), "one JSON object");
    require(json.find("nan") == std::string::npos && json.find("inf") == std::string::npos, "finite JSON");
    const std::string svg = diagram::svg(g_record);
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
    textio::set_stop_handler(&g_catch_stop);
    const app::tarvel_diagram::Command c = app::tarvel_diagram::parse_command(args);
    if (c.kind == app::tarvel_diagram::Command::Kind::Usage) require(!c.message.empty(), "a usage error says what");
    if (c.kind != app::tarvel_diagram::Command::Kind::Draw) return 0;
    require(c.inputs.size() == 4, "four inputs");
    require(!c.file.empty(), "a file to draw into");
    draw(c.inputs);
    return 0;
}
