// whole_file.cpp - what every platform shares of output.h: a whole file
// written through an Output, and the stop numbers of the faults.
#include <string>
#include <string_view>

#include "platform/output.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"

namespace platform {

// Takes a whole-file write through open, write and commit on one Output, where the first fault
// skips the remaining steps, and folds the fault into a stop number that several faults may share.
std::uint16_t stop_number(IoFault fault) {
    switch (fault) {
    case IoFault::None: return 0;
    case IoFault::NoSuchFile:
    case IoFault::NoSuchDirectory:
    case IoFault::NotADirectory:
    case IoFault::NameTooLong: return stop::kPathNotFound;
    case IoFault::TooManyFiles: return stop::kTooManyOpenFiles;
    case IoFault::AccessDenied:
    case IoFault::ReadOnlyFile:
    case IoFault::IsDirectory:
    case IoFault::NotRegular: return stop::kAccessDenied;
    case IoFault::InvalidHandle: return stop::kInvalidHandle;
    case IoFault::DiskFull: return stop::kWriteFault;
    case IoFault::ReadOnlyMedium: return stop::kReadOnlyMedium;
    // These have no number of their own and leave the switch for 162, as a value outside the
    // enumeration would.
    case IoFault::BrokenPipe:
    case IoFault::NoMemory:
    case IoFault::Other: break;
    }
    return stop::kGeneralFailure;
}

// Runs after a successful commit too, so abandon_output has to leave a committed output alone.
Output::~Output() { abandon_output(*this); }

IoFault write_whole(const std::string& target, std::string_view bytes) {
    Output out;
    IoFault fault = open_output(target, out);
    if (fault == IoFault::None) fault = write_output(out, bytes.data(), bytes.size());
    // A DiskFull from write_output skips the commit and reaches write_whole_file as 101.
    if (fault == IoFault::None) fault = commit_output(out);
    return fault; // a failed one abandoned as `out` goes
}

std::uint16_t write_whole_file(const std::string& file, std::string_view bytes, std::string& failed_name) {
    const std::uint16_t error = stop_number(write_whole(file, bytes));
    // On success failed_name keeps its old value, so it tells something only beside a non-zero
    // result.
    if (error != 0) failed_name = file;
    return error;
}

} // namespace platform
