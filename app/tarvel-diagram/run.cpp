// run.cpp - the run of tarvel-diagram: one variant of the four inputs,
// then the picture or the JSON; or the study.
#include <string_view>

#include "app/tarvel-diagram/command.h"
#include "diagram/diagram.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"
#include "variant/variant.h"

#ifndef TARVEL_VERSION
#error "TARVEL_VERSION (the project's version) is set by app/CMakeLists.txt"
#endif

namespace app::tarvel_diagram {
namespace {

using words::Word;

constexpr std::string_view kCommand = "tarvel-diagram";
constexpr std::string_view kUsageLine =
    "tarvel-diagram [-o FILE] [--json] [--lang ru|en] [--vary NAME=FROM:TO:N] GS SKR PRPOS PO\n"
    "       tarvel-diagram -h | --help | --version";

// The exit status of a variant that ran to its end.
int status_of(variant::Course c) {
    switch (c) {
    case variant::Course::Balance: return 0;
    case variant::Course::Endless: return platform::stop::kNoBalanceStatus;
    case variant::Course::NoOvershoot: return kNoOvershootStatus;
    case variant::Course::Stop:
    case variant::Course::Refused: break;
    }
    return cli::kUsage;
}

// The result into the file that -o names, or the picture into tarvel.svg;
// the JSON without -o on standard output.  Says where it went and, when
// the run found no balance, why.
int write_result(const cli::Voice& v, const Command& c, std::string_view bytes, const variant::Outcome* o) {
    const std::string target = !c.common.output.empty() ? c.common.output : c.json ? "-" : std::string(kDefaultFile);
    if (const int failed = cli::deliver(v, target, bytes); failed != 0) return failed;
    const bool no_balance = o != nullptr && o->course != variant::Course::Balance;
    if (target != "-")
        cli::say(v, no_balance ? words::fill(Word::WroteNoBalance, v.lang, {target, variant::reason(*o, v.lang)})
                               : words::fill(Word::Wrote, v.lang, {target}));
    else if (no_balance) cli::say(v, variant::reason(*o, v.lang));
    return o == nullptr ? 0 : status_of(o->course);
}

// A variant that stopped or was refused has no picture: its words say why.
int told(const cli::Voice& v, const variant::Outcome& o) {
    if (o.course == variant::Course::Refused) return cli::usage_error(v, variant::reason(o, v.lang), kUsageLine);
    cli::say(v, words::fill(Word::StopMessage, v.lang, {std::to_string(o.stop), variant::reason(o, v.lang)}));
    return o.stop;
}

int draw_study(const cli::Voice& v, const Command& c) {
    diagram::Study s;
    std::string message;
    if (!study(v, c, s, message)) return cli::usage_error(v, message, kUsageLine);
    const std::string bytes = c.json ? diagram::study_json(s) : diagram::study_svg(s, v.lang);
    return write_result(v, c, bytes, nullptr);
}

// A stop that ends the process where it comes (a WebAssembly module run
// without a stop journal: variant.h), told in the voice of this run.
[[noreturn]] void told_and_ended(const void* voice, const variant::Outcome& o) {
    platform::exit_process(told(*static_cast<const cli::Voice*>(voice), o));
}

int draw(const cli::Voice& v, const Command& c) {
    if (!c.vary.name.empty()) return draw_study(v, c);
    diagram::SearchLog log;
    const variant::Outcome o =
        variant::run({c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]}, &log, {&told_and_ended, &v});
    if (o.course == variant::Course::Stop || o.course == variant::Course::Refused) return told(v, o);
    const diagram::Diagram d = diagram::describe(o, std::move(log));
    return write_result(v, c, c.json ? diagram::json(d) : diagram::svg(d, v.lang), &o);
}

} // namespace

int run(const std::vector<std::string>& args) {
    const cli::Entry entry{kCommand, kUsageLine, TARVEL_VERSION, Word::DiagramHelp};
    return cli::run(
        entry, args, [&](const cli::Voice& v) { return parse_command(v, args); }, draw);
}

} // namespace app::tarvel_diagram
