#include "driver/impact.hpp"

namespace driver {

void impacto(Ctx& c) {
    auto& m = c.mdl;
    const double lo[3] = {m.xc - m.dc, m.yc - m.dc, m.zc - m.dc};
    const double hi[3] = {m.xc + m.dc, m.yc + m.dc, m.zc + m.dc};
    const bool skew = m.nbc > 0 && c.drv.nbcnode.extent(1) == m.nnos;
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;  // a node of no element has no position equations
        bool any = false;
        for (int a = 0; a < 3; ++a) {
            const int e = m.dof(n, a + 1);
            double& q = c.drv.qcur(e);
            if (q >= hi[a] || q <= lo[a]) {
                c.drv.dof_contact(e) = 1;
                any = true;
            }
            // upper face first, then the lower one; a value that is no number passes unchanged;
            // the move is kept for the corrector
            double move = 0.0;
            if (q > hi[a]) {
                move = hi[a] - q;
                q = hi[a];
            }
            if (q < lo[a]) {
                move += lo[a] - q;
                q = lo[a];
            }
            c.drv.clamp_move(e) = move;
        }
        // At a skew-support node the equations hold local components, each mixing the global
        // axes: a clamp on any axis leaves the whole position out of the next norm.
        if (any && skew && c.drv.nbcnode(n) > 0)
            for (int a = 1; a <= 3; ++a) c.drv.dof_contact(m.dof(n, a)) = 1;
    }
}

}  // namespace driver
