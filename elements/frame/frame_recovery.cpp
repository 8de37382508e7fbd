// Frame stress recovery of an output step: the Cauchy stresses of every frame element at the
// points of its section mesh, at each element node along the axis, integrated over the section
// into the six resultants of esfp.
//
// The points are evaluated on a copy of their material history: the damage update of the
// recovery sees the state the iterations left, as the element does, but what it would change is
// put back afterwards, so that the analysis after an output step does not depend on how often
// results are written.
//
// An element none of whose points has yielded (no plastic strain, no hardening) is evaluated at
// each element node, its station, with the history of the nearest axial point: every history of
// the element is virgin, so no node pairs its strain with a plastic strain that is not its own.
// An element with a yielded point is evaluated at its own axial Gauss points, each with its own
// history, exactly as the analysis integrates it; the stresses and resultants of those points
// are carried to the stations by the Lagrange polynomial through the Gauss abscissae.
#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// The six resultant contributions of the current section point (esfpac's sums) into r.
void section_point_resultants(Ctx& c, double r[6]) {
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
    r[0] = s11 * dA;
    r[1] = s12 * dA;
    r[2] = s13 * dA;
    r[3] = y1 * s11 * dA;
    r[4] = y2 * s11 * dA;
    r[5] = (y2 * s12 - y1 * s13) * dA;
}

}  // namespace

void esfpac(Ctx& c) {
    auto& w = c.pw();
    double r[6];
    section_point_resultants(c, r);
    const int e = w.iel, k = w.igaxial;
    for (int j = 1; j <= 6; ++j) c.out.esfp(e, k, j) += r[j - 1];
}

namespace {

// Element iel with a yielded point: stresses and resultants at its axial Gauss points, each on
// its own history, carried to the stations (element nodes) by the Lagrange polynomial through
// the Gauss abscissae, which reproduces any resultant field of degree ng1 - 1 along the axis
// (the moment of a member without distributed load, linear, from two points on).
void stations_from_gauss_points(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const int e = w.iel, ng = m.ng1, np = m.npga;
    const int is = m.isecp(e);
    const int ntri = c.fcs.nelsec(is);
    std::vector<double> res(static_cast<std::size_t>(6 * ng), 0.0);
    std::vector<double> sig(static_cast<std::size_t>(6 * ng * std::max(ntri, 1) * std::max(np, 1)), 0.0);
    auto at = [&](int g, int t, int p) { return static_cast<std::size_t>(6 * (((g - 1) * ntri + (t - 1)) * np + (p - 1))); };
    for (int g = 1; g <= ng; ++g) {
        axial_point(c, m.zg1(g));
        axial_frame(c);
        for (int t = 1; t <= ntri; ++t) {
            detail::set_triangle(c, is, t);
            for (int p = 1; p <= np; ++p) {
                section_point_geometry(c, p);
                deforp_on_saved_history(c, g);
                cauchp(c);
                double r[6];
                section_point_resultants(c, r);
                for (int j = 0; j < 6; ++j) {
                    res[static_cast<std::size_t>(6 * (g - 1) + j)] += r[j];
                    sig[at(g, t, p) + static_cast<std::size_t>(j)] = w.tens(j + 1);
                }
            }
        }
    }
    model::noslag(m, w);
    std::vector<double> l(static_cast<std::size_t>(ng)), dl(static_cast<std::size_t>(ng));
    for (int k = 1; k <= m.notp; ++k) {
        if (ng == 1)
            l[0] = 1.0;
        else
            model::lagrange_by_ratios(ng, m.zg1.data(), w.xieq(k), l.data(), dl.data());
        for (int j = 1; j <= 6; ++j) {
            double s = 0.0;
            for (int g = 1; g <= ng; ++g) s += l[static_cast<std::size_t>(g - 1)] * res[static_cast<std::size_t>(6 * (g - 1) + j - 1)];
            c.out.esfp(e, k, j) += s;
        }
        for (int t = 1; t <= ntri; ++t)
            for (int p = 1; p <= np; ++p) {
                double s6[6] = {};
                for (int g = 1; g <= ng; ++g)
                    for (int j = 0; j < 6; ++j) s6[j] += l[static_cast<std::size_t>(g - 1)] * sig[at(g, t, p) + static_cast<std::size_t>(j)];
                c.frm.sigp11(e, k, t, p) = s6[0];
                c.frm.sigp22(e, k, t, p) = s6[1];
                c.frm.sigp33(e, k, t, p) = s6[2];
                c.frm.sigp12(e, k, t, p) = s6[3];
                c.frm.sigp13(e, k, t, p) = s6[4];
                c.frm.sigp23(e, k, t, p) = s6[5];
            }
    }
}

}  // namespace

void tsaipe(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const int e = w.iel;
    gathp(c);
    if (materials::frame_element_yielded(c.mat, e)) {
        stations_from_gauss_points(c);
        return;
    }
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
