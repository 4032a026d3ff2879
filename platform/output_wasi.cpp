// output_wasi.cpp - the WASI steps of an output (output_system.h).
//
// wasi-libc has no mkstemp (WASI has no temporary directory, so it leaves
// the family out), no chmod, chown or umask (WASI files have no permission
// bits or owners: the runtime's host makes a new file as its own process
// would), and no signals.  So the temporary is made as mkstemp makes one,
// a random name created with O_EXCL and tried again while taken; nothing
// is carried over from the target.  No signal can interrupt, so the open
// temporaries are kept in a plain list, for remove_open_temporaries (a
// stop journalled ends the module at once).  The runtime may still end
// the module (Node on Ctrl+C), and a temporary can then stay; a later
// write never minds it, its name being another.
#include "platform/output_system.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::output_system {
namespace {

// Tries before giving up: a clash of 36 bits of chance is not expected
// twice, so repeated EEXIST means the directory answers oddly.
constexpr int kTries = 64;

// The last six characters of `name` made random letters and digits.
bool randomise(std::string& name) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (name.size() < sizeof bytes || ::getentropy(bytes, sizeof bytes) != 0) return false;
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        name[name.size() - sizeof bytes + i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
    return true;
}

// The open temporaries, by slot; an empty name is a free slot.
constexpr int kSlots = 8;
std::string g_open[kSlots];

int keep(const std::string& name) {
    for (int i = 0; i < kSlots; ++i)
        if (g_open[i].empty()) return g_open[i] = name, i;
    return -1;
}

} // namespace

int make_guarded_temporary(std::string& name, int& slot) {
    slot = -1;
    for (int k = 0; k < kTries; ++k) {
        if (!randomise(name)) return -1;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) slot = keep(name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1; // errno EEXIST
}

void release_guard(int slot) {
    if (slot >= 0 && slot < kSlots) g_open[slot].clear();
}

void unlink_open() {
    for (const std::string& name : g_open)
        if (!name.empty()) ::unlink(name.c_str());
}

} // namespace platform::output_system

namespace platform {

void remove_open_temporaries() { output_system::unlink_open(); }

} // namespace platform

namespace platform::output_system {

void take_target_mode(int, const struct stat*) {}

// faccessat under WASI asks only whether the name is there; a trial open
// for writing (never truncating) asks the host, which refuses a read-only
// file.
int write_refusal(const char* name, const struct stat&) {
    int fd;
    do fd = ::open(name, O_WRONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

} // namespace platform::output_system
