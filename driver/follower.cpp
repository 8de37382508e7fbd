#include "driver/follower.hpp"

#include <cmath>

#include <string>

#include "common/fatal.hpp"
#include "driver/newmark.hpp"
#include "model/numerics.hpp"

namespace driver {

namespace {

// Reference vectors as they are at the very start of a stage's first step, else the current
// vectors made unit. A current vector of zero or non-finite length (a degenerate element) has no
// direction to follow: the run stops instead of loading the node with NaNs.
inline void direction(Ctx& c, bool reference, const fort::Arr3<double>& ref, const fort::Arr3<double>& cur, int e,
                      int first, int node, double d[3], const char* kind) {
    if (reference) {
        for (int k = 0; k < 3; ++k) d[k] = ref(e, first + k, node);
        return;
    }
    for (int k = 0; k < 3; ++k) d[k] = cur(e, first + k, node);
    if (!model::unit_vector(d)) {
        const std::string msg = std::string("follower load: ") + kind + " element " + std::to_string(e) +
                                ", local node " + std::to_string(node) + ": current vector " +
                                std::to_string(first) + "-" + std::to_string(first + 2) + " of zero or non-finite length";
        c.io.con().list({msg});
        throw fort::FatalStop(msg);
    }
}

}  // namespace

void cargdnc(Ctx& c) {
    auto& m = c.mdl;
    const double f = time_law_value(c.drv.cdistnc, step_time(c.drv));
    const bool reference = c.drv.ipasso == 1 && c.drv.ia == 0;
    c.drv.pdistnc.fill(0.0);
    for (int e = 1; e <= m.nel; ++e) {
        double dir[10][3];
        for (int j = 1; j <= 10; ++j) direction(c, reference, m.xcas, c.sel.xcasc, e, 5, j, dir[j - 1], "shell");
        for (int i = 1; i <= 10; ++i) {
            const int n = m.inc(e, i);
            for (int j = 1; j <= 10; ++j)
                for (int cc = 1; cc <= 3; ++cc)
                    c.drv.pdistnc(m.dof(n, cc)) += dir[j - 1][cc - 1] * m.qnc(e, j) * m.m10(i, j, e) * f;
        }
    }
}

void cargnnc(Ctx& c) {
    auto& m = c.mdl;
    const double f = time_law_value(c.drv.cncons, step_time(c.drv));
    const bool reference = c.drv.ipasso == 1 && c.drv.ia == 0;
    c.drv.pdistnc.fill(0.0);
    for (int e = 1; e <= m.nelp; ++e) {
        for (int k = 1; k <= m.notp; ++k) {
            const int n = m.incp(e, k);
            const int p = m.ncp(n);
            if (m.ndofn(n) < 11 || p == 0) continue;  // no second nodal vector: nothing to follow
            double a[3], b[3];
            direction(c, reference, m.xp, c.frm.xpc, e, 5, k, a, "frame");
            direction(c, reference, m.xp, c.frm.xpc, e, 9, k, b, "frame");
            for (int cc = 1; cc <= 3; ++cc)
                c.drv.pdistnc(m.dof(n, cc)) += c.drv.pncons(m.dof(n, 4 + cc)) * f * a[cc - 1] / p;
            for (int cc = 1; cc <= 3; ++cc)
                c.drv.pdistnc(m.dof(n, cc)) += c.drv.pncons(m.dof(n, 8 + cc)) * f * b[cc - 1] / p;
        }
    }
}

}  // namespace driver
