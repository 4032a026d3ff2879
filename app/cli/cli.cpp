// cli.cpp - the companion commands' shared command line: language,
// common options, messages.
#include "app/cli/cli.h"

#include <new>

#include "platform/output.h"
#include "platform/platform.h"
#include "textio/quote.h"
#include "textio/stop.h"

namespace app::cli {
namespace {

using words::Word;

// Turns a command's argument list into a Kind plus filled-in options, and prints the text that
// goes with the outcome. parse_arguments walks the list once, offering each option first to
// take_common and then to the command's own Arguments object; answer turns help, version and usage
// into output and an exit status. Messages go to standard error through write_to, help and version
// to standard output through show. on_out_of_memory fills g_out_of_memory before it installs the
// handler that prints it, so that handler never has to build text.
void write_to(platform::Std which, std::string_view text) {
    // A message that cannot be shown changes nothing about the outcome.
    (void)platform::write_all(platform::std_handle(which), text.data(), text.size());
}

// The out-of-memory line, made while there was memory.
std::string g_out_of_memory;

void out_of_memory() {
    std::set_new_handler(nullptr); // whatever follows must not come back here
    platform::remove_open_temporaries();
    write_to(platform::Std::Error, g_out_of_memory);
    platform::exit_process(kOutOfMemory);
}

// The name an option goes by, its value cut off: "-ox.svg" is -o.
std::string_view option_name(std::string_view arg) {
    // Without the cut, "-oa" and "-ob" would count as two different options and the repeat would
    // go unnoticed.
    return arg.size() > 2 && arg[0] == '-' && arg[1] == 'o' ? arg.substr(0, 2) : arg;
}

bool given_before(const std::vector<std::string_view>& given, std::string_view name) {
    for (const std::string_view g : given)
        if (g == name) return true;
    return false;
}

// Looks only at the character after the dash: "-1,5" and "-.x" count as numeric, "-x1" and "-" do
// not.
bool numeric_start(std::string_view arg) {
    return arg.size() > 1 && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

} // namespace

Voice voice_for(std::string_view command, const std::vector<std::string>& args) {
    words::Lang lang = platform::messages_in_russian() ? words::Lang::Ru : words::Lang::En;
    // Runs ahead of the real parse, so a mistake that stands before --lang is still reported in
    // the chosen language. A --lang in last place has no value and is left for take_common to
    // refuse.
    for (std::size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--lang" && words::parse_lang(args[i + 1], lang)) break;
    }
    return {command, lang};
}

void on_out_of_memory(const Voice& v) {
    g_out_of_memory = std::string(v.command) + ": " + std::string(words::text(Word::OutOfMemory, v.lang)) + "\n";
    std::set_new_handler(out_of_memory);
}

void say(const Voice& v, std::string_view message) {
    std::string line(v.command);
    line += ": ";
    line += message;
    line += '\n';
    write_to(platform::Std::Error, line);
}

bool show(std::string_view text) {
    return platform::write_all(platform::std_handle(platform::Std::Output), text.data(), text.size()) == 0;
}

Taken take_common(const Voice& v, const std::vector<std::string>& args, std::size_t& i, Common& c, std::string& error) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") return Taken::Help;
    if (a == "--version") return Taken::Version;
    if (a == "-o") {
        // An empty name is refused because an empty Common::output means that none was named.
        // Anything else is taken, even with a leading dash, which is how "-o -" gets through.
        if (i + 1 == args.size() || args[i + 1].empty()) {
            error = words::text(Word::OptionNeedsFile, v.lang);
            return Taken::Usage;
        }
        c.output = args[++i];
        return Taken::Yes;
    }
    if (a.size() > 2 && a[0] == '-' && a[1] == 'o') {
        c.output = a.substr(2);
        return Taken::Yes;
    }
    if (a == "--lang") {
        if (i + 1 == args.size() || !words::parse_lang(args[i + 1], c.lang)) {
            error = words::text(Word::OptionNeedsLang, v.lang);
            return Taken::Usage;
        }
        ++i;
        return Taken::Yes;
    }
    return Taken::No;
}

std::string unknown_option(const Voice& v, std::string_view arg) {
    return words::fill(numeric_start(arg) ? Word::UnknownOptionNotNumber : Word::UnknownOption, v.lang,
                       {textio::quoted(arg)});
}

Kind parse_arguments(const Voice& v, const std::vector<std::string>& args, Common& c, Arguments& own,
                     std::string& message) {
    // Set before the loop so that run, which builds its final voice from this field, has the right
    // language even when parsing stops before --lang is reached.
    c.lang = v.lang;
    bool options_end = false;
    // Every option taken so far: a second one is refused, not left to
    // override the first (which a script's author may not have meant).
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // dash_operand is asked last, so it sees only non-empty arguments that begin with "-" and
        // come before any "--".
        if (options_end || a.empty() || a[0] != '-' || own.dash_operand(a)) {
            if (!own.operand(a, message)) return Kind::Usage;
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        const std::string_view name = option_name(a);
        if (given_before(given, name)) {
            message = words::fill(Word::OptionTwice, v.lang, {name});
            return Kind::Usage;
        }
        Taken taken = take_common(v, args, i, c, message);
        // The command is asked only about what take_common declined, so it cannot give -o or
        // --lang another meaning.
        if (taken == Taken::No) taken = own.option(args, i, message);
        switch (taken) {
        // name still views the option word even if i has moved on to its value, so values are
        // never recorded as options.
        case Taken::Yes: given.push_back(name); continue;
        case Taken::Help: return Kind::Help;
        case Taken::Version: return Kind::Version;
        case Taken::Usage: return Kind::Usage;
        case Taken::No: break;
        }
        message = unknown_option(v, a);
        return Kind::Usage;
    }
    // Reached only after the last argument, so {"--help"} alone gives Help and is not refused for
    // missing inputs.
    return own.complete(message) ? Kind::Work : Kind::Usage;
}

void start(const Entry&) {
    platform::init();
    platform::show_utf8(); // the messages and results are UTF-8, not code page 866
    textio::fp_init();
}

int answer(const Voice& v, const Entry& e, Kind kind, std::string_view message) {
    switch (kind) {
    case Kind::Help: {
        std::string help(words::text(Word::UsagePrefix, v.lang));
        help.append(e.usage_line).append("\n\n").append(words::text(e.help, v.lang));
        if (e.more) help.append("\n").append(words::text(*e.more, v.lang));
        show(help);
        return 0;
    }
    case Kind::Version: show(std::string(e.command) + " " + std::string(e.version) + "\n"); return 0;
    case Kind::Usage: return usage_error(v, message, e.usage_line);
    // run hands Work to the command's own function before it would call answer.
    case Kind::Work: break;
    }
    return 0;
}

int usage_error(const Voice& v, std::string_view message, std::string_view usage_line) {
    say(v, message);
    std::string more(words::text(Word::UsagePrefix, v.lang));
    more += usage_line;
    more += '\n';
    more += words::fill(Word::UsageMore, v.lang, {v.command});
    more += '\n';
    write_to(platform::Std::Error, more);
    return kUsage;
}

} // namespace app::cli
