// What the driver's parallel passes (the element pass, the node refill) give their threads.
#pragma once
#include <omp.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace driver {

// For its lifetime around a pass's parallel region: records the calling thread's floating-point
// modes (denormals flushed), which each thread of the region takes with enter(); and, when the pass
// runs on more than one thread, one active level of parallel regions, which the sparse solver
// turns off for the process (the factorisation library's own regions then run inline). The
// destructor puts the level back as it was.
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
