#include "common/stop_cleanup.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

namespace fort {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSlots = 16;
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kMessageMax = 256;

// Everything the handler uses is fixed storage written before it can be read: a path is copied
// into its slot before the slot is marked in use, and unmarked before the slot is reused.
char slot_path[kSlots][kPathMax];
volatile std::sig_atomic_t slot_used[kSlots];
// The message of each stop signal, in the order of kStopSignals.
char message[3][kMessageMax];
std::size_t message_length[3];
volatile std::sig_atomic_t installed = 0;

const char* signal_name(int sig) { return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP"; }

extern "C" void stop_and_clean(int sig) {
    for (int k = 0; k < kSlots; ++k)
        if (slot_used[k]) ::unlink(slot_path[k]);
    for (int i = 0; i < 3; ++i)
        if (kStopSignals[i] == sig && ::write(STDERR_FILENO, message[i], message_length[i]) < 0) break;
    ::_exit(128 + sig);
}

sigset_t stop_set() {
    sigset_t s;
    sigemptyset(&s);
    for (const int sig : kStopSignals) sigaddset(&s, sig);
    return s;
}

}  // namespace

void install_stop_cleanup(const std::string& program) {
    for (int i = 0; i < 3; ++i) {
        const std::string m = program + ": run stopped by " + signal_name(kStopSignals[i]) +
                              "; its temporary files are removed and no file was written\n";
        const std::size_t n = std::min(m.size(), kMessageMax);
        std::memcpy(message[i], m.data(), n);
        message_length[i] = n;
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    for (const int sig : kStopSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = stop_and_clean;
        sa.sa_mask = stop_set();  // one stop at a time
        ::sigaction(sig, &sa, nullptr);
    }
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
    const sigset_t s = stop_set();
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
