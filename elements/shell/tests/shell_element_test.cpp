// Shell element force and tangent: rigid motions, the tangent against finite differences of the
// force where it is exact, symmetry, and the fast form against the per-node-pair formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/tests/shell_fixture.hpp"
#include "model/numerics.hpp"

using namespace shelltest;

namespace {

double gentle_bend(double x, double y) { return 0.08 * x * x - 0.05 * x * y + 0.03 * y * y; }

// A curved element with two eccentric layers of different materials.
Model curved_two_layers() {
    return with_two_eccentric_layers(one_element({1.2, 0.1, 0.0}, {0.2, 0.9, 0.1}, {0.0, 0.0, 0.0}, gentle_bend), 0.3);
}

Model flat_one_layer() {
    Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
    md.layers = {Layer{0.02, 0.0, 1}};
    return md;
}

// Rotation by angle t about the unit axis a.
void rotation(const double a[3], double t, double R[3][3]) {
    const double cs = std::cos(t), sn = std::sin(t), v = 1 - cs;
    R[0][0] = cs + a[0] * a[0] * v;
    R[0][1] = a[0] * a[1] * v - a[2] * sn;
    R[0][2] = a[0] * a[2] * v + a[1] * sn;
    R[1][0] = a[1] * a[0] * v + a[2] * sn;
    R[1][1] = cs + a[1] * a[1] * v;
    R[1][2] = a[1] * a[2] * v - a[0] * sn;
    R[2][0] = a[2] * a[0] * v - a[1] * sn;
    R[2][1] = a[2] * a[1] * v + a[0] * sn;
    R[2][2] = cs + a[2] * a[2] * v;
}

// Positions R X + t and directors R V (as increments over V) at every node.
void rigid_motion(Ctx& c, const double R[3][3], const double t[3]) {
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(1, k);
        for (int i = 0; i < 3; ++i) {
            double x = t[i], v = 0;
            for (int j = 0; j < 3; ++j) {
                x += R[i][j] * m.xcas(1, j + 1, k);
                v += R[i][j] * m.xcas(1, j + 5, k);
            }
            set_param(c, n, i + 1, x);
            set_param(c, n, i + 5, v - m.xcas(1, i + 5, k));
        }
    }
}

// A general deformed state: positions, thickness parameters and director increments perturbed.
void deform(Ctx& c, double size, unsigned seed, bool thickness_and_directors = true) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(1, k);
        for (int a = 1; a <= 3; ++a) set_param(c, n, a, m.xcas(1, a, k) + size * u(g));
        if (!thickness_and_directors) continue;
        set_param(c, n, 4, 3.0 * size * u(g));
        for (int a = 5; a <= 7; ++a) set_param(c, n, a, size * u(g));
    }
}

// Central differences of the element force against the tangent on the rows and columns chosen,
// relative to the largest tangent entry.
double tangent_error(Ctx& c, const std::vector<int>& rows, const std::vector<int>& cols, double h) {
    compute(c);
    std::vector<double> K(70 * 70);
    double kmax = 0;
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r <= 70; ++r) {
            K[(s - 1) * 70 + r - 1] = c.sel.kcas(r, s, 1);
            kmax = std::max(kmax, std::fabs(c.sel.kcas(r, s, 1)));
        }
    double err = 0;
    for (int s : cols) {
        double& qv = c.mdl.qcur(element_equation(c, s));
        const double q0 = qv;
        qv = q0 + h;
        const auto fp = element_force(c);
        qv = q0 - h;
        const auto fm = element_force(c);
        qv = q0;
        for (int r : rows) {
            const double fd = (fp[r - 1] - fm[r - 1]) / (2 * h);
            err = std::max(err, std::fabs(fd - K[(s - 1) * 70 + r - 1]) / kmax);
        }
    }
    return err;
}

std::vector<int> rows_of(std::initializer_list<int> params) {
    std::vector<int> v;
    for (int k = 0; k < 10; ++k)
        for (int a : params) v.push_back(7 * k + a);
    return v;
}

}  // namespace

// Reference state: zero force (no strain anywhere). Rigid translations and large rigid rotations
// of positions and directors leave the element stress free: the force stays below 1e-9 of its
// scale E h L, for one layer without eccentricity and for two eccentric layers.
TEST(ShellElement, RigidMotionsGiveNoForce) {
    struct Case {
        const char* name;
        Model md;
        double scale;
    };
    const Case cases[] = {{"flat one layer", flat_one_layer(), 2.0e11 * 0.02 * 1.0},
                          {"curved two eccentric layers", curved_two_layers(), 2.0e11 * 0.05 * 1.2}};
    const double axis[3] = {0.48, -0.6, 0.64};
    for (const auto& tc : cases) {
        auto r = set_up(tc.md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        compute(c);
        EXPECT_LT(max_force(c), 1e-9 * tc.scale) << tc.name << " reference";
        for (double deg : {0.0, 30.0, 180.0}) {
            double R[3][3];
            rotation(axis, deg * M_PI / 180.0, R);
            const double t[3] = {0.7, -1.3, 2.1};
            rigid_motion(c, R, t);
            compute(c);
            EXPECT_LT(max_force(c), 1e-9 * tc.scale) << tc.name << " rotation " << deg;
            for (int i = 1; i <= 6; ++i) EXPECT_LT(std::fabs(c.pw().tens(i)), 1e-9 * 2.0e11) << tc.name << " " << deg;
        }
    }
}

// The tangent is exactly symmetric, and in a deformed, stressed state it is the derivative of the
// force where the formulas are exact: position against position at any stress (with equal shear
// enrichment values), every pair at zero stress.
TEST(ShellElement, TangentMatchesCentralDifferencesWhereExact) {
    for (auto md : {flat_one_layer(), curved_two_layers()}) {
        auto r = set_up(md);
        Ctx& c = *r->c;
        equal_enrichment(c);

        deform(c, 0.02, 7);
        compute(c);
        for (int s = 1; s <= 70; ++s)
            for (int q = 1; q < s; ++q) ASSERT_EQ(c.sel.kcas(q, s, 1), c.sel.kcas(s, q, 1));
        ASSERT_GT(max_force(c), 1e6);  // a stressed state
        const auto pos = rows_of({1, 2, 3});
        EXPECT_LT(tangent_error(c, pos, pos, 1e-7), 2e-6);

        // Zero stress: the reference state, every parameter.
        for (int k = 1; k <= 10; ++k)
            for (int a = 1; a <= 7; ++a)
                set_param(c, c.mdl.inc(1, k), a, a <= 3 ? c.mdl.xcas(1, a, k) : 0.0);
        std::vector<int> all(70);
        for (int i = 0; i < 70; ++i) all[i] = i + 1;
        EXPECT_LT(tangent_error(c, all, all, 1e-7), 2e-6);
    }
}

// ---- the per-node-pair formulas, written out as they are stated, to check the fast form ----
namespace {

struct PairForm {
    double K[70][70] = {};
    double f[70] = {};
};

// Force and tangent of element 1 at the current state, point by point and node pair by node
// pair: dA1/dq per node, dC = F^T dF + dF^T F, the first and second strain derivatives with the
// thickness factors, the 9 x 9 contraction with (D - Ddet), the initial-stress sum and the
// local-to-global transform base0 wkm0 base0^T.
void pair_form(Ctx& c, PairForm& out) {
    auto& m = c.mdl;
    auto& k = c.pw();
    c.pw().iel = 1;
    shellel::gathc(c);
    const int is = m.isec(1);
    for (int ig = 1; ig <= m.npgb; ++ig) {
        c.pw().igauss = ig;
        c.pw().xi = m.ptB(ig, 1);
        c.pw().eta = m.ptB(ig, 2);
        model::ftri10(c.pw());
        for (int ic = 1; ic <= c.scs.ncamadas(is); ++ic) {
            c.pw().icam = ic;
            c.pw().imat = c.scs.imatcam(is, ic);
            c.pw().itec = c.scs.itecc(is, ic);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                c.pw().igesp = jg;
                c.pw().zt = m.zg3(jg);
                c.pw().tpt = 0.0;
                shellel::jac0c(c);
                shellel::jac1c(c);
                shellel::gradef(c);
                shellel::deforc(c);
                const double h = c.scs.espessura(c.pw().itec), h2 = h / 2;
                const double z = c.scs.excentricidade(c.pw().itec) + c.pw().zt * h2;
                const double pb = k.wfp1(1), pbx = k.wfp1(2), pbe = k.wfp1(3);
                // dadq2(r, j, node, a)
                double dA[10][8][3][3] = {};
                for (int n = 1; n <= 10; ++n) {
                    const double N = c.pw().sf(n), Nx = c.pw().dsf(n, 1), Ny = c.pw().dsf(n, 2);
                    for (int r = 0; r < 3; ++r) {
                        dA[n - 1][r + 1][r][0] = Nx;
                        dA[n - 1][r + 1][r][1] = Ny;
                        dA[n - 1][4][r][0] = z * z * (Nx * k.xpt(r + 1) + N * k.wfp1(4 + r));
                        dA[n - 1][4][r][1] = z * z * (Ny * k.xpt(r + 1) + N * k.wfp1(8 + r));
                        dA[n - 1][4][r][2] = h2 * 2 * z * N * k.xpt(r + 1);
                        dA[n - 1][5 + r][r][0] = z * Nx + z * z * (pbx * N + pb * Nx);
                        dA[n - 1][5 + r][r][1] = z * Ny + z * z * (pbe * N + pb * Ny);
                        dA[n - 1][5 + r][r][2] = h2 * (N + 2 * z * pb * N);
                    }
                }
                double F[3][3], dF[10][8][3][3] = {};
                for (int r = 0; r < 3; ++r)
                    for (int j = 0; j < 3; ++j) {
                        double s = 0;
                        for (int l = 0; l < 3; ++l) s += c.pw().jac3c(r + 1, l + 1) * c.pw().jac3inv(l + 1, j + 1);
                        F[r][j] = s;
                    }
                for (int n = 0; n < 10; ++n)
                    for (int a = 1; a <= 7; ++a)
                        for (int r = 0; r < 3; ++r)
                            for (int j = 0; j < 3; ++j) {
                                double s = 0;
                                for (int l = 0; l < 3; ++l) s += dA[n][a][r][l] * c.pw().jac3inv(l + 1, j + 1);
                                dF[n][a][r][j] = s;
                            }
                const auto& sp = c.pw().spt2;
                const double k1 = sp(2) + sp(4) * sp(1), k2 = sp(1) + sp(3) * sp(2);
                const double zl1 = k.zlay(1), zl2 = k.zlay(2), zl34 = k.zlay(3) + k.zlay(4), p2 = k.spt1(2);
                // dedq: E11, E22, E33, E12, E13, E23 per node and parameter.
                double de[10][8][6];
                for (int n = 0; n < 10; ++n)
                    for (int a = 1; a <= 7; ++a) {
                        double dC[3][3];
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j) {
                                double s = 0;
                                for (int r = 0; r < 3; ++r) s += F[r][i] * dF[n][a][r][j] + dF[n][a][r][i] * F[r][j];
                                dC[i][j] = s;
                            }
                        double* d = de[n][a];
                        d[0] = 0.5 * dC[0][0];
                        d[1] = 0.5 * dC[1][1];
                        d[3] = 0.5 * dC[0][1];
                        d[4] = 0.5 * zl1 * dC[0][2];
                        d[5] = 0.5 * zl2 * dC[1][2];
                        d[2] = 0.25 * zl34 * dC[2][2] - (k1 * d[0] + k2 * d[1]) / p2;
                    }
                const auto& S = c.pw().tens;
                const double wt = m.wB(ig) * m.wg3(jg) * c.pw().detj0;
                for (int n = 0; n < 10; ++n) {
                    double w2[8];
                    for (int a = 1; a <= 7; ++a) {
                        const double* d = de[n][a];
                        w2[a] = S(1) * d[0] + S(2) * d[1] + S(3) * d[2] + 2 * (S(4) * d[3] + S(5) * d[4] + S(6) * d[5]);
                    }
                    for (int rr = 1; rr <= 7; ++rr) {
                        double s = 0;
                        for (int a = 1; a <= 7; ++a) s += c.pw().base0(rr, a) * w2[a];
                        out.f[7 * n + rr - 1] += wt * s;
                    }
                }
                for (int n1 = 0; n1 < 10; ++n1)
                    for (int n2 = n1; n2 < 10; ++n2) {
                        double k0[8][8] = {};
                        for (int a = 1; a <= 7; ++a)
                            for (int b = 1; b <= 7; ++b) {
                                double C2[3][3];
                                for (int i = 0; i < 3; ++i)
                                    for (int j = 0; j < 3; ++j) {
                                        double s = 0;
                                        for (int r = 0; r < 3; ++r)
                                            s += dF[n1][a][r][i] * dF[n2][b][r][j] + dF[n2][b][r][i] * dF[n1][a][r][j];
                                        C2[i][j] = s;
                                    }
                                const double w3 = 0.5 * C2[0][0], w6 = 0.5 * C2[1][1], w4 = 0.5 * C2[0][1];
                                const double w1 = 0.5 * zl1 * C2[0][2], w2 = 0.5 * zl2 * C2[1][2];
                                const double w5 = 0.25 * zl34 * C2[2][2] - (k1 * w3 + k2 * w6) / p2;
                                const double* u6 = de[n1][a];
                                const double* v6 = de[n2][b];
                                const double u[9] = {u6[0], u6[1], u6[2], u6[3], u6[4], u6[5], u6[3], u6[4], u6[5]};
                                const double v[9] = {v6[0], v6[1], v6[2], v6[3], v6[4], v6[5], v6[3], v6[4], v6[5]};
                                double s = 0;
                                for (int p = 0; p < 9; ++p)
                                    for (int q = 0; q < 9; ++q)
                                        s += u[p] * (c.pw().dmat1(p + 1, q + 1) - c.pw().ddet(p + 1, q + 1)) * v[q];
                                s += S(1) * w3 + S(2) * w6 + S(3) * w5 + 2 * (S(4) * w4 + S(5) * w1 + S(6) * w2);
                                k0[a][b] = s;
                            }
                        for (int i = 1; i <= 7; ++i)
                            for (int j = 1; j <= 7; ++j) {
                                double s = 0;
                                for (int p = 1; p <= 7; ++p)
                                    for (int q = 1; q <= 7; ++q) s += c.pw().base0(i, p) * k0[p][q] * c.pw().base0(j, q);
                                out.K[7 * n1 + i - 1][7 * n2 + j - 1] += wt * s;
                            }
                    }
            }
        }
    }
    for (int s = 0; s < 70; ++s)
        for (int r = 0; r < s; ++r) out.K[s][r] = out.K[r][s];
}

}  // namespace

// The fast element computation gives the force and tangent of the per-node-pair formulas within
// rounding, in general deformed states of a flat one-layer and a curved two-layer element, and in
// a later iteration of a yielding element (damage update running, tangent with D - Ddet); both
// forms start from the same material history.
TEST(ShellElement, FastFormEqualsPerNodePairFormulas) {
    struct Case {
        Model md;
        int ia;
    };
    Model plastic = flat_one_layer();
    plastic.mats[0].fy = 2.0e8;
    plastic.mats[0].fu = 3.0e8;
    const Case cases[] = {{flat_one_layer(), 0}, {curved_two_layers(), 0}, {plastic, 3}};
    for (const auto& tc : cases) {
        auto r = set_up(tc.md);
        Ctx& c = *r->c;
        auto& m = c.mdl;
        c.drv.ia = tc.ia;
        for (unsigned seed : {3u, 11u}) {
            deform(c, 0.03, seed);
            const auto h1 = m.hisc1.raw(), h2 = m.hisc2.raw(), dn = m.dano.raw(), er = m.eref_c.raw();
            auto ref = std::make_unique<PairForm>();
            pair_form(c, *ref);
            if (tc.ia > 2) {
                EXPECT_NE(m.eref_c.raw(), er);  // the points have yielded
            }
            m.hisc1.raw() = h1;
            m.hisc2.raw() = h2;
            m.dano.raw() = dn;
            m.eref_c.raw() = er;
            compute(c);
            double kmax = 0, fmax = 0;
            for (int i = 0; i < 70; ++i) {
                fmax = std::max(fmax, std::fabs(ref->f[i]));
                for (int j = 0; j < 70; ++j) kmax = std::max(kmax, std::fabs(ref->K[i][j]));
            }
            for (int i = 1; i <= 70; ++i) {
                EXPECT_NEAR(c.sel.fcas(i, 1), ref->f[i - 1], 1e-12 * fmax) << i;
                for (int j = 1; j <= 70; ++j) ASSERT_NEAR(c.sel.kcas(i, j, 1), ref->K[i - 1][j - 1], 1e-12 * kmax) << i << " " << j;
            }
        }
    }
}

// The strain derivatives of the element computation (B, left for its last point) against central
// differences of the point's Green strains, for every parameter of the element in global
// components (equal shear enrichment values, so the strain is a smooth function of the
// parameters).
TEST(ShellElement, StrainDerivativesMatchCentralDifferences) {
    for (auto md : {flat_one_layer(), curved_two_layers()}) {
        auto r = set_up(md);
        Ctx& c = *r->c;
        auto& m = c.mdl;
        equal_enrichment(c);
        deform(c, 0.02, 5);
        compute(c);
        double B[6][70];
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 70; ++j) B[i][j] = c.pw().bmat[i][j];
        // The last point of the element computation.
        const int ig = m.npgb, ic = c.scs.ncamadas(m.isec(1)), jg = m.ng3;
        auto strains = [&](double E[6]) {
            c.pw().iel = 1;
            shellel::gathc(c);
            c.pw().igauss = ig;
            c.pw().xi = m.ptB(ig, 1);
            c.pw().eta = m.ptB(ig, 2);
            model::ftri10(c.pw());
            c.pw().icam = ic;
            c.pw().imat = c.scs.imatcam(m.isec(1), ic);
            c.pw().itec = c.scs.itecc(m.isec(1), ic);
            c.pw().igesp = jg;
            c.pw().zt = m.zg3(jg);
            shellel::jac0c(c);
            shellel::jac1c(c);
            shellel::gradef(c);
            shellel::deforc(c);
            const auto& g = c.pw().egl;  // 11, 22, 12, 33, 13, 23
            const double e[6] = {g(1), g(2), g(4), g(3), g(5), g(6)};
            for (int i = 0; i < 6; ++i) E[i] = e[i];
        };
        double bmax = 0;
        for (auto& row : B)
            for (double x : row) bmax = std::max(bmax, std::fabs(x));
        const double hstep = 1e-6;
        for (int col = 1; col <= 70; ++col) {
            double& qv = m.qcur(element_equation(c, col));
            const double q0 = qv;
            double Ep[6], Em[6];
            qv = q0 + hstep;
            strains(Ep);
            qv = q0 - hstep;
            strains(Em);
            qv = q0;
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR((Ep[i] - Em[i]) / (2 * hstep), B[i][col - 1], 1e-7 * bmax) << "strain " << i << " column " << col;
        }
    }
}
