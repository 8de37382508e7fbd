// Frame stress recovery of an output step: the Cauchy stresses of every frame element at the
// points of its section mesh, at each element node along the axis, integrated over the section
// into the six resultants of esfp.
//
// The points are evaluated on a copy of their material history: the damage update of the
// recovery sees the state the iterations left, as the element does, but what it would change is
// put back afterwards, so that the analysis after an output step does not depend on how often
// results are written. Every element node gets its station; a station reads the history of the
// nearest axial Gauss point (its own when there are as many Gauss points as nodes).
#include <algorithm>
#include <cmath>

#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_point.hpp"
#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace frameel {

namespace {

int nearest_axial_point(const model::ModelState& m, const PointWork& w, int k) {
    if (m.ng1 == m.notp) return k;
    int best = 1;
    for (int j = 2; j <= m.ng1; ++j)
        if (std::fabs(m.zg1(j) - w.xieq(k)) < std::fabs(m.zg1(best) - w.xieq(k))) best = j;
    return best;
}

// The stress arrays must hold a station per element node.
void size_stress_arrays(Ctx& c) {
    auto& f = c.fcs;
    const auto& m = c.mdl;
    if (c.frm.sigp11.extent(2) >= m.notp) return;
    const long nax = std::max(m.notp, m.ng1);
    for (auto* a : {&c.frm.sigp11, &c.frm.sigp22, &c.frm.sigp33, &c.frm.sigp12, &c.frm.sigp13, &c.frm.sigp23})
        a->allocate(m.nelp, nax, std::max(f.maxtri, 1), std::max(m.npga, 1));
}

}  // namespace

void deforp_on_saved_history(Ctx& c, int g) {
    auto& w = c.pw();
    materials::HistoryCopy h;
    h.save_frame(c.mat, w.iel, w.icam, g, w.igauss);
    w.igaxial = g;
    deforp(c);
    h.restore(c.mat);
}

void esfpac(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& f = c.fcs;
    w.itsec = m.isecp(w.iel);
    double y1 = 0, y2 = 0;
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(w.itsec, w.itec, j);
        y1 += w.sf(j) * f.x1sec(w.itsec, n);
        y2 += w.sf(j) * f.x2sec(w.itsec, n);
    }
    w.ysec(1) = y1;
    w.ysec(2) = y2;
    const auto& t = w.tens;
    const double s11 = t(1), s12 = t(4), s13 = t(5);
    const double dA = m.wA(w.igauss) * w.detj0 / w.jaxis;
    const int e = w.iel, k = w.igaxial;
    c.out.esfp(e, k, 1) += s11 * dA;
    c.out.esfp(e, k, 2) += s12 * dA;
    c.out.esfp(e, k, 3) += s13 * dA;
    c.out.esfp(e, k, 4) += y1 * s11 * dA;
    c.out.esfp(e, k, 5) += y2 * s11 * dA;
    c.out.esfp(e, k, 6) += (y2 * s12 - y1 * s13) * dA;
}

void tsaipe(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const int e = w.iel;
    gathp(c);
    const int is = m.isecp(e);
    const int ntri = c.fcs.nelsec(is);
    model::noslag(m, w);
    for (int k = 1; k <= m.notp; ++k) {
        const int g = nearest_axial_point(m, w, k);
        station_point(c, k);
        axial_frame(c);
        for (int t = 1; t <= ntri; ++t) {
            detail::set_triangle(c, is, t);
            for (int p = 1; p <= m.npga; ++p) {
                section_point_geometry(c, p);
                deforp_on_saved_history(c, g);
                w.igaxial = k;
                cauchp(c);
                esfpac(c);
            }
        }
    }
}

void tsaip(Ctx& c) {
    auto& m = c.mdl;
    c.out.esfp.fill(0.0);
    size_stress_arrays(c);
    for (int e = 1; e <= m.nelp; ++e) {
        c.pw().iel = e;
        tsaipe(c);
    }
}

}  // namespace frameel
