// output_linux.cpp - the Linux steps of an output (output_system.h): the
// temporary from mkostemp, the target's mode carried over, and the
// temporaries removed when SIGINT, SIGTERM or SIGHUP ends the process.
#include "platform/output_system.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::output_system {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The open temporaries a signal removes.  A signal handler may not take a
// lock or allocate, so the names sit in fixed buffers, each behind a state
// that the handler reads without a lock: it removes only an Armed name,
// never one half copied in.  A program has one or two outputs open at a
// time; an output beyond these few is simply not guarded.
enum SlotState : int { kFree, kFilling, kArmed };
struct Slot {
    std::atomic<int> state{kFree};
    char name[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");
constexpr int kSlots = 8;
Slot g_slots[kSlots];

void unlink_armed() {
    for (Slot& s : g_slots)
        if (s.state.load() == kArmed) ::unlink(s.name);
}

extern "C" void remove_temporaries(int sig) {
    unlink_armed();
    // SA_RESETHAND made the action the default again; the signal is blocked
    // until this handler returns, and then ends the process as it would
    // have, so its parent sees the signal in the exit status.
    ::raise(sig);
}

// Our handler for each of kSignals whose action is still the default; one
// that the program ignores (nohup) or handles itself is left as it is.
void install_handlers() {
    for (int sig : kSignals) {
        struct sigaction old;
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sa.sa_handler = remove_temporaries;
        sigemptyset(&sa.sa_mask);
        for (int other : kSignals) sigaddset(&sa.sa_mask, other);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

// The slot now holding `name`, or -1 when none is free or it does not fit.
int arm(const std::string& name) {
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
        g_slots[i].state.store(kArmed);
        return i;
    }
    return -1;
}

} // namespace

int make_guarded_temporary(std::string& name, int& slot) {
    static const bool installed = (install_handlers(), true);
    (void)installed;
    // Signals wait while the file is made and its name armed: a signal in
    // between would leave a temporary nobody removes.
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kSignals) sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    const int e = errno;
    slot = fd >= 0 ? arm(name) : -1;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = e;
    return fd;
}

void release_guard(int slot) {
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(kFree);
}

} // namespace platform::output_system

namespace platform {

void remove_open_temporaries() { output_system::unlink_armed(); }

} // namespace platform

namespace platform::output_system {

void take_target_mode(int fd, const struct stat* existing) {
    if (existing == nullptr) {
        // mkstemp makes the file 0600; a new output is made as any new file
        // is.  The mask can only be read by setting it, back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        return;
    }
    // The owner first: a change of owner clears the set-user-ID bits, which
    // the mode then puts back.  Only root may give a file away; anyone else
    // keeps the file as their own, which is what a new file would be.
    if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {}
    ::fchmod(fd, existing->st_mode & 07777);
}

int write_refusal(const char* name, const struct stat& st) {
    if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return errno;
    // Root passes the check whatever the bits say; a file that nobody may
    // write is read-only by its owner's intent, and not ours to replace.
    if ((st.st_mode & 0222) == 0) return EACCES;
    return 0;
}

} // namespace platform::output_system
