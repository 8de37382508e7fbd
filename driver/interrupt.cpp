#include "driver/interrupt.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace

void install_stop_handlers() {
    main_thread = pthread_self();
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        descriptor_bound = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536));
    fort::install_stop_signal_handler(record_stop_signal);
}

std::string interrupted_line(int signal, int passo) {
    const std::string name = fort::stop_signal_name(signal);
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
