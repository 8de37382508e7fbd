#include "driver/interrupt.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "common/stop_cleanup.hpp"

namespace driver {

volatile std::sig_atomic_t stop_signal = 0;

namespace {

// The thread that runs the program's main routine and writes its files. The handler works there
// only, so that it never runs beside a write of that thread in progress.
pthread_t main_thread;
// The descriptors below this number are those the run can have (its limit of open files, at most
// 65536); the handler looks at each of them when it ends the run at once.
int descriptor_bound = 1024;
// When the first stop signal came (monotonic clock). Read and written by the handler only, on the
// main thread, with every stop signal held while it runs.
timespec first_request{};

// Text appended to a fixed buffer, for the handler's message.
struct HandlerText {
    char text[256];
    std::size_t size = 0;
    void add(const char* s) {
        while (*s && size < sizeof text) text[size++] = *s++;
    }
};

[[noreturn]] void end_at_whole_lines(int sig) {
    for (int fd = 0; fd < descriptor_bound; ++fd) {
        const int flags = ::fcntl(fd, F_GETFL);
        // Write-only files are the run's results and its redirected console; the folder's lock
        // file is open for reading and writing and is left alone.
        if (flags >= 0 && (flags & O_ACCMODE) == O_WRONLY) fort::cut_back_to_whole_line(fd);
    }
    HandlerText m;
    m.add("run ended at once by ");
    m.add(fort::stop_signal_name(sig));
    m.add(", a stop signal repeated while the run had not stopped yet: every result file is cut back to "
          "its last whole line\n");
    if (::write(STDERR_FILENO, m.text, m.size) < 0) {
        // nothing more can be said
    }
    ::_exit(128 + sig);
}

extern "C" void record_stop_signal(int sig) {
    const int saved_errno = errno;
    if (!pthread_equal(pthread_self(), main_thread)) {
        ::pthread_kill(main_thread, sig);
        errno = saved_errno;
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (stop_signal == 0) {
        first_request = now;
        stop_signal = sig;
    } else if (now.tv_sec - first_request.tv_sec > kStopGraceSeconds ||
               (now.tv_sec - first_request.tv_sec == kStopGraceSeconds && now.tv_nsec >= first_request.tv_nsec)) {
        end_at_whole_lines(sig);
    }
    errno = saved_errno;
}

// From install_stop_handlers on, the disposition of every stop signal is the program's own.
std::atomic<bool> stop_dispositions_owned{false};

bool is_stop_signal(int sig) {
    for (const int s : fort::kStopSignals)
        if (s == sig) return true;
    return false;
}

// The signal() family of the C library, for the entries below: the definition that follows this
// program's in load order.
using SignalEntry = sighandler_t (*)(int, sighandler_t);

// A library's call of an entry of the signal() family. For a stop signal whose disposition the
// program owns, nothing changes and the caller gets the handler in force, as if it had been the
// one it set or restores: the library runs as it does, and the signal keeps the program's own
// handling, on every thread, during the library's work and after it. Every other call is passed
// on unchanged.
sighandler_t keep_stop_dispositions(const char* name, std::atomic<SignalEntry>& next, int sig, sighandler_t handler) {
    if (stop_dispositions_owned.load() && is_stop_signal(sig)) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0) return SIG_ERR;
        return current.sa_handler;
    }
    SignalEntry entry = next.load();
    if (!entry) {
        entry = reinterpret_cast<SignalEntry>(::dlsym(RTLD_NEXT, name));
        next.store(entry);
    }
    if (!entry) {
        errno = ENOSYS;
        return SIG_ERR;
    }
    return entry(sig, handler);
}

std::atomic<SignalEntry> next_signal{nullptr}, next_sysv_signal{nullptr}, next_sysv{nullptr}, next_bsd{nullptr};

}  // namespace

void install_stop_handlers() {
    main_thread = pthread_self();
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        descriptor_bound = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536));
    fort::install_stop_signal_handler(record_stop_signal);
    stop_dispositions_owned.store(true);
}

std::string interrupted_line(int signal, int passo) {
    const std::string name = fort::stop_signal_name(signal);
    if (passo < 1) return "run interrupted by " + name + " before the first step";
    std::string s = "run interrupted by " + name + " at step " + std::to_string(passo);
    s += passo > 1 ? "; results are complete up to step " + std::to_string(passo - 1) : "; no step was completed";
    return s;
}

std::string desnov_lists_note(const Ctx& c) {
    // The header of desnov.txt keeps the number of lists planned for the run.
    if (c.out.desnov_announced < 0) return {};
    return "; desnov.txt holds " + std::to_string(c.out.desnov_lists) + " lists, its header announces " +
           std::to_string(c.out.desnov_announced);
}

void check_stop_request(Ctx& c) {
    const int sig = stop_signal;
    if (sig == 0) return;
    const std::string line = interrupted_line(sig, c.drv.passo) + desnov_lists_note(c);
    c.io.con().list({line});
    if (c.io.is_open_out(50)) c.io.out(50).list({line});
    throw Interrupted(line, 128 + sig, true);
}

}  // namespace driver

// The signal() family, defined by this program: a definition of the executable binds first for
// every library it loads (as the BLAS entries of driver/parallel_blas.cpp do). The sparse
// library's graph partitioner (METIS, which CHOLMOD calls to order large matrices) sets a handler
// of its own for SIGTERM around its work, through the one-shot System V entry, and sets the
// previous one back through the same entry: the program's handler comes back resetting itself
// after one signal, and the next SIGTERM ends the run by the signal, mid-line. Its handler also
// leaves the partitioner by a long jump, which a SIGTERM taken on another thread of the process
// would make from the wrong stack. See keep_stop_dispositions.
extern "C" sighandler_t signal(int sig, sighandler_t handler) noexcept {
    return driver::keep_stop_dispositions("signal", driver::next_signal, sig, handler);
}
extern "C" sighandler_t __sysv_signal(int sig, sighandler_t handler) noexcept {
    return driver::keep_stop_dispositions("__sysv_signal", driver::next_sysv_signal, sig, handler);
}
extern "C" sighandler_t sysv_signal(int sig, sighandler_t handler) noexcept {
    return driver::keep_stop_dispositions("sysv_signal", driver::next_sysv, sig, handler);
}
extern "C" sighandler_t bsd_signal(int sig, sighandler_t handler) noexcept {
    return driver::keep_stop_dispositions("bsd_signal", driver::next_bsd, sig, handler);
}
