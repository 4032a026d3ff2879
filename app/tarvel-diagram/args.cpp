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

// This command's own arguments: the four inputs (a negative number among
// them), --json and --vary.
class Own final : public cli::Arguments {
public:
    Own(const cli::Voice& v, Command& c) : v_(v), c_(c) {}

    bool dash_operand(const std::string& arg) override { return arg == "-" || reads_as_number(arg); }

    bool operand(const std::string& arg, std::string&) override {
        c_.inputs.push_back(arg);
        return true;
    }

    cli::Taken option(const std::vector<std::string>& args, std::size_t& i, std::string& error) override {
        if (args[i] == "--json") return c_.json = true, cli::Taken::Yes;
        if (args[i] != "--vary") return cli::Taken::No;
        if (i + 1 == args.size()) return error = words::text(Word::VaryNeeded, v_.lang), cli::Taken::Usage;
        error = parse_vary(v_, args[++i], c_.vary);
        return error.empty() ? cli::Taken::Yes : cli::Taken::Usage;
    }

    bool complete(std::string& error) override {
        if (c_.inputs.size() == kInputs) return true;
        error = words::fill(Word::FourInputs, v_.lang, {std::to_string(c_.inputs.size())});
        return false;
    }

private:
    const cli::Voice& v_;
    Command& c_;
};

} // namespace

Command parse_command(const cli::Voice& v, const std::vector<std::string>& args) {
    return cli::parsed<Command, Own>(v, args);
}

} // namespace app::tarvel_diagram
