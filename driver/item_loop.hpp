// The parallel loop of the driver's passes over numbered items (the element pass over elements,
// the node refill over nodes): one region, the items dealt out a few at a time, each thread on its
// own work area, and the stop reported the one of the lowest item, whatever the schedule.
#pragma once
#include <omp.h>

#include <climits>
#include <exception>

#include "driver/first_failure.hpp"
#include "driver/pass_threads.hpp"
#include "model/context.hpp"

namespace driver {

// The stop of a loop: the lowest failing item (INT_MAX when none failed) and its exception.
struct LoopFailure {
    int item = INT_MAX;
    std::exception_ptr error;
    bool failed() const { return item != INT_MAX; }
};

// Runs body(item) for item = 1 .. count on `threads` threads, dealt out `chunk` items at
// a time. Every thread takes the calling thread's floating-point modes and its own work area
// (Ctx::work_index, back to 0 after the region). A failing item does not stop the others at once:
// the items before it are still run, the ones after it are skipped.
template <class Body>
LoopFailure run_items(int threads, int count, int chunk, Body&& body) {
    FirstFailure failure(threads);
    {  // the threads' settings only around the region
        const PassThreads pass(threads);
#pragma omp parallel num_threads(threads)
        {
            pass.enter();
            const int t = omp_get_thread_num();
            Ctx::work_index = t;
#pragma omp for schedule(dynamic, chunk)
            for (int k = 1; k <= count; ++k) {
                if (failure.after_failure(k)) continue;
                try {
                    body(k);
                } catch (...) {
                    failure.record(t, k);
                }
            }
            Ctx::work_index = 0;
        }
    }
    return {failure.item(), failure.error()};
}

}  // namespace driver
