#include "driver/interrupt.hpp"

#include <signal.h>

namespace driver {

volatile std::sig_atomic_t stop_signal = 0;

namespace {

extern "C" void record_stop_signal(int sig) { stop_signal = sig; }

}  // namespace

void install_stop_handlers() {
    // A console piped into a program that has ended, and a file-size limit: the write fails and
    // takes the write-error path ("cannot write to <file>"), which stops the run at a whole line.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGHUP: the terminal of the run has been closed.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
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
    const std::string name = signal == SIGTERM  ? "SIGTERM"
                             : signal == SIGINT ? "SIGINT"
                             : signal == SIGHUP ? "SIGHUP"
                                                : "signal " + std::to_string(signal);
    if (passo < 1) return "run interrupted by " + name + " before the first step";
    std::string s = "run interrupted by " + name + " at step " + std::to_string(passo);
    s += passo > 1 ? "; results are complete up to step " + std::to_string(passo - 1) : "; no step was completed";
    return s;
}

void check_stop_request(Ctx& c) {
    const int sig = stop_signal;
    if (sig == 0) return;
    std::string line = interrupted_line(sig, c.drv.passo);
    // The header of desnov.txt keeps the number of lists planned for the run.
    if (c.out.desnov_announced >= 0)
        line += "; desnov.txt holds " + std::to_string(c.out.desnov_lists) + " lists, its header announces " +
                std::to_string(c.out.desnov_announced);
    c.io.con().list({line});
    if (c.io.is_open_out(50)) c.io.out(50).list({line});
    throw Interrupted(line, 128 + sig, true);
}

}  // namespace driver
