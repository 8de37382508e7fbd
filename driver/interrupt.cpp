#include "driver/interrupt.hpp"

#include <signal.h>

namespace driver {

volatile std::sig_atomic_t stop_signal = 0;

namespace {

extern "C" void record_stop_signal(int sig) { stop_signal = sig; }

}  // namespace

void install_stop_handlers() {
    for (const int sig : {SIGTERM, SIGINT}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = record_stop_signal;
        sigemptyset(&sa.sa_mask);
        // Interrupted system calls resume (a write in progress completes); the handler is reset
        // by its first call, so that a second signal ends a run that does not stop in time.
        sa.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

std::string interrupted_line(int signal, int passo) {
    const std::string name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "signal " + std::to_string(signal);
    if (passo < 1) return "run interrupted by " + name + " before the first step";
    std::string s = "run interrupted by " + name + " at step " + std::to_string(passo);
    s += passo > 1 ? "; results are complete up to step " + std::to_string(passo - 1) : "; no step was completed";
    return s;
}

void check_stop_request(Ctx& c) {
    const int sig = stop_signal;
    if (sig == 0) return;
    const std::string line = interrupted_line(sig, c.drv.passo);
    c.io.con().list({line});
    if (c.io.is_open_out(50)) c.io.out(50).list({line});
    throw Interrupted(line, 128 + sig, true);
}

}  // namespace driver
