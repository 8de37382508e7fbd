// Stop requests: a stop signal (common/stop_cleanup.hpp: SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPWR, SIGXCPU) during a run of the analysis program. The handler only
// records the signal; the time loop looks at the record between steps and between Newton
// iterations and ends the run from ordinary code, with every result file ending at a whole line.
// A stop signal repeated within kStopGraceSeconds of the first (`timeout` sends SIGTERM twice, a
// double Ctrl-C) only repeats the request. One that comes later ends a run that has not stopped
// by then at once: every file the process has open for writing only is cut back to its last
// whole line, a line on the error console says so, and the status is 128 plus the signal number.
// The handling is the program's for the whole run: a library that sets a handler of its own for a
// stop signal through the signal() family (the sparse library's graph partitioner does, around
// every ordering it makes) leaves the program's in force (interrupt.cpp).
#pragma once
#include <csignal>
#include <string>

#include "common/fatal.hpp"
#include "model/context.hpp"

namespace driver {

// Number of the stop signal that asked the run to stop (the first one); 0 while none has.
extern volatile std::sig_atomic_t stop_signal;

// Seconds after the first stop signal from which another one ends the run at once.
inline constexpr int kStopGraceSeconds = 2;

// Installs the handler for the stop signals (the program's main routine calls it), and ignores
// SIGPIPE and SIGXFSZ, so that a write they would end fails with its write error instead. A stop
// signal that was ignored when the program started stays ignored; one that was blocked is
// unblocked.
void install_stop_handlers();

// The stop of a run by a signal: its status is 128 plus the signal number, and its line has been
// written to the console and to saida already.
struct Interrupted : fort::FatalStop {
    using fort::FatalStop::FatalStop;
};

// The line of an interrupted run: the signal and the step that was not completed (passo), or
// "before the first step" when passo is 0.
std::string interrupted_line(int signal, int passo);

// For the line of a run that ends before its last step: "; desnov.txt holds N lists, its header
// announces M" (the header keeps the number of lists planned for the run), or nothing before the
// header is written.
std::string desnov_lists_note(const Ctx& c);

// When a stop has been asked for: writes the interrupted line (step c.drv.passo not completed) to
// the console and to saida and stops with Interrupted. Called in the long set-up loops (before
// each element of the one-time element integrals, before each frame section of the torsion pass),
// after the set-up, between steps and between Newton iterations: wherever every result file holds
// whole records only.
void check_stop_request(Ctx& c);

}  // namespace driver
