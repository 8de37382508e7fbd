// Stop signals for the generators, which write their files under temporary names and give them
// their final names only at the end of a complete run. SIGTERM, SIGINT and SIGHUP (a closed
// terminal) end the run at once: the handler removes the temporary files of the run, says on the
// error console why the run ended and that nothing was written, and ends the process with status
// 128 plus the signal number. SIGPIPE (a console piped into a program that has ended) and SIGXFSZ
// (a file-size limit) are ignored, so that the write that meets them fails and takes the program's
// own write-error path, which removes the temporary files as well.
#pragma once
#include <signal.h>
#include <string>

namespace fort {

// Installs the handling above for a run of program (the name the messages begin with). A stop
// signal that was ignored when the program started stays ignored.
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
