// Shell point kernels: local frame, reference and current mapping gradients, deformation gradient,
// thickness-direction data and the point strain and stress; the gather of an element's nodal
// parameters.
#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "materials/materials.hpp"
#include "model/numerics.hpp"

namespace shellel {

namespace parts {

namespace {

// The sums over the nodes that a layer's geometry keeps (LayerGeometry) and the work area holds
// under the same names: g, y,xi and y,eta (current), V, V,xi and V,eta (reference).
template <class From, class To>
void copy_layer_sums(const From& a, To& b) {
    for (int r = 0; r < 3; ++r) {
        b.gsum[r] = a.gsum[r];
        b.vbar[r] = a.vbar[r];
        for (int k = 0; k < 2; ++k) {
            b.ysum[k][r] = a.ysum[k][r];
            b.vsum[k][r] = a.vsum[k][r];
        }
    }
}

// v / |v|; a zero or non-finite length leaves non-finite components, which the set-up check of
// the reference Jacobian reports.
void unit(double v[3]) {
    if (!model::unit_vector(v)) v[0] = v[1] = v[2] = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double point_height(const ShellContext& c) {
    const auto& w = c.pw();
    return c.scs.excentricidade(w.itec) + w.zt * (0.5 * c.scs.espessura(w.itec));
}

void point_frame(const ShellContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const int e = w.iel;
    double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
    for (int n = 1; n <= 10; ++n) {
        const double dx = w.dsf(n, 1), de = w.dsf(n, 2);
        for (int r = 0; r < 3; ++r) {
            const double x = m.xcas(e, r + 1, n);
            t1[r] += dx * x;
            t2[r] += de * x;
        }
    }
    double mv[3] = {c.scs.nexp(w.imat, 1), c.scs.nexp(w.imat, 2), c.scs.nexp(w.imat, 3)};
    unit(mv);
    double nv[3], e2[3], e1[3];
    model::cross(t1, t2, nv);
    unit(nv);
    model::cross(nv, mv, e2);
    unit(e2);
    model::cross(e2, nv, e1);
    unit(e1);
    for (int r = 0; r < 3; ++r) {
        w.tang(r + 1, 1) = t1[r];
        w.tang(r + 1, 2) = t2[r];
        w.base3(r + 1, 1) = e1[r];
        w.base3(r + 1, 2) = e2[r];
        w.base3(r + 1, 3) = nv[r];
    }
    // Nodal parameters in local components: b^T X, the thickness parameter as it is, b^T V.
    const double b[3][3] = {{e1[0], e1[1], e1[2]}, {e2[0], e2[1], e2[2]}, {nv[0], nv[1], nv[2]}};  // b[col][row]
    for (int n = 1; n <= 10; ++n) {
        for (int r = 0; r < 3; ++r) {
            double x0 = 0, v0 = 0, x1 = 0, v1 = 0;
            for (int s = 0; s < 3; ++s) {
                x0 += b[r][s] * m.xcas(e, s + 1, n);
                v0 += b[r][s] * m.xcas(e, s + 5, n);
                x1 += b[r][s] * c.own.xcasc(s + 1, n);
                v1 += b[r][s] * c.own.xcasc(s + 5, n);
            }
            w.wkc2(r + 1, n) = x0;
            w.wkc2(r + 5, n) = v0;
            w.wkc1(r + 1, n) = x1;
            w.wkc1(r + 5, n) = v1;
        }
        w.wkc2(4, n) = m.xcas(e, 4, n);
        w.wkc1(4, n) = c.own.xcasc(4, n);
    }
    for (int r = 0; r < 3; ++r) {
        double xs = 0, xe = 0, vs = 0, ve = 0, vb = 0;
        for (int n = 1; n <= 10; ++n) {
            const double dx = w.dsf(n, 1), de = w.dsf(n, 2);
            xs += dx * w.wkc2(r + 1, n);
            xe += de * w.wkc2(r + 1, n);
            vs += dx * w.wkc2(r + 5, n);
            ve += de * w.wkc2(r + 5, n);
            vb += w.sf(n) * w.wkc2(r + 5, n);
        }
        w.xsum[0][r] = xs;
        w.xsum[1][r] = xe;
        w.vsum[0][r] = vs;
        w.vsum[1][r] = ve;
        w.vbar[r] = vb;
    }
}

void fill_base0(const ShellContext& c) {
    auto& w = c.pw();
    w.base0.fill(0.0);
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 3; ++s) {
            w.base0(r, s) = w.base3(r, s);
            w.base0(r + 4, s + 4) = w.base3(r, s);
        }
    w.base0(4, 4) = 1.0;
}

void current_sums(const ShellContext& c) {
    auto& w = c.pw();
    auto& k = w;
    double p = 0, px = 0, pe = 0;
    for (int n = 1; n <= 10; ++n) {
        const double q = w.wkc1(4, n);
        p += w.sf(n) * q;
        px += w.dsf(n, 1) * q;
        pe += w.dsf(n, 2) * q;
    }
    k.wfp1(1) = p;
    k.wfp1(2) = px;
    k.wfp1(3) = pe;
    for (int r = 0; r < 3; ++r) {
        double g = 0, gx = 0, ge = 0, yx = 0, ye = 0;
        for (int n = 1; n <= 10; ++n) {
            const double dx = w.dsf(n, 1), de = w.dsf(n, 2), v = w.wkc1(r + 5, n), y = w.wkc1(r + 1, n);
            g += w.sf(n) * v;
            gx += dx * v;
            ge += de * v;
            yx += dx * y;
            ye += de * y;
        }
        k.gsum[r] = g;
        k.wfp1(4 + r) = gx;
        k.wfp1(8 + r) = ge;
        k.ysum[0][r] = yx;
        k.ysum[1][r] = ye;
    }
}

void reference_jacobian(const ShellContext& c) {
    auto& w = c.pw();
    auto& k = w;
    const double h2 = 0.5 * c.scs.espessura(w.itec);
    const double z = point_height(c);
    for (int r = 0; r < 3; ++r) {
        w.jac3(r + 1, 1) = k.xsum[0][r] + z * k.vsum[0][r];
        w.jac3(r + 1, 2) = k.xsum[1][r] + z * k.vsum[1][r];
        w.jac3(r + 1, 3) = h2 * k.vbar[r];
        k.xpt(r + 1) = k.vbar[r];
    }
    const auto& a = w.jac3;
    w.detj0 = a(1, 1) * (a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) - a(1, 2) * (a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)) +
              a(1, 3) * (a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2));
    w.detj = w.detj0 / h2;
}

void current_jacobian(const ShellContext& c) {
    auto& w = c.pw();
    auto& k = w;
    const double h2 = 0.5 * c.scs.espessura(w.itec);
    const double z = point_height(c);
    const double z2 = z * z;
    const double p = k.wfp1(1), px = k.wfp1(2), pe = k.wfp1(3);
    for (int r = 0; r < 3; ++r) {
        const double g = k.gsum[r], gx = k.wfp1(4 + r), ge = k.wfp1(8 + r);
        w.jac3c(r + 1, 1) = k.ysum[0][r] + z * gx + z2 * (px * g + p * gx);
        w.jac3c(r + 1, 2) = k.ysum[1][r] + z * ge + z2 * (pe * g + p * ge);
        w.jac3c(r + 1, 3) = h2 * (1.0 + 2.0 * p * z) * g;
        k.xpt(r + 1) = g;
    }
}

void take_layer_geometry(const ShellContext& c) {
    auto& w = c.pw();
    const auto& layer = w.section_layer_geometry(w.icam, w.igauss);
    w.base3 = layer.base3;
    for (int i = 0; i < 10; ++i) w.wfp1(i + 1) = layer.wfp1[i];
    copy_layer_sums(layer, w);
}

void take_point_geometry(const ShellContext& c) {
    auto& w = c.pw();
    const auto& point = w.section_point_geometry(static_cast<long>(w.icam - 1) * c.mdl.ng3 + w.igesp, w.igauss);
    w.jac3inv = point.jac3inv;
    w.fgrad = point.fgrad;
    w.cgreen = point.cgreen;
    w.detj0 = point.detj0;
}

}  // namespace parts

void jac0c(const ShellContext& c) {
    parts::point_frame(c);
    parts::fill_base0(c);
    parts::reference_jacobian(c);
}

void jac1c(const ShellContext& c) {
    parts::current_sums(c);
    parts::current_jacobian(c);
}

void gradef(const ElementContext& c) {
    auto& w = c.pw();
    auto& k = w;
    const auto& a = w.jac3;
    const double d = w.detj0;
    auto& v = w.jac3inv;
    v(1, 1) = (a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) / d;
    v(1, 2) = -(a(1, 2) * a(3, 3) - a(3, 2) * a(1, 3)) / d;
    v(1, 3) = (a(1, 2) * a(2, 3) - a(2, 2) * a(1, 3)) / d;
    v(2, 1) = -(a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)) / d;
    v(2, 2) = (a(1, 1) * a(3, 3) - a(3, 1) * a(1, 3)) / d;
    v(2, 3) = -(a(1, 1) * a(2, 3) - a(2, 1) * a(1, 3)) / d;
    v(3, 1) = (a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)) / d;
    v(3, 2) = -(a(1, 1) * a(3, 2) - a(3, 1) * a(1, 2)) / d;
    v(3, 3) = (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) / d;
    k.fgrad.fill(0.0);
    for (int r = 1; r <= 3; ++r)
        for (int i = 1; i <= 3; ++i) {
            double s = 0;
            for (int j = 1; j <= 3; ++j) s += w.jac3c(r, j) * v(j, i);
            k.fgrad(r, i) = s;
        }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            for (int r = 1; r <= 3; ++r) s += k.fgrad(r, i) * k.fgrad(r, j);
            k.cgreen(i, j) = s;
        }
}

namespace {

// Poisson ratios of a pair of directions i, j from the ratio nu given for the pair: it belongs to
// the stiffer direction (the first on equal moduli), its partner is scaled by the moduli.
void pair_ratios(double ei, double ej, double nu, double& nij, double& nji) {
    if (ei >= ej) {
        nij = nu;
        nji = nu * ej / ei;
    } else {
        nji = nu;
        nij = nu * ei / ej;
    }
}

}  // namespace

void section_geometry(const ShellContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& s = c.scs;
    const int is = m.isec(w.iel), nc = s.ncamadas(is), ng3 = m.ng3, slot = w.igauss;
    const int icam = w.icam, imat = w.imat, itec = w.itec, igesp = w.igesp;
    const double zt = w.zt;
    for (int ic = 1; ic <= nc; ++ic) {
        w.icam = ic;
        w.imat = s.imatcam(is, ic);
        w.itec = s.itecc(is, ic);
        parts::point_frame(c);
        parts::current_sums(c);
        auto& layer = w.section_layer_geometry(ic, slot);
        layer.base3 = w.base3;
        for (int i = 0; i < 10; ++i) layer.wfp1[i] = w.wfp1(i + 1);
        parts::copy_layer_sums(w, layer);
        for (int jg = 1; jg <= ng3; ++jg) {
            w.igesp = jg;
            w.zt = m.zg3(jg);
            parts::reference_jacobian(c);
            parts::current_jacobian(c);
            gradef(c);
            auto& point = w.section_point_geometry(static_cast<long>(ic - 1) * ng3 + jg, slot);
            point.jac3inv = w.jac3inv;
            point.fgrad = w.fgrad;
            point.cgreen = w.cgreen;
            point.detj0 = w.detj0;
        }
    }
    w.icam = icam;
    w.imat = imat;
    w.itec = itec;
    w.igesp = igesp;
    w.zt = zt;
}

void poisc(const ShellContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& s = c.scs;
    const auto& C = w.cgreen;
    const int is = m.isec(w.iel);

    // Transverse-shear factors: the stretching profile of each family, read in the layer's own
    // axes (enri4 for E13, enri3 for E23), at every point and in every state. Each is the
    // equilibrium shear of the section bending along that axis (tau13 = -integral of s11,1 dz),
    // normalised by its shear energy, so the section's shear stiffness is the equilibrium value of
    // first-order layered shells. The profiles are fixed by the section alone: the point's law
    // has a stored energy and its tangent is exact. (Weighting the in-plane-shear profiles
    // enri2 / enri1 in by the point's in-plane strain made the section more compliant than either
    // profile alone and the law path dependent; see README, "Layered shell sections".)
    w.zlay(1) = s.enri4(is, w.icam, w.igesp);
    w.zlay(2) = s.enri3(is, w.icam, w.igesp);
    // The profiles are those of the first-order shear alone; the shears of the director's change
    // of length and of the thickness parameter keep the plies' moduli (parts::shear_split).
    parts::shear_split(c);

    // Effective Poisson ratios: each given ratio belongs to the stiffer direction of its pair.
    const int im = w.imat;
    const double ex = s.ex(im), ey = s.ey(im), ez = s.ez(im);
    double nxy, nyx, nyz, nzy, nxz, nzx;
    pair_ratios(ex, ey, s.mix(im), nxy, nyx);
    pair_ratios(ey, ez, s.miy(im), nyz, nzy);
    pair_ratios(ex, ez, s.miz(im), nxz, nzx);
    auto& sp2 = w.spt2;
    sp2(1) = nyz;
    sp2(2) = nxz;
    sp2(3) = nyx;
    sp2(4) = nxy;
    w.egl(1) = (C(1, 1) - 1.0) / 2.0;
    w.egl(2) = (C(2, 2) - 1.0) / 2.0;
    const double t1 = nzy * nyx * nxz;
    const double t2 = nzx * nyz * nxy;
    w.spt0 = 1.0 - nyz * nzy - nxz * nzx - nxy * nyx - t1 - t2;
    w.spt1(2) = 1.0 - nxy * nyx;
    w.zlay(3) = std::fabs(s.secc8(is, w.itec)) * w.spt0 / (1.0 - nxy * nyx);
    w.zlay(4) = w.zlay(3);
    w.kap1 = nxz + nxy * nyz;
    w.kap2 = nyz + nyx * nxz;
    w.spt1(1) = w.kap1 * w.egl(1) + w.kap2 * w.egl(2);
}

void parts::shear_split(const ShellContext& c) {
    auto& w = c.pw();
    const auto& J = w.jac3inv;
    const double h2 = 0.5 * c.scs.espessura(w.itec);
    const double z = point_height(c);
    // First-order mapping y + z g: A1 columns y,xi + z g,xi, y,eta + z g,eta and h/2 g (local
    // rows), then F1 = A1 J.
    double A[3][3];
    for (int r = 0; r < 3; ++r) {
        const double g = w.gsum[r];
        A[r][0] = w.ysum[0][r] + z * w.wfp1(4 + r);
        A[r][1] = w.ysum[1][r] + z * w.wfp1(8 + r);
        A[r][2] = h2 * g;
    }
    for (int r = 0; r < 3; ++r)
        for (int j = 1; j <= 3; ++j) w.fgrad1(r + 1, j) = A[r][0] * J(1, j) + A[r][1] * J(2, j) + A[r][2] * J(3, j);
    // g,a . g = l l,a along xi and eta, less its reference value V,a . V: an interpolated
    // director need not keep one length, and the strain is measured from the reference state.
    double gg[2] = {0.0, 0.0};
    for (int r = 0; r < 3; ++r) {
        gg[0] += w.wfp1(4 + r) * w.gsum[r] - w.vsum[0][r] * w.vbar[r];
        gg[1] += w.wfp1(8 + r) * w.gsum[r] - w.vsum[1][r] * w.vbar[r];
    }
    for (int f = 1; f <= 2; ++f) {
        double cf = 0.0;
        for (int r = 1; r <= 3; ++r) cf += w.fgrad1(r, f) * w.fgrad1(r, 3);
        w.cfirst(f) = cf;
        w.dlen(f) = (J(1, f) * J(3, 3) + J(3, f) * J(1, 3)) * gg[0] + (J(2, f) * J(3, 3) + J(3, f) * J(2, 3)) * gg[1];
        // C13 = cfirst - h/2 z dlen (first order) + h/2 z dlen (director length) + the rest
        // (thickness parameter): the profile scales the first term only.
        w.zoff(f) = 1.0 - w.zlay(f);
        w.zlev(f) = h2 * z * w.zoff(f);
    }
}

void deforc(const ShellContext& c) {
    poisc(c);
    parts::point_strain(c);
}

void parts::point_strain(const ShellContext& c) {
    auto& w = c.pw();
    auto& k = w;
    auto& C = k.cgreen;
    C(1, 3) = C(1, 3) - k.zoff(1) * k.cfirst(1) + k.zlev(1) * k.dlen(1);
    C(3, 1) = C(1, 3);
    C(2, 3) = C(2, 3) - k.zoff(2) * k.cfirst(2) + k.zlev(2) * k.dlen(2);
    C(3, 2) = C(2, 3);
    k.egl(1) = (C(1, 1) - 1.0) / 2.0;
    k.egl(2) = (C(2, 2) - 1.0) / 2.0;
    k.egl(3) = C(1, 2) / 2.0;
    k.egl(4) = 0.25 * (k.zlay(3) + k.zlay(4)) * (C(3, 3) - 1.0) - k.spt1(1) / k.spt1(2);
    k.egl(5) = C(1, 3) / 2.0;
    k.egl(6) = C(2, 3) / 2.0;
    // The material point takes the strain in the order 11, 22, 33, 12, 13, 23.
    const double green[6] = {k.egl(1), k.egl(2), k.egl(4), k.egl(3), k.egl(5), k.egl(6)};
    materials::evaluate_shell_point(c, w.iel, w.icam, w.igauss, w.igesp, w.tpt, green);
}

void gathc(const ShellContext& c) {
    auto& m = c.mdl;
    const int e = c.pw().iel;
    const bool first = c.drv.ia == 0;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(e, k);
        for (int a = 1; a <= 4; ++a) {
            const int q = m.dof(n, a);
            c.own.qcas(a, k) = c.drv.qcur(q);
            c.own.xcasc(a, k) = c.own.qcas(a, k);
            if (first && a <= 3) {
                c.own.rncas(a, k) = c.drv.rn(q);
                c.own.qncas(a, k) = c.drv.qn(q);
            }
        }
    }
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(e, k);
        for (int a = 5; a <= 7; ++a) {
            const int q = m.dof(n, a);
            c.own.qcas(a, k) = c.drv.qcur(q);
            c.own.xcasc(a, k) = m.xcas(e, a, k) + c.drv.qcur(q);
            if (first) {
                c.own.rncas(a, k) = c.drv.rn(q);
                c.own.qncas(a, k) = c.drv.qn(q);
            }
        }
    }
}

}  // namespace shellel
