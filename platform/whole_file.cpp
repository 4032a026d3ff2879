// whole_file.cpp - a file written complete or not at all, on the services
// of platform.h (the same on every platform).
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/stop_numbers.h"

namespace platform {
namespace {

constexpr std::uint16_t kExists = stop::kFileExists;

// A new file beside `file`, under the first free temporary name.
CreateResult create_temporary(const std::string& file, std::string& temporary) {
    CreateResult created{kInvalidHandle, kExists};
    for (int k = 0; k < kTemporaryNames && created.error == kExists; ++k) {
        temporary = file + "." + std::to_string(k) + ".tmp";
        created = create_new(temporary.c_str());
    }
    return created;
}

} // namespace

std::uint16_t write_whole_file(const std::string& file, std::string_view bytes, std::string& failed_name) {
    std::string temporary;
    const CreateResult created = create_temporary(file, temporary);
    if (created.error != 0) {
        failed_name = temporary;
        return created.error;
    }
    std::uint16_t error = write_all(created.handle, bytes.data(), bytes.size());
    close(created.handle);
    if (error == 0) error = rename_replace(temporary.c_str(), file.c_str());
    if (error != 0) {
        remove_file(temporary.c_str());
        failed_name = file;
    }
    return error;
}

} // namespace platform
