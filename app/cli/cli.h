// cli.h - what the companion commands (tarvel-diagram, tarvel-table) share
// at their command line: the language they speak, the options every one
// of them has, their messages and their output.
//
// Language: --lang ru|en, else the locale (platform::messages_in_russian:
// LC_ALL, LC_MESSAGES, LANG; ru* is Russian, anything else English).
// Every message is a line on standard error, "COMMAND: message", from the
// words table (words/words.h).
//
// Options every command takes (take_common):
//   -o FILE, -oFILE   write the result to FILE, whole or not at all; "-" is
//                     standard output
//   --lang ru|en      the language of messages and reasons
//   -h, --help        the usage and what each option does; status 0
//   --version         "COMMAND VERSION"; status 0
//   --                ends the options (the command's own parser keeps it)
// Each option, the common ones and the command's own, is taken once: one
// given twice ("-o a -o b", "--seed 1 --seed 2") is a usage error that
// names it.
//
// Exit statuses every command shares:
//   0   done (each command says what else 0 means)
//   2   usage: an unknown option, a missing or malformed argument
//   74  the result could not be written, or the input could not be read
//       by tarvel-diagram; the message says why (kOutputFailed)
//   71  out of memory: nothing written (kOutOfMemory)
// Standard output a pipe whose reader has gone (`| head`) ends the command
// at once and says nothing, as it ends a filter: by SIGPIPE, status 141 in
// a shell (platform::end_for_closed_pipe).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output.h"
#include "words/words.h"

namespace app::cli {

inline constexpr int kUsage = 2;
inline constexpr int kOutputFailed = 74;
inline constexpr int kOutOfMemory = 71;

// Who speaks, and in which language.
struct Voice {
    std::string_view command; // "tarvel-diagram"
    words::Lang lang;
};

// The voice for `args`: the language of the first well-formed "--lang X"
// before any "--", else the locale's.
//   {"--lang", "ru", "1000", ...}  -> Russian, whatever the locale
//   {"1000", ...} under LANG=ru_RU.UTF-8 -> Russian; under LANG=C -> English
Voice voice_for(std::string_view command, const std::vector<std::string>& args);

// From here on, memory that cannot be had ends the command at once with
// one line in v's language and kOutOfMemory, its temporary files removed,
// instead of an abort.  The line is made now, while there is memory.
void on_out_of_memory(const Voice& v);

// "COMMAND: message" and a line end on standard error.
void say(const Voice& v, std::string_view message);

// Text on standard output as it is; false if it could not all be written.
bool show(std::string_view text);

// What the common options set.
struct Common {
    std::string output; // "-": standard output; empty: none named
    words::Lang lang = words::Lang::En;
};

enum class Taken { No, Yes, Help, Version, Usage };

// Takes args[i] (and the value after it) if it is a common option:
// Yes (i then at the last word taken), Help, Version, No (not a common
// option), or Usage with `error` set (in v's language).
//   {"-o", "x.svg"} -> Yes, output "x.svg", i += 1      {"-ox.svg"} -> Yes
//   {"-o"}          -> Usage: the option -o needs a file name
//   {"--lang", "de"} -> Usage: the option --lang takes ru or en
Taken take_common(const Voice& v, const std::vector<std::string>& args, std::size_t& i, Common& c, std::string& error);

// What a command is asked to do.
enum class Kind : unsigned char { Work, Help, Version, Usage };

// A command's own arguments, as parse_arguments hands them over.
class Arguments {
public:
    // Whether args[i], which begins with "-", is an operand all the same
    // (tarvel-diagram's negative numbers); "-" alone always is.
    virtual bool dash_operand(const std::string& arg) { return arg == "-"; }
    // An operand (an argument that is no option, or any after "--"); false
    // with `error` set when there is no room for it.
    virtual bool operand(const std::string& arg, std::string& error) = 0;
    // args[i] if it is one of the command's own options (i then at the
    // last word taken): Yes, No (not one of them) or Usage with `error`.
    virtual Taken option(const std::vector<std::string>& args, std::size_t& i, std::string& error) = 0;
    // After the last argument: false with `error` set when something is
    // missing (the four inputs, say).
    virtual bool complete(std::string& error) { return (void)error, true; }

protected:
    ~Arguments() = default;
};

// Goes through `args` once: operands, "--", the common options into `c`,
// the command's own through `own`.  Work, Help, Version, or Usage with
// `message` set (naming the argument at fault, in v's language).
//   {"-o", "x.svg", "1000", ...} -> Work, c.output "x.svg"; the rest to own
//   {"-q"}                       -> Usage: unknown option '-q'
//   {"--help", "-q"}             -> Help (what follows is not looked at)
//   {"-o", "a", "-ob", ...}      -> Usage: the option -o is given twice
Kind parse_arguments(const Voice& v, const std::vector<std::string>& args, Common& c, Arguments& own,
                     std::string& message);

// A command's parsed arguments: `Own` (a cli::Arguments made from the
// voice and the command) takes its own, parse_arguments the rest.
template <class Command, class Own>
Command parsed(const Voice& v, const std::vector<std::string>& args) {
    Command c;
    Own own(v, c);
    c.kind = parse_arguments(v, args, c.common, own, c.message);
    return c;
}

// What every command does first and for help, version and usage: the
// process set up (platform::init, UTF-8 messages, the floating-point
// environment), the language chosen, out of memory told in words; then
// `parse(voice)`, which returns the command's parsed arguments (with
// `kind`, `common` and `message` members), and, when they ask for work,
// `work(voice, command)`, whose status is the command's.
struct Entry {
    std::string_view command;          // "tarvel-diagram"
    std::string_view usage_line;       // "tarvel-diagram [-o FILE] ... GS SKR PRPOS PO"
    std::string_view version;          // the project's
    const words::Word& help;           // what --help shows after the usage line
    const words::Word* more = nullptr; // and after it, when there is more
};
void start(const Entry& e);
int answer(const Voice& v, const Entry& e, Kind kind, std::string_view message);

template <class Parse, class Work>
int run(const Entry& e, const std::vector<std::string>& args, Parse parse, Work work) {
    start(e);
    const auto c = parse(voice_for(e.command, args));
    const Voice v{e.command, c.common.lang};
    on_out_of_memory(v);
    if (c.kind != Kind::Work) return answer(v, e, c.kind, c.message);
    return work(v, c);
}

// "unknown option 'ARG'" in v's language.
std::string unknown_option(const Voice& v, std::string_view arg);

// Says `message`, the usage line and where to read more; returns kUsage.
int usage_error(const Voice& v, std::string_view message, std::string_view usage_line);

// Writes `bytes` to `target` ("-" or empty: standard output) whole or not
// at all.  On a failure says why, naming the user's file (never a
// temporary one), and returns kOutputFailed; 0 otherwise.  Says nothing
// on success.
int deliver(const Voice& v, const std::string& target, std::string_view bytes);

// The output `target` failed with `fault`: says so (cannot_write) and
// returns kOutputFailed, or for a closed pipe ends the command in silence.
int output_failed(const Voice& v, const std::string& target, platform::IoFault fault);

// Why a file could not be read or written, in v's language.
std::string_view io_reason(platform::IoFault fault, words::Lang lang);

// "cannot write FILE: REASON; nothing written", or for standard output
// ("-" or empty) "cannot write to standard output: REASON".
std::string cannot_write(const Voice& v, const std::string& target, platform::IoFault fault);

} // namespace app::cli
