#include "driver/pass_threads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace driver {

namespace {

bool g_threads_by_work = false;

bool set_in_environment(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// The file this process was started from, for running it again: the file name the system was
// given to start it (AT_EXECFN), opened (O_PATH, closed at the exec) and checked on that
// descriptor to be the file the process runs (/proc/self/exe, the same device and inode). The run
// again goes through the descriptor, so it runs the file checked, even when another file has
// taken the name in between (an installation renames the new program over the old one). -1 when
// the program was not started by the system itself but given to the dynamic loader run as a
// program ("ld.so ./solver": there is no loader of the program's own, AT_BASE is 0, and
// /proc/self/exe is the loader, which run again without its arguments only says that the program
// name is missing), and when the name no longer leads to the file that runs (removed or replaced
// since).
int open_started_file() {
    if (getauxval(AT_BASE) == 0) return -1;
    const char* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (name == nullptr || *name == '\0') return -1;
    const int fd = ::open(name, O_PATH | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat named {}, running {};
    if (::fstat(fd, &named) != 0 || ::stat("/proc/self/exe", &running) != 0 || named.st_dev != running.st_dev ||
        named.st_ino != running.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The system names a process after the file name it starts it from, and `ps`, `pgrep` and
// `killall` find it by that name. Started through a descriptor, the system is given "/dev/fd/N"
// (AT_EXECFN), and older kernels name the process "N" from it: the image run again names itself
// after its start name, the last component of argv[0], which the run again passes on unchanged.
void keep_start_name(char** argv) {
    const char* execfn = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (execfn == nullptr || std::strncmp(execfn, "/dev/fd/", 8) != 0) return;
    if (argv == nullptr || argv[0] == nullptr || *argv[0] == '\0') return;
    const char* slash = std::strrchr(argv[0], '/');
    const char* base = slash != nullptr ? slash + 1 : argv[0];
    if (*base != '\0') ::prctl(PR_SET_NAME, base);
}

}  // namespace

bool wants_passive_wait(bool (*is_set)(const char* name)) {
    for (const char* name : {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME", "KMP_LIBRARY"})
        if (is_set(name)) return false;
    return true;
}

int pass_threads(double work, double work_per_thread, int items) {
    const int most = std::max(1, std::min(omp_get_max_threads(), items));
    if (!g_threads_by_work) return most;
    const double share = std::floor(work / work_per_thread);
    return share >= most ? most : std::max(1, static_cast<int>(share));
}

void set_threads_by_work(bool by_work) { g_threads_by_work = by_work; }

bool threads_by_work() { return g_threads_by_work; }

void choose_threads_from_environment() { set_threads_by_work(!set_in_environment("OMP_NUM_THREADS")); }

// A spinning idle thread keeps its core for a while after every region (libgomp: some
// milliseconds); between the short passes of a small model the team's threads then spin the whole
// time, and beside busy processes they take the cores the working threads wait for. The passes
// open one region each, milliseconds apart, so a sleeping team loses nothing measurable on large
// models. The POSIX-threads OpenBLAS starts a pool of threads, one per processor, when it is
// loaded, each spinning for a while before it sleeps; the program holds it at one thread of its own
// anyway (driver/parallel_blas.hpp), so it is loaded with one. The runtimes read their settings
// once, when they are loaded, before main. A variable set by the program before that cannot reach
// them: the C library's own start-up, which runs after the program's earliest code (its
// .preinit_array) and before the libraries' initialisers, puts the environment back to the one the
// process was started with. So the program sets the variables and runs itself again, once, from
// the file it was started from (open_started_file), with the same arguments and its start name
// kept (keep_start_name). Started through the dynamic loader, it is not run again and runs with
// the runtimes' own settings.
void default_thread_settings(char** argv, void (*before_exec)()) {
    keep_start_name(argv);
    const bool passive = wants_passive_wait(set_in_environment);
    const bool one_blas_thread = !set_in_environment("OPENBLAS_NUM_THREADS");
    if (!passive && !one_blas_thread) return;
    const int fd = open_started_file();
    if (fd < 0) return;
    if ((!passive || setenv("OMP_WAIT_POLICY", "passive", 1) == 0) &&
        (!one_blas_thread || setenv("OPENBLAS_NUM_THREADS", "1", 1) == 0)) {
        if (before_exec) before_exec();
        ::fexecve(fd, argv, environ);
    }
    // Not run again: on with the runtimes' own settings.
    ::close(fd);
}
}  // namespace driver
