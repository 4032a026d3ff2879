// journal_file.cpp - the stop journal of a WebAssembly run kept in a file
// (table.h, journal_stops): read whole at the start, replaced whole at a
// stop, after which the process ends with kJournalledStatus.
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "table/table.h"

namespace table {
namespace {

std::string g_path;

// The whole file, or "" when it is not there yet.
std::string read_journal(const std::string& path) {
    std::string text;
    const platform::CreateResult opened = platform::open_read(path.c_str());
    if (opened.error != 0) return text;
    char buf[4096];
    for (platform::ReadResult r; (r = platform::read(opened.handle, buf, sizeof buf)).bytes > 0 && r.error == 0;)
        text.append(buf, r.bytes);
    platform::close(opened.handle);
    return text;
}

[[noreturn]] void record(std::string_view lines) {
    std::string failed;
    // A journal that cannot be written cannot go on: the run fails as a
    // trap, which the caller tells from a journalled stop.
    if (platform::write_whole_file(g_path, lines, failed) != 0) std::abort();
    platform::exit_process(kJournalledStatus);
}

} // namespace

void journal_stops_from_environment() {
    const char* path = platform::environment("TARVEL_STOP_JOURNAL");
    if (path == nullptr || *path == '\0') return;
    g_path = path;
    journal_stops(read_journal(g_path), record); // it keeps its own copy
}

} // namespace table
