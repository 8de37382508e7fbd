// The per-node and per-pair routines of the shell point kernels against the point kernels and the
// fast element computation, the second derivative of the mapping gradient against central
// differences, the tensor rotation of a quadrature point, the shear factors from the layer
// offsets, and the recovery of one element against the recovery of all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/tests/finite_difference.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_reference.hpp"
#include "elements/shell/tests/shell_fixture.hpp"
#include "elements/shell/shell_reference_element.hpp"
#include "materials/materials.hpp"
#include "model/numerics.hpp"

using namespace shelltest;

namespace {

double bowl(double x, double y) { return 0.10 * x * x - 0.04 * x * y + 0.06 * y * y; }

// A doubly curved element with two eccentric layers of different materials, the second
// oriented at an angle to the first.
Model curved_two_layers() {
    return with_two_eccentric_layers(one_element({1.1, 0.1, 0.05}, {0.15, 0.95, 0.1}, {0.0, 0.0, 0.0}, bowl), 0.4);
}

// One layer of a material without Poisson coupling on a curved element: with shear enrichment
// values of 1 every thickness factor of the point is 1 and the coupling is zero, so the shell
// rule of the strain derivatives is the plain rule.
Model curved_uncoupled_layer() {
    Model md = one_element({1.1, 0.1, 0.05}, {0.15, 0.95, 0.1}, {0.0, 0.0, 0.0}, bowl);
    md.layers = {Layer{0.04, 0.01, 1}};
    md.mats[0].nu = 0.0;
    return md;
}

// Positions, thickness parameters and director increments of element 1 perturbed at random.
void perturb(Ctx& c, double size, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto& m = c.mdl;
    for (int k = 1; k <= 10; ++k) {
        const int n = m.inc(1, k);
        for (int a = 1; a <= 3; ++a) set_param(c, n, a, m.xcas(1, a, k) + size * u(g));
        set_param(c, n, 4, 0.05 + 2.0 * size * u(g));
        for (int a = 5; a <= 7; ++a) set_param(c, n, a, size * u(g));
    }
}

// Element 1 at surface point ig of table B, layer ic, thickness point jg: gathc, ftri10, jac0c,
// jac1c, gradef.
void at_point(Ctx& c, int ig, int ic, int jg) {
    auto& m = c.mdl;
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
}

// dadq2 and dcdq cleared, then dadqc, dcdqc and shear_split_derivatives for every node (the
// first derivatives of C and of the parts of its transverse shear).
void first_derivatives_of_c(Ctx& c) {
    c.ref.dadq2.fill(0.0);
    c.ref.dcdq.fill(0.0);
    for (int n = 1; n <= 10; ++n) {
        c.ref.ntk1 = n;
        shellel::dadqc(c);
        shellel::dcdqc(c);
        shellel::shear_split_derivatives(c);
    }
}

// The six strain derivatives of parameter a of node n in the order of the element's B rows
// (E11, E22, E33, E12, E13, E23).
double dedq_row(const Ctx& c, int row, int a, int n) {
    switch (row) {
        case 0: return c.ref.dedq6(a, n);
        case 1: return c.ref.dedq5(a, n);
        case 2: return c.ref.dedq4(a, n);
        case 3: return c.ref.dedq3(a, n);
        case 4: return c.ref.dedq2(a, n);
        default: return c.ref.dedq1(a, n);
    }
}

const int I9[9] = {1, 2, 3, 1, 1, 2, 2, 3, 3};  // index pairs of the nine components
const int J9[9] = {1, 2, 3, 2, 3, 3, 1, 1, 2};

}  // namespace

// invjac0 gives the inverse of gradef; basec gives the frame, base0 and the local nodal
// parameters of jac0c and leaves the Jacobian values alone; at surface points, layers of two
// materials and thickness points of a deformed curved element.
TEST(ShellReference, InverseJacobianAndFrameOfThePointKernels) {
    auto r = set_up(curved_two_layers());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& m = c.mdl;
    perturb(c, 0.03, 5);
    for (int ig : {1, 4, m.npgb})
        for (int ic = 1; ic <= 2; ++ic)
            for (int jg : {1, m.ng3}) {
                at_point(c, ig, ic, jg);
                const auto inv = c.pw().jac3inv;
                c.pw().jac3inv.fill(-7.0);
                shellel::invjac0(c);
                for (int i = 1; i <= 3; ++i)
                    for (int j = 1; j <= 3; ++j) {
                        EXPECT_NEAR(c.pw().jac3inv(i, j), inv(i, j), 1e-14 * std::fabs(inv(i, j)) + 1e-300);
                        double s = 0;
                        for (int l = 1; l <= 3; ++l) s += c.pw().jac3(i, l) * c.pw().jac3inv(l, j);
                        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13);
                    }

                const auto tang = c.pw().tang;
                const auto base3 = c.pw().base3;
                const auto base0 = c.pw().base0;
                const auto wkc1 = c.pw().wkc1, wkc2 = c.pw().wkc2;
                const auto jac3 = c.pw().jac3;
                const auto xpt = c.pw().xpt;
                const double detj0 = c.pw().detj0, detj = c.pw().detj;
                c.pw().tang.fill(-7.0);
                c.pw().base3.fill(-7.0);
                c.pw().base0.fill(-7.0);
                c.pw().wkc1.fill(-7.0);
                c.pw().wkc2.fill(-7.0);
                shellel::basec(c);
                for (int i = 1; i <= 3; ++i) {
                    for (int j = 1; j <= 2; ++j) EXPECT_EQ(c.pw().tang(i, j), tang(i, j));
                    for (int j = 1; j <= 3; ++j) {
                        EXPECT_NEAR(c.pw().base3(i, j), base3(i, j), 1e-15);
                        EXPECT_EQ(c.pw().jac3(i, j), jac3(i, j));
                    }
                    EXPECT_EQ(c.pw().xpt(i), xpt(i));
                }
                EXPECT_EQ(c.pw().detj0, detj0);
                EXPECT_EQ(c.pw().detj, detj);
                for (int i = 1; i <= m.ndofp; ++i)
                    for (int j = 1; j <= m.ndofp; ++j) EXPECT_NEAR(c.pw().base0(i, j), base0(i, j), 1e-15);
                for (int a = 1; a <= 7; ++a)
                    for (int n = 1; n <= 10; ++n) {
                        EXPECT_NEAR(c.pw().wkc2(a, n), wkc2(a, n), 1e-14);
                        EXPECT_NEAR(c.pw().wkc1(a, n), wkc1(a, n), 1e-14);
                    }
            }
}

// basec2 at every surface point of table B: the point's coordinates and shape functions, the
// frame of jac0c, and trot (= rot9l) taking a tensor's nine global components to those of
// base3^T X base3 (rot9g back again). The material rotations run on what it fills: the compliance of an
// orthotropic material rotated by rotcm1 maps a global stress to the global strain of the
// material law in its own axes, and the criterion of rotanc gives the same value and linear term
// for a stress in either set of components.
TEST(ShellReference, QuadraturePointFrameAndTensorRotation) {
    auto r = set_up(curved_two_layers());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& m = c.mdl;
    // Material 2 made orthotropic (moduli along its own axes differ).
    auto& s = c.scs;
    s.ex(2) = 1.2e11;
    s.ey(2) = 4.0e10;
    s.ez(2) = 2.5e10;
    s.mix(2) = 0.28;
    s.miy(2) = 0.2;
    s.miz(2) = 0.24;
    s.rgixy(2) = 1.5e10;
    s.rgixz(2) = 1.1e10;
    s.rgiyz(2) = 0.9e10;
    std::mt19937 g(9);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int ig = 1; ig <= m.npgb; ++ig)
        for (int ic = 1; ic <= 2; ++ic) {
            at_point(c, ig, ic, 1);
            const auto base3 = c.pw().base3;
            c.pw().base3.fill(0.0);
            c.pw().sf.fill(0.0);
            c.pw().xi = c.pw().eta = c.pw().zeta = -1.0;
            c.pw().igauss = ig;
            shellel::basec2(c);
            EXPECT_EQ(c.pw().xi, m.ptB(ig, 1));
            EXPECT_EQ(c.pw().eta, m.ptB(ig, 2));
            EXPECT_NEAR(c.pw().zeta, 1.0 - c.pw().xi - c.pw().eta, 1e-15);
            double sum = 0;
            for (int n = 1; n <= 10; ++n) sum += c.pw().sf(n);
            EXPECT_NEAR(sum, 1.0, 1e-14);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) EXPECT_NEAR(c.pw().base3(i, j), base3(i, j), 2e-15);
            const auto& B = c.pw().base3;

            // A general (unsymmetric) tensor: trot X = B^T X B, rot9g (trot X) = X; rot9l is trot.
            EXPECT_TRUE(std::equal(c.ref.rot9l.data(), c.ref.rot9l.data() + 81, c.pw().trot.data()));
            double X[4][4] = {};
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) X[i][j] = u(g);
            double x[9], y[9], back[9];
            for (int p = 0; p < 9; ++p) x[p] = X[I9[p]][J9[p]];
            for (int p = 0; p < 9; ++p) {
                y[p] = 0;
                for (int q = 0; q < 9; ++q) y[p] += c.pw().trot(p + 1, q + 1) * x[q];
            }
            for (int p = 0; p < 9; ++p) {
                double want = 0;
                for (int a = 1; a <= 3; ++a)
                    for (int b = 1; b <= 3; ++b) want += B(a, I9[p]) * X[a][b] * B(b, J9[p]);
                EXPECT_NEAR(y[p], want, 1e-14) << p;
                back[p] = 0;
                for (int q = 0; q < 9; ++q) back[p] += c.ref.rot9g(p + 1, q + 1) * y[q];
            }
            for (int p = 0; p < 9; ++p) EXPECT_NEAR(back[p], x[p], 1e-14);

            if (ic != 2) continue;
            // Compliance: rotcm1 carries cmat1 of the material axes to the axes of the point's
            // tensors: eps = cmat1_rot sigma equals B (C0 (B^T sigma B)) B^T.
            c.pw().imat = 2;
            materials::dortc(c);
            const auto C0 = c.pw().cmat1;
            materials::rotcm1(c);
            double Sg[4][4] = {};
            for (int i = 1; i <= 3; ++i)
                for (int j = i; j <= 3; ++j) Sg[i][j] = Sg[j][i] = 1e6 * u(g);
            double sg[9], sl[9], el[9];
            for (int p = 0; p < 9; ++p) sg[p] = Sg[I9[p]][J9[p]];
            for (int p = 0; p < 9; ++p) {
                sl[p] = 0;
                for (int a = 1; a <= 3; ++a)
                    for (int b = 1; b <= 3; ++b) sl[p] += B(a, I9[p]) * Sg[a][b] * B(b, J9[p]);
            }
            for (int p = 0; p < 9; ++p) {
                el[p] = 0;
                for (int q = 0; q < 9; ++q) el[p] += C0(p + 1, q + 1) * sl[q];
            }
            double El[4][4];
            for (int p = 0; p < 9; ++p) El[I9[p]][J9[p]] = el[p];
            for (int p = 0; p < 9; ++p) {
                double want = 0, got = 0;
                for (int a = 1; a <= 3; ++a)
                    for (int b = 1; b <= 3; ++b) want += B(I9[p], a) * El[a][b] * B(J9[p], b);
                for (int q = 0; q < 9; ++q) got += c.pw().cmat1(p + 1, q + 1) * sg[q];
                EXPECT_NEAR(got, want, 1e-12 * 1e6 / 2.5e10) << p;
            }

            // Criterion: rotanc leaves Q' = trot^T Q trot in dmatl, so sigma_g^T Q' sigma_g = sigma_l^T Q
            // sigma_l, and linear factors B^T diag(f) B (shears twice).
            const auto Q0 = s.dmatc;
            const double f[4] = {0, 0.3, -0.2, 0.5};
            for (int i = 1; i <= 3; ++i) s.fatc(2, i) = f[i];
            materials::rotanc(c);
            double qg = 0, ql = 0;
            for (int p = 0; p < 9; ++p)
                for (int q = 0; q < 9; ++q) {
                    qg += sg[p] * c.pw().dmatl(p + 1, q + 1) * sg[q];
                    ql += sl[p] * Q0(2, p + 1, q + 1) * sl[q];
                }
            EXPECT_NEAR(qg, ql, 1e-12 * std::fabs(ql));
            auto bfb = [&](int a, int b) {
                double v = 0;
                for (int i = 1; i <= 3; ++i) v += B(i, a) * f[i] * B(i, b);
                return v;
            };
            const double want_f[6] = {bfb(1, 1), bfb(2, 2), bfb(3, 3), 2 * bfb(1, 2), 2 * bfb(1, 3), 2 * bfb(2, 3)};
            for (int a = 1; a <= 6; ++a) EXPECT_NEAR(c.pw().fatl(a), want_f[a - 1], 1e-15) << a;
            EXPECT_EQ(s.dmatc.raw(), Q0.raw());  // the material's table is only read
        }
}

// The first strain derivatives of the routines (dadqc, dcdqc, then poiscd by the shell rule, or
// d1edq by the plain rule) turned into global components by base0 are the columns of the fast
// form's B matrix at its last point: on a curved element with two eccentric layers by the shell
// rule, and on a layer whose thickness factors are all 1 without coupling by the plain rule
// (which there is the shell rule too).
TEST(ShellReference, FirstStrainDerivativesAreTheFastFormsColumns) {
    struct Case {
        const char* name;
        Model md;
        shellel::StrainRule rule;
    };
    const Case cases[] = {{"shell rule, two eccentric layers", curved_two_layers(), shellel::StrainRule::shell},
                          {"plain rule, factors 1", curved_uncoupled_layer(), shellel::StrainRule::plain}};
    for (const auto& tc : cases) {
        auto r = set_up(tc.md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        auto& m = c.mdl;
        if (tc.rule == shellel::StrainRule::plain)
            for (auto* a : {&c.scs.enri1, &c.scs.enri2, &c.scs.enri3, &c.scs.enri4}) a->fill(1.0);
        perturb(c, 0.03, 21);
        compute(c);
        double B[6][70], bmax = 0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 70; ++j) {
                B[i][j] = c.pw().bmat[i][j];
                bmax = std::max(bmax, std::fabs(B[i][j]));
            }
        at_point(c, m.npgb, c.scs.ncamadas(m.isec(1)), m.ng3);
        if (tc.rule == shellel::StrainRule::plain) {
            for (int i = 1; i <= 4; ++i) ASSERT_NEAR(c.pw().zlay(i), 1.0, 1e-15) << tc.name;
            ASSERT_EQ(c.pw().kap1, 0.0);
            ASSERT_EQ(c.pw().kap2, 0.0);
        }
        first_derivatives_of_c(c);
        for (int n = 1; n <= 10; ++n) {
            c.ref.ntk1 = n;
            if (tc.rule == shellel::StrainRule::shell) {
                shellel::poiscd(c);
                // Left holding the coupling work value of parameter 7.
                EXPECT_EQ(c.pw().spt1(1), c.pw().kap1 * c.ref.dedq6(7, n) + c.pw().kap2 * c.ref.dedq5(7, n));
            } else {
                shellel::d1edq(c);
            }
            for (int row = 0; row < 6; ++row)
                for (int ag = 1; ag <= 7; ++ag) {
                    double v = 0;
                    for (int a = 1; a <= 7; ++a) v += c.pw().base0(ag, a) * dedq_row(c, row, a, n);
                    EXPECT_NEAR(v, B[row][7 * (n - 1) + ag - 1], 1e-13 * bmax) << tc.name << " node " << n << " row " << row;
                }
            if (tc.rule == shellel::StrainRule::plain) {
                for (int a = 8; a <= m.ndofp; ++a)
                    for (int row = 0; row < 6; ++row) EXPECT_EQ(dedq_row(c, row, a, n), 0.0);
            }
        }
    }
}

// Where the thickness factors are 1 and the coupling zero, the element formed by the plain rules
// (d1edq, d2edq) is the fast form's force and tangent, as is the one formed by the shell rules.
TEST(ShellReference, PlainRuleElementEqualsTheFastFormWhenTheFactorsAreOne) {
    auto r = set_up(curved_uncoupled_layer());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    for (auto* a : {&c.scs.enri1, &c.scs.enri2, &c.scs.enri3, &c.scs.enri4}) a->fill(1.0);
    perturb(c, 0.03, 8);
    const shellel::ReferenceForm plain = shellel::reference_element(c, shellel::StrainRule::plain);
    const shellel::ReferenceForm shell = shellel::reference_element(c, shellel::StrainRule::shell);
    compute(c);
    double kmax = 0, fmax = 0;
    for (int i = 1; i <= 70; ++i) {
        fmax = std::max(fmax, std::fabs(c.sel.fcas(i, 1)));
        for (int j = 1; j <= 70; ++j) kmax = std::max(kmax, std::fabs(c.sel.kcas(i, j, 1)));
    }
    ASSERT_GT(fmax, 1e5);
    for (int i = 1; i <= 70; ++i) {
        EXPECT_NEAR(plain.f[i - 1], c.sel.fcas(i, 1), 1e-12 * fmax) << i;
        EXPECT_NEAR(shell.f[i - 1], c.sel.fcas(i, 1), 1e-12 * fmax) << i;
        for (int j = 1; j <= 70; ++j) {
            ASSERT_NEAR(plain.k(i, j), c.sel.kcas(i, j, 1), 1e-12 * kmax) << i << " " << j;
            ASSERT_NEAR(shell.k(i, j), c.sel.kcas(i, j, 1), 1e-12 * kmax) << i << " " << j;
        }
    }
}

// The second derivatives of C of a node pair from tzcas and d2cdqf are the central differences
// of the first derivatives dcdq(:, :, a, ntk1) (dadqc, dcdqc) by the local parameter b of ntk2,
// for every a, b; d2cdq agrees with them except at the thickness parameter against a director
// component, where it leaves the second derivative of A1 out. At an eccentric thickness point
// of a deformed curved element, for a node with itself and pairs of different nodes.
TEST(ShellReference, SecondDerivativesOfCMatchCentralDifferences) {
    auto r = set_up(curved_two_layers());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& m = c.mdl;
    perturb(c, 0.03, 13);
    const int ig = 2, ic = 2, jg = 1;
    const double h = 1e-5;
    const int pairs[][2] = {{1, 1}, {2, 6}, {6, 2}, {10, 3}};
    for (const auto& pr : pairs) {
        const int n1 = pr[0], n2 = pr[1];
        at_point(c, ig, ic, jg);
        first_derivatives_of_c(c);
        c.ref.ntk1 = n1;
        c.ref.ntk2 = n2;
        shellel::tzcas(c);
        shellel::d2cdqf(c);
        const auto full = c.ref.wkm33;
        shellel::d2cdq(c);
        const auto plain = c.ref.wkm33;
        shellel::shear_split_second_derivatives(c);
        const auto split = c.ref.wkmsd;
        shellel::poiscdd(c);  // left holding the coupling work value of the pair (7, 7)
        EXPECT_EQ(c.pw().spt1(1), c.pw().kap1 * c.ref.wkm3(7, 7) + c.pw().kap2 * c.ref.wkm6(7, 7));
        const auto b3 = c.pw().base3;
        double scale = 0;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                for (int a = 1; a <= 7; ++a)
                    for (int b = 1; b <= 7; ++b) scale = std::max(scale, std::fabs(full(i, j, a, b)));
        double td_scale = 0;  // the thickness parameter against the director components
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                for (int b = 5; b <= 7; ++b)
                    td_scale = std::max({td_scale, std::fabs(full(i, j, 4, b)), std::fabs(full(i, j, b, 4))});
        double split_scale = 0;
        for (int i = 1; i <= 2; ++i)
            for (int f = 1; f <= 2; ++f)
                for (int a = 1; a <= 7; ++a)
                    for (int b = 1; b <= 7; ++b) split_scale = std::max(split_scale, std::fabs(split(i, f, a, b)));
        double err_full = 0, err_plain = 0, left_out = 0, err_td = 0, err_split = 0;
        const int node = m.inc(1, n2);
        for (int b = 1; b <= 7; ++b) {
            // Local parameter b of node n2 as a change of the global parameters.
            double dq[8] = {};
            if (b == 4) dq[4] = 1.0;
            for (int s = 1; s <= 3; ++s) {
                if (b <= 3) dq[s] = b3(s, b);
                if (b >= 5) dq[4 + s] = b3(s, b - 4);
            }
            // dcdq(i, j, a, n1) at entry (i - 1) + 3 (j - 1) + 9 (a - 1), then dsdq(i, f, a, n1)
            // at 63 + (i - 1) + 2 (f - 1) + 4 (a - 1)
            const auto D = testing_support::central_difference(
                [&](double step) {
                    for (int a = 1; a <= 7; ++a) c.drv.qcur(m.dof(node, a)) += step * dq[a];
                    at_point(c, ig, ic, jg);
                    first_derivatives_of_c(c);
                    std::vector<double> v(91);
                    for (int i = 1; i <= 3; ++i)
                        for (int j = 1; j <= 3; ++j)
                            for (int a = 1; a <= 7; ++a) v[(i - 1) + 3 * (j - 1) + 9 * (a - 1)] = c.ref.dcdq(i, j, a, n1);
                    for (int i = 1; i <= 2; ++i)
                        for (int f = 1; f <= 2; ++f)
                            for (int a = 1; a <= 7; ++a) v[63 + (i - 1) + 2 * (f - 1) + 4 * (a - 1)] = c.ref.dsdq(i, f, a, n1);
                    for (int a = 1; a <= 7; ++a) c.drv.qcur(m.dof(node, a)) -= step * dq[a];
                    return v;
                },
                h);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j)
                    for (int a = 1; a <= 7; ++a) {
                        const double fd = D[(i - 1) + 3 * (j - 1) + 9 * (a - 1)];
                        err_full = std::max(err_full, std::fabs(full(i, j, a, b) - fd) / scale);
                        const bool thickness_director = (a == 4 && b >= 5) || (b == 4 && a >= 5);
                        if (thickness_director) {
                            left_out = std::max(left_out, std::fabs(full(i, j, a, b) - plain(i, j, a, b)) / td_scale);
                            err_td = std::max(err_td, std::fabs(full(i, j, a, b) - fd) / td_scale);
                        } else
                            err_plain = std::max(err_plain, std::fabs(plain(i, j, a, b) - fd) / scale);
                    }
            // The parts of the transverse shear come from a mapping linear in the parameters:
            // their second derivatives are exact for every pair.
            for (int i = 1; i <= 2; ++i)
                for (int f = 1; f <= 2; ++f)
                    for (int a = 1; a <= 7; ++a) {
                        const double fd = D[63 + (i - 1) + 2 * (f - 1) + 4 * (a - 1)];
                        err_split = std::max(err_split, std::fabs(split(i, f, a, b) - fd) / split_scale);
                    }
        }
        EXPECT_LT(err_split, 1e-8) << n1 << " " << n2;
        EXPECT_LT(err_full, 1e-8) << n1 << " " << n2;
        EXPECT_LT(err_plain, 1e-8) << n1 << " " << n2;
        EXPECT_LT(err_td, 1e-7) << n1 << " " << n2;
        // The term the element tangent leaves out is a large part of these entries.
        EXPECT_GT(left_out, 0.1) << n1 << " " << n2;
        std::printf("pair %d %d: |d2cdqf - differences| %.1e of the largest entry, %.1e of the largest thickness-director "
                    "entry; the left-out term %.2f of it\n", n1, n2, err_full, err_td, left_out);
    }
}

// zlayr and poiscr on sections read from their files, against the parabola of the transverse
// shear of a homogeneous plate, 5/4 (1 - (w/H)^2) with w the distance from the plate's mid-plane
// and H its half thickness: one homogeneous layer, and two equal layers of one material (the same
// plate, the factors continuous at the interface). The shear factors are the parabola in both
// directions, whatever the blend, zlay(3) = zlay(4) = |secc8| = 1, and at a layer's upper face
// the factors take the first moment of the layers above alone (0 at the plate's face). On these
// sections the shear enrichment values describe the same layers: poisc follows the parabola too,
// poiscr gives its shear factors, and poiscr's other values are those of poisc.
TEST(ShellReference, ShearFactorsFromTheLayerOffsets) {
    const double h = 0.04;
    struct Case {
        const char* name;
        std::vector<Layer> layers;
    };
    const Case cases[] = {{"one layer", {Layer{h, 0.0, 1}}},
                          {"two equal layers", {Layer{h / 2, -h / 4, 1}, Layer{h / 2, h / 4, 1}}}};
    for (const auto& tc : cases) {
        Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
        md.layers = tc.layers;
        md.ng3 = 4;
        auto r = set_up(md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        auto& m = c.mdl;
        // C of three in-plane states: undeformed, stretched along e1, sheared.
        const double states[3][3] = {{1.0, 1.0, 0.0}, {1.02, 1.0, 0.0}, {1.0, 1.0, 0.015}};
        for (int ic = 1; ic <= static_cast<int>(tc.layers.size()); ++ic)
            for (int jg = 0; jg <= m.ng3; ++jg) {
                at_point(c, 1, ic, jg == 0 ? 1 : jg);
                if (jg == 0) c.pw().zt = 1.0;  // the layer's upper face
                const double w = c.scs.excentricidade(c.pw().itec) + c.pw().zt * c.scs.espessura(c.pw().itec) / 2;
                const double want = 1.25 * (1.0 - (w / (h / 2)) * (w / (h / 2)));
                for (const auto& st : states) {
                    c.pw().cgreen.fill(0.0);
                    c.pw().cgreen(1, 1) = st[0];
                    c.pw().cgreen(2, 2) = st[1];
                    c.pw().cgreen(1, 2) = c.pw().cgreen(2, 1) = st[2];
                    c.pw().cgreen(3, 3) = 1.0;
                    c.pw().zlay.fill(-7.0);
                    shellel::zlayr(c);
                    EXPECT_NEAR(c.pw().zlay(1), want, 1e-12) << tc.name << " layer " << ic << " zt " << c.pw().zt;
                    EXPECT_NEAR(c.pw().zlay(2), want, 1e-12) << tc.name << " layer " << ic << " zt " << c.pw().zt;
                    EXPECT_NEAR(c.pw().zlay(3), 1.0, 1e-15);
                    EXPECT_EQ(c.pw().zlay(4), c.pw().zlay(3));
                    if (jg == 0) continue;
                    shellel::poisc(c);
                    const auto zl = c.pw().zlay;
                    const auto sp1 = c.pw().spt1;
                    const double sp0 = c.pw().spt0;
                    EXPECT_NEAR(zl(1), want, 1e-12) << tc.name << " layer " << ic << " point " << jg;
                    EXPECT_NEAR(zl(2), want, 1e-12) << tc.name << " layer " << ic << " point " << jg;
                    c.pw().zlay.fill(-7.0);
                    shellel::poiscr(c);
                    EXPECT_NEAR(c.pw().zlay(1), zl(1), 1e-12) << tc.name << " layer " << ic << " point " << jg;
                    EXPECT_NEAR(c.pw().zlay(2), zl(2), 1e-12) << tc.name << " layer " << ic << " point " << jg;
                    EXPECT_EQ(c.pw().zlay(3), zl(3));
                    EXPECT_EQ(c.pw().zlay(4), zl(4));
                    EXPECT_EQ(c.pw().spt1(1), sp1(1));
                    EXPECT_EQ(c.pw().spt1(2), sp1(2));
                    EXPECT_EQ(c.pw().spt0, sp0);
                }
            }
    }
}

// zlayr on hand-set tables: the offsets and the constants of the stretching terms, the same in a
// stretched and in a sheared state (the in-plane-shear tables refc1..refc4 and layoff1 play no
// part), at the layer's upper face and inside it.
TEST(ShellReference, ShearFactorsFromHandSetTables) {
    Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
    md.layers = {Layer{0.1, 0.0, 1}};
    auto r = set_up(md);
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& s = c.scs;
    at_point(c, 1, 1, 1);
    const int is = c.mdl.isec(1);
    s.layoff1(is, 1) = 0.01;
    s.layoff2(is, 1) = -0.02;
    s.layoff3(is, 1) = 0.03;
    const double rc[9] = {0, -1.0, 2.0, 3.0, 4.0, 5.0, -6.0, 7.0, 8.0};  // refc1..refc8
    fort::Arr2<double>* tabs[9] = {nullptr, &s.refc1, &s.refc2, &s.refc3, &s.refc4, &s.refc5, &s.refc6, &s.refc7, &s.refc8};
    for (int i = 1; i <= 8; ++i) (*tabs[i])(is, 1) = rc[i];
    s.ex(1) = 2.0;
    s.ey(1) = 3.0;
    s.rgixy(1) = 0.5;
    s.secc8(is, 1) = -1.5;
    // Stretch along e1, then pure shear.
    const double states[2][3] = {{1.2, 1.0, 0.0}, {1.0, 1.0, 0.3}};
    for (double zt : {1.0, 0.2}) {
        c.pw().zt = zt;
        // h2 = 0.05; s = 1 - zt; q = h2 (1 - zt^2) / 2
        const double h2 = 0.05, sz = 1 - zt, q = h2 * (1 - zt * zt) / 2;
        const double x3 = h2 * (sz * 0.03 + q), x2 = h2 * (sz * -0.02 + q);
        for (int st = 0; st < 2; ++st) {
            c.pw().cgreen.fill(0.0);
            c.pw().cgreen(1, 1) = states[st][0];
            c.pw().cgreen(2, 2) = states[st][1];
            c.pw().cgreen(1, 2) = c.pw().cgreen(2, 1) = states[st][2];
            shellel::zlayr(c);
            const double z1 = std::fabs(8.0 * 2.0 * x3 + (-6.0));
            const double z2 = std::fabs(7.0 * 3.0 * x2 + 5.0);
            EXPECT_NEAR(c.pw().zlay(1), z1, 1e-14) << zt << " " << st;
            EXPECT_NEAR(c.pw().zlay(2), z2, 1e-14) << zt << " " << st;
            EXPECT_EQ(c.pw().zlay(3), 1.5);
            EXPECT_EQ(c.pw().zlay(4), 1.5);
        }
    }
    // Upper face, sheared: |refc6| and |refc5|.
    c.pw().zt = 1.0;
    shellel::zlayr(c);
    EXPECT_DOUBLE_EQ(c.pw().zlay(1), 6.0);
    EXPECT_DOUBLE_EQ(c.pw().zlay(2), 5.0);
}

// tsaic2 for every element gives what tsaic gives for all (two elements, two eccentric layers, a
// deformed state in an output step with the damage update running), adds to what the resultants
// hold, and leaves the material history as it was.
TEST(ShellReference, RecoveryOfEachElementEqualsTheRecoveryOfAll) {
    Model md = strip(2.0, 1.0, 1, 0.02, 2.0e11, 0.3);
    md.layers = {Layer{0.02, -0.01, 1}, Layer{0.03, 0.015, 1}};
    auto r = set_up(md);
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& m = c.mdl;
    auto& o = c.out;
    ASSERT_EQ(m.nel, 2);
    c.drv.ia = 4;
    std::mt19937 g(4);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n = 1; n <= m.nnos; ++n) {
        set_param(c, n, 1, q(c, n, 1) * 1.001 + 0.002 * u(g));
        set_param(c, n, 2, q(c, n, 2) + 0.002 * u(g));
        set_param(c, n, 3, q(c, n, 3) + 0.01 * u(g));
        set_param(c, n, 4, 0.01 * u(g));
        for (int a = 5; a <= 7; ++a) set_param(c, n, a, 0.01 * u(g));
    }
    const auto history = c.mat.eref_c.raw();
    shellel::tsaic(c);
    fort::Arr2<double>* arrs[13] = {&o.forc1, &o.forc2, &o.forc3, &o.forc4, &o.momc1, &o.momc2, &o.momc3,
                                    &o.sig11, &o.sig22, &o.sig33, &o.sig12, &o.sig13, &o.sig23};
    std::vector<std::vector<double>> all;
    for (auto* a : arrs) all.push_back(a->raw());
    double fmax = 0;
    for (int i = 0; i < 7; ++i)
        for (double v : all[i]) fmax = std::max(fmax, std::fabs(v));
    ASSERT_GT(fmax, 1e3);
    for (auto* a : arrs) a->fill(0.0);
    o.forc4(2, 5) = 1.0e6;  // tsaic2 adds to what is there
    for (int e = 1; e <= m.nel; ++e) {
        c.pw().iel = e;
        shellel::tsaic2(c);
        EXPECT_EQ(c.pw().iel, e);
    }
    o.forc4(2, 5) -= 1.0e6;
    for (int i = 0; i < 13; ++i)
        for (std::size_t j = 0; j < all[i].size(); ++j)
            EXPECT_NEAR(arrs[i]->raw()[j], all[i][j], 1e-9 * std::max(1.0, std::fabs(all[i][j]))) << i << " " << j;
    EXPECT_EQ(c.mat.eref_c.raw(), history);
}

// resulc adds the point's share to the resultants of its element and recovery point: with
// c = h/2, w = wg3(igesp), z = e + zt h/2, c w sigma11 into forc4, c w sigma22 into forc3,
// c w sigma13 into forc2, c w sigma23 into forc1, c w z sigma11, sigma22, sigma12 into momc3,
// momc2, momc1.
TEST(ShellReference, ResultantsOfOnePoint) {
    Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
    md.layers = {Layer{0.02, -0.01, 1}, Layer{0.03, 0.015, 1}};
    auto r = set_up(md);
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& m = c.mdl;
    auto& o = c.out;
    c.pw().iel = 1;
    c.pw().igauss = 3;
    c.pw().itec = 2;
    c.pw().igesp = 3;  // third of three Gauss points: zt = sqrt(3/5), w = 5/9
    c.pw().zt = m.zg3(3);
    ASSERT_NEAR(c.pw().zt, std::sqrt(0.6), 1e-15);
    const double sig[6] = {10.0, -4.0, 1.0, 3.0, 2.0, -5.0};
    for (int i = 0; i < 6; ++i) c.pw().tens(i + 1) = sig[i];
    o.forc4(1, 3) = 1.0;
    shellel::resulc(c);
    const double cw = 0.015 * 5.0 / 9.0, z = 0.015 + std::sqrt(0.6) * 0.015;
    EXPECT_NEAR(o.forc4(1, 3), 1.0 + cw * 10.0, 1e-14);
    EXPECT_NEAR(o.forc3(1, 3), cw * -4.0, 1e-14);
    EXPECT_NEAR(o.forc2(1, 3), cw * 2.0, 1e-14);
    EXPECT_NEAR(o.forc1(1, 3), cw * -5.0, 1e-14);
    EXPECT_NEAR(o.momc3(1, 3), cw * z * 10.0, 1e-15);
    EXPECT_NEAR(o.momc2(1, 3), cw * z * -4.0, 1e-15);
    EXPECT_NEAR(o.momc1(1, 3), cw * z * 3.0, 1e-15);
    EXPECT_EQ(o.forc4(1, 2), 0.0);
}

// An element, node, point, layer or skew-support entry number outside its range stops with a
// message naming the routine and the number.
TEST(ShellReference, BadArgumentsStopWithAMessage) {
    auto r = set_up(curved_two_layers());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    struct Case {
        const char* routine;
        void (*fn)(Ctx&);
        std::function<void(Ctx&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"forintc", shellel::forintc, [](Ctx& c) { c.pw().iel = 2; }, "forintc: shell element 2 is outside 1..1"},
        {"rigcas", shellel::rigcas, [](Ctx& c) { c.ref.ntk2 = 11; }, "rigcas: node ntk2 11 is outside 1..10"},
        {"dadqc", shellel::dadqc, [](Ctx& c) { c.ref.ntk1 = 0; }, "dadqc: node ntk1 0 is outside 1..10"},
        {"tzcas", shellel::tzcas, [](Ctx& c) { c.ref.ntk2 = 12; }, "tzcas: node ntk2 12"},
        {"d2cdqf", shellel::d2cdqf, [](Ctx& c) { c.ref.ntk1 = -1; }, "d2cdqf: node ntk1 -1"},
        {"basec2", shellel::basec2, [](Ctx& c) { c.pw().igauss = c.mdl.npgb + 1; }, "basec2: surface point"},
        {"basec", shellel::basec, [](Ctx& c) { c.pw().iel = 0; }, "basec: shell element 0"},
        {"poiscd", shellel::poiscd, [](Ctx& c) { c.pw().icam = 3; }, "poiscd: layer 3 is outside 1..2"},
        {"poiscr", shellel::poiscr, [](Ctx& c) { c.pw().igesp = c.mdl.ng3 + 1; }, "poiscr: thickness point"},
        {"zlayr", shellel::zlayr, [](Ctx& c) { c.pw().imat = 3; }, "zlayr: shell material 3 is outside 1..2"},
        {"resulc", shellel::resulc, [](Ctx& c) { c.pw().igauss = 13; }, "resulc: recovery point 13 is outside 1..12"},
        {"tsaic2", shellel::tsaic2, [](Ctx& c) { c.pw().iel = 5; }, "tsaic2: shell element 5 is outside 1..1"},
        {"rbcelc", shellel::rbcelc, [](Ctx& c) { c.mdl.ibc = 1; }, "rbcelc: skew-support entry 1 is outside 1..0"},
    };
    for (const auto& tc : cases) {
        at_point(c, 1, 1, 1);
        c.ref.ntk1 = 1;
        c.ref.ntk2 = 2;
        tc.spoil(c);
        try {
            tc.fn(c);
            ADD_FAILURE() << tc.routine << " did not stop";
        } catch (const fort::FatalStop& e) {
            EXPECT_NE(std::string(e.what()).find(tc.says), std::string::npos) << e.what();
        }
        c.pw().iel = 1;
    }
}
