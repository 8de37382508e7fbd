#include "driver/pass_threads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <unistd.h>

namespace driver {

namespace {

bool g_threads_by_work = false;

bool set_in_environment(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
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
// once, when they are loaded, before main: the program sets the variables and runs itself again,
// once (the new image finds them set).
void default_thread_settings(char** argv) {
    bool again = false;
    if (wants_passive_wait(set_in_environment)) again = setenv("OMP_WAIT_POLICY", "passive", 1) == 0;
    if (!set_in_environment("OPENBLAS_NUM_THREADS")) again = setenv("OPENBLAS_NUM_THREADS", "1", 1) == 0 || again;
    if (again) execv("/proc/self/exe", argv);
    // Not run again (no /proc): on with the runtimes' own settings.
}
}  // namespace driver
