// Stop signals: the signals a user or a job system sends to end a run, shared by the three
// programs. The analysis program turns them into a stop request that its time loop honours
// (driver/interrupt.hpp); the generators, which write their files under temporary names and give
// them their final names only at the end of a complete run, end the run at once: the handler
// removes the temporary files of the run, says on the error console why the run ended and that
// nothing was written, and ends the process with status 128 plus the signal number. A repeated
// signal meets the same handler. SIGPIPE (a console piped into a program that has ended) and
// SIGXFSZ (a file-size limit) are ignored by every program, so that the write that meets them
// fails and takes the program's own write-error path.
#pragma once
#include <signal.h>
#include <string>

namespace fort {

// The stop signals: SIGTERM (kill, timeout, a batch system), SIGINT (Ctrl-C), SIGHUP (a closed
// terminal), SIGQUIT (Ctrl-\), SIGUSR1, SIGUSR2, SIGALRM, SIGPWR and SIGXCPU (a limit on the
// processor time), all of which would otherwise end the process wherever it stands.
inline constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGXCPU};
inline constexpr int kStopSignalCount = static_cast<int>(sizeof kStopSignals / sizeof kStopSignals[0]);

// The name of a stop signal ("SIGTERM"), "a signal" for another one. Safe in a signal handler.
const char* stop_signal_name(int sig);

// The set of the stop signals.
sigset_t stop_signal_set();

// Ignores SIGPIPE and SIGXFSZ and installs handler for every stop signal but one that was ignored
// when the program started (nohup): it stays ignored. A handled stop signal that the calling
// thread blocks (a mask inherited from the process that started the program) is unblocked. Every
// stop signal waits while the handler runs, and a system call it interrupts resumes.
void install_stop_signal_handler(void (*handler)(int));

// Cuts the regular file open as descriptor fd back to its last whole line (to nothing when it holds
// no line end) and sets the descriptor's offset at the new end, so that a later write leaves no
// gap. Another kind of file, and a file that cannot be read, is left as it is. Safe in a signal
// handler.
void cut_back_to_whole_line(int fd);

// Installs the handling of the generators above for a run of program (the name the messages
// begin with).
void install_stop_cleanup(const std::string& program);

// A temporary file of the run: a stop signal removes it while the object lives. Does nothing when
// install_stop_cleanup has not been called (the routines of a program running inside a test).
class TrackedTemporary {
public:
    TrackedTemporary() = default;
    explicit TrackedTemporary(const std::string& path) { track(path); }
    ~TrackedTemporary() { untrack(); }
    TrackedTemporary(const TrackedTemporary&) = delete;
    TrackedTemporary& operator=(const TrackedTemporary&) = delete;
    void track(const std::string& path);
    // The file is no longer the run's to remove (it has its final name, or is gone).
    void untrack();

private:
    int slot_ = -1;
};

// Within its scope a stop signal waits: for the creation of a temporary file together with its
// tracking, and for the renames that give the files their final names all at once.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t old_{};
    bool held_ = false;
};

// The run has its files (or has stopped with its message): a stop signal from now on, including
// one that waits, is ignored. Does nothing when install_stop_cleanup has not been called.
void ignore_stop_signals();

}  // namespace fort
