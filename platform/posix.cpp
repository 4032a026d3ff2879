// posix.cpp - the platform services over POSIX system calls, for Linux and
// (through wasi-libc) for WASI; the few process services the two do not
// share are in process.h.
#include "platform/platform.h"
#include "platform/stop_numbers.h"

#include "platform/cp866.h"
#include "platform/locale.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Standard descriptors as found at start; -1 where one was closed.
Handle g_std[3] = {kInvalidHandle, kInvalidHandle, kInvalidHandle};

// Standard output when it is a terminal that shows UTF-8 (its bytes are
// converted from code page 866 on the way); kInvalidHandle otherwise.
Handle g_utf8_terminal = kInvalidHandle;

// Maps errno to the program's error numbers (table in platform.h).
std::uint16_t map_errno(int e) {
    switch (e) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return stop::kAccessDenied;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return stop::kPathNotFound;
    case EMFILE:
    case ENFILE: return stop::kTooManyOpenFiles;
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
        return stop::kWriteFault;
    case EROFS: return stop::kReadOnlyMedium;
    case EBADF: return stop::kInvalidHandle;
    case EEXIST: return stop::kFileExists;
#if defined(ENOTCAPABLE)
    // WASI: a path outside every directory the runtime gave the module.
    case ENOTCAPABLE: return stop::kAccessDenied;
#endif
    default: return stop::kGeneralFailure;
    }
}

// True if descriptor fd is open.
bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

} // namespace

void init() {
    process::ignore_broken_pipe();
    for (int fd = 0; fd < 3; ++fd) {
        if (is_open(fd)) {
            g_std[fd] = fd;
            continue;
        }
        // Plug the hole so the report file cannot become "standard output";
        // the channel itself stays invalid, as a missing handle would be.
        g_std[fd] = kInvalidHandle;
        process::plug_closed_descriptor(fd);
    }
    // The terminal first: one ioctl tells a pipe or a file, which then never
    // pays for reading the environment (some hundred instructions in a
    // large one); only a terminal looks at the locale.
    if (g_std[1] != kInvalidHandle && isatty(1) && utf8_locale(environ)) g_utf8_terminal = g_std[1];
}

void show_utf8() { g_utf8_terminal = kInvalidHandle; }

Handle std_handle(Std which) { return g_std[static_cast<int>(which)]; }

bool is_std_handle(Handle h) { return h != kInvalidHandle && (h == g_std[0] || h == g_std[1] || h == g_std[2]); }

ReadResult read(Handle h, void* buffer, std::size_t capacity) {
    if (h == kInvalidHandle) return {0, stop::kInvalidHandle};
    for (;;) {
        ssize_t n = ::read(static_cast<int>(h), buffer, capacity);
        if (n >= 0) return {static_cast<std::size_t>(n), 0};
        if (errno == EINTR) continue;
        if (errno == EPIPE) return {0, 0}; // broken pipe: end of input
        return {0, map_errno(errno)};
    }
}

namespace {

// The rest of a write whose first call (result `first`) did not take the
// whole block: interrupted calls are retried and short ones continued.  A
// file's block goes in whole or not at all, as one write call does on a
// full Windows disk: POSIX stores the part that fits under a size limit or
// on a full disk, so a failed block is cut back off again and the report
// keeps holding only whole blocks; the block began where the file position
// now stands less what this block wrote (the program is the file's only
// writer).  Standard handles may be shared with other writers and are left
// as they are.  Out of line: the common write saves no registers.
[[gnu::noinline]] std::uint16_t finish_write(Handle h, const char* data, std::size_t size, ssize_t first) {
    const int fd = static_cast<int>(h);
    std::size_t done = 0;
    for (ssize_t n = first;; n = ::write(fd, data + done, size - done)) {
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (done > 0 && !is_std_handle(h)) {
                const off_t now = ::lseek(fd, 0, SEEK_CUR);
                const off_t block_start = now - static_cast<off_t>(done);
                if (now >= 0 && ::ftruncate(fd, block_start) == 0) ::lseek(fd, block_start, SEEK_SET);
            }
            return stop::kWriteFault;
        }
        done += static_cast<std::size_t>(n);
        if (done == size) return 0;
    }
}

// One write call takes the whole block as a rule; anything else goes on in
// finish_write.
inline std::uint16_t write_bytes(Handle h, const char* data, std::size_t size) {
    const ssize_t n = ::write(static_cast<int>(h), data, size);
    if (n >= 0 && static_cast<std::size_t>(n) == size) return 0;
    return finish_write(h, data, size, n);
}

// A block for a UTF-8 terminal: converted, then written whole like any
// other.  A channel's block is at most 256 bytes and so one piece; a
// longer one goes in pieces of that size.
[[gnu::noinline]] std::uint16_t write_utf8(Handle h, const char* data, std::size_t size) {
    constexpr std::size_t kPiece = 256;
    char utf8[kPiece * cp866::kMaxUtf8PerByte];
    for (std::size_t done = 0; done < size; done += kPiece) {
        const std::size_t n = size - done < kPiece ? size - done : kPiece;
        if (write_bytes(h, utf8, cp866::to_utf8(data + done, n, utf8)) != 0) return stop::kWriteFault;
    }
    return 0;
}

} // namespace

std::uint16_t write_all(Handle h, const void* data, std::size_t size) {
    if (h == kInvalidHandle) return stop::kWriteFault;
    if (size == 0) return 0;
    if (h == g_utf8_terminal) [[unlikely]]
        return write_utf8(h, static_cast<const char*>(data), size);
    return write_bytes(h, static_cast<const char*>(data), size);
}

namespace {

// Opens `name` for writing only, created as `creation` says (O_CREAT with
// O_TRUNC or O_EXCL); an open that a signal interrupted is made again.
CreateResult open_for_writing(const char* name, int creation) {
    int fd;
    do { fd = ::open(name, O_WRONLY | creation | O_CLOEXEC, 0666); } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {kInvalidHandle, map_errno(errno)};
    return {fd, 0};
}

} // namespace

CreateResult create_always(const char* name) { return open_for_writing(name, O_CREAT | O_TRUNC); }

CreateResult create_new(const char* name) { return open_for_writing(name, O_CREAT | O_EXCL); }

CreateResult open_read(const char* name) {
    int fd;
    do { fd = ::open(name, O_RDONLY | O_CLOEXEC); } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {kInvalidHandle, map_errno(errno)};
    return {fd, 0};
}

std::uint16_t rename_replace(const char* from, const char* to) {
    return std::rename(from, to) == 0 ? 0 : map_errno(errno);
}

void remove_file(const char* name) { ::unlink(name); }

FileKind file_kind(const char* name) {
    struct stat st;
    if (::stat(name, &st) != 0) return FileKind::Missing;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

void close(Handle h) {
    if (h != kInvalidHandle) ::close(static_cast<int>(h));
}

// A terminal outlives the programs run in it: nothing to hold.
void hold_own_console_on_failure(std::string_view) {}

void exit_process(int status) { _exit(status); }

void end_for_closed_pipe() { process::end_by_broken_pipe(); }

const char* environment(const char* name) { return std::getenv(name); }

} // namespace platform
