// files.h - where tarvel-table reads and writes: the table's Input over a
// file or standard input, its Output over a platform output (a temporary
// beside the target until the whole is written, or standard output), and
// the input's name as a message gives it.
#pragma once

#include <string>
#include <string_view>

#include "app/tarvel-table/table_cli.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace app::table_cli {

class FileInput final : public ::table::Input {
public:
    explicit FileInput(platform::Handle h) : h_(h) {}
    Got read(char* buffer, std::size_t capacity) override {
        std::size_t got = 0;
        fault = platform::read_input(h_, buffer, capacity, got);
        return {got, fault != platform::IoFault::None};
    }
    bool seek(std::uint64_t offset) override { return platform::seek_input(h_, offset); }
    platform::IoFault fault = platform::IoFault::None;

private:
    platform::Handle h_;
};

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

// "standard input" in v's language, or the file's name.
inline std::string input_name(const cli::Voice& v, const Command& c) {
    return c.input.empty() || c.input == "-" ? std::string(words::text(words::Word::StandardInput, v.lang)) : c.input;
}

// Whether the output goes into a file (out of sight) rather than to standard output.
inline bool into_file(const Command& c) { return !c.common.output.empty() && c.common.output != "-"; }

} // namespace app::table_cli
