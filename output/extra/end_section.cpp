// Frame end sections: Cauchy and principal stresses at the element end xi = +1 (the last local
// node) at every point of table A of every section triangle, and the reference and current
// positions of the section mesh placed there, all in axial slot 1 of the section arrays.
#include <cmath>
#include <vector>

#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_point.hpp"
#include "model/numerics.hpp"
#include "model/topology.hpp"
#include "output/extra/autosim.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"

namespace extra {

namespace {

// Axial Gauss point nearest to the end xi = +1: the end-section points read its history.
int end_history_point(const model::ModelState& m) {
    int best = 1;
    for (int j = 2; j <= m.ng1; ++j)
        if (std::fabs(m.zg1(j) - 1.0) < std::fabs(m.zg1(best) - 1.0)) best = j;
    return best;
}

// Lagrange basis of the element's nodes (single-precision node coordinates) at the end xi = 1.
void end_basis(Ctx& c) {
    auto& m = c.pw();
    m.xi = 1.0;
    model::noslag(c.mdl, m);
    frameel::zerap(c);
}

void principal_point(Ctx& c) {
    auto& x = c.ext;
    auto& w = c.pw();
    x.autovet.fill(0.0);
    x.autoval.fill(0.0);
    autosim(w.sigc.data(), 3, 3, x.autoval.data(), x.autovet.data());
    c.frm.sigp11(w.iel, 1, w.icam, w.igauss) = x.autoval(1);
    c.frm.sigp22(w.iel, 1, w.icam, w.igauss) = x.autoval(2);
    c.frm.sigp33(w.iel, 1, w.icam, w.igauss) = x.autoval(3);
}

void check_end_capacity(const Ctx& c, const char* routine) {
    detail::check_capacity(routine, "points per section triangle", c.mdl.npga, c.frm.sigp11.extent(4));
}

// End-section stresses of element iel.
void end_section_pass(Ctx& c, bool principal) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& f = c.fcs;
    const int e = w.iel;
    detail::ElementPlanes keep({&c.frm.xpc, &c.frm.qpor, &c.frm.rnpor, &c.frm.qnpor}, e);
    frameel::gathp(c);
    const int t = m.isecp(e);
    const int n = f.nelsec(t);
    w.icam = 1;
    if (n < 1) return;
    const int g = end_history_point(m);
    for (w.icam = 1; w.icam <= n; ++w.icam) {
        frameel::detail::set_triangle(c, t, w.icam);
        w.igaxial = 1;
        end_basis(c);
        frameel::axial_frame(c);
        const int npga = m.npga;
        for (int p = 1; p <= npga; ++p) {
            frameel::section_point_geometry(c, p);
            frameel::deforp_on_saved_history(c, g);
            w.igaxial = 1;
            frameel::cauchp(c);
            if (principal) principal_point(c);
        }
        w.igauss = npga + 1;
    }
    w.igaxial = 2;
}

// Sum over the element nodes of sfp(k) a(iel, p, k).
double at_end(const Ctx& c, const fort::Arr3<double>& a, int p) {
    auto& w = c.pw();
    const auto& m = c.mdl;
    double s = 0.0;
    for (int k = 1; k <= m.notp; ++k) s += w.sfp(k) * a(w.iel, p, k);
    return s;
}

// The section vectors of the point into the frame point tables: g1 in xpt(1..3), g2 split over
// xpt(5), wfp3(3), wfp3(2).
void set_point_vectors(Ctx& c, const double g1[3], const double g2[3]) {
    auto& w = c.pw();
    w.xpt(1) = g1[0];
    w.xpt(2) = g1[1];
    w.xpt(3) = g1[2];
    w.xpt(5) = g2[0];
    w.wfp3(3) = g2[1];
    w.wfp3(2) = g2[2];
}

void check_mode_capacity(const Ctx& c, const char* routine) {
    detail::check_capacity(routine, "plane modes", c.fcs.nmodpl, 30);
    detail::check_capacity(routine, "warping modes", c.fcs.nmodemp, 27);
}

}  // namespace

void sigpore(Ctx& c) {
    check_end_capacity(c, "sigpore");
    detail::check_frame_element(c, "sigpore");
    end_section_pass(c, false);
}

void sprpore(Ctx& c) {
    check_end_capacity(c, "sprpore");
    detail::check_frame_element(c, "sprpore");
    end_section_pass(c, true);
}

void sprpor(Ctx& c) {
    auto& w = c.pw();
    check_end_capacity(c, "sprpor");
    auto& m = c.mdl;
    const int nelp = m.nelp;
    for (w.iel = 1; w.iel <= nelp; ++w.iel) end_section_pass(c, true);
}

void possec1(Ctx& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& f = c.fcs;
    const int e = w.iel;
    double g1[3], g2[3];
    for (int i = 0; i < 3; ++i) {
        g1[i] = at_end(c, c.frm.xpc, 5 + i);
        g2[i] = at_end(c, c.frm.xpc, 9 + i);
    }
    set_point_vectors(c, g1, g2);
    const double a1 = at_end(c, c.frm.xpc, 4), a2 = at_end(c, c.frm.xpc, 8);
    w.wfp1(1) = a1;
    w.wfp1(7) = a2;
    const double x1 = w.ysec(1), x2 = w.ysec(2);
    // Each term is added to the position as it is formed (axis point, main term, each warping
    // mode, the plane-mode sum, the second-set sum), so that the rounding is that of this order.
    double* pos[3] = {&c.ext.posp3(e, w.igaxial, w.icam, w.igauss), &c.ext.posp2(e, w.igaxial, w.icam, w.igauss),
                      &c.ext.posp1(e, w.igaxial, w.icam, w.igauss)};
    for (int i = 0; i < 3; ++i) *pos[i] += g1[i] * x2 * (1.0 + a1 * x2) + g2[i] * x1 * (1.0 + a2 * x1);

    w.itsec = m.isecp(e);
    const int t = w.itsec;
    const int nw = f.nmodemp, npl = f.nmodpl;
    auto section_value = [&](const fort::Arr3<double>& a, int mode) {
        double s = 0.0;
        for (int n = 1; n <= 10; ++n) s += a(t, f.incsec(t, w.itec, n), mode) * w.sf(n);
        return s;
    };
    // Warping along g2 x g1 (not normalised).
    for (int k = 14; k <= 40; ++k) w.wfp1(k) = 0.0;
    const double gx[3] = {g2[1] * g1[2] - g2[2] * g1[1], g2[2] * g1[0] - g2[0] * g1[2], g2[0] * g1[1] - g2[1] * g1[0]};
    for (int mo = 1; mo <= nw; ++mo) w.wfp1(13 + mo) = at_end(c, c.frm.xpc, 11 + mo);
    for (int mo = 1; mo <= nw; ++mo) {
        const double A = w.wfp1(13 + mo), wm = section_value(f.wmod3, mo);
        for (int i = 0; i < 3; ++i) *pos[i] += gx[i] * A * wm;
    }
    // Plane modes and the second warping set along g1 and g2, amplitudes from wkf1: per component,
    // the sum over the modes of (u P + v) P g1 + (u' P + v') P g2, then added to the position.
    auto amplitude = [&](int row) {
        double s = 0.0;
        for (int k = 1; k <= m.notp; ++k) s += w.sfp(k) * w.wkf1(row, k);
        return s;
    };
    auto add_mode_sums = [&](int first, int last, int amplitude_row0, const fort::Arr3<double>& u1,
                             const fort::Arr3<double>& v1, const fort::Arr3<double>& u2, const fort::Arr3<double>& v2) {
        const int n = last - first + 1;
        std::vector<double> a1v(n), b1v(n), a2v(n), b2v(n), amp(n);
        for (int j = first; j <= last; ++j) {
            const int k = j - first;
            a1v[k] = section_value(u1, j);
            b1v[k] = section_value(v1, j);
            a2v[k] = section_value(u2, j);
            b2v[k] = section_value(v2, j);
            amp[k] = amplitude(amplitude_row0 + j);
        }
        for (int i = 0; i < 3; ++i) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                const double P = amp[k];
                sum += (a1v[k] * P + b1v[k]) * P * g1[i] + (a2v[k] * P + b2v[k]) * P * g2[i];
            }
            *pos[i] += sum;
        }
    };
    if (npl >= 1) add_mode_sums(1, npl, 2 * nw + 10, f.cyp1, f.by2, f.cyp2, f.by1);
    if (nw >= 2) add_mode_sums(2, nw, nw + 10, f.wmodp3, f.wmodp1, f.wmodp4, f.wmodp2);
}

void geosecp(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    detail::check_frame_element(c, "geosecp");
    check_mode_capacity(c, "geosecp");
    const int e = w.iel;
    detail::ElementPlanes keep({&c.frm.xpc, &c.frm.qpor, &c.frm.rnpor, &c.frm.qnpor}, e);
    frameel::gathp(c);
    const int t = m.isecp(e);
    const int n = f.nelsec(t);
    w.icam = 1;
    if (n < 1) return;
    for (w.icam = 1; w.icam <= n; ++w.icam) {
        w.itec = w.icam;
        w.imat = f.matsec(t, w.icam);
        w.igaxial = 1;
        end_basis(c);
        for (w.igauss = 1; w.igauss <= 10; ++w.igauss) {
            const int q = w.igauss, a = w.igaxial, j = w.icam;
            c.ext.posp6(e, a, j, q) += at_end(c, m.xp, 1);
            c.ext.posp5(e, a, j, q) += at_end(c, m.xp, 2);
            c.ext.posp4(e, a, j, q) += at_end(c, m.xp, 3);
            c.ext.posp3(e, a, j, q) += at_end(c, c.frm.xpc, 1);
            c.ext.posp2(e, a, j, q) += at_end(c, c.frm.xpc, 2);
            c.ext.posp1(e, a, j, q) += at_end(c, c.frm.xpc, 3);
            model::triangle_node_point(q, w.xi, w.eta);
            model::ftri10(w);
            w.itsec = t;
            double y1 = 0.0, y2 = 0.0;
            for (int k = 1; k <= 10; ++k) {
                const int sn = f.incsec(t, w.itec, k);
                y1 += f.x1sec(t, sn) * w.sf(k);
                y2 += f.x2sec(t, sn) * w.sf(k);
            }
            w.ysec(1) = y1;
            w.ysec(2) = y2;
            double G1[3], G2[3];
            for (int i = 0; i < 3; ++i) {
                G1[i] = at_end(c, m.xp, 5 + i);
                G2[i] = at_end(c, m.xp, 9 + i);
            }
            set_point_vectors(c, G1, G2);
            c.ext.posp6(e, a, j, q) += G1[0] * y2 + G2[0] * y1;
            c.ext.posp5(e, a, j, q) += G1[1] * y2 + G2[1] * y1;
            c.ext.posp4(e, a, j, q) += G1[2] * y2 + G2[2] * y1;
            possec1(c);
        }
    }
    w.igaxial = 2;
}

void sigpgeo(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    for (auto* a : {&c.ext.posp6, &c.ext.posp5, &c.ext.posp4, &c.ext.posp3, &c.ext.posp2, &c.ext.posp1}) a->fill(0.0);
    check_end_capacity(c, "sigpgeo");
    check_mode_capacity(c, "sigpgeo");
    const int nelp = m.nelp;
    for (w.iel = 1; w.iel <= nelp; ++w.iel) {
        end_section_pass(c, false);
        geosecp(c);
    }
}

}  // namespace extra
