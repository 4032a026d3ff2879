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

constexpr std::string_view kUsageLine = "usage: tarvel-table [-o FILE] [--rows] [--bom] [--threads N] [FILE]\n";

constexpr std::string_view kHelp =
    "\n"
    "Computes a whole class's variants as tarvel computes each one.  Reads a CSV\n"
    "table (FILE, or standard input) whose header names the columns gs, skr,\n"
    "prpos and po in any order and case; other columns are carried through.\n"
    "The separator is found from the header: ';', tab or ','; with ';' a decimal\n"
    "comma is read as a point and written for the results.  Each row gets its\n"
    "status (converged, no-overshoot, endless, stop 200/205/207, refused) and\n"
    "reason, tarvel's result line (Pymax dpn ymax Ar Apn) and the exact values\n"
    "VYE YMAX PYMAX A DPN AR APN.\n"
    "\n"
    "  -o FILE      write the table to FILE, whole or not at all (default:\n"
    "               standard output)\n"
    "  --rows       add the report's result line and the ten table rows\n"
    "  --bom        begin the output with a UTF-8 byte-order mark\n"
    "  --threads N  compute on N threads (default: one per core); the output\n"
    "               is the same whatever N\n"
    "  -h, --help, --version\n"
    "\n"
    "Exit status: 0 the table was written (each row tells its own outcome);\n"
    "2 usage, unreadable input, a malformed header or a missing column;\n"
    "3, 4, 5, 80, 101, 150, 162 the output could not be written.\n";

// Rows are independent, so any number of threads gives the same bytes; a
// bound keeps a mistyped number from asking for millions of them.
constexpr unsigned kMaxThreads = 1024;

// A target that is not a regular file is not replaced: "access denied".
constexpr std::uint16_t kNotRegular = platform::stop::kAccessDenied;
constexpr int kUsage = 2;

void write_to(platform::Std which, std::string_view text) {
    // A message that cannot be shown changes nothing about the outcome.
    (void)platform::write_all(platform::std_handle(which), text.data(), text.size());
}

void say(std::string_view message) { write_to(platform::Std::Error, "tarvel-table: " + std::string(message) + "\n"); }

std::string io_reason(std::uint16_t error) {
    switch (error) {
    case platform::stop::kPathNotFound: return "path not found";
    case platform::stop::kTooManyOpenFiles: return "too many open files";
    case platform::stop::kAccessDenied: return "access denied";
    case platform::stop::kFileExists: return "every temporary name is taken";
    case platform::stop::kWriteFault: return "the write did not complete (disk full?)";
    case platform::stop::kReadOnlyMedium: return "read-only medium";
    default: return "error " + std::to_string(error);
    }
}

bool parse_threads(std::string_view text, unsigned& n) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= 1 && n <= kMaxThreads;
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

int read_input(const Command& c, std::string& text) {
    const bool from_stdin = c.input.empty() || c.input == "-";
    platform::Handle h = platform::std_handle(platform::Std::Input);
    if (!from_stdin) {
        const platform::CreateResult opened = platform::open_read(c.input.c_str());
        if (opened.error != 0) {
            // A missing file: POSIX's ENOENT is mapped to a missing path,
            // Windows' own code for it (2) is passed on as it is.
            constexpr std::uint16_t kWindowsFileNotFound = 2;
            const bool missing = opened.error == platform::stop::kPathNotFound || opened.error == kWindowsFileNotFound;
            say("cannot read " + c.input + ": " + (missing ? std::string("no such file") : io_reason(opened.error)));
            return kUsage;
        }
        h = opened.handle;
    }
    const std::uint16_t error = read_all(h, text);
    if (!from_stdin) platform::close(h);
    if (error != 0) {
        say("cannot read " + (from_stdin ? std::string("standard input") : c.input) + ": " + io_reason(error));
        return kUsage;
    }
    return 0;
}

int write_output(const Command& c, std::string_view bytes) {
    if (c.output.empty()) {
        if (platform::write_all(platform::std_handle(platform::Std::Output), bytes.data(), bytes.size()) != 0) {
            say("cannot write the table to standard output");
            return platform::stop::kWriteFault;
        }
        return 0;
    }
    if (platform::file_kind(c.output.c_str()) == platform::FileKind::Other) {
        say("cannot write " + c.output + ": it is there and is not a regular file; nothing written");
        return kNotRegular;
    }
    std::string failed_name;
    if (const std::uint16_t error = platform::write_whole_file(c.output, bytes, failed_name); error != 0) {
        say("cannot write " + failed_name + ": " + io_reason(error) + "; nothing written");
        return error;
    }
    return 0;
}

int compute(const Command& c) {
    std::string input;
    if (const int status = read_input(c, input); status != 0) return status;
#if defined(__wasi__)
    ::table::journal_stops_from_environment(); // a stop ends the module; the next run replays it
#endif
    const ::table::Result r = ::table::compute(input, c.options);
    if (!r.ok) {
        say((c.input.empty() || c.input == "-" ? std::string("standard input") : c.input) + ": " + r.message);
        return kUsage;
    }
    std::string().swap(input);
    return write_output(c, r.output);
}

} // namespace

Command parse_command(const std::vector<std::string>& args) {
    Command c;
    auto usage = [&](std::string message) {
        c.kind = Command::Kind::Usage;
        c.message = std::move(message);
        return c;
    };
    bool options_end = false, have_input = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options_end || a.empty() || a[0] != '-' || a == "-") {
            if (have_input) return usage("one input table at most: " + quoted(c.input) + " and " + quoted(a) + " given");
            c.input = a;
            have_input = true;
        } else if (a == "--") {
            options_end = true;
        } else if (a == "-h" || a == "--help") {
            c.kind = Command::Kind::Help;
            return c;
        } else if (a == "--version") {
            c.kind = Command::Kind::Version;
            return c;
        } else if (a == "--rows") {
            c.options.rows = true;
        } else if (a == "--bom") {
            c.options.bom = true;
        } else if (a == "--threads") {
            if (i + 1 == args.size() || !parse_threads(args[i + 1], c.options.threads))
                return usage("the option --threads needs a number of threads from 1 to 1024");
            ++i;
        } else if (a == "-o") {
            if (i + 1 == args.size() || args[i + 1].empty()) return usage("the option -o needs a file name");
            c.output = args[++i];
        } else {
            return usage("unknown option " + quoted(a));
        }
    }
    return c;
}

int run(const std::vector<std::string>& args) {
    platform::init();
    platform::show_utf8(); // the table's bytes are the user's file's, not code page 866
    const Command c = parse_command(args);
    switch (c.kind) {
    case Command::Kind::Help:
        write_to(platform::Std::Output, std::string(kUsageLine) + std::string(kHelp));
        return 0;
    case Command::Kind::Version:
        write_to(platform::Std::Output, "tarvel-table " TARVEL_VERSION "\n");
        return 0;
    case Command::Kind::Usage:
        say(c.message);
        write_to(platform::Std::Error, std::string(kUsageLine) + "Try 'tarvel-table --help' for more.\n");
        return kUsage;
    case Command::Kind::Compute:
        break;
    }
    return compute(c);
}

} // namespace app::table_cli
