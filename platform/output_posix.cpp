// output_posix.cpp - outputs and inputs (output.h) over POSIX calls, for
// Linux and (through wasi-libc) for WASI; the steps the two do differently
// are in output_system.h.
#include "platform/output.h"
#include "platform/output_standard.h"
#include "platform/output_system.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Links followed before a name counts as a loop, as the kernel's own limit.
constexpr int kMaxLinks = 40;
// The longest directory entry, in bytes, on every file system we write.
constexpr std::size_t kMaxEntry = 255;
// What a temporary's name adds to its target's: "." before, this after.
constexpr std::string_view kTemporaryTail = ".tarvel-XXXXXX";

IoFault fault_from_errno(int e) {
    switch (e) {
    case 0: return IoFault::None;
    case ENOENT: return IoFault::NoSuchFile;
    case ENOTDIR: return IoFault::NotADirectory;
    case ENAMETOOLONG: return IoFault::NameTooLong;
    case EACCES:
    case EPERM:
    case ETXTBSY: return IoFault::AccessDenied;
#if defined(ENOTCAPABLE)
    // WASI: a path outside every directory the runtime gave the module.
    case ENOTCAPABLE: return IoFault::AccessDenied;
#endif
    case EISDIR: return IoFault::IsDirectory;
    case ENXIO:
    case ENODEV: return IoFault::NotRegular;
    case EROFS: return IoFault::ReadOnlyMedium;
    case EMFILE:
    case ENFILE: return IoFault::TooManyFiles;
    case EPIPE: return IoFault::BrokenPipe;
    case ENOSPC:
    case EFBIG:
#if defined(EDQUOT)
    case EDQUOT:
#endif
        return IoFault::DiskFull;
    case EBADF: return IoFault::InvalidHandle;
    case ENOMEM: return IoFault::NoMemory;
    default: return IoFault::Other;
    }
}

// The directory part of `path` with its slash ("a/b/c" -> "a/b/"), "" for
// a name in the working directory.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// `name` is not there (ENOENT): is it the file, or a directory above it?
IoFault missing_fault(const std::string& name) {
    const std::string dir = directory_of(name);
    struct stat st;
    return dir.empty() || ::stat(dir.c_str(), &st) == 0 ? IoFault::NoSuchFile : IoFault::NoSuchDirectory;
}

bool not_a_link(int e) {
    return e == EINVAL || e == ENOENT || e == ENOTSUP || e == ENOSYS
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
           || e == EOPNOTSUPP
#endif
        ;
}

// The file that `name` stands for, symbolic links followed one by one
// (realpath would refuse a dangling link, whose file is to be made): a
// relative link counts from the directory the link is in.
IoFault follow_links(const std::string& name, std::string& resolved) {
    resolved = name;
    std::string to(PATH_MAX, '\0');
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        const ssize_t n = ::readlink(resolved.c_str(), to.data(), to.size());
        // EINVAL: not a link; ENOENT: nothing there, which the temporary's
        // making tells apart from a missing directory; ENOTSUP, ENOSYS: a
        // file system without links (a page's WASI in memory), so none.
        if (n < 0) return not_a_link(errno) ? IoFault::None : fault_from_errno(errno);
        if (n == 0) return IoFault::NoSuchFile;
        if (static_cast<std::size_t>(n) == to.size()) return IoFault::NameTooLong;
        const std::string_view link(to.data(), static_cast<std::size_t>(n));
        resolved = link.front() == '/' ? std::string(link) : directory_of(resolved) + std::string(link);
    }
    return IoFault::Other; // a loop of links
}

// What stands at the resolved target: nothing (fine), a regular file we may
// write (fine, `exists` set), or something never to be replaced.
IoFault inspect_target(const std::string& target, struct stat& st, bool& exists) {
    exists = false;
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? IoFault::None : fault_from_errno(errno);
    exists = true;
    if (S_ISDIR(st.st_mode)) return IoFault::IsDirectory;
    if (!S_ISREG(st.st_mode)) return IoFault::NotRegular;
    const int refusal = output_system::write_refusal(target.c_str(), st);
    if (refusal == EACCES || refusal == EPERM) return IoFault::ReadOnlyFile;
    return fault_from_errno(refusal);
}

// The pattern of the temporary beside `target`, named for it so that one a
// SIGKILL leaves says what it was: "dir/x.csv" -> "dir/.x.csv.tarvel-XXXXXX".
// A long name is shortened to fit one directory entry, at the start of a
// UTF-8 character, never inside one.
std::string temporary_pattern(const std::string& target) {
    const std::string dir = directory_of(target);
    std::string name = target.substr(dir.size());
    const std::size_t room = kMaxEntry - 1 - kTemporaryTail.size();
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    std::string pattern = dir; // appended: gcc 12 takes dir + "." + ... for an overlap
    pattern.append(1, '.').append(name).append(kTemporaryTail);
    return pattern;
}

// The temporary beside out.target, with the target's mode.
IoFault make_temporary(Output& out, const struct stat* existing) {
    out.temporary = temporary_pattern(out.target);
    const int fd = output_system::make_guarded_temporary(out.temporary, out.guard);
    if (fd < 0) {
        const int e = errno;
        out.temporary.clear();
        // A new name in the directory: ENOENT can only mean the directory.
        return e == ENOENT ? IoFault::NoSuchDirectory : fault_from_errno(e);
    }
    output_system::take_target_mode(fd, existing);
    out.handle = fd;
    return IoFault::None;
}

// Every byte into `fd`: short writes continued, interrupted ones retried.
IoFault write_fully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fault_from_errno(errno);
        if (n == 0) return IoFault::DiskFull;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return IoFault::None;
}

// Standard output goes through write_all, which converts for a UTF-8
// terminal as every other write there does; errno tells a failure's reason.
IoFault write_standard(Handle h, const void* data, std::size_t size) {
    errno = 0;
    if (write_all(h, data, size) == 0) return IoFault::None;
    return errno == 0 ? IoFault::DiskFull : fault_from_errno(errno);
}

// The data on the disk before it takes the target's place: a rename that
// reaches the disk before the data would leave an empty file after a crash.
// EINVAL: a file that cannot be synchronised (some special file systems).
IoFault sync_file(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL) return IoFault::None;
    return fault_from_errno(errno);
}

// The Output as a fresh one, its temporary (if any) no longer guarded,
// and `fault` (an open that failed, a commit).
IoFault finished(Output& out, IoFault fault) {
    output_system::release_guard(out.guard);
    out.clear();
    return fault;
}

// Closes the temporary; its fault, if the close tells of one (a network
// file system may report a full disk only now).  EINTR: closed all the same.
IoFault close_temporary(Output& out) {
    const int fd = static_cast<int>(out.handle);
    out.handle = kInvalidHandle;
    return ::close(fd) == 0 || errno == EINTR ? IoFault::None : fault_from_errno(errno);
}

} // namespace

IoFault open_output(const std::string& target, Output& out) {
    abandon_output(out);
    if (target == "-") return open_standard_output(out);
    if (const IoFault f = follow_links(target, out.target); f != IoFault::None) return finished(out, f);
    struct stat st;
    bool exists = false;
    if (const IoFault f = inspect_target(out.target, st, exists); f != IoFault::None) return finished(out, f);
    if (const IoFault f = make_temporary(out, exists ? &st : nullptr); f != IoFault::None) return finished(out, f);
    return IoFault::None;
}

IoFault write_output(Output& out, const void* data, std::size_t size) {
    if (out.fault != IoFault::None) return out.fault;
    if (out.handle == kInvalidHandle) return out.fault = IoFault::InvalidHandle;
    out.fault = out.standard ? write_standard(out.handle, data, size)
                             : write_fully(static_cast<int>(out.handle), static_cast<const char*>(data), size);
    return out.fault;
}

IoFault commit_output(Output& out) {
    if (out.handle == kInvalidHandle) return IoFault::InvalidHandle;
    if (out.standard) return finished(out, out.fault);
    // The rename is the last step and the only one that touches the target:
    // a failure before it leaves the target as it was, and once it is done
    // nothing is left that could fail.
    IoFault f = out.fault;
    if (f == IoFault::None) f = sync_file(static_cast<int>(out.handle));
    if (const IoFault closed = close_temporary(out); f == IoFault::None) f = closed;
    if (f == IoFault::None && std::rename(out.temporary.c_str(), out.target.c_str()) != 0) f = fault_from_errno(errno);
    if (f != IoFault::None) ::unlink(out.temporary.c_str());
    return finished(out, f);
}

void abandon_output(Output& out) {
    if (out.handle != kInvalidHandle && !out.standard) ::close(static_cast<int>(out.handle));
    if (!out.temporary.empty()) ::unlink(out.temporary.c_str());
    finished(out, IoFault::None);
}

IoFault open_input(const std::string& name, Handle& h) {
    h = kInvalidHandle;
    if (IoFault f; standard_input(name, h, f)) return f;
    int fd;
    do fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? missing_fault(name) : fault_from_errno(errno);
    // Linux opens a directory for reading; its read would fail with EISDIR.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return IoFault::IsDirectory;
    }
    h = fd;
    return IoFault::None;
}

IoFault read_input(Handle h, void* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (h == kInvalidHandle) return IoFault::InvalidHandle;
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(h), buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return IoFault::None;
        }
        if (errno == EINTR) continue;
        if (errno == EPIPE) return IoFault::None; // broken pipe: end of input
        return fault_from_errno(errno);
    }
}

bool seek_input(Handle h, std::uint64_t offset) {
    if (h == kInvalidHandle || offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
    const auto at = static_cast<off_t>(offset);
    return ::lseek(static_cast<int>(h), at, SEEK_SET) == at;
}

void close_input(Handle h) {
    if (h != kInvalidHandle && !is_std_handle(h)) ::close(static_cast<int>(h));
}

} // namespace platform
