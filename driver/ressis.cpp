#include "driver/ressis.hpp"

#include <algorithm>
#include <string>

#include "common/fatal.hpp"

namespace driver {

void ressis(Ctx& c) {
    auto& d = c.drv;
    const int n = d.N;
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
        throw fort::FatalStop(msg);
    }
    std::copy(c.drv.rhs27.data(), c.drv.rhs27.data() + n, c.drv.dx.data());
}

}  // namespace driver
