// Shell stress recovery of output steps: the Cauchy stress of a point and the resultants at the
// element nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/fatal.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_reference.hpp"
#include "materials/material_state.hpp"
#include "elements/shell/tests/shell_fixture.hpp"

using namespace shelltest;

namespace {

Model eccentric_layer(double h, double e) {
    Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
    md.layers = {Layer{h, e, 1}};
    return md;
}

}  // namespace

// sigma = F S F^T / det F: F = I gives S, a rotation R gives R S R^T, a uniform stretch l I gives
// S / l; a deformation gradient with a determinant that is not positive stops with a message.
TEST(ShellRecovery, CauchyStressPushForward) {
    auto r = set_up(eccentric_layer(0.1, 0.0));
    Ctx& c = *r->c;
    c.pw().iel = 1;
    c.pw().igauss = 4;
    const double S[6] = {3.0, -2.0, 0.5, 1.5, -0.7, 0.9};  // 11, 22, 33, 12, 13, 23
    const double Sm[3][3] = {{S[0], S[3], S[4]}, {S[3], S[1], S[5]}, {S[4], S[5], S[2]}};
    const double t = 0.6, cs = std::cos(t), sn = std::sin(t);
    const double R[3][3] = {{cs, -sn, 0}, {sn, cs, 0}, {0, 0, 1}};
    struct Case {
        double F[3][3];
        double want[3][3];
    };
    Case cases[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            cases[0].F[i][j] = i == j ? 1.0 : 0.0;
            cases[0].want[i][j] = Sm[i][j];
            cases[1].F[i][j] = R[i][j];
            double s = 0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) s += R[i][a] * Sm[a][b] * R[j][b];
            cases[1].want[i][j] = s;
            cases[2].F[i][j] = i == j ? 1.3 : 0.0;
            cases[2].want[i][j] = Sm[i][j] / 1.3;
        }
    for (const auto& tc : cases) {
        c.pw().fgrad.fill(0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c.pw().fgrad(i + 1, j + 1) = tc.F[i][j];
        for (int k = 0; k < 6; ++k) c.pw().tens(k + 1) = S[k];
        shellel::cauchc(c);
        const double got[6] = {c.out.sig11(1, 4), c.out.sig22(1, 4), c.out.sig33(1, 4),
                               c.out.sig12(1, 4), c.out.sig13(1, 4), c.out.sig23(1, 4)};
        const double want[6] = {tc.want[0][0], tc.want[1][1], tc.want[2][2], tc.want[0][1], tc.want[0][2], tc.want[1][2]};
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(got[k], want[k], 1e-14);
            EXPECT_EQ(c.pw().tens(k + 1), got[k]);
        }
    }
    c.pw().fgrad.fill(0.0);
    c.pw().fgrad(1, 1) = c.pw().fgrad(2, 2) = 1.0;
    c.pw().fgrad(3, 3) = -0.5;
    EXPECT_THROW(shellel::cauchc(c), fort::FatalStop);
}

// A uniform stretch l along x of a single layer of thickness h at eccentricity e (directors and
// thickness unchanged, so the stress is the same through the thickness, plane stress with
// E22 = 0): at every node forc4 = h sigma11 and momc3 = h e sigma11 with
// sigma11 = l E E11 / (1 - nu^2); no shear resultants; the material history is left as it was.
TEST(ShellRecovery, ResultantsOfAUniformStress) {
    const double h = 0.04, e = 0.015, E = 2.0e11, nu = 0.3, l = 1.002;
    auto r = set_up(eccentric_layer(h, e));
    Ctx& c = *r->c;
    auto& m = c.mdl;
    c.drv.ia = 4;  // an output step comes after the iterations
    for (int k = 1; k <= 10; ++k) set_param(c, m.inc(1, k), 1, l * m.xcas(1, 1, k));
    const auto before = c.mat.eref_c.raw();
    shellel::tsaic(c);
    const double E11 = (l * l - 1) / 2, s11 = l * E * E11 / (1 - nu * nu);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_NEAR(c.out.forc4(1, k), h * s11, 1e-9 * h * s11) << k;
        EXPECT_NEAR(c.out.momc3(1, k), h * e * s11, 1e-9 * h * s11 * e) << k;
        EXPECT_NEAR(c.out.forc3(1, k), h * nu * E * E11 / (1 - nu * nu) / l, 1e-9 * h * s11) << k;
        for (const auto* a : {&c.out.forc1, &c.out.forc2, &c.out.momc1}) EXPECT_NEAR((*a)(1, k), 0.0, 1e-9 * h * s11);
    }
    EXPECT_EQ(c.mat.eref_c.raw(), before);
}

// Two eccentric layers of one isotropic material under the uniform stretch l along x (so the
// stress is the same in every layer: sigma_xx = l E E11 / (1 - nu^2), sigma_yy = nu E E11 /
// (1 - nu^2) / l, no shear), each layer's material turned by a direction of its own. The
// resultants are those of the section in the axes of its first layer, b1 = (c, s, 0):
// sigma_11 = c^2 sigma_xx + s^2 sigma_yy, sigma_22 = s^2 sigma_xx + c^2 sigma_yy,
// sigma_12 = -c s (sigma_xx - sigma_yy), whatever direction the second layer has. A layer summed
// in its own axes would add the sigma_yy of a second layer turned by 90 degrees to forc4.
TEST(ShellRecovery, LayersAreSummedInTheAxesOfTheFirst) {
    const double E = 2.0e11, nu = 0.3, l = 1.002;
    const double h1 = 0.02, e1 = -0.012, h2 = 0.03, e2 = 0.013;
    const double E11 = (l * l - 1) / 2, sxx = l * E * E11 / (1 - nu * nu), syy = nu * E * E11 / (1 - nu * nu) / l;
    const double r = 1.0 / std::sqrt(2.0), c30 = std::sqrt(3.0) / 2;
    struct Case {
        const char* name;
        double first[3], second[3];
        double c, s;  // b1 of the section
    };
    const Case cases[] = {
        {"one direction", {1, 0, 0}, {1, 0, 0}, 1, 0},
        {"second turned by 90 degrees", {1, 0, 0}, {0, 1, 0}, 1, 0},
        {"second turned by 45 degrees", {1, 0, 0}, {r, r, 0}, 1, 0},
        {"second reversed", {1, 0, 0}, {-1, 0, 0}, 1, 0},
        {"first at 30 degrees, second at 90", {c30, 0.5, 0}, {0, 1, 0}, c30, 0.5},
        {"both at 30 degrees", {c30, 0.5, 0}, {c30, 0.5, 0}, c30, 0.5},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Model md = one_element({1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}, {0.0, 0.0, 0.0});
        md.mats.resize(2);
        for (int k = 0; k < 3; ++k) {
            md.mats[0].dir[k] = tc.first[k];
            md.mats[1].dir[k] = tc.second[k];
        }
        md.layers = {Layer{h1, e1, 1}, Layer{h2, e2, 2}};
        auto run = set_up(md);
        Ctx& c = *run->c;
        auto& m = c.mdl;
        c.drv.ia = 4;
        for (int k = 1; k <= 10; ++k) set_param(c, m.inc(1, k), 1, l * m.xcas(1, 1, k));
        shellel::tsaic(c);
        const double cc = tc.c * tc.c, ss = tc.s * tc.s;
        const double s11 = cc * sxx + ss * syy, s22 = ss * sxx + cc * syy, s12 = -tc.c * tc.s * (sxx - syy);
        const double H = h1 + h2, He = h1 * e1 + h2 * e2, tol = 1e-9 * H * sxx;
        for (int k = 1; k <= 10; ++k) {
            EXPECT_NEAR(c.out.forc4(1, k), H * s11, tol) << k;
            EXPECT_NEAR(c.out.forc3(1, k), H * s22, tol) << k;
            EXPECT_NEAR(c.out.momc3(1, k), He * s11, tol * 0.02) << k;
            EXPECT_NEAR(c.out.momc2(1, k), He * s22, tol * 0.02) << k;
            EXPECT_NEAR(c.out.momc1(1, k), He * s12, tol * 0.02) << k;
            EXPECT_NEAR(c.out.forc2(1, k), 0.0, tol) << k;
            EXPECT_NEAR(c.out.forc1(1, k), 0.0, tol) << k;
        }
    }
}

// A yielded element stretched along x past yield (step 1) and back to its reference length (step
// 2), the return-mapping law: every surface point has the same history, so the layer stresses
// carried to the ten nodes are one value, a compressive stress at least the yield stress, and the
// last layer point's is what the output step's sig11..sig23 hold. A node evaluated with the
// history of another point (or of none) would show no stress at zero strain. An element that
// never yielded is evaluated at its nodes: a uniform elastic stretch gives E eps (nu = 0) at each.
TEST(ShellRecovery, NodeLayerStressesOfAYieldedElementComeFromItsOwnPoints) {
    for (const bool plastic : {false, true}) {
        Model md = eccentric_layer(0.02, 0.0);
        md.mats[0].nu = 0.0;
        if (plastic) {
            md.mats[0].fy = 2.0e8;
            md.mats[0].fu = 3.0e8;
        }
        auto r = set_up(md);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        c.mat.law = 1;
        const double eps = plastic ? 0.01 : 1e-4;
        const auto stretch = [&](double e) {
            for (int n = 1; n <= 10; ++n) set_param(c, n, 1, (1.0 + e) * c.mdl.xcas(1, 1, n));
        };
        c.drv.passo = 1;
        c.drv.ia = 1;  // an iterate after the step's first, where a point that never yielded is elastic
        stretch(eps);
        compute(c);
        if (plastic) {
            c.drv.passo = 2;
            stretch(0.0);
            compute(c);
        }
        ASSERT_EQ(materials::shell_element_yielded(c.mat, 1), plastic);
        std::vector<double> s;
        shellel::node_layer_stresses(c, 1, s);
        const int points = c.mdl.ng3, width = 6 * points;
        ASSERT_EQ(s.size(), static_cast<std::size_t>(10 * width));
        const double elastic = md.mats[0].E * eps;
        for (int k = 1; k <= 10; ++k)
            for (int q = 0; q < width; ++q) {
                const double v = s[static_cast<std::size_t>(width * (k - 1) + q)];
                EXPECT_NEAR(v, s[static_cast<std::size_t>(q)], 1e-9 * elastic) << "node " << k << ", value " << q;
                if (q % 6 != 0) continue;
                if (plastic) {
                    EXPECT_LT(v, -0.99 * md.mats[0].fy) << "node " << k;
                    EXPECT_GT(v, -0.2 * elastic) << "node " << k;
                } else {
                    EXPECT_NEAR(v, elastic, 2e-3 * elastic) << "node " << k;
                }
            }
        c.pw().iel = 1;
        shellel::tsaic2(c);
        const double last[6] = {c.out.sig11(1, 1), c.out.sig22(1, 1), c.out.sig33(1, 1),
                                c.out.sig12(1, 1), c.out.sig13(1, 1), c.out.sig23(1, 1)};
        for (int t = 0; t < 6; ++t) EXPECT_NEAR(s[static_cast<std::size_t>(6 * (points - 1) + t)], last[t], 1e-9 * elastic);
    }
}
