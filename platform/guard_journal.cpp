// guard_journal.cpp - the guard under WebAssembly, which has no longjmp: a
// stop ends the process after journalling itself, and the next run
// replays it (guard.h).
//
// Journal: one line per stopped evaluation, in order,
//   "<evaluation> <stop number> <evidence as hex>\n"
// where <evaluation> counts the guarded() calls of the process from 0;
// where the caller marks its resume points, the journal begins with the
// last mark before its lines,
//   "@ <evaluation at the mark> <mark>\n",
// and holds only the lines from that mark on.
// The file is read whole at the first guarded() and replaced whole at a
// stop (write_whole_file), so a run that dies half-way leaves the journal
// as it was.
#include "platform/guard.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr const char* kJournalVariable = "TARVEL_STOP_JOURNAL";
constexpr const char* kPauseVariable = "TARVEL_PAUSE_EVERY";

struct Journal {
    bool loaded = false;
    std::string path;     // empty: no journal, a stop aborts
    std::string lines;    // as read at the start, then grown by none
    std::size_t next = 0; // where the next line not yet replayed starts
    std::size_t evaluation = 0;
    void* evidence = nullptr;
    std::size_t size = 0;
    void* context = nullptr;
    Unrecoverable unrecoverable = nullptr;
    bool inside = false;
    bool marking = false; // the caller marks its resume points
    std::string mark;     // the last one
    std::size_t mark_evaluation = 0;
    std::size_t mark_lines = 0;  // where the lines from the mark on start
    std::size_t pause_every = 0; // 0: the run goes to its end or its stop
    std::size_t began = 0;       // the evaluation the run began with
};
Journal g_journal;

std::string read_whole(const char* path) {
    std::string text;
    const CreateResult opened = open_read(path);
    if (opened.error != 0) return text;
    char buf[4096];
    for (ReadResult r; (r = read(opened.handle, buf, sizeof buf)).bytes > 0 && r.error == 0;) text.append(buf, r.bytes);
    close(opened.handle);
    return text;
}

// The mark line at the journal's head, if any: its evaluation and mark,
// the lines after it left in `lines`.
bool take_mark(std::string& lines, std::size_t& evaluation, std::string& mark) {
    if (lines.rfind("@ ", 0) != 0) return false;
    const std::size_t end = lines.find('\n');
    if (end == std::string::npos) std::abort();
    std::size_t at = 2;
    evaluation = 0;
    while (at < end && lines[at] >= '0' && lines[at] <= '9')
        evaluation = evaluation * 10 + static_cast<std::size_t>(lines[at++] - '0');
    if (at >= end || lines[at] != ' ') std::abort();
    mark = lines.substr(at + 1, end - at - 1);
    lines.erase(0, end + 1);
    return true;
}

void load() {
    g_journal.loaded = true;
    const char* path = environment(kJournalVariable);
    if (path == nullptr || *path == '\0') return;
    g_journal.path = path;
    g_journal.lines = read_whole(path);
    if (const char* every = environment(kPauseVariable); every != nullptr)
        for (; *every >= '0' && *every <= '9'; ++every)
            g_journal.pause_every = g_journal.pause_every * 10 + static_cast<std::size_t>(*every - '0');
}

constexpr char kHex[] = "0123456789abcdef";

int hex_digit(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; }

// The decimal at `at`, and the blank after it passed over.
std::size_t read_decimal(std::string_view line, std::size_t& at) {
    std::size_t v = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        v = v * 10 + static_cast<std::size_t>(line[at++] - '0');
    ++at;
    return v;
}

// The stop of evaluation `k` from the next journal line, its evidence
// copied back; 0 when the journal holds no line for it.  A line that does
// not read is no journal this module wrote: the run aborts.
std::uint16_t replayed(std::size_t k, void* evidence, std::size_t size) {
    const std::size_t end = g_journal.lines.find('\n', g_journal.next);
    if (end == std::string::npos) return 0;
    const std::string_view line = std::string_view(g_journal.lines).substr(g_journal.next, end - g_journal.next);
    std::size_t at = 0;
    if (read_decimal(line, at) != k) return 0;
    const auto number = static_cast<std::uint16_t>(read_decimal(line, at));
    if (number == 0 || line.size() != at + 2 * size) std::abort();
    auto* bytes = static_cast<unsigned char*>(evidence);
    for (std::size_t i = 0; i < size; ++i, at += 2) {
        const int hi = hex_digit(line[at]), lo = hex_digit(line[at + 1]);
        if (hi < 0 || lo < 0) std::abort();
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    g_journal.next = end + 1;
    return number;
}

std::string journal_line(std::size_t k, std::uint16_t number, const void* evidence, std::size_t size) {
    std::string line = std::to_string(k) + ' ' + std::to_string(number) + ' ';
    const auto* bytes = static_cast<const unsigned char*>(evidence);
    for (std::size_t i = 0; i < size; ++i) line += kHex[bytes[i] >> 4], line += kHex[bytes[i] & 0xF];
    return line + '\n';
}

// The journal from the last mark on: the mark, the lines not yet replayed
// after it, and `last`.
std::string from_mark(const std::string& last) {
    if (!g_journal.marking) return g_journal.lines + last;
    return "@ " + std::to_string(g_journal.mark_evaluation) + " " + g_journal.mark + "\n" +
           g_journal.lines.substr(g_journal.mark_lines) + last;
}

// Ends the run with `lines` as the journal, for the next run to go on.
[[noreturn]] void end_journalled(const std::string& lines) {
    std::string failed;
    // A journal that cannot be written cannot go on: the run fails as a
    // trap, which the caller tells from a journalled stop.
    if (write_whole_file(g_journal.path, lines, failed) != 0) std::abort();
    // The run ends here and is made again from the start: an output it
    // had begun must not stay behind half written.
    remove_open_temporaries();
    exit_process(kJournalledStatus);
}

} // namespace

void mark_resume_point(std::string_view mark) {
    if (!g_journal.loaded) load();
    g_journal.marking = true;
    g_journal.mark.assign(mark);
    g_journal.mark_evaluation = g_journal.evaluation;
    g_journal.mark_lines = g_journal.next;
    const std::size_t made = g_journal.evaluation - g_journal.began;
    if (g_journal.pause_every != 0 && !g_journal.path.empty() && made >= g_journal.pause_every)
        end_journalled(from_mark(""));
}

bool resume_point(std::string& mark) {
    if (!g_journal.loaded) load();
    std::size_t evaluation = 0;
    if (!take_mark(g_journal.lines, evaluation, mark)) return false;
    g_journal.evaluation = evaluation;
    g_journal.began = evaluation;
    g_journal.next = 0;
    return true;
}

std::uint16_t guarded(void (*body)(void*), void* context, void* evidence, std::size_t size,
                      Unrecoverable unrecoverable) {
    if (!g_journal.loaded) load();
    const std::size_t k = g_journal.evaluation++;
    if (const std::uint16_t number = replayed(k, evidence, size); number != 0) return number;
    g_journal.evidence = evidence;
    g_journal.size = size;
    g_journal.context = context;
    g_journal.unrecoverable = unrecoverable;
    g_journal.inside = true;
    body(context);
    g_journal.inside = false;
    return 0;
}

void leave_guard(std::uint16_t number) {
    if (!g_journal.inside || number == 0) std::abort();
    if (g_journal.path.empty()) {
        if (g_journal.unrecoverable != nullptr) g_journal.unrecoverable(g_journal.context, number);
        std::abort(); // nowhere to go, and nothing that tells it
    }
    // Marked: only the mark and the lines from it on are needed again.
    end_journalled(from_mark(journal_line(g_journal.evaluation - 1, number, g_journal.evidence, g_journal.size)));
}

} // namespace platform
