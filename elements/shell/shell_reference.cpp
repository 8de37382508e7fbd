// Per-node and per-pair forms of the shell point kernels (see shell_reference.hpp): the frame of a
// point, the thickness-direction data with their strain derivatives, the derivatives of the
// mapping gradient and of C, the tangent block of a node pair and the force of a node. Written
// step by step as they are defined, for clarity rather than speed.
#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "elements/shell/shell_reference.hpp"
#include "model/numerics.hpp"

namespace shellel {

namespace {

using detail::check_range;

void check_element(const Ctx& c, const char* routine) { check_range(routine, "shell element", c.pw().iel, 1, c.mdl.nel); }

void check_node(const char* routine, const char* which, int k) { check_range(routine, which, k, 1, 10); }

// Layer icam of the element's section, its material imat and layer type itec, thickness point igesp.
void check_layer_point(const Ctx& c, const char* routine) {
    const auto& m = c.mdl;
    check_element(c, routine);
    check_range(routine, "layer", c.pw().icam, 1, c.scs.ncamadas(m.isec(c.pw().iel)));
    check_range(routine, "shell material", c.pw().imat, 1, c.scs.nmat);
    check_range(routine, "layer type", c.pw().itec, 1, c.scs.nexc);
    check_range(routine, "thickness point", c.pw().igesp, 1, m.ng3);
}

// Surface point igauss of table B and thickness point igesp: the weights of a point.
void check_weights(const Ctx& c, const char* routine) {
    check_range(routine, "surface point", c.pw().igauss, 1, c.mdl.npgb);
    check_range(routine, "thickness point", c.pw().igesp, 1, c.mdl.ng3);
}

// v / |v|; a zero or non-finite length gives non-finite components (nothing is tested here).
void unit(double v[3]) {
    if (!model::unit_vector(v)) v[0] = v[1] = v[2] = std::numeric_limits<double>::quiet_NaN();
}

// Tangents t1 = sum N,xi X and t2 = sum N,eta X of element iel, the material direction m of imat
// and the unit normal n = t1 x t2 / |t1 x t2|; e2 = n x m / |n x m|.
void tangents_normal_e2(Ctx& c, double t1[3], double t2[3], double nv[3], double e2[3]) {
    const auto& m = c.mdl;
    model::surface_tangents(c.pw(), m.xcas, c.pw().iel, t1, t2);
    double mv[3] = {c.scs.nexp(c.pw().imat, 1), c.scs.nexp(c.pw().imat, 2), c.scs.nexp(c.pw().imat, 3)};
    unit(mv);
    model::cross(t1, t2, nv);
    unit(nv);
    model::cross(nv, mv, e2);
    unit(e2);
}

void store_tang_base3(Ctx& c, const double t1[3], const double t2[3], const double e1[3], const double e2[3],
                      const double nv[3]) {
    for (int r = 0; r < 3; ++r) {
        c.pw().tang(r + 1, 1) = t1[r];
        c.pw().tang(r + 1, 2) = t2[r];
        c.pw().base3(r + 1, 1) = e1[r];
        c.pw().base3(r + 1, 2) = e2[r];
        c.pw().base3(r + 1, 3) = nv[r];
    }
}

// The Green-strain rows of the shell rule from the six components of a derivative of C and the
// same derivative of the parts of the transverse shear (f13, f23 of C13, C23 of the first-order
// mapping y + z g; l13, l23 of the director-length metric dlen), with the factors of the point:
// E11, E22, E12 halves; E13, E23 the first-order shear (f less the director-length shear
// h/2 z l) scaled by zlay(1), zlay(2), the director-length shear and the thickness parameter's
// shear (c - f) unscaled; E33 the thickness factor less the plane-stress coupling. Returns the
// coupling work value k1 E11 + k2 E22 in coupling.
struct ShellRule {
    double e11, e22, e33, e12, e13, e23, coupling;
};

ShellRule shell_rule(Ctx& c, double c11, double c22, double c33, double c12, double c13, double c23, double f13,
                     double f23, double l13, double l23) {
    auto& w = c.pw();
    const double hz = 0.5 * c.scs.espessura(w.itec) * parts::point_height(c);
    ShellRule s;
    s.e11 = 0.5 * c11;
    s.e22 = 0.5 * c22;
    s.e12 = 0.5 * c12;
    s.e13 = 0.5 * (w.zlay(1) * (f13 - hz * l13) + hz * l13 + (c13 - f13));
    s.e23 = 0.5 * (w.zlay(2) * (f23 - hz * l23) + hz * l23 + (c23 - f23));
    s.coupling = w.kap1 * s.e11 + w.kap2 * s.e22;
    s.e33 = 0.25 * (w.zlay(3) + w.zlay(4)) * c33 - s.coupling / w.spt1(2);
    return s;
}

// The first-order mapping's gradient at the point from the element's current parameters in the
// local axes (wkc1): A(r, :) = (y,xi + z g,xi, y,eta + z g,eta, h/2 g), row r, with g, g,xi and
// g,eta left in g[3][3] (g[0] g, g[1] g,xi, g[2] g,eta); and the derivative of A by local
// parameter a (1..7) of element node k: a position component r gives row r = (N,xi, N,eta, 0), a
// director component r row r = (z N,xi, z N,eta, h/2 N), the thickness parameter nothing.
void first_order_mapping(Ctx& c, fort::FFixed<double, 3, 3>& A, double g[3][3]) {
    const auto& w = c.pw();
    const double h2 = 0.5 * c.scs.espessura(w.itec), z = parts::point_height(c);
    for (int r = 1; r <= 3; ++r) {
        double yx = 0, ye = 0, v = 0, vx = 0, ve = 0;
        for (int n = 1; n <= 10; ++n) {
            yx += w.dsf(n, 1) * w.wkc1(r, n);
            ye += w.dsf(n, 2) * w.wkc1(r, n);
            v += w.sf(n) * w.wkc1(4 + r, n);
            vx += w.dsf(n, 1) * w.wkc1(4 + r, n);
            ve += w.dsf(n, 2) * w.wkc1(4 + r, n);
        }
        A(r, 1) = yx + z * vx;
        A(r, 2) = ye + z * ve;
        A(r, 3) = h2 * v;
        g[0][r - 1] = v;
        g[1][r - 1] = vx;
        g[2][r - 1] = ve;
    }
}

void first_order_mapping_derivative(Ctx& c, int k, int a, fort::FFixed<double, 3, 3>& dA) {
    const auto& w = c.pw();
    const double h2 = 0.5 * c.scs.espessura(w.itec), z = parts::point_height(c);
    dA.fill(0.0);
    if (a <= 3) {
        dA(a, 1) = w.dsf(k, 1);
        dA(a, 2) = w.dsf(k, 2);
    } else if (a >= 5) {
        dA(a - 4, 1) = z * w.dsf(k, 1);
        dA(a - 4, 2) = z * w.dsf(k, 2);
        dA(a - 4, 3) = h2 * w.sf(k);
    }
}

// Into out(1, f) and out(2, f), f = 1, 2: the part of C(f, 3) of the first-order mapping from two
// of its gradients P and Q (P^T Q + Q^T P), and the director-length metric's, sum J(i, f) J(j, 3)
// m(i, j) with m(a, 3) = m(3, a) = m13, m23 the (derivative of) g,a . g, a = xi, eta, and every
// other entry 0.
template <class Out>
void shear_parts(const Ctx& c, const fort::FFixed<double, 3, 3>& P, const fort::FFixed<double, 3, 3>& Q, double m13,
                 double m23, Out out) {
    const auto& J = c.pw().jac3inv;
    const double m[3][3] = {{0, 0, m13}, {0, 0, m23}, {m13, m23, 0}};
    for (int f = 1; f <= 2; ++f) {
        double s = 0, l = 0;
        for (int r = 1; r <= 3; ++r) s += P(r, f) * Q(r, 3) + Q(r, f) * P(r, 3);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) l += J(i, f) * J(j, 3) * m[i - 1][j - 1];
        out(1, f) = s;
        out(2, f) = l;
    }
}

// The shear factors of zlayr: the E13 and E23 factors of the stretching profiles from the layer
// offsets and the tables of the section, as poisc takes the stretching profiles of the shear
// enrichment.
void offset_shear_factors(const Ctx& c, double& z1, double& z2) {
    const auto& m = c.mdl;
    const auto& s = c.scs;
    const int is = m.isec(c.pw().iel), ic = c.pw().icam, it = c.pw().itec, im = c.pw().imat;
    const double h2 = 0.5 * s.espessura(it), zt = c.pw().zt;
    const double sz = 1.0 - zt, q = h2 * (1.0 - zt * zt) / 2.0;
    // h2 (sz c + q) is the integral of (c + w) over the distance w from the layer's mid-plane,
    // from the point (w = h2 zt) to the layer's upper face (w = h2).
    z1 = std::fabs(s.refc8(is, it) * s.ex(im) * h2 * (sz * s.layoff3(is, ic) + q) + s.refc6(is, it));
    z2 = std::fabs(s.refc7(is, it) * s.ey(im) * h2 * (sz * s.layoff2(is, ic) + q) + s.refc5(is, it));
}

// out = A jac3inv for a 3 x 3 matrix A given by a(r, j).
template <class A>
void times_inverse(const Ctx& c, A a, fort::FFixed<double, 3, 3>& out) {
    const auto& v = c.pw().jac3inv;
    for (int r = 1; r <= 3; ++r)
        for (int j = 1; j <= 3; ++j) {
            double s = 0.0;
            for (int l = 1; l <= 3; ++l) s += a(r, l) * v(l, j);
            out(r, j) = s;
        }
}

// The five strain derivatives in the nine-component order 11, 22, 33, 12, 13, 23, 12, 13, 23 of
// parameter a of node k.
void nine_of(const ReferenceWork& s, int a, int k, double* u) {
    u[0] = s.dedq6(a, k);
    u[1] = s.dedq5(a, k);
    u[2] = s.dedq4(a, k);
    u[3] = s.dedq3(a, k);
    u[4] = s.dedq2(a, k);
    u[5] = s.dedq1(a, k);
    u[6] = u[3];
    u[7] = u[4];
    u[8] = u[5];
}

}  // namespace

// ---------------------------------------------------------------- point geometry

void invjac0(Ctx& c) {
    auto& w = c.pw();
    const auto& a = w.jac3;
    // Entry (i, j) of the inverse is the cofactor of A0 at (j, i) over the determinant; with the
    // rows and columns taken cyclically the cofactor needs no sign.
    auto nx = [](int i) { return i % 3 + 1; };
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            const int r1 = nx(j), r2 = nx(r1), c1 = nx(i), c2 = nx(c1);
            w.jac3inv(i, j) = (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1)) / w.detj0;
        }
}

void basec(Ctx& c) {
    check_element(c, "basec");
    check_range("basec", "shell material", c.pw().imat, 1, c.scs.nmat);
    auto& m = c.mdl;
    auto& w = c.pw();
    double t1[3], t2[3], nv[3], e2[3], e1[3];
    tangents_normal_e2(c, t1, t2, nv, e2);
    model::cross(e2, nv, e1);
    unit(e1);
    store_tang_base3(c, t1, t2, e1, e2, nv);
    parts::fill_base0(c);
    w.wkc2.fill(0.0);
    w.wkc1.fill(0.0);
    for (int n = 1; n <= 10; ++n)
        for (int r = 1; r <= 7; ++r) {
            double x0 = 0.0, x1 = 0.0;
            for (int s = 1; s <= 7; ++s) {
                x0 += w.base0(s, r) * m.xcas(w.iel, s, n);
                x1 += w.base0(s, r) * c.sel.xcasc(w.iel, s, n);
            }
            w.wkc2(r, n) = x0;
            w.wkc1(r, n) = x1;
        }
}

void basec2(Ctx& c) {
    check_element(c, "basec2");
    check_range("basec2", "shell material", c.pw().imat, 1, c.scs.nmat);
    check_range("basec2", "surface point", c.pw().igauss, 1, c.mdl.npgb);
    auto& m = c.mdl;
    c.pw().xi = m.ptB(c.pw().igauss, 1);
    c.pw().eta = m.ptB(c.pw().igauss, 2);
    c.pw().zeta = 1.0 - c.pw().xi - c.pw().eta;
    model::ftri10(c.pw());
    double t1[3], t2[3], nv[3], e2[3], e1[3];
    tangents_normal_e2(c, t1, t2, nv, e2);
    model::cross(e2, nv, e1);  // unit already: e2 and n are orthonormal
    store_tang_base3(c, t1, t2, e1, e2, nv);
    // Index pairs of the nine components.
    static constexpr int I[9] = {1, 2, 3, 1, 1, 2, 2, 3, 3};
    static constexpr int J[9] = {1, 2, 3, 2, 3, 3, 1, 1, 2};
    const auto& b = c.pw().base3;
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) {
            c.ref.rot9l(p + 1, q + 1) = b(I[q], I[p]) * b(J[q], J[p]);
            c.ref.rot9g(p + 1, q + 1) = b(I[p], I[q]) * b(J[p], J[q]);
        }
    c.pw().trot = c.ref.rot9l;
}

// ---------------------------------------------------------------- thickness-direction data

void poiscd(Ctx& c) {
    check_layer_point(c, "poiscd");
    check_node("poiscd", "node ntk1", c.ref.ntk1);
    poisc(c);
    const int n = c.ref.ntk1;
    for (int a = 1; a <= 7; ++a) {
        auto d = [&](int i, int j) { return c.ref.dcdq(i, j, a, n); };
        auto sd = [&](int i, int f) { return c.ref.dsdq(i, f, a, n); };
        const ShellRule s = shell_rule(c, d(1, 1), d(2, 2), d(3, 3), d(1, 2), d(1, 3), d(2, 3), sd(1, 1), sd(1, 2),
                                       sd(2, 1), sd(2, 2));
        c.ref.dedq6(a, n) = s.e11;
        c.ref.dedq5(a, n) = s.e22;
        c.ref.dedq3(a, n) = s.e12;
        c.ref.dedq2(a, n) = s.e13;
        c.ref.dedq1(a, n) = s.e23;
        c.pw().spt1(1) = s.coupling;
        c.ref.dedq4(a, n) = s.e33;
    }
}

void poiscdd(Ctx& c) {
    check_layer_point(c, "poiscdd");
    poisc(c);
    for (int a = 1; a <= 7; ++a)
        for (int b = 1; b <= 7; ++b) {
            auto d = [&](int i, int j) { return c.ref.wkm33(i, j, a, b); };
            auto sd = [&](int i, int f) { return c.ref.wkmsd(i, f, a, b); };
            const ShellRule s = shell_rule(c, d(1, 1), d(2, 2), d(3, 3), d(1, 2), d(1, 3), d(2, 3), sd(1, 1),
                                           sd(1, 2), sd(2, 1), sd(2, 2));
            c.ref.wkm3(a, b) = s.e11;
            c.ref.wkm6(a, b) = s.e22;
            c.ref.wkm4(a, b) = s.e12;
            c.ref.wkm1(a, b) = s.e13;
            c.ref.wkm2(a, b) = s.e23;
            c.pw().spt1(1) = s.coupling;
            c.ref.wkm5(a, b) = s.e33;
        }
}

void poiscr(Ctx& c) {
    check_layer_point(c, "poiscr");
    poisc(c);
    offset_shear_factors(c, c.pw().zlay(1), c.pw().zlay(2));
}

void zlayr(Ctx& c) {
    check_layer_point(c, "zlayr");
    auto& w = c.pw();
    offset_shear_factors(c, w.zlay(1), w.zlay(2));
    w.zlay(3) = std::fabs(c.scs.secc8(c.mdl.isec(w.iel), w.itec));
    w.zlay(4) = w.zlay(3);
}

// ---------------------------------------------------------------- strain derivatives

void dadqc(Ctx& c) {
    auto& w = c.pw();
    check_node("dadqc", "node ntk1", c.ref.ntk1);
    check_range("dadqc", "layer type", w.itec, 1, c.scs.nexc);
    const int n = c.ref.ntk1;
    const double h2 = 0.5 * c.scs.espessura(w.itec);
    const double z = parts::point_height(c), z2 = z * z;
    const double N = w.sf(n), Nx = w.dsf(n, 1), Ny = w.dsf(n, 2);
    const double p = w.wfp1(1), px = w.wfp1(2), pe = w.wfp1(3);
    for (int r = 1; r <= 3; ++r) {
        const double g = w.xpt(r), gx = w.wfp1(3 + r), ge = w.wfp1(7 + r);
        // Position component r: row r = (N,xi, N,eta, 0).
        c.ref.dadq2(r, 1, n, r) = Nx;
        c.ref.dadq2(r, 2, n, r) = Ny;
        c.ref.dadq2(r, 3, n, r) = 0.0;
        // Thickness parameter: every row.
        c.ref.dadq2(r, 1, n, 4) = z2 * (Nx * g + N * gx);
        c.ref.dadq2(r, 2, n, 4) = z2 * (Ny * g + N * ge);
        c.ref.dadq2(r, 3, n, 4) = h2 * 2.0 * z * N * g;
        // Director component r: row r.
        c.ref.dadq2(r, 1, n, 4 + r) = z * Nx + z2 * (px * N + p * Nx);
        c.ref.dadq2(r, 2, n, 4 + r) = z * Ny + z2 * (pe * N + p * Ny);
        c.ref.dadq2(r, 3, n, 4 + r) = h2 * (N + 2.0 * z * p * N);
    }
}

void dcdqc(Ctx& c) {
    auto& w = c.pw();
    check_node("dcdqc", "node ntk1", c.ref.ntk1);
    const int n = c.ref.ntk1;
    times_inverse(c, [&](int r, int l) { return w.jac3c(r, l); }, c.ref.wk9a);
    const auto& F = c.ref.wk9a;
    for (int a = 1; a <= 7; ++a) {
        times_inverse(c, [&](int r, int l) { return c.ref.dadq2(r, l, n, a); }, c.ref.wk9b);
        const auto& dF = c.ref.wk9b;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                double s = 0.0;
                for (int r = 1; r <= 3; ++r) s += F(r, i) * dF(r, j) + dF(r, i) * F(r, j);
                c.ref.dcdq(i, j, a, n) += s;
            }
    }
}

void shear_split_derivatives(Ctx& c) {
    auto& w = c.pw();
    check_node("shear_split_derivatives", "node ntk1", c.ref.ntk1);
    check_range("shear_split_derivatives", "layer type", w.itec, 1, c.scs.nexc);
    const int n = c.ref.ntk1;
    fort::FFixed<double, 3, 3> A, dA, F1, dF1;
    double g[3][3];
    first_order_mapping(c, A, g);
    times_inverse(c, [&](int r, int l) { return A(r, l); }, F1);
    for (int a = 1; a <= 7; ++a) {
        first_order_mapping_derivative(c, n, a, dA);
        times_inverse(c, [&](int r, int l) { return dA(r, l); }, dF1);
        // g,a . g by director component r: N,a g_r + N g,a_r.
        double m13 = 0, m23 = 0;
        if (a >= 5) {
            const int r = a - 5;
            m13 = w.dsf(n, 1) * g[0][r] + w.sf(n) * g[1][r];
            m23 = w.dsf(n, 2) * g[0][r] + w.sf(n) * g[2][r];
        }
        shear_parts(c, F1, dF1, m13, m23, [&](int i, int f) -> double& { return c.ref.dsdq(i, f, a, n); });
    }
}

void shear_split_second_derivatives(Ctx& c) {
    auto& w = c.pw();
    check_node("shear_split_second_derivatives", "node ntk1", c.ref.ntk1);
    check_node("shear_split_second_derivatives", "node ntk2", c.ref.ntk2);
    check_range("shear_split_second_derivatives", "layer type", w.itec, 1, c.scs.nexc);
    const int n1 = c.ref.ntk1, n2 = c.ref.ntk2;
    fort::FFixed<double, 3, 3> dA, dFa, dFb;
    for (int a = 1; a <= 7; ++a)
        for (int b = 1; b <= 7; ++b) {
            first_order_mapping_derivative(c, n1, a, dA);
            times_inverse(c, [&](int r, int l) { return dA(r, l); }, dFa);
            first_order_mapping_derivative(c, n2, b, dA);
            times_inverse(c, [&](int r, int l) { return dA(r, l); }, dFb);
            // The mapping is linear in the parameters: its C has second derivatives
            // dFa^T dFb + dFb^T dFa alone; g,a . g has N1,a N2 + N1 N2,a for the same director
            // component of both nodes.
            double m13 = 0, m23 = 0;
            if (a >= 5 && a == b) {
                m13 = w.dsf(n1, 1) * w.sf(n2) + w.sf(n1) * w.dsf(n2, 1);
                m23 = w.dsf(n1, 2) * w.sf(n2) + w.sf(n1) * w.dsf(n2, 2);
            }
            shear_parts(c, dFa, dFb, m13, m23, [&](int i, int f) -> double& { return c.ref.wkmsd(i, f, a, b); });
        }
}

void d1edq(Ctx& c) {
    check_node("d1edq", "node ntk1", c.ref.ntk1);
    const int n = c.ref.ntk1;
    for (int a = 1; a <= c.mdl.ndofp; ++a) {
        c.ref.dedq6(a, n) = 0.5 * c.ref.dcdq(1, 1, a, n);
        c.ref.dedq5(a, n) = 0.5 * c.ref.dcdq(2, 2, a, n);
        c.ref.dedq4(a, n) = 0.5 * c.ref.dcdq(3, 3, a, n);
        c.ref.dedq3(a, n) = 0.5 * c.ref.dcdq(1, 2, a, n);
        c.ref.dedq2(a, n) = 0.5 * c.ref.dcdq(1, 3, a, n);
        c.ref.dedq1(a, n) = 0.5 * c.ref.dcdq(2, 3, a, n);
    }
}

namespace {

// wkm33(:, :, a, b) += dFa^T dFb + dFb^T dFa for every a, b = 1..7 of the pair (ntk1, ntk2);
// with the second derivative of A1 first when tz is set.
void second_derivatives_of_c(Ctx& c, bool with_tz) {
    auto& w = c.pw();
    const int n1 = c.ref.ntk1, n2 = c.ref.ntk2;
    c.ref.wkm33.fill(0.0);
    fort::FFixed<double, 3, 3> F, d2F;
    if (with_tz) times_inverse(c, [&](int r, int l) { return w.jac3c(r, l); }, F);
    const fort::FFixed<double, 3, 12, 12>* tz[3] = {&c.ref.tz1, &c.ref.tz2, &c.ref.tz3};
    for (int a = 1; a <= 7; ++a)
        for (int b = 1; b <= 7; ++b) {
            if (with_tz) {
                times_inverse(c, [&](int r, int j) { return (*tz[r - 1])(j, a, b); }, d2F);
                for (int i = 1; i <= 3; ++i)
                    for (int j = 1; j <= 3; ++j) {
                        double s = 0.0;
                        for (int r = 1; r <= 3; ++r) s += F(r, i) * d2F(r, j) + d2F(r, i) * F(r, j);
                        c.ref.wkm33(i, j, a, b) += s;
                    }
            }
            times_inverse(c, [&](int r, int l) { return c.ref.dadq2(r, l, n1, a); }, c.ref.wk9b);
            times_inverse(c, [&](int r, int l) { return c.ref.dadq2(r, l, n2, b); }, c.ref.wk9a);
            const auto &fa = c.ref.wk9b, &fb = c.ref.wk9a;
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) {
                    double s = 0.0;
                    for (int r = 1; r <= 3; ++r) s += fa(r, i) * fb(r, j) + fb(r, i) * fa(r, j);
                    c.ref.wkm33(i, j, a, b) += s;
                }
        }
}

}  // namespace

void d2cdq(Ctx& c) {
    check_node("d2cdq", "node ntk1", c.ref.ntk1);
    check_node("d2cdq", "node ntk2", c.ref.ntk2);
    second_derivatives_of_c(c, false);
}

void d2cdqf(Ctx& c) {
    check_node("d2cdqf", "node ntk1", c.ref.ntk1);
    check_node("d2cdqf", "node ntk2", c.ref.ntk2);
    second_derivatives_of_c(c, true);
}

void tzcas(Ctx& c) {
    auto& w = c.pw();
    check_node("tzcas", "node ntk1", c.ref.ntk1);
    check_node("tzcas", "node ntk2", c.ref.ntk2);
    check_range("tzcas", "layer type", w.itec, 1, c.scs.nexc);
    c.ref.tz1.fill(0.0);
    c.ref.tz2.fill(0.0);
    c.ref.tz3.fill(0.0);
    const int n1 = c.ref.ntk1, n2 = c.ref.ntk2;
    const double h2 = 0.5 * c.scs.espessura(w.itec);
    const double z = parts::point_height(c), z2 = z * z;
    const double N1 = w.sf(n1), N2 = w.sf(n2);
    const double sx = z2 * (w.dsf(n1, 1) * N2 + w.dsf(n2, 1) * N1);
    const double se = z2 * (w.dsf(n1, 2) * N2 + w.dsf(n2, 2) * N1);
    const double sz = h2 * 2.0 * z * N1 * N2;
    fort::FFixed<double, 3, 12, 12>* tz[3] = {&c.ref.tz1, &c.ref.tz2, &c.ref.tz3};
    for (int r = 1; r <= 3; ++r) {
        auto& t = *tz[r - 1];
        t(1, 4, 4 + r) = t(1, 4 + r, 4) = sx;
        t(2, 4, 4 + r) = t(2, 4 + r, 4) = se;
        t(3, 4, 4 + r) = t(3, 4 + r, 4) = sz;
    }
}

void d2edq(Ctx& c) {
    const int nd = c.mdl.ndofp;
    for (int a = 1; a <= nd; ++a)
        for (int b = 1; b <= nd; ++b) {
            c.ref.wkm3(a, b) = 0.5 * c.ref.wkm33(1, 1, a, b);
            c.ref.wkm6(a, b) = 0.5 * c.ref.wkm33(2, 2, a, b);
            c.ref.wkm5(a, b) = 0.5 * c.ref.wkm33(3, 3, a, b);
            c.ref.wkm4(a, b) = 0.5 * c.ref.wkm33(1, 2, a, b);
            c.ref.wkm1(a, b) = 0.5 * c.ref.wkm33(1, 3, a, b);
            c.ref.wkm2(a, b) = 0.5 * c.ref.wkm33(2, 3, a, b);
        }
}

// ---------------------------------------------------------------- point stiffness and force

void rigcas(Ctx& c) {
    auto& m = c.mdl;
    check_element(c, "rigcas");
    check_node("rigcas", "node ntk1", c.ref.ntk1);
    check_node("rigcas", "node ntk2", c.ref.ntk2);
    check_weights(c, "rigcas");
    const auto& S = c.pw().tens;
    c.ref.wkm0.fill(0.0);
    for (int a = 1; a <= 7; ++a)
        for (int b = 1; b <= 7; ++b) {
            double* u = c.ref.wk18.data();
            double* v = u + 9;
            nine_of(c.ref, a, c.ref.ntk1, u);
            nine_of(c.ref, b, c.ref.ntk2, v);
            double s = 0.0;
            for (int p = 1; p <= 9; ++p)
                for (int q = 1; q <= 9; ++q) s += u[p - 1] * (c.pw().dmat1(p, q) - c.pw().ddet(p, q)) * v[q - 1];
            s += S(1) * c.ref.wkm3(a, b) + S(2) * c.ref.wkm6(a, b) + S(3) * c.ref.wkm5(a, b) +
                 2.0 * (S(4) * c.ref.wkm4(a, b) + S(5) * c.ref.wkm1(a, b) + S(6) * c.ref.wkm2(a, b));
            c.ref.wkm0(a, b) = s;
        }
    c.ref.tmp33.fill(0.0);
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            double s = 0.0;
            for (int p = 1; p <= 7; ++p)
                for (int q = 1; q <= 7; ++q) s += c.pw().base0(i, p) * c.ref.wkm0(p, q) * c.pw().base0(j, q);
            c.ref.tmp33(i, j) = s;
        }
    const double wt = m.wB(c.pw().igauss) * m.wg3(c.pw().igesp) * c.pw().detj0;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j)
            c.pw().kcas((c.ref.ntk1 - 1) * 7 + i, (c.ref.ntk2 - 1) * 7 + j) += wt * c.ref.tmp33(i, j);
}

void forintc(Ctx& c) {
    auto& m = c.mdl;
    auto& k = c.sel;
    check_element(c, "forintc");
    check_node("forintc", "node ntk1", c.ref.ntk1);
    check_weights(c, "forintc");
    const auto& S = c.pw().tens;
    const int n = c.ref.ntk1;
    for (int a = 1; a <= 7; ++a)
        c.ref.wkv2(a) = S(1) * c.ref.dedq6(a, n) + S(2) * c.ref.dedq5(a, n) + S(3) * c.ref.dedq4(a, n) +
                    2.0 * (S(4) * c.ref.dedq3(a, n) + S(5) * c.ref.dedq2(a, n) + S(6) * c.ref.dedq1(a, n));
    c.ref.wkv1.fill(0.0);
    for (int r = 1; r <= 7; ++r) {
        double s = 0.0;
        for (int a = 1; a <= 7; ++a) s += c.pw().base0(r, a) * c.ref.wkv2(a);
        c.ref.wkv1(r) = s;
    }
    const double wt = m.wB(c.pw().igauss) * m.wg3(c.pw().igesp) * c.pw().detj0;
    for (int r = 1; r <= 7; ++r) k.fcas((n - 1) * 7 + r, c.pw().iel) += wt * c.ref.wkv1(r);
}

// ---------------------------------------------------------------- skew supports

void rbcelc(Ctx& c) {
    auto& m = c.mdl;
    auto& k = c.sel;
    check_element(c, "rbcelc");
    check_range("rbcelc", "skew-support entry", m.ibc, 1, m.nbc);
    check_node("rbcelc", "node position noloc", m.noloc);
    const int n = 70, e = c.pw().iel;
    check_range("rbcelc", "element parameters", n, 1, std::min(c.ref.tskew.extent(1), c.ref.kwrk1.extent(1)));
    auto& T = c.ref.tskew;
    auto& K = c.pw().kcas;  // the element's full tangent
    T.fill(0.0);
    for (int i = 1; i <= n; ++i) T(i, i) = 1.0;
    const int s = (m.noloc - 1) * 7;
    for (int o : {0, 4})
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) T(s + o + a, s + o + b) = m.bcrot(m.ibc, a, b);
    c.ref.kwrk2.fill(0.0);
    for (int l = 1; l <= n; ++l)
        for (int j = 1; j <= n; ++j) {
            double v = 0.0;
            for (int q = 1; q <= n; ++q) v += K(l, q) * T(q, j);
            c.ref.kwrk2(l, j) = v;
        }
    c.ref.kwrk1.fill(0.0);
    for (int l = 1; l <= n; ++l)
        for (int j = 1; j <= n; ++j) {
            double v = 0.0;
            for (int q = 1; q <= n; ++q) v += T(q, l) * c.ref.kwrk2(q, j);
            c.ref.kwrk1(l, j) = v;
        }
    for (int l = 1; l <= n; ++l)
        for (int j = 1; j <= n; ++j) K(l, j) = c.ref.kwrk1(l, j);
    c.pw().fel.fill(0.0);
    for (int l = 1; l <= n; ++l) {
        double v = 0.0;
        for (int q = 1; q <= n; ++q) v += T(q, l) * k.fcas(q, e);
        c.pw().fel(l) = v;
    }
    for (int l = 1; l <= n; ++l) k.fcas(l, e) = c.pw().fel(l);
}

}  // namespace shellel
