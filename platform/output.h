// output.h - files written safely and streamed, tables read, and the reason
// for each failure in a form a command can put into words.
//
// A command's output file ("-o FILE") is written into a temporary file
// beside the target, named for it: ".FILE.tarvel-" and six random
// characters (".x.csv.tarvel-Ab3xQ9"; FILE shortened at a character's
// boundary where the whole would pass the 255 bytes a directory entry
// holds).  The temporary takes the target's place by one rename once every
// byte is in and on the disk, so a reader, a full disk, an interrupting
// signal or a second writer leave the old file whole or the new one whole,
// never a mix; a failure, an abandoned output or SIGINT, SIGTERM, SIGHUP
// remove the temporary.  One that SIGKILL or a crash leaves behind is
// hidden and says whose it is and for what; removing it loses nothing.
// The target stays what the user made it:
//   - its permission bits and, where the system lets us, its owner;
//   - a symbolic link stays a link: the file it names is replaced (a
//     dangling link makes the file it names);
//   - a file with more than one hard link is replaced under the name given
//     like any other, and its other names keep the old bytes, as `sed -i`
//     does: a copy into the shared file could be left half-written by a
//     full disk or a signal, with no old copy anywhere;
//   - a read-only file is refused before anything is written, never
//     replaced; so is a directory, a device, a pipe or a socket.
// Leftovers of earlier runs never block a write (each temporary's name is
// made new).
//
// Every failure comes back as an IoFault, about the name the user gave
// (never the temporary's).  The words are the caller's: it knows its
// language and what it was trying to do.
//
//   Output out;
//   open_output("x.csv", out)           -> None, .x.csv.tarvel-Ab3xQ9 made beside x.csv
//   write_output(out, "a,b\r\n", 5)     -> None
//   commit_output(out)                  -> None, x.csv holds "a,b\r\n", no temporary left
//
//   open_output("afile/x.csv", out)     -> NotADirectory (afile is a file)
//   open_output("missing/x.csv", out)   -> NoSuchDirectory
//   open_output("locked.csv", out)      -> ReadOnlyFile (mode 444: nothing made, file as it was)
//   open_output("/dev/null", out)       -> NotRegular
//   open_output("-", out)               -> None: the bytes go to standard output as written
//
// Where the platforms differ:
//   Linux    mkostemp beside the target; fchmod/fchown of the temporary to
//            the target's bits and owner (new files get 0666 less the
//            umask); SIGINT, SIGTERM and SIGHUP remove open temporaries,
//            then end the process by the same signal.
//   WASI     a random name made new (O_EXCL), as mkstemp does; WASI has no
//            permissions, owners or signals, so neither is carried over nor
//            guarded; a read-only target is told by a trial open for
//            writing, which truncates nothing.
//   Windows  a random name made CREATE_NEW; an existing target is replaced
//            with ReplaceFileW, which keeps its attributes and its access
//            control list; Ctrl+C, Ctrl+Break and closing the console remove
//            open temporaries.  A dangling symbolic link is replaced by the
//            file (such links need privileges to make there and are rare).
//            ReplaceFileW too gives the name a new file, so a hard-linked
//            target's other names keep the old bytes there as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// Why a file could not be read or written, finer than the stop numbers.
enum class IoFault : std::uint8_t {
    None,
    NoSuchFile,      // reading: the file is not there
    NoSuchDirectory, // a directory of the path is not there
    NotADirectory,   // a part of the path is a file ("afile/x.csv")
    NameTooLong,     // a name, or the whole path, longer than the system takes
    AccessDenied,    // permissions (of the file, or of its directory), a busy file
    ReadOnlyFile,    // the target is there and is not writable by us: refused
    IsDirectory,     // the name is a directory
    NotRegular,      // a device, a pipe or a socket where a whole file is written
    ReadOnlyMedium,  // the file system is mounted read-only, a write-protected disk
    TooManyFiles,    // no file handle left
    DiskFull,        // no room (disk full, a quota, a file size limit)
    BrokenPipe,      // standard output is a pipe whose reader has gone (`| head`)
    InvalidHandle,   // a standard handle that was closed when the program started
    NoMemory,        // the system had no memory for the call
    Other,           // anything else
};

// The stop number (stop_numbers.h) that stands for `fault`, for a command
// that ends with one:
//   NoSuchFile, NoSuchDirectory, NotADirectory, NameTooLong  -> 3
//   TooManyFiles -> 4   AccessDenied, ReadOnlyFile, IsDirectory, NotRegular -> 5
//   InvalidHandle -> 6  DiskFull -> 101  ReadOnlyMedium -> 150
//   BrokenPipe, NoMemory, Other -> 162  None -> 0
std::uint16_t stop_number(IoFault fault);

// An output being written.  Its members are the platform layer's own;
// an Output is only passed to the functions below.  One that goes out of
// scope without a commit is abandoned.
struct Output {
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // Back to a fresh Output (the platform layer's, once its temporary is
    // closed and no longer guarded).
    void clear() {
        handle = kInvalidHandle;
        target.clear();
        temporary.clear();
        fault = IoFault::None;
        standard = false;
        guard = -1;
    }

    Handle handle = kInvalidHandle; // the temporary, or standard output
    std::string target;             // the file that takes the bytes: links followed
    std::string temporary;          // beside it; empty for standard output
    IoFault fault = IoFault::None;  // the first failed write's, told again by commit
    bool standard = false;          // "-": standard output
    int guard = -1;                 // the temporary's place among those a signal removes
};

// Opens `target` for writing ("-": standard output).  An Output that is
// still open is abandoned first.  Nothing of the target changes until
// commit_output; on a failure nothing is left behind.
//   open_output("-", out) with standard output closed at start -> InvalidHandle
//   open_output(std::string(255, 'n'), out)                    -> None
IoFault open_output(const std::string& target, Output& out);

// Writes all `size` bytes (short writes continued, interrupted ones
// retried).  After a failure every later write and the commit return the
// same fault; the temporary stays until commit or abandon removes it.
//   a write beyond a full disk or the process's file size limit -> DiskFull
IoFault write_output(Output& out, const void* data, std::size_t size);

// Puts the written bytes in the target's place, flushed to the disk first,
// and closes the output.  Standard output: tells whether every write went
// through.  On any failure the temporary is removed and the target is as it
// was: the rename is the one step that changes it, and it is the last.
IoFault commit_output(Output& out);

// Closes the output and removes its temporary; the target is as it was.
// Harmless on an Output that is closed or was never opened.
void abandon_output(Output& out);

// Writes `bytes` into `target` through an Output: complete or not at all.
//   write_whole("x.svg", "<svg/>")        -> None, x.svg replaced
//   write_whole("missing/x.svg", "<svg/>") -> NoSuchDirectory, nothing made
IoFault write_whole(const std::string& target, std::string_view bytes);

// Removes the temporaries of every output now open, at once and without
// allocating: for a process that is about to end before it can abandon
// them (out of memory, a stop journalled under WebAssembly).  The outputs
// are left open; their targets are as they were.
void remove_open_temporaries();

// Opens `name` for reading ("-" or "": standard input).  Others may read
// and write the file meanwhile.
//   open_input("-", h) with standard input closed at start -> InvalidHandle
//   open_input("missing.csv", h)                           -> NoSuchFile
//   open_input("nodir/x.csv", h)                           -> NoSuchDirectory
//   open_input("somedir", h)                               -> IsDirectory
IoFault open_input(const std::string& name, Handle& h);

// One read of up to `capacity` bytes into `buffer`; `got` is 0 at the end
// of input (a broken pipe is the end too).  Interrupted reads are retried.
IoFault read_input(Handle h, void* buffer, std::size_t capacity, std::size_t& got);

// Moves where the next read_input begins to `offset` bytes from the
// input's start; false where the input cannot seek (a pipe, a terminal),
// the position then unchanged.
//   seek_input(h, 0) on a file read to its end -> true, its bytes again
bool seek_input(Handle h, std::uint64_t offset);

// Releases what open_input gave; standard input stays open.
void close_input(Handle h);

} // namespace platform
