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
// models. The runtime reads its settings once, when it is loaded, before main: the program sets
// the variable and runs itself again, once (the new image finds it set).
void default_wait_policy(char** argv) {
    if (!wants_passive_wait(set_in_environment)) return;
    if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not run again (no /proc): on with the runtime's own policy.
}

}  // namespace driver
