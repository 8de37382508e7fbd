#include "common/stop_cleanup.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

namespace fort {

namespace {

constexpr int kSlots = 16;
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kMessageMax = 256;

// Everything the handler uses is fixed storage written before it can be read: a path is copied
// into its slot before the slot is marked in use, and unmarked before the slot is reused.
char slot_path[kSlots][kPathMax];
volatile std::sig_atomic_t slot_used[kSlots];
// The message of each stop signal, in the order of kStopSignals.
char message[kStopSignalCount][kMessageMax];
std::size_t message_length[kStopSignalCount];
volatile std::sig_atomic_t installed = 0;

extern "C" void stop_and_clean(int sig) {
    for (int k = 0; k < kSlots; ++k)
        if (slot_used[k]) ::unlink(slot_path[k]);
    for (int i = 0; i < kStopSignalCount; ++i)
        if (kStopSignals[i] == sig && ::write(STDERR_FILENO, message[i], message_length[i]) < 0) break;
    ::_exit(128 + sig);
}

}  // namespace

const char* stop_signal_name(int sig) {
    switch (sig) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        case SIGQUIT: return "SIGQUIT";
        case SIGUSR1: return "SIGUSR1";
        case SIGUSR2: return "SIGUSR2";
        case SIGALRM: return "SIGALRM";
        case SIGPWR: return "SIGPWR";
        case SIGXCPU: return "SIGXCPU";
        default: return "a signal";
    }
}

sigset_t stop_signal_set() {
    sigset_t s;
    sigemptyset(&s);
    for (const int sig : kStopSignals) sigaddset(&s, sig);
    return s;
}

void install_stop_signal_handler(void (*handler)(int)) {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t handled;
    sigemptyset(&handled);
    for (const int sig : kStopSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = handler;
        sa.sa_mask = stop_signal_set();  // one stop signal at a time
        sa.sa_flags = SA_RESTART;
        if (::sigaction(sig, &sa, nullptr) == 0) sigaddset(&handled, sig);
    }
    // A process inherits its signal mask: one started with a stop signal blocked would never see
    // it. Unblocked once the handler is in place, a signal that waits already is handled now.
    ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

void cut_back_to_whole_line(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
    // The descriptor may be open for writing only: the file is read through a second one.
    char path[32] = "/proc/self/fd/";
    std::size_t n = std::strlen(path);
    char digits[12];
    std::size_t nd = 0;
    for (int v = fd; nd == 0 || v > 0; v /= 10) digits[nd++] = static_cast<char>('0' + v % 10);
    while (nd > 0) path[n++] = digits[--nd];
    path[n] = '\0';
    const int rd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (rd < 0) return;
    off_t end = st.st_size, keep = -1;
    char buf[4096];
    while (end > 0 && keep < 0) {
        const off_t from = end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
        const ssize_t got = ::pread(rd, buf, static_cast<std::size_t>(end - from), from);
        if (got != end - from) break;  // unreadable: the file stays as it is
        for (ssize_t i = got; i > 0 && keep < 0; --i)
            if (buf[i - 1] == '\n') keep = from + i;
        end = from;
    }
    ::close(rd);
    if (keep < 0 && end == 0) keep = 0;  // no line end at all
    if (keep >= 0 && keep < st.st_size && ::ftruncate(fd, keep) == 0) ::lseek(fd, keep, SEEK_SET);
}

void install_stop_cleanup(const std::string& program) {
    for (int i = 0; i < kStopSignalCount; ++i) {
        const std::string m = program + ": run stopped by " + stop_signal_name(kStopSignals[i]) +
                              "; its temporary files are removed and no file was written\n";
        const std::size_t n = std::min(m.size(), kMessageMax);
        std::memcpy(message[i], m.data(), n);
        message_length[i] = n;
    }
    install_stop_signal_handler(stop_and_clean);
    installed = 1;
}

void TrackedTemporary::track(const std::string& path) {
    untrack();
    if (!installed || path.size() >= kPathMax) return;
    StopSignalsHeld hold;
    for (int k = 0; k < kSlots; ++k) {
        if (slot_used[k]) continue;
        std::memcpy(slot_path[k], path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slot_used[k] = 1;
        slot_ = k;
        return;
    }
}

void TrackedTemporary::untrack() {
    if (slot_ < 0) return;
    slot_used[slot_] = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot_ = -1;
}

StopSignalsHeld::StopSignalsHeld() {
    if (!installed) return;
    const sigset_t s = stop_signal_set();
    held_ = ::pthread_sigmask(SIG_BLOCK, &s, &old_) == 0;
}

StopSignalsHeld::~StopSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

void ignore_stop_signals() {
    if (!installed) return;
    for (const int sig : kStopSignals) ::signal(sig, SIG_IGN);
}

}  // namespace fort
