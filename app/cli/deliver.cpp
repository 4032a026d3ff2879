// deliver.cpp - a command's result, written whole or not at all, and why
// not when it cannot be.
#include "app/cli/cli.h"

#include "platform/output.h"
#include "platform/platform.h"

namespace app::cli {

using words::Word;
using platform::IoFault;

// Hands a finished result to platform::write_whole and turns a failure into one line of
// explanation and an exit status. deliver passes a fault to output_failed, whose sentence comes
// from cannot_write, which takes the reason from io_reason. An empty target and "-" both mean
// standard output along this path. io_reason gives InvalidHandle and BrokenPipe the same text, and
// None and Other fall through to the general one.
std::string_view io_reason(IoFault fault, words::Lang lang) {
    switch (fault) {
    case IoFault::NoSuchFile: return words::text(Word::IoNoSuchFile, lang);
    case IoFault::NoSuchDirectory: return words::text(Word::IoNoSuchDirectory, lang);
    case IoFault::NotADirectory: return words::text(Word::IoNotADirectory, lang);
    case IoFault::NameTooLong: return words::text(Word::IoNameTooLong, lang);
    case IoFault::AccessDenied: return words::text(Word::IoAccessDenied, lang);
    case IoFault::ReadOnlyFile: return words::text(Word::IoReadOnlyFile, lang);
    case IoFault::IsDirectory: return words::text(Word::IoIsDirectory, lang);
    case IoFault::NotRegular: return words::text(Word::IoNotRegular, lang);
    case IoFault::ReadOnlyMedium: return words::text(Word::IoReadOnlyMedium, lang);
    case IoFault::TooManyFiles: return words::text(Word::IoTooManyFiles, lang);
    case IoFault::DiskFull: return words::text(Word::IoDiskFull, lang);
    case IoFault::InvalidHandle: return words::text(Word::IoClosed, lang);
    case IoFault::NoMemory: return words::text(Word::IoNoMemory, lang);
    case IoFault::BrokenPipe: return words::text(Word::IoClosed, lang);
    case IoFault::None:
    case IoFault::Other: break;
    }
    return words::text(Word::IoOther, lang);
}

std::string cannot_write(const Voice& v, const std::string& target, IoFault fault) {
    if (target.empty() || target == "-")
        return words::fill(Word::CannotWriteOutput, v.lang, {io_reason(fault, v.lang)});
    return words::fill(Word::CannotWrite, v.lang, {target, io_reason(fault, v.lang)});
}

int output_failed(const Voice& v, const std::string& target, IoFault fault) {
    // Nobody reads any more: a word on standard error would only be noise
    // after `| head`, whose user asked for the start alone.
    if (fault == IoFault::BrokenPipe) platform::end_for_closed_pipe();
    // A closed pipe has already ended the command above, so only the other faults are put into
    // words.
    say(v, cannot_write(v, target, fault));
    return kOutputFailed;
}

int deliver(const Voice& v, const std::string& target, std::string_view bytes) {
    // write_whole gets "-" in place of an empty target, while output_failed gets the target as it
    // came; that works because cannot_write treats the two alike.
    const IoFault fault = platform::write_whole(target.empty() ? std::string("-") : target, bytes);
    return fault == IoFault::None ? 0 : output_failed(v, target, fault);
}

} // namespace app::cli
