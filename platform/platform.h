// platform.h - the only door to the operating system.
//
// The text channels need six services: the three standard handles, a read of
// one block, a write of one whole buffer, create-always of a file for
// writing, close, and process exit; tarvel-diagram and tarvel-table write
// their output files whole (write_whole_file, over output.h, which tells
// finer reasons than the stop numbers); tarvel keeps a console window of
// its own open at a failing exit (hold_own_console_on_failure).
// Every failure comes back as a *pending error number* already mapped into
// the program's stop numbers, so nothing above this layer knows which
// operating system it runs on.
//
// Error numbers this layer hands out (POSIX build: Linux and WASI):
//   EACCES EPERM EISDIR ETXTBSY   -> 5    access denied
//   ENOENT ENOTDIR ENAMETOOLONG   -> 3    path not found
//   EMFILE ENFILE                 -> 4    too many open files
//   ENOSPC EDQUOT                 -> 101  disk full
//   EROFS                         -> 150  write-protected medium
//   EBADF                         -> 6    invalid handle
//   EEXIST                        -> 80   file exists (create_new)
//   ENOTCAPABLE (WASI only: a path the runtime gave no right to) -> 5
//   anything else                 -> 162  general failure
// Error numbers this layer hands out (Windows build, from GetLastError):
//   19 .. 31 (write protect .. general failure)  -> the code + 131
//   32 sharing violation, 145 directory not empty,
//   183 already exists                           -> 5
//   112 disk full                                -> 101
//   109 broken pipe while reading                -> end of input, no error
//   any other code                               -> the code itself
//   0 (a failure that gives no code)             -> 162
// A write that does not complete (failed or short) is always 101.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Opaque handle: a file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kInvalidHandle = -1;

enum class Std { Input, Output, Error };

// Takes the standard handles once and, on POSIX, ignores SIGPIPE (a write
// to a vanished reader must fail with 101, not kill the process) and makes
// sure a file created later can never land on a standard descriptor.  Call
// first.
//
// It also decides, once, how standard output is shown.  The program's
// bytes are code page 866; where a person reads them they are converted:
//   POSIX    when the environment names a UTF-8 character set (locale.h)
//            and standard output is a terminal: written as UTF-8;
//   Windows  when standard output is a console (GetConsoleMode succeeds):
//            written as UTF-16 characters with WriteConsoleW, which shows
//            them whatever the console's code page.
// Everywhere else - pipes, files, a terminal under another character set -
// the bytes go out unchanged, and the report file never changes.  The
// decision costs a pipe at most one system call (isatty on POSIX, which is
// asked only when the environment says UTF-8; GetConsoleMode on Windows).
void init();

// From here on standard output and standard error carry UTF-8 text, not
// code page 866 (the companion commands' tables, pictures and messages):
// POSIX writes it unchanged, a terminal under UTF-8 included; Windows
// writes it to a console as the UTF-16 characters it encodes (a byte
// sequence that is not UTF-8 shows as U+FFFD), to a file or pipe unchanged.
// Call after init().
void show_utf8();

// The standard handle as taken by init(); kInvalidHandle if it was closed
// at start, in which case every read or write on it fails.
Handle std_handle(Std which);
bool is_std_handle(Handle h);

struct ReadResult {
    std::size_t bytes;   // 0 with error 0 means end of input
    std::uint16_t error; // mapped error number, 0 on success
};
// One read of up to `capacity` bytes; interrupted calls are retried and a
// broken pipe counts as end of input.
ReadResult read(Handle h, void* buffer, std::size_t capacity);

// Writes all `size` bytes.  Returns 0, or 101 if the bytes could not all
// be written.  POSIX: partial writes are continued, interrupted calls
// retried, and on a handle that is not a standard one a write that fails
// part-way is cut back to where it began (all or nothing).  Windows:
// exactly one WriteFile call; a short count is 101, except on a console
// with a Unicode output code page (1200, 1201, 12000, 12001, 65000, 65001),
// which counts characters, not bytes.  Standard output shown converted
// (see init): the block is converted and that is written whole by the same
// rules (POSIX), or in one WriteConsoleW call that must take every
// character (Windows).
std::uint16_t write_all(Handle h, const void* data, std::size_t size);

struct CreateResult {
    Handle handle;       // kInvalidHandle on failure
    std::uint16_t error; // mapped error number, 0 on success
};
// Opens `name` (zero-terminated, relative to the working directory) for
// writing only; a missing file is created, an existing one truncated.
CreateResult create_always(const char* name);

// Creates `name` new and empty for writing only; fails with 80 (file
// exists) if anything of that name is there already, so that a file made
// to be renamed into place later is never one that someone else holds.
CreateResult create_new(const char* name);

// Opens the existing file `name` for reading only (tarvel-table's input
// table); others may read and write it meanwhile.
CreateResult open_read(const char* name);

// Releases a handle that create_always, create_new or open_read gave; the answer is
// ignored.
void close(Handle h);

// Gives the file `from` the name `to`, replacing a file of that name in one
// step (readers see the old file or the new one, never a part).  Returns 0
// or the mapped error number.
std::uint16_t rename_replace(const char* from, const char* to);

// Removes the file `name`; the answer is ignored (used to clean up).
void remove_file(const char* name);

// What a name stands for, following symbolic links as a write through
// output.h does: nothing that can be seen (not there, a dangling link, or a
// path that leads nowhere: the write itself tells why), a regular file, or
// anything else (a directory, a device, a pipe), which a whole-file write
// never replaces.
//   file_kind("x.svg")      -> Regular, also when x.svg is a link to a file
//   file_kind("afile/x")    -> Missing (the write tells NotADirectory)
//   file_kind("/dev/null")  -> Other
enum class FileKind { Missing, Regular, Other };
FileKind file_kind(const char* name);

// No longer reached: a whole-file write's temporary has a random name, and
// leftovers of earlier runs never block it (error 80 is not given).  Kept
// while tarvel-diagram's texts still name it.
inline constexpr int kTemporaryNames = 100;

// Writes `bytes` to `file` complete or not at all, through an Output
// (output.h: the rules of the temporary, links, modes and refusals are
// there); on any failure the target is as it was and no temporary stays.
// Returns 0, or the fault's stop number (stop_number in output.h) with
// `failed_name` set to `file`, the name the user gave.  write_whole tells
// the fault itself.
//   write_whole_file("x.svg", "<svg/>", n)          -> 0, x.svg replaced
//   a directory "missing/" that is not there        -> 3, n = "missing/x.svg"
//   x.svg read-only (mode 444)                      -> 5, x.svg as it was
std::uint16_t write_whole_file(const std::string& file, std::string_view bytes, std::string& failed_name);

// A console window that belongs to this process alone closes when the
// process ends, and takes the last lines with it unread: Windows opens one
// for a console program started by a double-click.  Called once, after
// init(), this notes whether the process sits in such a window - Windows:
// standard input and output are that console and GetConsoleProcessList
// counts this process alone (a cmd.exe window counts cmd.exe too); never
// on POSIX, where a terminal outlives its programs - and keeps `notice`, a
// code page 866 line without its line end, which must outlive the process.
// From then on exit_process, for a non-zero status in such a window, first
// writes `notice` and a line end to standard output and waits for Enter.
// It is noted at start, so that a program attaching to the console later
// (a debugger, a test reading the screen) does not change the answer.
//   started by a double-click, exit_process(106)  -> notice, waits, exits 106
//   the same, exit_process(0)                      -> exits at once
//   from cmd.exe, or standard output a pipe or file -> exits at once
void hold_own_console_on_failure(std::string_view notice);

[[noreturn]] void exit_process(int status);

// Ends the process at once and in silence because standard output is a
// pipe whose reader has gone (`| head`), as such a pipe ends any filter:
// by the signal SIGPIPE where there are signals, which a shell shows as
// status 141; with status 141 itself where there are none (Windows, WASI).
inline constexpr int kClosedPipeStatus = 141;
[[noreturn]] void end_for_closed_pipe();

// Whether the companion commands speak Russian to this user: the locale's
// messages variables (locale.h, russian_messages), and on Windows, where
// none of them is set, the user's interface language.  English otherwise.
bool messages_in_russian();

// The value of the environment variable `name`, or nullptr where it is not
// set (the WebAssembly build's stop journal and the table's slice are
// named so).
//   environment("TARVEL_STOP_JOURNAL") -> "stops.txt" or nullptr
const char* environment(const char* name);

// A number that nobody chose, for a seed drawn when none is given (the
// course kit's variants): the system's entropy (getentropy on Linux and
// WASI; a system that has none to give, the clock), or on Windows the
// clocks mixed with the process id.  Not for secrets: two calls in one
// process may give the same number where only the clock is there.
//   unchosen_number() -> 0x9e3779b97f4a7c15, another number on the next run
std::uint64_t unchosen_number();

} // namespace platform
