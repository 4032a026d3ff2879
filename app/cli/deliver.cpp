// deliver.cpp - a command's result, written whole or not at all, and why
// not when it cannot be.
#include "app/cli/cli.h"

#include "platform/platform.h"
#include "platform/stop_numbers.h"

namespace app::cli {
namespace {

using words::Word;
namespace stop = platform::stop;

std::string_view io_reason(std::uint16_t error, words::Lang lang) {
    switch (error) {
    case stop::kPathNotFound: return words::text(Word::IoNoSuchDirectory, lang);
    case stop::kTooManyOpenFiles: return words::text(Word::IoTooManyFiles, lang);
    case stop::kAccessDenied: return words::text(Word::IoAccessDenied, lang);
    case stop::kWriteFault: return words::text(Word::IoDiskFull, lang);
    case stop::kReadOnlyMedium: return words::text(Word::IoReadOnlyMedium, lang);
    case stop::kInvalidHandle: return words::text(Word::IoClosed, lang);
    default: return words::text(Word::IoOther, lang);
    }
}

} // namespace

int deliver(const Voice& v, const std::string& target, std::string_view bytes) {
    if (target.empty() || target == "-") {
        if (show(bytes)) return 0;
        say(v, words::fill(Word::CannotWriteOutput, v.lang, {io_reason(stop::kWriteFault, v.lang)}));
        return kOutputFailed;
    }
    std::string failed;
    if (const std::uint16_t error = platform::write_whole_file(target, bytes, failed); error != 0) {
        say(v, words::fill(Word::CannotWrite, v.lang, {target, io_reason(error, v.lang)}));
        return kOutputFailed;
    }
    return 0;
}

} // namespace app::cli
