#include "driver/ressis.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fatal.hpp"

namespace driver {

namespace {

// At the first iteration of a step: how much the solve magnified the right-hand side, the largest
// matrix entry times the largest solution entry over the largest right-hand side entry, a lower
// bound of the condition number. The tangent of a structure at rest that its supports hold keeps
// it small (some 1e6 for the frame example, 1e2 for the shell example); a mechanism (no support,
// an element on nodes of its own) leaves the factorisation pivots of rounding size, and the gain
// comes to 1e11 and more. The first such step is kept for the message of a later stop, as the
// likely cause: the run goes on as before.
void note_singular_tangent(Ctx& c) {
    auto& d = c.drv;
    if (d.ia != 0 || d.singular_tangent_step != 0) return;
    constexpr double kSingularGain = 1e10;
    double amax = 0, bmax = 0, xmax = 0;
    for (long k = 1; k <= d.NZ; ++k) amax = std::max(amax, std::fabs(c.drv.a27(k)));
    for (int i = 1; i <= d.N; ++i) {
        bmax = std::max(bmax, std::fabs(c.drv.dx(i)));
        xmax = std::max(xmax, std::fabs(c.drv.rhs27(i)));
    }
    if (!(bmax > 0)) return;
    const double gain = amax * xmax / bmax;
    if (gain > kSingularGain || !std::isfinite(gain)) {
        d.singular_tangent_step = d.passo;
        d.singular_tangent_gain = gain;
    }
}

}  // namespace

void ressis(Ctx& c) {
    auto& d = c.drv;
    const int n = d.N;
    d.step_negative_pivots = 0;
    if (n <= 0) return;
    // Controls: relative pivot threshold 0.1 of the threshold partial pivoting; the other places
    // are kept for their meaning in the solver's control set and not used here.
    d.cntl(1) = 0.1;
    d.cntl(2) = 1.0;
    d.cntl(3) = 0.0;
    d.cntl(4) = 0.0;
    d.cntl(5) = 0.0;
    d.sps.set_pivot_threshold(d.cntl(1));

    if (static_cast<long>(c.drv.dx.size()) < n || static_cast<long>(c.drv.rhs27.size()) < n ||
        static_cast<long>(c.drv.irn.size()) < d.NZ || static_cast<long>(c.drv.icn.size()) < d.NZ ||
        static_cast<long>(c.drv.a27.size()) < d.NZ) {
        const std::string msg = "sparse solver: system arrays smaller than the order " + std::to_string(n) +
                                " or the number of entries " + std::to_string(d.NZ);
        c.io.con().list({msg});
        throw fort::FatalStop(msg);
    }
    std::copy(c.drv.dx.data(), c.drv.dx.data() + n, c.drv.rhs27.data());
    // A new step tries the Cholesky factorisation again, whatever the last step fell back to.
    d.sps.begin_step(d.passo);
    try {
        // The analysis depends on the positions only: it is redone when they change (the
        // pattern is rebuilt when a stage changes the set of free equations).
        if (!d.sps.same_pattern(n, d.NZ, c.drv.irn.data(), c.drv.icn.data()))
            d.sps.analyse(n, d.NZ, c.drv.irn.data(), c.drv.icn.data());
        d.sps.factorise(c.drv.a27.data());
        d.sps.solve(c.drv.rhs27.data());
    } catch (const fort::FatalStop& e) {
        const std::string msg = std::string(e.what()) + "; step " + std::to_string(d.passo) + ", iteration " +
                                std::to_string(d.ia);
        c.io.con().list({msg});
        fort::FatalStop stop(msg);
        stop.runaway_symptom = e.runaway_symptom;
        throw stop;
    }
    note_singular_tangent(c);
    // The Cholesky factorisation refused the matrix and the symmetric indefinite one solved it:
    // its negative pivots are the tangent's negative eigenvalues (law of inertia), which the step
    // reports when this was its last iteration.
    if (d.sps.last_path() == SparseSolver::Path::indefinite) d.step_negative_pivots = d.sps.negative_pivots();
    std::copy(c.drv.rhs27.data(), c.drv.rhs27.data() + n, c.drv.dx.data());
}

}  // namespace driver
