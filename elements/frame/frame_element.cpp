// The frame element driver in B-matrix form. At a section point the derivative of the current
// mapping A1 with respect to parameter a of element node k is L_k M_a + D_k N_a, with L_k, D_k the
// Lagrange value and axial derivative of node k at the axial point and M_a, N_a depending on the
// section point only. So the strain rows, forces and tangent blocks are built once per parameter
// (not per node and parameter), summed over the section in local axes, and only then spread over
// the node pairs with the products of L and D and turned into global axes by 3 x 3 blocks.
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "common/planted_race.hpp"
#include "driver/skew.hpp"
#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_point.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "materials/materials.hpp"
#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace frameel {

namespace {

inline int at(int i, int j) { return (i - 1) + 3 * (j - 1); }  // 3 x 3 column-major, 1-based

using model::cross;
using detail::kCompanionCols;
using detail::kPlaneCols;
using detail::ModeColumns;
using detail::point_vectors;

// Derivatives of a plane-mode or companion term (c g1 + b g2 with c = a L1 + a^2 Q1,
// b = a L2 + a^2 Q2) with respect to its amplitude (parameter ipar) and to the first components of
// g1 and g2 (parameters 5 and 9).
void mode_derivatives(const FrameContext& c, const ModeColumns& k, int row, int ipar) {
    auto& w = c.pw();
    const auto& t = w.tfp;
    double g1[3], g2[3], g1p[3], g2p[3];
    point_vectors(c, g1, g2, g1p, g2p);
    const double V = t(row, k.amp), Vp = t(row, k.ampd);
    const double w1 = t(row, k.l1), w2 = t(row, k.l2), w3 = t(row, k.q1), w4 = t(row, k.q2);
    const double w1x = t(row, k.l1x), w2x = t(row, k.l2x), w3x = t(row, k.q1x), w4x = t(row, k.q2x);
    const double w1e = t(row, k.l1e), w2e = t(row, k.l2e), w3e = t(row, k.q1e), w4e = t(row, k.q2e);
    double* M5 = &w.dM[9 * 4];
    double* N5 = &w.dN[9 * 4];
    double* M9 = &w.dM[9 * 8];
    double* N9 = &w.dN[9 * 8];
    M5[at(1, 1)] += (w1 + 2.0 * w3 * V) * Vp;
    N5[at(1, 1)] += w1 * V + w3 * V * V;
    M5[at(1, 2)] += w1x * V + w3x * V * V;
    M5[at(1, 3)] += w1e * V + w3e * V * V;
    M9[at(1, 1)] += (w2 + 2.0 * w4 * V) * Vp;
    N9[at(1, 1)] += w2 * V + w4 * V * V;
    M9[at(1, 2)] += w2x * V + w4x * V * V;
    M9[at(1, 3)] += w2e * V + w4e * V * V;
    double* Ma = &w.dM[9 * (ipar - 1)];
    double* Na = &w.dN[9 * (ipar - 1)];
    for (int i = 1; i <= 3; ++i) {
        const double a = g1[i - 1], b = g2[i - 1], ap = g1p[i - 1], bp = g2p[i - 1];
        Na[at(i, 1)] += a * (2.0 * w3 * V + w1) + b * (2.0 * w4 * V + w2);
        Ma[at(i, 1)] += a * 2.0 * w3 * Vp + ap * (w1 + 2.0 * w3 * V) + b * 2.0 * w4 * Vp + bp * (w2 + 2.0 * w4 * V);
        Ma[at(i, 2)] += a * (w1x + 2.0 * w3x * V) + b * (w2x + 2.0 * w4x * V);
        Ma[at(i, 3)] += a * (w1e + 2.0 * w3e * V) + b * (w2e + 2.0 * w4e * V);
    }
}

// X := base0 X base0^T for an np x np row-major matrix: the three vector triples of rows and of
// columns turned by base3.
void rotate_block(const FrameContext& c, double* X, int np) {
    double R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[i][j] = c.pw().base3(i + 1, j + 1);
    for (int o : {0, 4, 8}) {
        for (int b = 0; b < np; ++b) {
            const double v0 = X[(o + 0) * np + b], v1 = X[(o + 1) * np + b], v2 = X[(o + 2) * np + b];
            for (int i = 0; i < 3; ++i) X[(o + i) * np + b] = R[i][0] * v0 + R[i][1] * v1 + R[i][2] * v2;
        }
        for (int a = 0; a < np; ++a) {
            double* r = X + a * np + o;
            const double v0 = r[0], v1 = r[1], v2 = r[2];
            for (int i = 0; i < 3; ++i) r[i] = v0 * R[i][0] + v1 * R[i][1] + v2 * R[i][2];
        }
    }
}

void rotate_vector(const FrameContext& c, double* f) {
    auto& w = c.pw();
    for (int o : {0, 4, 8}) {
        const double v0 = f[o], v1 = f[o + 1], v2 = f[o + 2];
        for (int i = 0; i < 3; ++i) f[o + i] = w.base3(i + 1, 1) * v0 + w.base3(i + 1, 2) * v1 + w.base3(i + 1, 3) * v2;
    }
}

void clear_section_sums(PointWork& w) {
    for (auto* v : {&w.sMM, &w.sMN, &w.sNN, &w.sfM, &w.sfN}) std::fill(v->begin(), v->end(), 0.0);
}

// The section sums of the current axial point, in global axes, spread over the element's node
// pairs (second node at or after the first) and nodes.
void axial_point_to_element(const FrameContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const int np = w.np, notp = m.notp, N = notp * np;
    for (int a = 0; a < np; ++a)
        for (int b = 0; b < a; ++b) {
            w.sMM[a * np + b] = w.sMM[b * np + a];
            w.sNN[a * np + b] = w.sNN[b * np + a];
        }
    rotate_block(c, w.sMM.data(), np);
    rotate_block(c, w.sMN.data(), np);
    rotate_block(c, w.sNN.data(), np);
    rotate_vector(c, w.sfM.data());
    rotate_vector(c, w.sfN.data());
    const SlotSpan K = c.own.kpor.span();
    const SlotSpan f = c.own.fpor.span();
    const SlotSpan f2 = c.own.fpor2.span();
    const double* MM = w.sMM.data();
    const double* MN = w.sMN.data();
    const double* NN = w.sNN.data();
    for (int k = 1; k <= notp; ++k) {
        const double Lk = w.sfp(k), Dk = w.dsfp(k);
        for (int a = 0; a < np; ++a) {
            const double v = Lk * w.sfM[a] + Dk * w.sfN[a];
            f[(k - 1) * np + a] += v;
            f2[(k - 1) * np + a] += v;
        }
    }
    for (int l = 1; l <= notp; ++l) {
        const double Ll = w.sfp(l), Dl = w.dsfp(l);
        for (int k = 1; k <= l; ++k) {
            const double Lk = w.sfp(k), Dk = w.dsfp(k);
            const double LL = Lk * Ll, LD = Lk * Dl, DL = Dk * Ll, DD = Dk * Dl;
            for (int b = 0; b < np; ++b) {
                const SlotSpan col = K.sub(static_cast<std::size_t>((l - 1) * np + b) * N + (k - 1) * np, np);
                for (int a = 0; a < np; ++a)
                    col[a] += LL * MM[a * np + b] + LD * MN[a * np + b] + DL * MN[b * np + a] + DD * NN[a * np + b];
            }
        }
    }
}

}  // namespace

void gathp(const FrameContext& c) {
    auto& m = c.mdl;
    const int e = c.pw().iel, nd = m.ndofp;
    for (int k = 1; k <= m.notp; ++k) {
        const int n = m.incp(e, k);
        const int s = m.nodpos(n, e);
        for (int a = 1; a <= nd; ++a) {
            const int eq = m.dof(n, m.nodtab(n, s, a));
            const double q = c.drv.qcur(eq);
            c.own.qpor(a, k) = q;
            const bool vec = (a >= 5 && a <= 7) || (a >= 9 && a <= 11);
            c.own.xpc(a, k) = vec ? m.xp(e, a, k) + q : q;
            if (a <= 3 || vec) {
                c.own.rnpor(a, k) = c.drv.rn(eq);
                c.own.qnpor(a, k) = c.drv.qn(eq);
            }
        }
    }
}

void deforp(const FrameContext& c) {
    auto& m = c.pw();
    auto& w = m;
    const auto& C = w.cgreen;
    w.egl(1) = (C(1, 1) - 1.0) / 2.0;
    w.egl(2) = (C(2, 2) - 1.0) / 2.0;
    w.egl(3) = C(1, 2) / 2.0;
    w.egl(4) = (C(3, 3) - 1.0) / 2.0;
    w.egl(5) = C(1, 3) / 2.0;
    w.egl(6) = C(2, 3) / 2.0;
    materials::evaluate_frame_point(c, m.iel, m.icam, m.igaxial, m.igauss, m.tptp, C);
}

void dadqe(const FrameContext& c) {
    auto& w = c.pw();
    const int mo = w.imodemp;
    double g1[3], g2[3], g1p[3], g2p[3], n[3], np[3], t1[3], t2[3];
    point_vectors(c, g1, g2, g1p, g2p);
    cross(g2, g1, n);
    cross(g2p, g1, t1);
    cross(g2, g1p, t2);
    for (int i = 0; i < 3; ++i) np[i] = t1[i] + t2[i];
    const double W = w.wfp1(13 + mo), Wp = w.wfp2(3 + mo);
    const double om = w.wfp1(11), omx = w.wfp1(12), ome = w.wfp1(13);
    const ParamIndex pi{c.fcs.nmodemp};
    double* Ma = &w.dM[9 * (pi.warping(mo) - 1)];
    double* Na = &w.dN[9 * (pi.warping(mo) - 1)];
    for (int i = 1; i <= 3; ++i) {
        Na[at(i, 1)] = n[i - 1] * om;
        Ma[at(i, 1)] = np[i - 1] * om;
        Ma[at(i, 2)] = n[i - 1] * omx;
        Ma[at(i, 3)] = n[i - 1] * ome;
    }
    // n = g2 x g1 through the first components of g1 (parameter 5) and g2 (parameter 9)
    double* M5 = &w.dM[9 * 4];
    double* N5 = &w.dN[9 * 4];
    double* M9 = &w.dM[9 * 8];
    double* N9 = &w.dN[9 * 8];
    const double s5[4] = {0, 0, g2[2], -g2[1]}, s5p[4] = {0, 0, g2p[2], -g2p[1]};
    const double s9[4] = {0, 0, -g1[2], g1[1]}, s9p[4] = {0, 0, -g1p[2], g1p[1]};
    for (int r = 2; r <= 3; ++r) {
        N5[at(r, 1)] += s5[r] * W * om;
        M5[at(r, 1)] += (s5[r] * Wp + s5p[r] * W) * om;
        M5[at(r, 2)] += s5[r] * W * omx;
        M5[at(r, 3)] += s5[r] * W * ome;
        N9[at(r, 1)] += s9[r] * W * om;
        M9[at(r, 1)] += (s9[r] * Wp + s9p[r] * W) * om;
        M9[at(r, 2)] += s9[r] * W * omx;
        M9[at(r, 3)] += s9[r] * W * ome;
    }
}

void dadqp(const FrameContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& f = c.fcs;
    size_point_work(w, m.ndofp);
    std::fill(w.dM.begin(), w.dM.end(), 0.0);
    std::fill(w.dN.begin(), w.dN.end(), 0.0);
    double g1[3], g2[3], g1p[3], g2p[3];
    point_vectors(c, g1, g2, g1p, g2p);
    const double x1 = w.ysec(1), x2 = w.ysec(2);
    const double y1 = w.ysecd(1), y2 = w.ysecd(2), y3 = w.ysecd(3), y4 = w.ysecd(4);
    const double a1 = w.wfp1(1), a1p = w.wfp1(2), a2p = w.wfp1(3), a2 = w.wfp1(7);
    auto M = [&](int a) { return &w.dM[9 * (a - 1)]; };
    auto N = [&](int a) { return &w.dN[9 * (a - 1)]; };
    // 1. position; the quadratic coefficient pa and section vector pv..pv+3 of one of the two
    //    section coordinates x (a the coefficient, ya and yb the derivatives of the coordinate
    //    that carries the vector)
    for (int i = 1; i <= 3; ++i) N(i)[at(i, 1)] = 1.0;
    auto section_vector = [&](int pa, const double g[3], const double gp[3], double a, double ap, double x, double ya,
                              double yb) {
        for (int i = 1; i <= 3; ++i) {
            N(pa)[at(i, 1)] = g[i - 1] * x * x;
            M(pa)[at(i, 1)] = gp[i - 1] * x * x;
            M(pa)[at(i, 2)] = 2.0 * x * ya * g[i - 1];
            M(pa)[at(i, 3)] = 2.0 * x * yb * g[i - 1];
            N(pa + i)[at(i, 1)] = (a * x + 1.0) * x;
            M(pa + i)[at(i, 1)] = ap * x * x;
            M(pa + i)[at(i, 2)] = (1.0 + 2.0 * a * x) * ya;
            M(pa + i)[at(i, 3)] = (1.0 + 2.0 * a * x) * yb;
        }
    };
    section_vector(4, g1, g1p, a1, a1p, x2, y3, y2);
    section_vector(8, g2, g2p, a2, a2p, x1, y1, y4);
    // 2, 3. warping modes
    const int s = w.itsec, t = w.itec;
    for (int mo = 1; mo <= f.nmodemp; ++mo) {
        double om = 0, omx = 0, ome = 0;
        for (int j = 1; j <= 10; ++j) {
            const double v = f.wmod3(s, f.incsec(s, t, j), mo);
            om += w.sf(j) * v;
            omx += w.dsf(j, 1) * v;
            ome += w.dsf(j, 2) * v;
        }
        w.wfp1(11) = om;
        w.wfp1(12) = omx;
        w.wfp1(13) = ome;
        w.imodemp = mo;
        dadqe(c);
    }
    // 4. companion terms, 5. plane modes
    const ParamIndex pi{f.nmodemp};
    for (int mo = 2; mo <= f.nmodemp; ++mo) {
        w.imodpl = mo;
        mode_derivatives(c, kCompanionCols, mo, pi.companion(mo));
    }
    for (int p = 1; p <= f.nmodpl; ++p) {
        w.imodpl = p;
        mode_derivatives(c, kPlaneCols, p, pi.plane(p));
    }
    w.idofm = 2 * f.nmodemp + 10;
}

void dcdqp(const FrameContext& c) {
    auto& m = c.pw();
    auto& w = m;
    const int np = w.np;
    double Ft[3][3], Ai[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Ft[i][j] = m.fgrad(j + 1, i + 1);
            Ai[i][j] = m.jac3inv(i + 1, j + 1);
        }
    auto strain = [&](const double* X, double* e) {
        double R[3][3], H[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) R[i][j] = Ft[i][0] * X[at(1, j + 1)] + Ft[i][1] * X[at(2, j + 1)] + Ft[i][2] * X[at(3, j + 1)];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) H[i][j] = R[i][0] * Ai[0][j] + R[i][1] * Ai[1][j] + R[i][2] * Ai[2][j];
        e[0] = H[0][0];
        e[1] = H[1][1];
        e[2] = H[2][2];
        e[3] = 0.5 * (H[0][1] + H[1][0]);
        e[4] = 0.5 * (H[0][2] + H[2][0]);
        e[5] = 0.5 * (H[1][2] + H[2][1]);
    };
    for (int a = 0; a < np; ++a) {
        strain(&w.dM[9 * a], &w.eM[6 * a]);
        strain(&w.dN[9 * a], &w.eN[6 * a]);
    }
}

void forintp(const FrameContext& c, double wt) {
    auto& w = c.pw();
    const auto& t = w.tens;
    const double S[6] = {t(1), t(2), t(3), 2.0 * t(4), 2.0 * t(5), 2.0 * t(6)};
    for (int a = 0; a < w.np; ++a) {
        const double* eM = &w.eM[6 * a];
        const double* eN = &w.eN[6 * a];
        double fm = 0, fn = 0;
        for (int r = 0; r < 6; ++r) {
            fm += S[r] * eM[r];
            fn += S[r] * eN[r];
        }
        w.sfM[a] += fm * wt;
        w.sfN[a] += fn * wt;
    }
}

void d2cdqp(const FrameContext& c, double wt) {
    auto& m = c.pw();
    auto& w = m;
    const auto& t = m.tens;
    const double S[3][3] = {{t(1), t(4), t(5)}, {t(4), t(2), t(6)}, {t(5), t(6), t(3)}};
    double Ai[3][3], AS[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Ai[i][j] = m.jac3inv(i + 1, j + 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AS[i][j] = Ai[i][0] * S[0][j] + Ai[i][1] * S[1][j] + Ai[i][2] * S[2][j];
    // W = A0^-1 S A0^-T, stored column-major
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w.wgeo[i + 3 * j] = AS[i][0] * Ai[j][0] + AS[i][1] * Ai[j][1] + AS[i][2] * Ai[j][2];
    w.wpoint = wt;
    const int np = w.np;
    auto fill = [&](const double* X, double* u, double* v) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const double xw = X[i] * w.wgeo[0 + 3 * j] + X[i + 3] * w.wgeo[1 + 3 * j] + X[i + 6] * w.wgeo[2 + 3 * j];
                u[6 + i + 3 * j] = wt * xw;
                v[6 + i + 3 * j] = X[i + 3 * j];
            }
        u[15] = 0.0;
        v[15] = 0.0;
    };
    for (int a = 0; a < np; ++a) {
        fill(&w.dM[9 * a], &w.uM[16 * a], &w.vM[16 * a]);
        fill(&w.dN[9 * a], &w.uN[16 * a], &w.vN[16 * a]);
    }
}

void rigpor(const FrameContext& c) {
    auto& w = c.pw();
    const auto& D = w.dtan;
    // Material matrix on the six strain components: shears stand in places 4-6 and again 7-9.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            double s = D(i, j);
            if (j >= 4) s += D(i, j + 3);
            if (i >= 4) {
                s += D(i + 3, j);
                if (j >= 4) s += D(i + 3, j + 3);
            }
            w.d6[(i - 1) * 6 + (j - 1)] = s;
        }
    const int np = w.np;
    // u = w (D e, ...) and v = (e, ...); the weight is already in u's stress part
    const double wt = w.wpoint;
    for (int a = 0; a < np; ++a) {
        const double* em = &w.eM[6 * a];
        const double* en = &w.eN[6 * a];
        double* um = &w.uM[16 * a];
        double* un = &w.uN[16 * a];
        double* vm = &w.vM[16 * a];
        double* vn = &w.vN[16 * a];
        for (int r = 0; r < 6; ++r) {
            double sm = 0, sn = 0;
            for (int q = 0; q < 6; ++q) {
                sm += w.d6[r * 6 + q] * em[q];
                sn += w.d6[r * 6 + q] * en[q];
            }
            um[r] = wt * sm;
            un[r] = wt * sn;
            vm[r] = em[r];
            vn[r] = en[r];
        }
    }
    // Section sums: MM(a, b) += u_M(a) . v_M(b), MN(a, b) += u_M(a) . v_N(b), NN(a, b) += u_N(a) . v_N(b),
    // written as rows of outer products so that the inner loop runs over b. MM and NN are
    // symmetric (D and W are): only b >= a is summed, the rest is copied per axial point.
    for (int r = 0; r < 15; ++r)
        for (int b = 0; b < np; ++b) {
            w.vMT[r * np + b] = w.vM[16 * b + r];
            w.vNT[r * np + b] = w.vN[16 * b + r];
        }
    for (int a = 0; a < np; ++a) {
        const double* um = &w.uM[16 * a];
        const double* un = &w.uN[16 * a];
        double* mm = &w.sMM[a * np];
        double* mn = &w.sMN[a * np];
        double* nn = &w.sNN[a * np];
        for (int r = 0; r < 15; ++r) {
            const double x = um[r], y = un[r];
            const double* vm = &w.vMT[r * np];
            const double* vn = &w.vNT[r * np];
            if (x != 0.0) {
                for (int b = a; b < np; ++b) mm[b] += x * vm[b];
                for (int b = 0; b < np; ++b) mn[b] += x * vn[b];
            }
            if (y != 0.0)
                for (int b = a; b < np; ++b) nn[b] += y * vn[b];
        }
    }
}

void elport(const FrameContext& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    auto& w = c.pw();
    const int e = w.iel, nd = m.ndofp, notp = m.notp, N = nd * notp;
    planted_shared_write(PlantedFamily::frame, e);  // the thread check's self-check only
    size_point_work(w, nd);
    for (int r = 1; r <= N; ++r) c.own.fpor2(r) = 0.0;
    // 1-4. inertia and damping force of the current iterate
    w.fel.fill(0.0);
    w.vel1.fill(0.0);
    gathp(c);
    const double cd = m.dampp(e), beta = d.beta, gama = d.gama, dt = d.dt;
    for (int k = 1; k <= notp; ++k)
        for (int a = 1; a <= nd; ++a) {
            const int r = (k - 1) * nd + a;
            w.vel1(r) = cd * c.own.rnpor(a, k) + (1.0 + cd * gama * dt) * (c.own.qpor(a, k) / beta / (dt * dt) - c.own.qnpor(a, k));
        }
    for (int i = 1; i <= N; ++i) {
        double s = 0.0;
        for (int j = 1; j <= N; ++j) s += c.frm.mep(i, j, e) * w.vel1(j);
        w.fel(i) = s;
    }
    // 5. integration: axial points, then the section's triangles and points
    const int is = m.isecp(e);
    const int ntri = c.fcs.nelsec(is);
    for (int ig = 1; ig <= m.ng1; ++ig) {
        w.igaxial = ig;
        axial_point(c, m.zg1(ig));
        axial_frame(c);
        clear_section_sums(w);
        for (int t = 1; t <= ntri; ++t) {
            detail::set_triangle(c, is, t);
            for (int p = 1; p <= m.npga; ++p) {
                section_point_geometry(c, p);
                deforp(c);
                const double wt = m.wA(p) * m.wg1(ig) * w.detj0;
                dadqp(c);
                dcdqp(c);
                forintp(c, wt);
                d2cdqp(c, wt);
                rigpor(c);
            }
        }
        if (ntri > 0) axial_point_to_element(c);
    }
    // 6. inertia and damping
    if (gama != 1.0) {
        const double f = (1.0 + cd * gama * dt) / beta / (dt * dt);
        for (int i = 1; i <= N; ++i) {
            c.own.fpor(i) += w.fel(i);
            for (int j = i; j <= N; ++j) c.own.kpor(i, j) += c.frm.mep(i, j, e) * f;
        }
    }
    // 7. the lower triangle is a copy of the upper one
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j) c.own.kpor(j, i) = c.own.kpor(i, j);
    // 8. skew supports at the element's nodes
    rbcelp(c);
}

void rbcelp(const FrameContext& c) { driver::skew_element_frame(c); }

void massp(Ctx& c) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    const int e = pw.iel, notp = m.notp, nd = m.ndofp;
    const int is = m.isecp(e);
    // The blocks are summed below from zero: a moved reference geometry forms them again.
    for (int i = 1; i <= 3 * notp; ++i)
        for (int j = 1; j <= 3 * notp; ++j) c.frm.mlp(i, j, e) = 0.0;
    // Per axial point: the density moments of the section (integrals of rho f_a f_b with
    // f = (1, x1, x2)), then spread over the node pairs with L_i L_j.
    for (int ig = 1; ig <= m.ng1; ++ig) {
        pw.igaxial = ig;
        axial_point(c, m.zg1(ig));
        axial_frame(c);
        double S[3][3] = {};
        for (int t = 1; t <= c.fcs.nelsec(is); ++t) {
            detail::set_triangle(c, is, t);
            for (int p = 1; p <= m.npga; ++p) {
                detail::set_section_point(c, p);
                reference_at_section_point(c);
                const double w = m.wA(p) * pw.detj0 * c.fcs.rop(pw.imat) * m.wg1(ig);
                const double fa[3] = {1.0, pw.ysec(1), pw.ysec(2)};
                for (int al = 0; al < 3; ++al)
                    for (int be = 0; be < 3; ++be) S[al][be] += w * fa[al] * fa[be];
            }
        }
        for (int i = 1; i <= notp; ++i)
            for (int j = 1; j <= notp; ++j) {
                const double ll = pw.sfp(i) * pw.sfp(j);
                for (int al = 1; al <= 3; ++al)
                    for (int be = 1; be <= 3; ++be) c.frm.mlp(3 * (j - 1) + al, 3 * (i - 1) + be, e) += ll * S[al - 1][be - 1];
            }
    }
    for (int i = 1; i <= notp; ++i)
        for (int j = 1; j <= notp; ++j)
            for (int q = 1; q <= 3; ++q) {
                // The moments of x1 belong to g2 (parameters 9-11) and those of x2 to g1
                // (parameters 5-7), as the section point is X + x2 g1 + x1 g2.
                const int P[3] = {q, 8 + q, 4 + q};
                for (int al = 1; al <= 3; ++al)
                    for (int be = 1; be <= 3; ++be)
                        c.frm.mep((i - 1) * nd + P[al - 1], (j - 1) * nd + P[be - 1], e) =
                            c.frm.mlp(3 * (i - 1) + al, 3 * (j - 1) + be, e);
            }
}

void cauchp(Ctx& c) {
    auto& w = c.pw();
    auto& t = w.tens;
    shellel::push_forward(c, shellel::fgrad_determinant(c));
    const auto& sc = w.sigc;
    const double s6[6] = {sc(1, 1), sc(2, 2), sc(3, 3), sc(2, 1), sc(3, 1), sc(3, 2)};
    for (double v : s6)
        if (!std::isfinite(v))
            model::stop_run(c, "frame element " + std::to_string(w.iel) + ", section triangle " + std::to_string(w.icam) +
                                   ", point " + std::to_string(w.igauss) + ": the Cauchy stress is not finite");
    for (int k = 1; k <= 6; ++k) t(k) = s6[k - 1];
    c.frm.sigp11(w.iel, w.igaxial, w.icam, w.igauss) = s6[0];
    c.frm.sigp22(w.iel, w.igaxial, w.icam, w.igauss) = s6[1];
    c.frm.sigp33(w.iel, w.igaxial, w.icam, w.igauss) = s6[2];
    c.frm.sigp12(w.iel, w.igaxial, w.icam, w.igauss) = s6[3];
    c.frm.sigp13(w.iel, w.igaxial, w.icam, w.igauss) = s6[4];
    c.frm.sigp23(w.iel, w.igaxial, w.icam, w.igauss) = s6[5];
}

}  // namespace frameel

