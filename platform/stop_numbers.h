// stop_numbers.h - every number a run can stop with, named once.
//
// A stop's number is the process's exit status and the figure in its stop
// block ("Runtime error 205 at $..."), so users and scripts tell faults
// apart by it: the numbers are fixed for good.  The operating system's
// errors come up through platform.h already mapped to these (its tables
// show how); the run-time library adds its own checks (textio/stop.h).
#pragma once

#include <cstdint>

namespace platform::stop {

// Errors of the operating system's services (platform.h maps them).
inline constexpr std::uint16_t kPathNotFound = 3;     // a directory of the path is not there
inline constexpr std::uint16_t kTooManyOpenFiles = 4; // no handle left
inline constexpr std::uint16_t kAccessDenied = 5;     // permissions, a directory, a busy file
inline constexpr std::uint16_t kInvalidHandle = 6;    // a standard handle closed at start
inline constexpr std::uint16_t kFileExists = 80;      // create_new: the name is taken
inline constexpr std::uint16_t kWriteFault = 101;     // a write failed or came up short (disk full)
inline constexpr std::uint16_t kReadOnlyMedium = 150; // the medium is write-protected
inline constexpr std::uint16_t kGeneralFailure = 162; // any other failure
// Windows' codes 19 (write protect) .. 31 (general failure) become the
// numbers 150 .. 162 by this offset.
inline constexpr std::uint16_t kDeviceErrorOffset = 131;

// Errors of the run-time library's channels and reads (textio/).
inline constexpr std::uint16_t kFileNotOpen = 103;      // a write or close on a closed channel
inline constexpr std::uint16_t kNotOpenForOutput = 105; // a write on an input channel
inline constexpr std::uint16_t kInvalidNumber = 106;    // a typed text that is not a number

// Checks and arithmetic faults (textio/stop.h).
inline constexpr std::uint16_t kDivisionByZero = 200;
inline constexpr std::uint16_t kRangeCheck = 201;       // an index or a flag out of its range
inline constexpr std::uint16_t kOverflow = 205;         // a value beyond the extended or double range
inline constexpr std::uint16_t kInvalidOperation = 207; // 0/0, the logarithm of a negative, ...

// Not a stop: the status of a run that ends because the balance search
// found no balance (the screen, or the picture, says so in words).
inline constexpr int kNoBalanceStatus = 1;

} // namespace platform::stop
