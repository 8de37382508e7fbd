// What the driver's parallel passes (the element pass, the node refill) give their threads, and
// how many threads a pass takes.
#pragma once
#include <omp.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace driver {

// The threads of a pass. With the count fixed (the library's default: what OMP_NUM_THREADS or
// omp_set_num_threads set, as the tests and benchmarks use it) a pass takes that many threads, at
// most one per item. By work (the analysis program's choice when OMP_NUM_THREADS is not set) it
// takes one thread per `work_per_thread` of its work, at least one and at most that count: a
// thread woken for a share shorter than that costs more than it saves, on a quiet machine by the
// team's wake-up and join, and beside busy processes by waiting for a core. The results do not
// depend on the count either way.
int pass_threads(double work, double work_per_thread, int items);
void set_threads_by_work(bool by_work);
bool threads_by_work();

// The analysis program's rule from its environment: by work unless OMP_NUM_THREADS is set.
void choose_threads_from_environment();

// Whether the program gives the OpenMP runtime its own default wait policy, passive (idle threads
// sleep instead of spinning for the next region): only when none of the variables that set it
// (OMP_WAIT_POLICY, GOMP_SPINCOUNT, KMP_BLOCKTIME, KMP_LIBRARY) is set, as `is_set` tells.
bool wants_passive_wait(bool (*is_set)(const char* name));
// First in the analysis program's main: when wants_passive_wait, sets OMP_WAIT_POLICY=passive,
// and when OPENBLAS_NUM_THREADS is not set, sets it to 1; then runs the program again with the same
// arguments (the runtimes read their settings when they were loaded), from the file it was started
// from, opened and checked to be the one the process runs before it is run (a file renamed over
// the start name in between is not run); the process keeps the name it was started by. Returns
// only when both were the user's or the program cannot run itself again: started through the
// dynamic loader run as a program, or its file no longer under that name; it then runs on with the
// runtimes' own settings. before_exec, when given, is called between the check and the run again
// (a test replaces the file there).
void default_thread_settings(char** argv, void (*before_exec)() = nullptr);

// The measured costs the passes' rule rests on (one core, Release build): a material point of the
// element pass (shell or frame, tangent and forces, its share of the element's work) about 5
// microseconds; a stored entry of the node refill about 17 nanoseconds. A thread's share is at
// least about 5 ms of that work, some ten times the cost of waking and joining a sleeping team
// beside busy processes (about half a millisecond a region).
constexpr double kPointsPerThread = 1000;
constexpr double kEntriesPerThread = 300000;
// The Cholesky factorisation runs about 27 GFlop/s on one core (1.8e10 flops in 0.69 s at 102,487
// equations) and wakes its team twice per level of the tree above its subtrees, not once: a
// thread's share is about 20 ms of its work.
constexpr double kFlopsPerThread = 5.0e8;

// For its lifetime around a pass's parallel region: records the calling thread's floating-point
// modes (denormals flushed), which each thread of the region takes with enter(); and, when the pass
// runs on more than one thread, one active level of parallel regions where the settings allow none
// (OMP_MAX_ACTIVE_LEVELS=0), so that the pass gets its threads. The destructor puts the level back
// as it was.
class PassThreads {
public:
    explicit PassThreads(int threads) : levels_(omp_get_max_active_levels()), raise_(threads > 1 && levels_ < 1) {
#if defined(__SSE__)
        csr_ = _mm_getcsr();
#endif
        if (raise_) omp_set_max_active_levels(1);
    }
    ~PassThreads() {
        if (raise_) omp_set_max_active_levels(levels_);
    }
    PassThreads(const PassThreads&) = delete;
    PassThreads& operator=(const PassThreads&) = delete;

    // On each thread of the region, first.
    void enter() const {
#if defined(__SSE__)
        _mm_setcsr(csr_);
#endif
    }

private:
    int levels_;
    bool raise_;
    unsigned int csr_ = 0;
};

}  // namespace driver
