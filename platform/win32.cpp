// win32.cpp - the platform services over the Win32 API.
//
// Every service is a single Win32 call (plus GetLastError on failure), so
// what reaches the operating system is exactly what the channels decided:
// one ReadFile per refill, one WriteFile per write-out - or, when standard
// output is a console, one WriteConsoleW of the same block as UTF-16, so
// the Russian texts read right whatever the console's code page.
#include "platform/windows_api.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/blocks.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"

#include "platform/cp866.h"

namespace platform {
namespace {

// Standard handles as found at start; kInvalidHandle where one is missing.
Handle g_std[3] = {kInvalidHandle, kInvalidHandle, kInvalidHandle};

// Standard output when it is a console (written as UTF-16 characters);
// kInvalidHandle when it is a file, a pipe or missing.
Handle g_console_output = kInvalidHandle;
// Standard error when it is a console: the companion commands' UTF-8
// messages go to it as UTF-16 characters (show_utf8).
Handle g_console_error = kInvalidHandle;
// The console gets UTF-8 text, not code page 866 (show_utf8).
bool g_utf8_text = false;

// Error numbers used when a call fails without telling why.
constexpr std::uint16_t kInvalidHandleError = stop::kInvalidHandle; // ERROR_INVALID_HANDLE
constexpr std::uint16_t kGeneralFailure = stop::kGeneralFailure;    // ERROR_GEN_FAILURE + 131
constexpr std::uint16_t kWriteIncomplete = stop::kWriteFault;

// Largest block one ReadFile asks for; a refill never needs more.
constexpr DWORD kMaxRead = 256;

HANDLE to_native(Handle h) { return reinterpret_cast<HANDLE>(h); }

Handle from_native(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return kInvalidHandle;
    return reinterpret_cast<Handle>(h);
}

// Maps a Win32 error code to the program's error numbers (table in
// platform.h).
std::uint16_t map_error(DWORD e) {
    if (e >= 19 && e <= 31) return static_cast<std::uint16_t>(e + stop::kDeviceErrorOffset);
    switch (e) {
    case ERROR_SHARING_VIOLATION: // 32
    case ERROR_DIR_NOT_EMPTY:     // 145
    case ERROR_ALREADY_EXISTS:    // 183
        return stop::kAccessDenied;
    case ERROR_DISK_FULL: // 112
        return stop::kWriteFault;
    default: return static_cast<std::uint16_t>(e);
    }
}

// The mapped error of a failed call whose GetLastError was `e`; never 0, so
// a failure can never pass for success.
std::uint16_t failure_number(DWORD e) {
    std::uint16_t n = map_error(e);
    return n != 0 ? n : kGeneralFailure;
}

// True if `h` is an interactive console whose output code page is one of
// the Unicode ones, where WriteFile may count characters instead of bytes.
bool is_unicode_console(HANDLE h) {
    DWORD mode;
    if (!GetConsoleMode(h, &mode)) return false;
    switch (GetConsoleOutputCP()) {
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65000:
    case 65001: return true;
    default: return false;
    }
}

// A block for the console: each code page 866 byte becomes its character,
// and the whole block goes in one WriteConsoleW call, which counts
// characters; anything short of all of them is 101.  A channel's block is
// at most 256 bytes and so one piece; a longer one goes in pieces.
// UTF-8 text for the console: converted whole (a piece could cut a
// character in two), written in pieces that never split a surrogate pair.
std::uint16_t write_console_utf8(Handle h, const char* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return kWriteIncomplete;
    const int n = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
    if (n <= 0) return kWriteIncomplete;
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), text.data(), n);
    constexpr std::size_t kPiece = 4096;
    for (std::size_t done = 0; done < text.size();) {
        std::size_t len = text.size() - done < kPiece ? text.size() - done : kPiece;
        if (len == kPiece && text[done + len - 1] >= 0xD800 && text[done + len - 1] <= 0xDBFF) --len;
        DWORD written = 0;
        if (!WriteConsoleW(to_native(h), text.data() + done, static_cast<DWORD>(len), &written, nullptr) ||
            written != len)
            return kWriteIncomplete;
        done += len;
    }
    return 0;
}

std::uint16_t write_console(Handle h, const char* data, std::size_t size) {
    if (g_utf8_text) return write_console_utf8(h, data, size);
    constexpr std::size_t kPiece = 256;
    wchar_t text[kPiece];
    for (std::size_t done = 0; done < size; done += kPiece) {
        const DWORD n = static_cast<DWORD>(size - done < kPiece ? size - done : kPiece);
        cp866::to_utf16(data + done, n, text);
        DWORD written = 0;
        if (!WriteConsoleW(to_native(h), text, n, &written, nullptr) || written != n) return kWriteIncomplete;
    }
    return 0;
}

} // namespace

void init() {
    static constexpr DWORD kIds[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) g_std[i] = from_native(GetStdHandle(kIds[i]));
    DWORD mode;
    if (g_std[1] != kInvalidHandle && GetConsoleMode(to_native(g_std[1]), &mode)) g_console_output = g_std[1];
    if (g_std[2] != kInvalidHandle && GetConsoleMode(to_native(g_std[2]), &mode)) g_console_error = g_std[2];
}

void show_utf8() { g_utf8_text = true; }

Handle std_handle(Std which) { return g_std[static_cast<int>(which)]; }

bool is_std_handle(Handle h) { return h != kInvalidHandle && (h == g_std[0] || h == g_std[1] || h == g_std[2]); }

ReadResult read(Handle h, void* buffer, std::size_t capacity) {
    if (h == kInvalidHandle) return {0, kInvalidHandleError};
    DWORD want = capacity < kMaxRead ? static_cast<DWORD>(capacity) : kMaxRead;
    DWORD got = 0;
    if (ReadFile(to_native(h), buffer, want, &got, nullptr)) return {got, 0};
    DWORD e = GetLastError();
    if (e == ERROR_BROKEN_PIPE) return {0, 0}; // writer gone: end of input
    return {0, failure_number(e)};
}

std::uint16_t write_all(Handle h, const void* data, std::size_t size) {
    if (size == 0) return 0;
    if (h == kInvalidHandle) return kWriteIncomplete;
    if (h == g_console_output) return write_console(h, static_cast<const char*>(data), size);
    if (h == g_console_error && g_utf8_text) return write_console_utf8(h, static_cast<const char*>(data), size);
    DWORD written = 0;
    if (!WriteFile(to_native(h), data, static_cast<DWORD>(size), &written, nullptr)) return kWriteIncomplete;
    if (written == size || is_unicode_console(to_native(h))) return 0;
    return kWriteIncomplete;
}

namespace {

// Opens `name` for writing, others may only read, created as `disposition`
// says (CREATE_ALWAYS or CREATE_NEW), with normal attributes.
CreateResult open_for_writing(const char* name, DWORD disposition) {
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {kInvalidHandle, failure_number(GetLastError())};
    return {from_native(h), 0};
}

} // namespace

CreateResult create_always(const char* name) { return open_for_writing(name, CREATE_ALWAYS); }

CreateResult create_new(const char* name) { return open_for_writing(name, CREATE_NEW); }

CreateResult open_read(const char* name) {
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {kInvalidHandle, failure_number(GetLastError())};
    return {from_native(h), 0};
}

std::uint16_t rename_replace(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return 0;
    return failure_number(GetLastError());
}

void remove_file(const char* name) { DeleteFileA(name); }

FileKind file_kind(const char* name) {
    // Any failure, a name too long for this call among them, is for the
    // write itself to tell.
    const DWORD a = GetFileAttributesA(name);
    if (a == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    // A reparse point that is not a directory is a file as far as a write
    // goes: a symbolic link to one (written through by output.h) or a file
    // a storage service keeps (deduplicated, held in the cloud).
    if (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return FileKind::Other;
    return FileKind::Regular;
}

void close(Handle h) {
    if (h != kInvalidHandle) CloseHandle(to_native(h));
}

namespace {

// What a window of the process's own shows before a failing exit; empty
// when the process is not in one.
std::string_view g_hold_notice;

// Waits until a line is typed: reads console input until a line end, the
// end of input or a failure.  Keys pressed before the notice showed are
// dropped first, so that a stray Enter does not close the window unread.
void wait_for_enter(HANDLE in) {
    FlushConsoleInputBuffer(in);
    char buf[kMaxRead];
    DWORD n = 0;
    while (ReadFile(in, buf, sizeof buf, &n, nullptr) && n > 0) {
        for (DWORD i = 0; i < n; ++i)
            if (buf[i] == '\n' || buf[i] == '\r') return;
    }
}

} // namespace

void hold_own_console_on_failure(std::string_view notice) {
    DWORD mode = 0;
    DWORD processes[2];
    const bool console_in = g_std[0] != kInvalidHandle && GetConsoleMode(to_native(g_std[0]), &mode);
    const bool console_out = g_console_output != kInvalidHandle;
    if (console_in && console_out && GetConsoleProcessList(processes, 2) == 1) g_hold_notice = notice;
}

void exit_process(int status) {
    if (status != 0 && !g_hold_notice.empty()) {
        static constexpr char kLineEnd[] = "\r\n";
        (void)write_all(g_console_output, g_hold_notice.data(), g_hold_notice.size());
        (void)write_all(g_console_output, kLineEnd, 2);
        wait_for_enter(to_native(g_std[0]));
    }
    ExitProcess(static_cast<UINT>(status));
}

// The C run-time's copy of the environment, as on POSIX.
const char* environment(const char* name) { return std::getenv(name); }

// No signals: the status a POSIX shell shows for a filter a closed pipe ended.
void end_for_closed_pipe() { ExitProcess(kClosedPipeStatus); }

// A job object may cap the process's memory, but nothing here runs under
// one that does; the blocks keep to their own bound regardless.
std::size_t memory_limit() { return SIZE_MAX; }

} // namespace platform
