// table_cli.cpp - tarvel-table: parse the arguments, read the table, have it
// computed, write it.
#include "app/tarvel-table/table_cli.h"

#include <charconv>
#include <string_view>

#include "kit/kit.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "textio/quote.h"
#include "variant/variant.h"

#ifndef TARVEL_VERSION
#error "TARVEL_VERSION (the project's version) is set by app/CMakeLists.txt"
#endif

namespace app::table_cli {
namespace {

using textio::quoted;
using words::Word;

constexpr std::string_view kCommand = "tarvel-table";
constexpr std::string_view kUsageLine =
    "tarvel-table [-o FILE] [--rows] [--bom | --no-bom] [--threads N] [--lang ru|en] [FILE]\n"
    "       tarvel-table --generate N [--seed S] [-o FILE]\n"
    "       tarvel-table --gift | --sheets | --check [-o FILE] [FILE]";

// Rows are independent, so any number of threads gives the same bytes; a
// bound keeps a mistyped number from asking for millions of them.
constexpr unsigned kMaxThreads = 1024;

bool parse_threads(std::string_view text, unsigned& n) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= 1 && n <= kMaxThreads;
}

// The table's input: a file or standard input, read through the platform.
class FileInput final : public ::table::Input {
public:
    explicit FileInput(platform::Handle h) : h_(h) {}
    Got read(char* buffer, std::size_t capacity) override {
        std::size_t got = 0;
        fault = platform::read_input(h_, buffer, capacity, got);
        return {got, fault != platform::IoFault::None};
    }
    platform::IoFault fault = platform::IoFault::None;

private:
    platform::Handle h_;
};

// The table's output: written as it comes, into a temporary beside the
// target that takes its place only when the table is whole (or standard
// output).
class FileOutput final : public ::table::Output {
public:
    explicit FileOutput(platform::Output& out) : out_(out) {}
    bool write(std::string_view bytes) override {
        fault = platform::write_output(out_, bytes.data(), bytes.size());
        return fault == platform::IoFault::None;
    }
    platform::IoFault fault = platform::IoFault::None;

private:
    platform::Output& out_;
};

std::string input_name(const cli::Voice& v, const Command& c) {
    return c.input.empty() || c.input == "-" ? std::string(words::text(Word::StandardInput, v.lang)) : c.input;
}

std::string count(std::uint64_t n) { return std::to_string(n); }

// One line on standard error after the table: how its rows ended, and the
// text the input was read as.
std::string summary_line(const cli::Voice& v, const ::table::Summary& s) {
    const auto k = [&](variant::Course c) { return s.by_course[static_cast<std::size_t>(c)]; };
    const std::uint64_t none = k(variant::Course::NoOvershoot) + k(variant::Course::Endless);
    return words::fill(Word::TableSummary, v.lang,
                       {words::count(static_cast<long long>(s.rows), Word::NounRow, v.lang), count(k(variant::Course::Balance)), count(none), count(k(variant::Course::NoOvershoot)),
                        count(k(variant::Course::Endless)), count(k(variant::Course::Stop)), count(k(variant::Course::Refused)),
                        s.encoding});
}

// What the run's summary asks the command to say and end with.
int finish(const cli::Voice& v, const Command& c, const ::table::Summary& s, FileInput& in, FileOutput& out,
           platform::Output& target) {
    using Kind = ::table::Summary::Kind;
    switch (s.kind) {
    case Kind::NoHeader:
    case Kind::BadHeader:
        platform::abandon_output(target);
        cli::say(v, input_name(v, c) + ": " + s.message);
        return cli::kUsage;
    case Kind::ReadFailed:
        platform::abandon_output(target);
        cli::say(v, words::fill(Word::CannotRead, v.lang, {input_name(v, c), cli::io_reason(in.fault, v.lang)}));
        return cli::kUsage;
    case Kind::WriteFailed:
        platform::abandon_output(target);
        cli::say(v, cli::cannot_write(v, c.common.output, out.fault));
        return cli::kOutputFailed;
    case Kind::Done: break;
    }
    if (const platform::IoFault f = platform::commit_output(target); f != platform::IoFault::None) {
        cli::say(v, cli::cannot_write(v, c.common.output, f));
        return cli::kOutputFailed;
    }
    // Written into a file, the table is out of sight: say where it went
    // and how its rows ended.
    if (!c.common.output.empty() && c.common.output != "-")
        cli::say(v, words::fill(Word::WroteTable, v.lang, {c.common.output, summary_line(v, s)}));
    return 0;
}

int compute(const cli::Voice& v, const Command& c) {
    platform::Handle h = platform::kInvalidHandle;
    if (const platform::IoFault f = platform::open_input(c.input, h); f != platform::IoFault::None) {
        cli::say(v, words::fill(Word::CannotRead, v.lang, {input_name(v, c), cli::io_reason(f, v.lang)}));
        return cli::kUsage;
    }
    platform::Output target;
    const std::string where = c.common.output.empty() ? std::string("-") : c.common.output;
    if (const platform::IoFault f = platform::open_output(where, target); f != platform::IoFault::None) {
        platform::close_input(h);
        cli::say(v, cli::cannot_write(v, c.common.output, f));
        return cli::kOutputFailed;
    }
    FileInput in(h);
    FileOutput out(target);
    ::table::Options options = c.options;
    options.lang = v.lang;
    // On standard output the rows are out as they come, and a launcher
    // that runs the module again after a stop keeps them: go on from there.
    options.resumable = where == "-";
    const ::table::Summary s = ::table::compute(in, out, options);
    platform::close_input(h);
    return finish(v, c, s, in, out, target);
}

// What the parse has seen that only the whole command line can judge.
struct Seen {
    std::string verb;       // the option that named the verb ("--gift")
    std::string table_only; // the first option of the class table alone
    std::string bom;        // the first of --bom, --no-bom
};

bool parse_count(std::string_view text, unsigned& n) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= 1 && n <= kit::kMaxVariants;
}

bool parse_seed(std::string_view text, std::uint64_t& seed) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), seed);
    return !text.empty() && text[0] != '-' && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// A verb's option: false with c.message set when a second verb is named or
// its number is malformed.
bool take_verb(const cli::Voice& v, const std::vector<std::string>& args, std::size_t& i, Command& c, Seen& seen,
               Command::Verb verb) {
    const std::string& a = args[i];
    if (!seen.verb.empty()) return c.message = words::fill(Word::KitVerbsTogether, v.lang, {seen.verb, a}), false;
    seen.verb = a;
    c.verb = verb;
    if (verb != Command::Verb::Generate) return true;
    if (i + 1 == args.size() || !parse_count(args[i + 1], c.variants))
        return c.message = words::text(Word::KitGenerateCount, v.lang), false;
    ++i;
    return true;
}

// This command's own options; false with c.message set when one is
// malformed; `known` false when args[i] is none of them.
bool take_own(const cli::Voice& v, const std::vector<std::string>& args, std::size_t& i, Command& c, Seen& seen,
              bool& known) {
    known = true;
    const std::string& a = args[i];
    if (a == "--generate") return take_verb(v, args, i, c, seen, Command::Verb::Generate);
    if (a == "--gift") return take_verb(v, args, i, c, seen, Command::Verb::Gift);
    if (a == "--sheets") return take_verb(v, args, i, c, seen, Command::Verb::Sheets);
    if (a == "--check") return take_verb(v, args, i, c, seen, Command::Verb::Check);
    if (a == "--seed") {
        if (i + 1 == args.size() || !parse_seed(args[i + 1], c.seed))
            return c.message = words::text(Word::KitSeedNeeded, v.lang), false;
        c.seeded = true;
        ++i;
        return true;
    }
    if ((a == "--rows" || a == "--threads") && seen.table_only.empty()) seen.table_only = a;
    if ((a == "--bom" || a == "--no-bom") && seen.bom.empty()) seen.bom = a;
    if (a == "--rows") return c.options.rows = true, true;
    if (a == "--bom") return c.options.bom = true, true; // the default; kept for scripts that ask for it
    if (a == "--no-bom") return c.options.bom = false, true;
    if (a != "--threads") return known = false, true;
    if (i + 1 == args.size() || !parse_threads(args[i + 1], c.options.threads))
        return c.message = words::text(Word::ThreadsNeeded, v.lang), false;
    ++i;
    return true;
}

// What the options given say together; empty when they agree.
std::string disagreement(const cli::Voice& v, const Command& c, const Seen& seen, bool have_input) {
    using Verb = Command::Verb;
    if (c.seeded && c.verb != Verb::Generate) return std::string(words::text(Word::KitSeedAlone, v.lang));
    if (c.verb != Verb::Table && !seen.table_only.empty())
        return words::fill(Word::KitOptionNotWith, v.lang, {seen.table_only, seen.verb});
    if ((c.verb == Verb::Gift || c.verb == Verb::Sheets) && !seen.bom.empty())
        return words::fill(Word::KitOptionNotWith, v.lang, {seen.bom, seen.verb});
    if (c.verb == Verb::Generate && have_input) return words::fill(Word::KitGenerateNoInput, v.lang, {quoted(c.input)});
    return {};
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
    Seen seen;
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
        if (!take_own(v, args, i, c, seen, known)) return usage(c.message);
        if (!known) return usage(cli::unknown_option(v, a));
    }
    if (std::string why = disagreement(v, c, seen, have_input); !why.empty()) return usage(why);
    return c;
}

int run(const std::vector<std::string>& args) {
    platform::init();
    platform::show_utf8(); // the table's bytes are UTF-8, not code page 866
    const cli::Voice parsing = cli::voice_for(kCommand, args);
    const Command c = parse_command(parsing, args);
    const cli::Voice v{kCommand, c.common.lang};
    cli::on_out_of_memory(v);
    switch (c.kind) {
    case Command::Kind::Help:
        cli::show(std::string(words::text(Word::UsagePrefix, v.lang)) + std::string(kUsageLine) + "\n\n" +
                  std::string(words::text(Word::TableHelp, v.lang)) + "\n" +
                  std::string(words::text(Word::KitHelp, v.lang)));
        return 0;
    case Command::Kind::Version:
        cli::show(std::string(kCommand) + " " TARVEL_VERSION "\n");
        return 0;
    case Command::Kind::Usage:
        return cli::usage_error(v, c.message, kUsageLine);
    case Command::Kind::Compute:
        break;
    }
    return c.verb == Command::Verb::Table ? compute(v, c) : run_verb(v, c);
}

} // namespace app::table_cli
