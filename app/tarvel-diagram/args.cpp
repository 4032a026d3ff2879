// args.cpp - tarvel-diagram's command line, and its four inputs read
// by the program's own number rules.
#include <array>
#include <charconv>
#include <string_view>

#include "app/tarvel-diagram/command.h"
#include "model/model.h"
#include "platform/stop_numbers.h"
#include "textio/input.h"
#include "textio/quote.h"
#include "textio/stop.h"

namespace app::tarvel_diagram {
namespace {

namespace stop = platform::stop;
using textio::quoted;

constexpr std::size_t kInputs = 4;

// The inputs, as a message names them.
constexpr std::array<std::string_view, kInputs> kNames = {
    "weight GS", "wing area SKR", "landing-case flag PRPOS", "tyre pressure PO"};

// An argument that begins with "-" is an input when the number text a
// prompt would take from it reads as a number of either form, the reals'
// or the flag's (its range aside): "-2", "-.5", "-1e5000", "-$1", "-x1",
// "-2 kg".  Any other is an option: "-q", "-x", "-1,5", "-5x".  The probe
// leaves no fault flag behind (1e5000 raises overflow): each input is read
// again, in the program's order, by read_inputs.
bool reads_as_number(std::string_view arg) {
    const std::string_view text = textio::number_text(arg);
    if (text.empty()) return false;
    const bool real = textio::convert_real_text(text).error != stop::kInvalidNumber;
    const bool integer = textio::convert_integer_text(text).error == 0;
    textio::fp_clear();
    return real || integer;
}

// An unknown option that looks like a negative number gets told how one
// is written.
std::string unknown_option(std::string_view arg) {
    const bool numeric_start = arg.size() > 1 && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
    return "unknown option " + quoted(arg) +
           (numeric_start ? " (nor is it a number: a negative number is written -2, -1.5, -1.5e3)" : "");
}

Reading refused(std::size_t input, std::string_view arg, std::string_view why) {
    return {Reading::Kind::Refused, kUsageStatus,
            "the " + std::string(kNames[input]) + " " + quoted(arg) + " " + std::string(why)};
}

Reading stopped(std::size_t input, std::string_view arg, std::string_view why) {
    return {Reading::Kind::Stopped, stop::kOverflow,
            "the " + std::string(kNames[input]) + " " + quoted(arg) + " " + std::string(why)};
}

constexpr std::string_view kNoNumber = "holds no number";
constexpr std::string_view kNotNumber =
    "is not a number (digits with an optional sign, point and exponent, such as 1000, 1.5e3, +.5, -2)";
constexpr std::string_view kNotFlag =
    "is not an integer (an optional sign, then decimal digits, or $ or 0x for hexadecimal, % binary, & octal)";
constexpr std::string_view kFlagRange = "lies outside -32768..32767";
constexpr std::string_view kBeyondExtended =
    "is out of range: reading it overflows the extended range (about 1.19e4932)";
constexpr std::string_view kBeyondDouble = "is too large: it overflows a double (about 1.8e308)";

// Reads real input `k` into `field` as a prompt does: the conversion, then
// the store, rounded to a double (whose overflow the caller polls later).
Reading read_real(const std::vector<std::string>& inputs, std::size_t k, double& field) {
    const std::string_view text = textio::number_text(inputs[k]);
    if (text.empty()) return refused(k, inputs[k], kNoNumber);
    const textio::RealConversion r = textio::convert_real_text(text);
    if (r.error == stop::kOverflow) return stopped(k, inputs[k], kBeyondExtended);
    if (r.error != 0) return refused(k, inputs[k], kNotNumber);
    field = static_cast<double>(r.value);
    return {};
}

// A store before this point that overflowed a double: the prompt that
// follows it reports it before it reads anything (the program's 205).
bool store_overflowed() { return textio::fp_fault() != 0; }

// NAME=FROM:TO:N into `v`; an empty text, or what is wrong.
std::string parse_vary(const std::string& arg, Command::Vary& v) {
    const std::string form = "--vary " + quoted(arg) + ": ";
    const std::size_t eq = arg.find('='), c1 = arg.find(':', eq), c2 = arg.find(':', c1 + 1);
    if (eq == std::string::npos || c1 == std::string::npos || c2 == std::string::npos)
        return form + "not NAME=FROM:TO:N, such as po=0.5:5:46";
    for (char ch : arg.substr(0, eq)) v.name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (v.name != "gs" && v.name != "skr" && v.name != "po") return form + "NAME is one of gs, skr, po";
    v.from = arg.substr(eq + 1, c1 - eq - 1);
    v.to = arg.substr(c1 + 1, c2 - c1 - 1);
    const std::string n = arg.substr(c2 + 1);
    const auto r = std::from_chars(n.data(), n.data() + n.size(), v.count);
    if (r.ec != std::errc() || r.ptr != n.data() + n.size() || v.count < kVaryMin || v.count > kVaryMax)
        return form + "N is a whole number from 2 to 1000";
    return {};
}

} // namespace

Command parse_command(const std::vector<std::string>& args) {
    Command c;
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
        } else if (a == "--") {
            options_end = true;
        } else if (a == "-h" || a == "--help") {
            c.kind = Command::Kind::Help;
            return c;
        } else if (a == "--version") {
            c.kind = Command::Kind::Version;
            return c;
        } else if (a == "--json") {
            c.json = true;
        } else if (a == "--vary") {
            if (i + 1 == args.size()) return usage("the option --vary needs NAME=FROM:TO:N, such as po=0.5:5:46");
            if (std::string why = parse_vary(args[++i], c.vary); !why.empty()) return usage(why);
        } else if (a == "-o") {
            if (i + 1 == args.size()) return usage("the option -o needs a file name");
            c.file = args[++i];
            c.file_named = true;
            if (c.file.empty()) return usage("the option -o needs a file name, not an empty one");
        } else if (a.size() > 2 && a[1] == 'o') {
            c.file = a.substr(2);
            c.file_named = true;
        } else {
            return usage(unknown_option(a));
        }
    }
    if (c.inputs.size() != kInputs) {
        return usage("4 inputs are needed (GS SKR PRPOS PO), " + std::to_string(c.inputs.size()) + " given");
    }
    return c;
}

Reading read_inputs(const std::vector<std::string>& inputs, model::CalcState& st) {
    if (Reading r = read_real(inputs, 0, st.GS); r.kind != Reading::Kind::Read) return r;
    if (store_overflowed()) return stopped(0, inputs[0], kBeyondDouble);
    if (Reading r = read_real(inputs, 1, st.SKR); r.kind != Reading::Kind::Read) return r;

    const std::string_view flag = textio::number_text(inputs[2]);
    if (flag.empty()) return refused(2, inputs[2], kNoNumber);
    const textio::IntegerConversion f = textio::convert_integer_text(flag);
    if (f.error != 0) return refused(2, inputs[2], kNotFlag);
    if (f.value < model::kFlagMin || f.value > model::kFlagMax) return refused(2, inputs[2], kFlagRange);
    st.PRPOS = static_cast<std::int16_t>(f.value);

    if (store_overflowed()) return stopped(1, inputs[1], kBeyondDouble);
    if (Reading r = read_real(inputs, 3, st.PO); r.kind != Reading::Kind::Read) return r;
    if (store_overflowed()) return stopped(3, inputs[3], kBeyondDouble);
    return {};
}

} // namespace app::tarvel_diagram
