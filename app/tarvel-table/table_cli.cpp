// table_cli.cpp - tarvel-table: parse the arguments, read the table, have it
// computed, write it.
#include "app/tarvel-table/table_cli.h"

#include <charconv>
#include <string_view>

#include "platform/platform.h"
#include "platform/stop_numbers.h"
#include "textio/quote.h"

#ifndef TARVEL_VERSION
#error "TARVEL_VERSION (the project's version) is set by app/CMakeLists.txt"
#endif

namespace app::table_cli {
namespace {

using textio::quoted;
using words::Word;

constexpr std::string_view kCommand = "tarvel-table";
constexpr std::string_view kUsageLine =
    "tarvel-table [-o FILE] [--rows] [--bom | --no-bom] [--threads N] [--lang ru|en] [FILE]";

// Rows are independent, so any number of threads gives the same bytes; a
// bound keeps a mistyped number from asking for millions of them.
constexpr unsigned kMaxThreads = 1024;

bool parse_threads(std::string_view text, unsigned& n) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= 1 && n <= kMaxThreads;
}

std::string_view read_reason(std::uint16_t error, words::Lang lang) {
    switch (error) {
    case platform::stop::kPathNotFound: return words::text(Word::IoNoSuchFile, lang);
    case platform::stop::kTooManyOpenFiles: return words::text(Word::IoTooManyFiles, lang);
    case platform::stop::kAccessDenied: return words::text(Word::IoAccessDenied, lang);
    case platform::stop::kInvalidHandle: return words::text(Word::IoClosed, lang);
    default: return words::text(Word::IoOther, lang);
    }
}

// Reads the whole of `h` into `text`; 0 or the error number.
std::uint16_t read_all(platform::Handle h, std::string& text) {
    constexpr std::size_t kChunk = 1 << 20;
    for (;;) {
        const std::size_t at = text.size();
        text.resize(at + kChunk);
        const platform::ReadResult r = platform::read(h, text.data() + at, kChunk);
        text.resize(at + r.bytes);
        if (r.error != 0) return r.error;
        if (r.bytes == 0) return 0;
    }
}

std::string input_name(const cli::Voice& v, const Command& c) {
    return c.input.empty() || c.input == "-" ? std::string(words::text(Word::StandardInput, v.lang)) : c.input;
}

int read_input(const cli::Voice& v, const Command& c, std::string& text) {
    const bool from_stdin = c.input.empty() || c.input == "-";
    platform::Handle h = platform::std_handle(platform::Std::Input);
    if (!from_stdin) {
        const platform::CreateResult opened = platform::open_read(c.input.c_str());
        if (opened.error != 0) {
            cli::say(v, words::fill(Word::CannotRead, v.lang, {c.input, read_reason(opened.error, v.lang)}));
            return cli::kUsage;
        }
        h = opened.handle;
    }
    const std::uint16_t error = read_all(h, text);
    if (!from_stdin) platform::close(h);
    if (error != 0) {
        cli::say(v, words::fill(Word::CannotRead, v.lang, {input_name(v, c), read_reason(error, v.lang)}));
        return cli::kUsage;
    }
    return 0;
}

int compute(const cli::Voice& v, const Command& c) {
    std::string input;
    if (const int status = read_input(v, c, input); status != 0) return status;
    ::table::Options options = c.options;
    options.lang = v.lang;
    const ::table::Result r = ::table::compute(input, options);
    if (!r.ok) {
        cli::say(v, input_name(v, c) + ": " + r.message);
        return cli::kUsage;
    }
    std::string().swap(input);
    return cli::deliver(v, c.common.output, r.output);
}

// This command's own options; false with c.message set when one is
// malformed; `known` false when args[i] is none of them.
bool take_own(const cli::Voice& v, const std::vector<std::string>& args, std::size_t& i, Command& c, bool& known) {
    known = true;
    const std::string& a = args[i];
    if (a == "--rows") return c.options.rows = true, true;
    if (a == "--bom") return c.options.bom = true, true;
    if (a == "--no-bom") return c.options.bom = false, true;
    if (a != "--threads") return known = false, true;
    if (i + 1 == args.size() || !parse_threads(args[i + 1], c.options.threads))
        return c.message = words::text(Word::ThreadsNeeded, v.lang), false;
    ++i;
    return true;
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
    bool options_end = false, have_input = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options_end || a.empty() || a[0] != '-' || a == "-") {
            if (have_input) return usage(words::fill(Word::OneInputTable, v.lang, {quoted(c.input), quoted(a)}));
            c.input = a;
            have_input = true;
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
    return c;
}

int run(const std::vector<std::string>& args) {
    platform::init();
    platform::show_utf8(); // the table's bytes are UTF-8, not code page 866
    const cli::Voice parsing = cli::voice_for(kCommand, args);
    const Command c = parse_command(parsing, args);
    const cli::Voice v{kCommand, c.common.lang};
    switch (c.kind) {
    case Command::Kind::Help:
        cli::show(std::string(words::text(Word::UsagePrefix, v.lang)) + std::string(kUsageLine) + "\n\n" +
                  std::string(words::text(Word::TableHelp, v.lang)));
        return 0;
    case Command::Kind::Version:
        cli::show(std::string(kCommand) + " " TARVEL_VERSION "\n");
        return 0;
    case Command::Kind::Usage:
        return cli::usage_error(v, c.message, kUsageLine);
    case Command::Kind::Compute:
        break;
    }
    return compute(v, c);
}

} // namespace app::table_cli
