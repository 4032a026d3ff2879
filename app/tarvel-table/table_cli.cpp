// table_cli.cpp - tarvel-table: parse the arguments, read the table, have it
// computed, write it.
#include "app/tarvel-table/table_cli.h"

#include <charconv>
#include <string_view>

#include "app/tarvel-table/files.h"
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
    "       tarvel-table --generate N | --generate --names FILE | --generate --learners FILE\n"
    "                    [--seed S] [-o FILE]\n"
    "       tarvel-table --gift | --moodle-xml | --sheets [-o FILE] [FILE]\n"
    "       tarvel-table --check [--variants FILE] [-o FILE] [FILE]\n"
    "       tarvel-table -h | --help | --version";

// Rows are independent, so any number of threads gives the same bytes; a
// bound keeps a mistyped number from asking for millions of them.
constexpr unsigned kMaxThreads = 1024;

// A whole decimal text of a count from 1 to `most`.
bool parse_count(std::string_view text, unsigned most, unsigned& n) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= 1 && n <= most;
}

std::string count(std::uint64_t n) { return std::to_string(n); }

// One line on standard error after the table: how its rows ended, and the
// text the input was read as.
std::string summary_line(const cli::Voice& v, const ::table::Summary& s) {
    const auto k = [&](variant::Course c) { return s.by_course[static_cast<std::size_t>(c)]; };
    const std::uint64_t none = k(variant::Course::NoOvershoot) + k(variant::Course::Endless);
    return words::fill(Word::TableSummary, v.lang,
                       {words::count(static_cast<long long>(s.rows), Word::NounRow, v.lang),
                        count(k(variant::Course::Balance)), count(none), count(k(variant::Course::NoOvershoot)),
                        count(k(variant::Course::Endless)), count(k(variant::Course::Stop)),
                        count(k(variant::Course::Refused)), s.encoding});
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
    case Kind::WriteFailed: platform::abandon_output(target); return cli::output_failed(v, c.common.output, out.fault);
    case Kind::Done: break;
    }
    if (const platform::IoFault f = platform::commit_output(target); f != platform::IoFault::None) {
        return cli::output_failed(v, c.common.output, f);
    }
    // Written into a file, the table is out of sight: say where it went
    // and how its rows ended.
    if (into_file(c)) cli::say(v, words::fill(Word::WroteTable, v.lang, {c.common.output, summary_line(v, s)}));
    return 0;
}

// TARVEL_TABLE_RECORDS=FROM-UNTIL (UNTIL left out: to the end): only the
// records [FROM, UNTIL) after the header, and with FROM > 0 no header
// (table.h, Options::from); the page's workers each compute a slice so.
// A value of another form is no slice: the whole table.
//   "0-500000" the header and the first 500,000 rows; "500000-" the rest
void take_slice(::table::Options& o) {
    const char* value = platform::environment("TARVEL_TABLE_RECORDS");
    if (value == nullptr) return;
    const std::string_view text(value);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return;
    std::uint64_t from = 0, until = UINT64_MAX;
    const auto whole = [](std::string_view t, std::uint64_t& n) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    const std::string_view to = text.substr(dash + 1);
    if (!whole(text.substr(0, dash), from) || (!to.empty() && !whole(to, until)) || until < from) return;
    o.from = from;
    o.until = until;
}

int compute_table(const cli::Voice& v, const Command& c) {
    platform::Handle h = platform::kInvalidHandle;
    if (const platform::IoFault f = platform::open_input(c.input, h); f != platform::IoFault::None) {
        cli::say(v, words::fill(Word::CannotRead, v.lang, {input_name(v, c), cli::io_reason(f, v.lang)}));
        return cli::kUsage;
    }
    platform::Output target;
    const std::string where = c.common.output.empty() ? std::string("-") : c.common.output;
    if (const platform::IoFault f = platform::open_output(where, target); f != platform::IoFault::None) {
        platform::close_input(h);
        return cli::output_failed(v, c.common.output, f);
    }
    FileInput in(h);
    FileOutput out(target);
    ::table::Options options = c.options;
    options.lang = v.lang;
    // On standard output the rows are out as they come, and a launcher
    // that runs the module again after a stop keeps them: go on from there.
    options.resumable = where == "-";
    take_slice(options);
    const ::table::Summary s = ::table::compute(in, out, options);
    platform::close_input(h);
    return finish(v, c, s, in, out, target);
}

bool parse_seed(std::string_view text, std::uint64_t& seed) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), seed);
    return !text.empty() && text[0] != '-' && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// This command's own arguments: the input table, the table's options and
// the kit's verbs, and what only the whole command line can judge.
class Own final : public cli::Arguments {
public:
    Own(const cli::Voice& v, Command& c) : v_(v), c_(c) {}

    bool operand(const std::string& arg, std::string& error) override {
        if (have_input_)
            return error = words::fill(Word::OneInputTable, v_.lang, {quoted(c_.input), quoted(arg)}), false;
        c_.input = arg;
        have_input_ = true;
        return true;
    }

    cli::Taken option(const std::vector<std::string>& args, std::size_t& i, std::string& error) override {
        const std::string& a = args[i];
        if (a == "--generate") return verb(args, i, Command::Verb::Generate, error);
        if (a == "--gift") return verb(args, i, Command::Verb::Gift, error);
        if (a == "--moodle-xml") return verb(args, i, Command::Verb::MoodleXml, error);
        if (a == "--sheets") return verb(args, i, Command::Verb::Sheets, error);
        if (a == "--check") return verb(args, i, Command::Verb::Check, error);
        if (a == "--seed") return seed(args, i, error);
        if (a == "--names") return file(args, i, c_.names, error);
        if (a == "--learners") return file(args, i, c_.learners, error);
        if (a == "--variants") return file(args, i, c_.set, error);
        if ((a == "--rows" || a == "--threads") && table_only_.empty()) table_only_ = a;
        if ((a == "--bom" || a == "--no-bom") && bom_.empty()) bom_ = a;
        if (a == "--rows") return c_.options.rows = true, cli::Taken::Yes;
        if (a == "--bom") return c_.options.bom = true, cli::Taken::Yes; // the default; kept for scripts that ask
        if (a == "--no-bom") return c_.options.bom = false, cli::Taken::Yes;
        if (a != "--threads") return cli::Taken::No;
        if (i + 1 == args.size() || !parse_count(args[i + 1], kMaxThreads, c_.options.threads))
            return error = words::text(Word::ThreadsNeeded, v_.lang), cli::Taken::Usage;
        ++i;
        return cli::Taken::Yes;
    }

    // What the options given say together.
    bool complete(std::string& error) override {
        using Verb = Command::Verb;
        const bool listed = !c_.names.empty() || !c_.learners.empty();
        if (c_.seeded && c_.verb != Verb::Generate) error = words::text(Word::KitSeedAlone, v_.lang);
        else if (listed && c_.verb != Verb::Generate)
            error = words::fill(Word::KitOptionOnlyWith, v_.lang,
                                {c_.names.empty() ? "--learners" : "--names", "--generate"});
        else if (!c_.set.empty() && c_.verb != Verb::Check)
            error = words::fill(Word::KitOptionOnlyWith, v_.lang, {"--variants", "--check"});
        else if (c_.verb == Verb::Generate && (c_.variants != 0) + !c_.names.empty() + !c_.learners.empty() > 1)
            error = words::text(Word::KitListsTogether, v_.lang);
        else if (c_.verb == Verb::Generate && c_.variants == 0 && !listed)
            error = words::text(Word::KitGenerateWhat, v_.lang);
        else if (c_.verb != Verb::Table && !table_only_.empty())
            error = words::fill(Word::KitOptionNotWith, v_.lang, {table_only_, verb_});
        else if ((c_.verb == Verb::Gift || c_.verb == Verb::MoodleXml || c_.verb == Verb::Sheets) && !bom_.empty())
            error = words::fill(Word::KitOptionNotWith, v_.lang, {bom_, verb_});
        else if (c_.verb == Verb::Generate && have_input_)
            error = words::fill(Word::KitGenerateNoInput, v_.lang, {quoted(c_.input)});
        return error.empty();
    }

private:
    // A verb's option: one verb a run, and --generate's number.
    cli::Taken verb(const std::vector<std::string>& args, std::size_t& i, Command::Verb verb, std::string& error) {
        if (!verb_.empty())
            return error = words::fill(Word::KitVerbsTogether, v_.lang, {verb_, args[i]}), cli::Taken::Usage;
        verb_ = args[i];
        c_.verb = verb;
        if (verb != Command::Verb::Generate || !counted(args, i + 1)) return cli::Taken::Yes;
        if (!parse_count(args[i + 1], kit::kMaxVariants, c_.variants))
            return error = words::text(Word::KitGenerateCount, v_.lang), cli::Taken::Usage;
        ++i;
        return cli::Taken::Yes;
    }

    // Whether args[at] is --generate's count (a number, or a word that is
    // no option, which is then refused as one).
    static bool counted(const std::vector<std::string>& args, std::size_t at) {
        if (at >= args.size() || args[at].empty()) return false;
        const std::string& a = args[at];
        return a[0] != '-' || (a.size() > 1 && a[1] >= '0' && a[1] <= '9');
    }

    // An option's file, once.
    cli::Taken file(const std::vector<std::string>& args, std::size_t& i, std::string& into, std::string& error) {
        if (!into.empty()) return error = words::fill(Word::KitOptionTwice, v_.lang, {args[i]}), cli::Taken::Usage;
        if (i + 1 == args.size() || args[i + 1].empty())
            return error = words::fill(Word::KitFileNeeded, v_.lang, {args[i]}), cli::Taken::Usage;
        into = args[++i];
        return cli::Taken::Yes;
    }

    cli::Taken seed(const std::vector<std::string>& args, std::size_t& i, std::string& error) {
        if (c_.seeded) return error = words::fill(Word::KitOptionTwice, v_.lang, {args[i]}), cli::Taken::Usage;
        if (i + 1 == args.size() || !parse_seed(args[i + 1], c_.seed))
            return error = words::text(Word::KitSeedNeeded, v_.lang), cli::Taken::Usage;
        c_.seeded = true;
        ++i;
        return cli::Taken::Yes;
    }

    const cli::Voice& v_;
    Command& c_;
    bool have_input_ = false;
    std::string verb_;       // the option that named the verb ("--gift")
    std::string table_only_; // the first option of the class table alone
    std::string bom_;        // the first of --bom, --no-bom
};

int compute(const cli::Voice& v, const Command& c) {
    return c.verb == Command::Verb::Table ? compute_table(v, c) : run_verb(v, c);
}

} // namespace

Command parse_command(const cli::Voice& v, const std::vector<std::string>& args) {
    return cli::parsed<Command, Own>(v, args);
}

int run(const std::vector<std::string>& args) {
    const cli::Entry entry{kCommand, kUsageLine, TARVEL_VERSION, Word::TableHelp, &Word::KitHelp};
    return cli::run(
        entry, args, [&](const cli::Voice& v) { return parse_command(v, args); }, compute);
}

} // namespace app::table_cli
