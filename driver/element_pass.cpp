#include "driver/element_pass.hpp"

#include <algorithm>

namespace driver {

namespace {

// Shell element e: its stored matrix and vector cleared (the element routine adds into them),
// then computed. Without an element routine the element contributes zeros.
void compute_shell(Ctx& c, int e) {
    auto& s = c.sel;
    const long nr = s.kcas.extent(1), nc = s.kcas.extent(2), nf = s.fcas.extent(1);
    std::fill_n(&s.kcas(1, 1, e), nr * nc, 0.0);
    std::fill_n(&s.fcas(1, e), nf, 0.0);
    c.pw().iel = e;
    if (c.drv.rt.shell.elcas) c.drv.rt.shell.elcas(c);
}

void compute_frame(Ctx& c, int e) {
    auto& f = c.fel;
    const long nr = f.kpor.extent(1), nc = f.kpor.extent(2), nf = f.fpor.extent(1);
    std::fill_n(&f.kpor(1, 1, e), nr * nc, 0.0);
    std::fill_n(&f.fpor(1, e), nf, 0.0);
    c.pw().iel = e;
    if (c.drv.rt.frame.elport) c.drv.rt.frame.elport(c);
}

}  // namespace

void element_pass(Ctx& c) {
    const auto& m = c.mdl;
    for (int e = 1; e <= m.nel; ++e) compute_shell(c, e);
    for (int e = 1; e <= m.nelp; ++e) compute_frame(c, e);
    // Joint items read the frame elements' current vectors (xpc, gathered by elport).
    if (c.drv.rt.joints.ligang)
        for (int n = 1; n <= m.nnos; ++n)
            for (int j = 1; j <= m.nitem(n); ++j) c.drv.rt.joints.ligang(c, n, j);
}

}  // namespace driver
