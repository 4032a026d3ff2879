// kit_cli.cpp - tarvel-table's verbs: the course kit's outputs (kit/kit.h)
// made whole, then written whole, and what the teacher is told on
// standard error.  Everything is said after the last variant has run, so
// that a WebAssembly run that a stop ends and runs again (platform/guard.h)
// says each line once.
#include <string>

#include "app/tarvel-table/files.h"
#include "app/tarvel-table/table_cli.h"
#include "kit/kit.h"
#include "platform/platform.h"
#include "textio/quote.h"

namespace app::table_cli {
namespace {

using words::Word;

// The list of --names or --learners into the set; false when it is
// refused (told).
bool read_list(const cli::Voice& v, const Command& c, kit::Set& set) {
    const std::string& name = c.names.empty() ? c.learners : c.names;
    platform::Handle h = platform::kInvalidHandle;
    if (const platform::IoFault f = platform::open_input(name, h); f != platform::IoFault::None) {
        cli::say(v, words::fill(Word::CannotRead, v.lang, {name, cli::io_reason(f, v.lang)}));
        return false;
    }
    FileInput in(h);
    std::string error;
    const bool read = c.names.empty() ? kit::read_learners(in, v.lang, set.learners, error)
                                      : kit::read_names(in, v.lang, set.names, error);
    platform::close_input(h);
    if (!read) cli::say(v, name + ": " + error);
    return read;
}

int generate(const cli::Voice& v, const Command& c) {
    kit::Set set;
    set.seed = c.seeded ? c.seed : kit::drawn_seed(platform::unchosen_number());
    set.lang = v.lang;
    set.bom = c.options.bom;
    set.count = c.variants;
    if (c.variants == 0 && !read_list(v, c, set)) return cli::kUsage;
    const std::string seed_text = std::to_string(set.seed);
    if (const int status = cli::deliver(v, c.common.output, kit::generate(set))) return status;
    const std::size_t n = c.variants != 0 ? c.variants : set.names.size() + set.learners.size();
    if (into_file(c))
        cli::say(v, words::fill(Word::KitWroteVariants, v.lang,
                                {c.common.output, words::count(static_cast<long long>(n), Word::NounVariant, v.lang),
                                 seed_text}));
    else if (!c.seeded) cli::say(v, words::fill(Word::KitSeedDrawn, v.lang, {seed_text}));
    return 0;
}

kit::Made make(const cli::Voice& v, const Command& c, ::table::Input& in) {
    switch (c.verb) {
    case Command::Verb::Gift: return kit::gift(in, v.lang);
    case Command::Verb::MoodleXml: return kit::moodle_xml(in, v.lang);
    case Command::Verb::Sheets: return kit::sheets(in, v.lang);
    default: return kit::check(in, v.lang, c.options.bom);
    }
}

// The fault of the input called `name`, told; 0 when there is none.
int input_fault(const cli::Voice& v, const std::string& name, const kit::Made& m, const FileInput& in) {
    using Kind = ::table::Summary::Kind;
    if (m.kind == Kind::NoHeader || m.kind == Kind::BadHeader) {
        cli::say(v, name + ": " + m.message);
        return cli::kUsage;
    }
    if (m.kind == Kind::ReadFailed) {
        cli::say(v, words::fill(Word::CannotRead, v.lang, {name, cli::io_reason(in.fault, v.lang)}));
        return cli::kUsage;
    }
    return 0;
}

std::string check_summary(const cli::Voice& v, const Command& c, const kit::Made& m) {
    const kit::Made::Verdicts& n = m.verdicts;
    const auto s = [](std::uint64_t k) { return std::to_string(k); };
    std::string line = words::fill(Word::KitCheckSummary, v.lang,
                                   {words::count(static_cast<long long>(m.rows), Word::NounRow, v.lang), s(n.right),
                                    s(n.partly), s(n.wrong), s(n.unreadable), s(n.missing), s(n.refused)});
    if (!c.set.empty()) line += words::fill(Word::KitCheckSummaryMore, v.lang, {s(n.unknown), s(n.duplicate)});
    return line;
}

// Where the file went and what it holds.
void tell_written(const cli::Voice& v, const Command& c, const kit::Made& m) {
    if (c.verb == Command::Verb::Check) {
        // The summary first: the page shows the first line.
        const std::string summary = check_summary(v, c, m);
        cli::say(v, into_file(c) ? words::fill(Word::KitWroteChecked, v.lang, {c.common.output, summary}) : summary);
        if (c.set.empty()) cli::say(v, words::text(Word::KitInputsFromAnswers, v.lang));
    } else if (into_file(c)) {
        cli::say(v, words::fill(Word::KitWroteMade, v.lang,
                                {c.common.output,
                                 words::count(static_cast<long long>(m.variants), Word::NounVariant, v.lang)}));
    }
}

// Opens the input `path` (standard input for "" or "-"); false when it cannot be (told).
bool open_named(const cli::Voice& v, const std::string& path, const std::string& name, platform::Handle& h) {
    if (const platform::IoFault f = platform::open_input(path, h); f != platform::IoFault::None) {
        cli::say(v, words::fill(Word::CannotRead, v.lang, {name, cli::io_reason(f, v.lang)}));
        return false;
    }
    return true;
}

} // namespace

int run_verb(const cli::Voice& v, const Command& c) {
    if (c.verb == Command::Verb::Generate) return generate(v, c);
    platform::Handle h = platform::kInvalidHandle, s = platform::kInvalidHandle;
    if (!open_named(v, c.input, input_name(v, c), h)) return cli::kUsage;
    if (!c.set.empty() && !open_named(v, c.set, c.set, s)) {
        platform::close_input(h);
        return cli::kUsage;
    }
    FileInput in(h), set(s);
    const kit::Made m = c.set.empty() ? make(v, c, in) : kit::check_against(in, set, v.lang, c.options.bom);
    platform::close_input(h);
    if (!c.set.empty()) platform::close_input(s);
    if (const int status = m.set_fault ? input_fault(v, c.set, m, set) : input_fault(v, input_name(v, c), m, in))
        return status;
    // A row marked refused by --check is in its output; the others give nothing for it.
    if (c.verb != Command::Verb::Check)
        for (const std::string& line : m.refused) cli::say(v, line);
    if (c.verb != Command::Verb::Check && m.variants == 0) {
        cli::say(v, words::fill(Word::KitNoVariants, v.lang, {input_name(v, c)}));
        return 1;
    }
    if (const int status = cli::deliver(v, c.common.output, m.bytes)) return status;
    tell_written(v, c, m);
    return 0;
}

} // namespace app::table_cli
