// output_win32.cpp - outputs and inputs (output.h) over the Win32 API.
//
// Names come in the ANSI code page, as the program's arguments do (and as
// CreateFileA would take them); inside, they are UTF-16 for the wide calls,
// and an Output keeps its names as UTF-8 of those, which loses nothing.  A
// name too long for the plain calls gets the "\\?\" form, so a target of
// 255 characters in a deep directory works.
#include "platform/windows_api.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "platform/output_standard.h"

namespace platform {
namespace {

// The longest directory entry NTFS and FAT hold, in UTF-16 units.
constexpr std::size_t kMaxComponent = 255;
// Tries at a free random name before giving up (a clash of 36 bits of
// chance is not expected twice).
constexpr int kTries = 64;
// The most one ReadFile or WriteFile call is asked to move.
constexpr DWORD kMaxTransfer = 1u << 30;

HANDLE to_native(Handle h) { return reinterpret_cast<HANDLE>(h); }

IoFault fault_from_error(DWORD e) {
    switch (e) {
    case ERROR_FILE_NOT_FOUND: return IoFault::NoSuchFile;
    case ERROR_PATH_NOT_FOUND: return IoFault::NoSuchDirectory;
    case ERROR_DIRECTORY: return IoFault::NotADirectory;
    case ERROR_FILENAME_EXCED_RANGE: return IoFault::NameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT: return IoFault::AccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES: return IoFault::TooManyFiles;
    case ERROR_WRITE_PROTECT: return IoFault::ReadOnlyMedium;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return IoFault::DiskFull;
    case ERROR_INVALID_HANDLE: return IoFault::InvalidHandle;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE: return IoFault::BrokenPipe; // the pipe's reader is gone
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return IoFault::NoMemory;
    default: return IoFault::Other;
    }
}

IoFault last_fault() { return fault_from_error(GetLastError()); }

std::wstring widen(const std::string& s, UINT code_page) {
    const int n = MultiByteToWideChar(code_page, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(code_page, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string utf8(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// `name` in the form every wide call takes: "\\?\" and the full path once
// it is too long for the plain form (MAX_PATH, less room for a directory's
// own 8.3 entry, as CreateDirectory counts).
std::wstring long_form(const std::wstring& name) {
    if (name.size() < MAX_PATH - 12 || name.rfind(L"\\\\?\\", 0) == 0) return name;
    const DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0) return name;
    std::wstring full(n, L'\0');
    full.resize(GetFullPathNameW(name.c_str(), n, full.data(), nullptr));
    // Built by appending: gcc 12 takes "literal" + temporary for an overlap.
    const bool unc = full.rfind(L"\\\\", 0) == 0;
    std::wstring prefixed = unc ? L"\\\\?\\UNC\\" : L"\\\\?\\";
    prefixed.append(full, unc ? 2 : 0);
    return prefixed;
}

std::wstring native(const std::string& utf8_name) { return long_form(widen(utf8_name, CP_UTF8)); }

// The directory part of `path` with its separator, "" for a bare name.
std::wstring directory_of(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/:");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

bool has_overlong_component(const std::wstring& path) {
    std::size_t run = 0;
    for (const wchar_t c : path) {
        run = c == L'\\' || c == L'/' ? 0 : run + 1;
        if (run > kMaxComponent) return true;
    }
    return false;
}

// A path that leads nowhere (ERROR_PATH_NOT_FOUND): a directory above is
// missing, or one of its parts is a file.  The nearest part that is there
// tells.
IoFault path_fault(const std::wstring& name) {
    for (std::wstring dir = directory_of(name); !dir.empty(); dir = directory_of(dir)) {
        while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
        if (dir.empty() || dir.back() == L':') break;
        const DWORD a = GetFileAttributesW(long_form(dir).c_str());
        if (a == INVALID_FILE_ATTRIBUTES) continue;
        return a & FILE_ATTRIBUTE_DIRECTORY ? IoFault::NoSuchDirectory : IoFault::NotADirectory;
    }
    return IoFault::NoSuchDirectory;
}

// The fault of a failed call on the user's `name`.
IoFault name_fault(const std::wstring& name, DWORD e) {
    return e == ERROR_PATH_NOT_FOUND ? path_fault(name) : fault_from_error(e);
}

// ---------------------------------------------------------------------------
// The temporaries that Ctrl+C, Ctrl+Break or closing the console remove.
// The handler runs on a thread of its own while the program goes on, so
// each name sits in a fixed buffer behind a state it reads without a lock.
// A temporary is open with FILE_SHARE_DELETE: deleting it while it is
// being written marks it, and it goes when the process ends.
// ---------------------------------------------------------------------------

enum SlotState : int { kFree, kFilling, kArmed };
struct Slot {
    std::atomic<int> state{kFree};
    wchar_t name[1024];
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

void delete_armed() {
    for (Slot& s : g_slots)
        if (s.state.load() == kArmed) DeleteFileW(s.name);
}

BOOL WINAPI remove_temporaries(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) delete_armed();
    return FALSE; // the next handler, in the end the default one, ends the process
}

int arm(const std::wstring& name) {
    static const bool installed = SetConsoleCtrlHandler(remove_temporaries, TRUE) != 0;
    if (!installed || name.size() >= std::size(g_slots[0].name)) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(g_slots[i].name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        g_slots[i].state.store(kArmed);
        return i;
    }
    return -1;
}

void release(int slot) {
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(kFree);
}

// ---------------------------------------------------------------------------

// Six random letters and digits: the counter and clock make each call's
// differ, CREATE_NEW makes the name ours.
std::wstring random_suffix() {
    static std::uint64_t state = [] {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return static_cast<std::uint64_t>(t.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
    }();
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring s(6, L'a');
    for (wchar_t& c : s) {
        state = state * 6364136223846793005ull + 1442695040888963407ull; // a 64-bit LCG step
        c = kAlphabet[(state >> 33) % (std::size(kAlphabet) - 1)];
    }
    return s;
}

// What stands at the target: nothing (fine), a regular file we may write
// (`exists`; a link followed to its file, in out.target), or something
// never to be replaced.
IoFault inspect_existing(HANDLE h, DWORD attributes, Output& out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK) return IoFault::NotRegular;
    if (!GetFileInformationByHandle(h, &info)) return last_fault();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return IoFault::IsDirectory;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return IoFault::ReadOnlyFile;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The file the link leads to, as "\\?\C:\..." (the size asked first).
        std::wstring final_name(GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED), L'\0');
        const DWORD n = GetFinalPathNameByHandleW(h, final_name.data(), static_cast<DWORD>(final_name.size()),
                                                  FILE_NAME_NORMALIZED);
        if (n == 0 || n >= final_name.size()) return last_fault();
        final_name.resize(n);
        out.target = utf8(final_name);
    }
    return IoFault::None;
}

IoFault inspect_target(const std::wstring& name, Output& out) {
    if (has_overlong_component(name)) return IoFault::NameTooLong;
    const std::wstring path = long_form(name);
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND ? IoFault::None : name_fault(name, e);
    }
    if (a & FILE_ATTRIBUTE_DIRECTORY) return IoFault::IsDirectory;
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A dangling link: the file replaces it (see output.h).
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND && (a & FILE_ATTRIBUTE_REPARSE_POINT) ? IoFault::None : name_fault(name, e);
    }
    const IoFault fault = inspect_existing(h, a, out);
    CloseHandle(h);
    return fault;
}

// The start of the temporary's name beside `target`, named for it so that
// one left behind says what it was: "dir\x.csv" -> "dir\.x.csv.tarvel-"
// (six random characters follow).  A long name is shortened to fit one
// directory entry, never between the halves of a surrogate pair.
std::wstring temporary_stem(const std::wstring& target) {
    static constexpr std::wstring_view kTail = L".tarvel-";
    const std::wstring dir = directory_of(target);
    std::wstring name = target.substr(dir.size());
    const std::size_t room = kMaxComponent - 1 - kTail.size() - 6;
    if (name.size() > room) {
        std::size_t cut = room;
        if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
        name.resize(cut);
    }
    return dir + L"." + name + std::wstring(kTail);
}

// A new temporary of a random name beside out.target.
IoFault make_temporary(Output& out) {
    const std::wstring target = widen(out.target, CP_UTF8);
    const std::wstring stem = temporary_stem(target);
    for (int k = 0; k < kTries; ++k) {
        std::wstring name = stem; // appended, not stem + suffix: see long_form
        name = long_form(name.append(random_suffix()));
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
            return name_fault(target, e);
        }
        out.handle = reinterpret_cast<Handle>(h);
        out.temporary = utf8(name);
        out.guard = arm(name);
        return IoFault::None;
    }
    return IoFault::Other;
}

IoFault write_fully(HANDLE h, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD want = size < kMaxTransfer ? static_cast<DWORD>(size) : kMaxTransfer;
        DWORD n = 0;
        if (!WriteFile(h, data, want, &n, nullptr)) return last_fault();
        if (n == 0) return IoFault::DiskFull;
        data += n;
        size -= n;
    }
    return IoFault::None;
}

// Standard output through write_all, which writes a console as its
// characters as every other write there does.
IoFault write_standard(Handle h, const void* data, std::size_t size) {
    SetLastError(0);
    if (write_all(h, data, size) == 0) return IoFault::None;
    const DWORD e = GetLastError();
    return e == 0 ? IoFault::DiskFull : fault_from_error(e);
}

// The attributes a replaced file hands on (read-only ones are refused).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The closed temporary in the target's place.  An existing target is
// replaced with ReplaceFileW, which gives the new file the old one's
// access control list and attributes; the attributes are put on again,
// as Wine's ReplaceFileW leaves them out (and the merge's errors are
// ignored, as a file system without ACLs gives some).
IoFault put_in_place(const Output& out) {
    const std::wstring temporary = native(out.temporary), target = native(out.target);
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old == INVALID_FILE_ATTRIBUTES)
        return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? IoFault::None : last_fault();
    if (!ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                      REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
        return last_fault();
    const DWORD kept = old & kKeptAttributes;
    SetFileAttributesW(target.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    return IoFault::None;
}

// The Output as a fresh one, its temporary (if any) no longer guarded,
// and `fault` (an open that failed, a commit).
IoFault finished(Output& out, IoFault fault) {
    release(out.guard);
    out.clear();
    return fault;
}

} // namespace

IoFault open_output(const std::string& target, Output& out) {
    abandon_output(out);
    if (target == "-") return open_standard_output(out);
    const std::wstring name = widen(target, CP_ACP);
    out.target = utf8(name);
    if (const IoFault f = inspect_target(name, out); f != IoFault::None) return finished(out, f);
    if (const IoFault f = make_temporary(out); f != IoFault::None) return finished(out, f);
    return IoFault::None;
}

IoFault write_output(Output& out, const void* data, std::size_t size) {
    if (out.fault != IoFault::None) return out.fault;
    if (out.handle == kInvalidHandle) return out.fault = IoFault::InvalidHandle;
    out.fault = out.standard ? write_standard(out.handle, data, size)
                             : write_fully(to_native(out.handle), static_cast<const char*>(data), size);
    return out.fault;
}

IoFault commit_output(Output& out) {
    if (out.handle == kInvalidHandle) return IoFault::InvalidHandle;
    if (out.standard) return finished(out, out.fault);
    HANDLE h = to_native(out.handle);
    IoFault f = out.fault;
    if (f == IoFault::None && !FlushFileBuffers(h)) f = last_fault();
    CloseHandle(h);
    out.handle = kInvalidHandle;
    // The replace is the last step and the only one that touches the target.
    if (f == IoFault::None) f = put_in_place(out);
    if (f != IoFault::None) DeleteFileW(native(out.temporary).c_str());
    return finished(out, f);
}

void remove_open_temporaries() { delete_armed(); }

void abandon_output(Output& out) {
    if (out.handle != kInvalidHandle && !out.standard) CloseHandle(to_native(out.handle));
    if (!out.temporary.empty()) DeleteFileW(native(out.temporary).c_str());
    finished(out, IoFault::None);
}

IoFault open_input(const std::string& name, Handle& h) {
    h = kInvalidHandle;
    if (IoFault f; standard_input(name, h, f)) return f;
    const std::wstring wide = widen(name, CP_ACP);
    HANDLE f = CreateFileW(long_form(wide).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        h = reinterpret_cast<Handle>(f);
        return IoFault::None;
    }
    const DWORD e = GetLastError();
    // A directory cannot be opened as a file: Windows says access denied.
    const DWORD a = GetFileAttributesW(long_form(wide).c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) return IoFault::IsDirectory;
    return name_fault(wide, e);
}

IoFault read_input(Handle h, void* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (h == kInvalidHandle) return IoFault::InvalidHandle;
    const DWORD want = capacity < kMaxTransfer ? static_cast<DWORD>(capacity) : kMaxTransfer;
    DWORD n = 0;
    if (ReadFile(to_native(h), buffer, want, &n, nullptr)) {
        got = n;
        return IoFault::None;
    }
    const DWORD e = GetLastError();
    return e == ERROR_BROKEN_PIPE ? IoFault::None : fault_from_error(e); // a vanished writer: the end
}

bool seek_input(Handle h, std::uint64_t offset) {
    if (h == kInvalidHandle || GetFileType(to_native(h)) != FILE_TYPE_DISK ||
        offset > static_cast<std::uint64_t>(LLONG_MAX))
        return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(to_native(h), at, nullptr, FILE_BEGIN) != 0;
}

void close_input(Handle h) {
    if (h != kInvalidHandle && !is_std_handle(h)) CloseHandle(to_native(h));
}

} // namespace platform
