// args.cpp - tarvel-diagram's command line.
#include <charconv>
#include <string_view>

#include "app/tarvel-diagram/command.h"
#include "platform/stop_numbers.h"
#include "textio/input.h"
#include "textio/quote.h"
#include "textio/stop.h"

namespace app::tarvel_diagram {
namespace {

using words::Word;

constexpr std::size_t kInputs = 4;

// An argument that begins with "-" is an input when the number text a
// prompt would take from it reads as a number of either form, the reals'
// or the flag's (its range aside): "-2", "-.5", "-1e5000", "-$1", "-x1",
// "-2 kg" (refused later as more than a number).  Any other is an option:
// "-q", "-x", "-1,5", "-5x".  The probe leaves no fault flag behind
// (1e5000 raises overflow).
bool reads_as_number(std::string_view arg) {
    const std::string_view text = textio::number_text(arg);
    if (text.empty()) return false;
    const bool real = textio::convert_real_text(text).error != platform::stop::kInvalidNumber;
    const bool integer = textio::convert_integer_text(text).error == 0;
    textio::fp_clear();
    return real || integer;
}

// NAME=FROM:TO:N into `v`; an empty text, or what is wrong.
std::string parse_vary(const cli::Voice& voice, const std::string& arg, Command::Vary& v) {
    const std::string quoted = textio::quoted(arg);
    const std::size_t eq = arg.find('='), c1 = arg.find(':', eq), c2 = arg.find(':', c1 + 1);
    if (eq == std::string::npos || c1 == std::string::npos || c2 == std::string::npos)
        return words::fill(Word::VaryForm, voice.lang, {quoted});
    for (char ch : arg.substr(0, eq)) v.name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (v.name != "gs" && v.name != "skr" && v.name != "po") return words::fill(Word::VaryName, voice.lang, {quoted});
    v.from = arg.substr(eq + 1, c1 - eq - 1);
    v.to = arg.substr(c1 + 1, c2 - c1 - 1);
    const std::string n = arg.substr(c2 + 1);
    const auto r = std::from_chars(n.data(), n.data() + n.size(), v.count);
    if (r.ec != std::errc() || r.ptr != n.data() + n.size() || v.count < kVaryMin || v.count > kVaryMax)
        return words::fill(Word::VaryCount, voice.lang, {quoted, std::to_string(kVaryMin), std::to_string(kVaryMax)});
    return {};
}

// The options of this command alone; false with c.message set when one is
// malformed, true when taken; `known` false when args[i] is none of them.
bool take_own(const cli::Voice& v, const std::vector<std::string>& args, std::size_t& i, Command& c, bool& known) {
    known = true;
    if (args[i] == "--json") return c.json = true, true;
    if (args[i] != "--vary") return known = false, true;
    if (!c.vary.name.empty()) return c.message = words::fill(Word::OptionTwice, v.lang, {"--vary"}), false;
    if (i + 1 == args.size()) return c.message = words::text(Word::VaryNeeded, v.lang), false;
    c.message = parse_vary(v, args[++i], c.vary);
    return c.message.empty();
}

} // namespace

Command parse_command(const cli::Voice& v, const std::vector<std::string>& args) {
    Command c;
    c.common.lang = v.lang;
    auto usage = [&](std::string message) {
        c.kind = Command::Kind::Usage;
        c.message = std::move(message);
        return c;
    };
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options_end || a.empty() || a[0] != '-' || a == "-" || reads_as_number(a)) {
            c.inputs.push_back(a);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        std::string error;
        switch (cli::take_common(v, args, i, c.common, error)) {
        case cli::Taken::Yes: continue;
        case cli::Taken::Help: c.kind = Command::Kind::Help; return c;
        case cli::Taken::Version: c.kind = Command::Kind::Version; return c;
        case cli::Taken::Usage: return usage(error);
        case cli::Taken::No: break;
        }
        bool known = false;
        if (!take_own(v, args, i, c, known)) return usage(c.message);
        if (!known) return usage(cli::unknown_option(v, a));
    }
    if (c.inputs.size() != kInputs)
        return usage(words::fill(Word::FourInputs, v.lang, {std::to_string(c.inputs.size())}));
    return c;
}

} // namespace app::tarvel_diagram
