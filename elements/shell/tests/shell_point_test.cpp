// Shell point kernels: frame and Jacobians of a known element, the deformation gradient of simple
// states, the thickness-direction data in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/tests/shell_fixture.hpp"
#include "model/numerics.hpp"

using namespace shelltest;

namespace {

// Sets the current point (surface point xi, eta; layer ic; thickness coordinate zt) and runs the
// point kernels up to gradef.
void at_point(Ctx& c, double xi, double eta, int ic, double zt) {
    auto& m = c.mdl;
    c.pw().iel = 1;
    c.pw().xi = xi;
    c.pw().eta = eta;
    model::ftri10(c.pw());
    c.pw().icam = ic;
    c.pw().imat = c.scs.imatcam(m.isec(1), ic);
    c.pw().itec = c.scs.itecc(m.isec(1), ic);
    c.pw().igesp = 1;
    c.pw().zt = zt;
    shellel::gathc(c);
    shellel::jac0c(c);
    shellel::jac1c(c);
    shellel::gradef(c);
}

Model unit_triangle() {
    Model md = one_element({1, 0, 0}, {0, 1, 0}, {0, 0, 0});
    md.layers = {Layer{0.2, -0.15, 1}, Layer{0.1, 0.05, 1}};
    return md;
}

}  // namespace

// The flat unit triangle with normal +z and material direction x: the frame is the global one,
// detj = 1 and detj0 = h/2 at every layer, eccentricity and thickness coordinate; in the
// reference state F and C are the identity.
TEST(ShellPoint, FlatUnitTriangleFrameJacobiansAndIdentityGradient) {
    auto r = set_up(unit_triangle());
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    for (int ic = 1; ic <= 2; ++ic)
        for (double zt : {-1.0, -0.3, 0.7, 1.0})
            for (auto& p : {std::array<double, 2>{0.2, 0.3}, std::array<double, 2>{0.6, 0.1}}) {
                at_point(c, p[0], p[1], ic, zt);
                const double h2 = ic == 1 ? 0.1 : 0.05;
                EXPECT_NEAR(c.pw().detj, 1.0, 1e-13);
                EXPECT_NEAR(c.pw().detj0, h2, 1e-14);
                for (int i = 1; i <= 3; ++i)
                    for (int j = 1; j <= 3; ++j) {
                        const double id = i == j ? 1.0 : 0.0;
                        EXPECT_NEAR(c.pw().base3(i, j), id, 1e-15);
                        EXPECT_NEAR(c.pw().fgrad(i, j), id, 1e-13);
                        EXPECT_NEAR(c.pw().cgreen(i, j), id, 1e-13);
                    }
                EXPECT_NEAR(c.pw().tang(1, 1), 1.0, 1e-13);
                EXPECT_NEAR(c.pw().tang(2, 2), 1.0, 1e-13);
            }
}

// A uniform thickness parameter p stretches the thickness only: F = diag(1, 1, 1 + 2 p z), with
// z = e + zt h/2 the height of the point over the reference surface.
TEST(ShellPoint, UniformThicknessParameterStretchesTheNormal) {
    auto r = set_up(unit_triangle());
    Ctx& c = *r->c;
    const double p = 0.7;
    for (int n = 1; n <= 10; ++n) set_param(c, n, 4, p);
    for (int ic = 1; ic <= 2; ++ic)
        for (double zt : {-0.8, 0.4}) {
            at_point(c, 0.3, 0.3, ic, zt);
            const double z = (ic == 1 ? -0.15 : 0.05) + zt * (ic == 1 ? 0.1 : 0.05);
            const double f33 = 1.0 + 2.0 * p * z;
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) {
                    const double want = i != j ? 0.0 : (i == 3 ? f33 : 1.0);
                    EXPECT_NEAR(c.pw().fgrad(i, j), want, 1e-13) << i << j;
                }
            EXPECT_NEAR(c.pw().cgreen(3, 3), f33 * f33, 1e-13);
        }
}

// A material direction with a normal component and any length gives the frame of its projection;
// on a tilted element e1 is that projection, n the element normal.
TEST(ShellPoint, FrameFollowsTheProjectedMaterialDirection) {
    struct Case {
        std::array<double, 3> dir;
        std::array<double, 3> e1;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {{{2, 0, 5}, {1, 0, 0}}, {{0, 3, 0}, {0, 1, 0}}, {{1, 1, -4}, {s, s, 0}}};
    for (const auto& tc : cases) {
        Model md = unit_triangle();
        for (int r = 0; r < 3; ++r) md.mats[0].dir[r] = tc.dir[r];
        auto run = set_up(md);
        ASSERT_EQ(run->status, 0) << run->console;
        at_point(*run->c, 0.25, 0.25, 1, 0.0);
        const auto& b = run->c->pw().base3;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(b(i, 1), tc.e1[i - 1], 1e-14);
            EXPECT_NEAR(b(i, 3), i == 3 ? 1.0 : 0.0, 1e-14);
        }
        // e1 x e2 = n
        EXPECT_NEAR(b(1, 1) * b(2, 2) - b(2, 1) * b(1, 2), 1.0, 1e-14);
    }
}

// Isotropic material (one material, so the compliance factor is 1): every effective ratio is nu,
// the determinant (1 + nu)^2 (1 - 2 nu), the denominator 1 - nu^2, the thickness factor
// (1 + nu)(1 - 2 nu)/(1 - nu) and the coupling nu/(1 - nu) (E11 + E22). The shear factors are the
// stretching profiles enri4 (E13) and enri3 (E23) of the point's layer and thickness point in
// every state: stretched with shear, unstrained, purely sheared (the four profiles set apart by
// hand, so that any share of enri2 or enri1 shows).
TEST(ShellPoint, IsotropicThicknessDataInClosedForm) {
    for (double nu : {0.0, 0.3, 0.45}) {
        Model md = unit_triangle();
        md.mats[0].nu = nu;
        auto r = set_up(md);
        Ctx& c = *r->c;
        auto& s = c.scs;
        at_point(c, 0.3, 0.2, 1, 0.5);
        c.pw().igesp = 2;
        // A stretch with shear: C11 = 1.2, C22 = 0.9, C12 = 0.05.
        c.pw().cgreen.fill(0.0);
        c.pw().cgreen(1, 1) = 1.2;
        c.pw().cgreen(2, 2) = 0.9;
        c.pw().cgreen(1, 2) = c.pw().cgreen(2, 1) = 0.05;
        c.pw().cgreen(3, 3) = 1.0;
        shellel::poisc(c);
        const auto& k = c.pw();
        for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(c.pw().spt2(i), nu);
        EXPECT_NEAR(k.spt0, (1 + nu) * (1 + nu) * (1 - 2 * nu), 1e-15);
        EXPECT_NEAR(k.spt1(2), 1 - nu * nu, 1e-15);
        EXPECT_NEAR(k.zlay(3), (1 + nu) * (1 - 2 * nu) / (1 - nu), 1e-14);
        EXPECT_EQ(k.zlay(3), k.zlay(4));
        EXPECT_NEAR(k.spt1(1) / k.spt1(2), nu / (1 - nu) * (0.1 - 0.05), 1e-15);
        s.enri1(1, 1, 2) = 0.7, s.enri2(1, 1, 2) = 0.9, s.enri3(1, 1, 2) = 1.1, s.enri4(1, 1, 2) = 1.3;
        shellel::poisc(c);
        EXPECT_EQ(k.zlay(1), 1.3);
        EXPECT_EQ(k.zlay(2), 1.1);

        c.pw().cgreen.fill(0.0);
        for (int i = 1; i <= 3; ++i) c.pw().cgreen(i, i) = 1.0;
        shellel::poisc(c);
        EXPECT_EQ(k.zlay(1), 1.3);
        EXPECT_EQ(k.zlay(2), 1.1);
        EXPECT_EQ(k.spt1(1), 0.0);
        c.pw().cgreen(1, 2) = c.pw().cgreen(2, 1) = 0.3;
        shellel::poisc(c);
        EXPECT_EQ(k.zlay(1), 1.3);
        EXPECT_EQ(k.zlay(2), 1.1);
    }
}

// Orthotropic ratios: each given ratio belongs to the stiffer direction of its pair.
TEST(ShellPoint, OrthotropicRatiosBelongToTheStifferDirection) {
    auto r = set_up(unit_triangle());
    Ctx& c = *r->c;
    auto& s = c.scs;
    s.ex(1) = 100.0;
    s.ey(1) = 200.0;
    s.ez(1) = 50.0;
    s.mix(1) = 0.3;
    s.miy(1) = 0.2;
    s.miz(1) = 0.1;
    at_point(c, 0.3, 0.2, 1, 0.0);
    shellel::poisc(c);
    const auto& p = c.pw().spt2;
    EXPECT_DOUBLE_EQ(p(3), 0.3);               // nyx (Ey stiffer)
    EXPECT_DOUBLE_EQ(p(4), 0.3 * 100 / 200);   // nxy
    EXPECT_DOUBLE_EQ(p(1), 0.2);               // nyz (Ey stiffer than Ez)
    EXPECT_DOUBLE_EQ(p(2), 0.1);               // nxz (Ex stiffer than Ez)
    const double nzy = 0.2 * 50 / 200, nzx = 0.1 * 50 / 100, nxy = 0.15, nyx = 0.3;
    const double delta = 1 - 0.2 * nzy - 0.1 * nzx - nxy * nyx - nzy * nyx * 0.1 - nzx * 0.2 * nxy;
    EXPECT_NEAR(c.pw().spt0, delta, 1e-15);
    EXPECT_NEAR(c.pw().kap1, 0.1 + nxy * 0.2, 1e-15);
    EXPECT_NEAR(c.pw().kap2, 0.2 + nyx * 0.1, 1e-15);
}

// The transverse shear split by its kinematics, on the flat unit triangle (J = diag(1, 1, 2 / h))
// under linear fields that the element interpolates exactly: a first-order shear (deflection
// w = gx x + gy y, directors kept), a director whose length varies (l = 1 + kx x + ky y) and a
// thickness parameter p = px x + py y. By hand, with z = e + zt h / 2:
//   x,x = (1, 0, gx + z kx + z^2 (px l + p kx)),  x,3 = h / 2 (1 + 2 p z) l e3,
//   C13 = (gx + z kx + z^2 (px l + p kx)) (1 + 2 p z) l,
// of which the first-order shear y,x . g is gx l. The section's profile scales that part alone:
// 2 E13 = zlay(1) gx l + (C13 - gx l), and E23 likewise along y. Each field alone and all three
// together, at both eccentric layers and three thickness points.
TEST(ShellPoint, ProfileScalesTheFirstOrderShearAlone) {
    struct Case {
        const char* name;
        double gx, gy, kx, ky, px, py;
    };
    const Case cases[] = {{"first-order shear", 0.03, -0.02, 0, 0, 0, 0},
                          {"director length", 0, 0, 0.4, -0.3, 0, 0},
                          {"thickness parameter", 0, 0, 0, 0, 0.5, 0.8},
                          {"all three", 0.03, -0.02, 0.4, -0.3, 0.5, 0.8}};
    for (const auto& tc : cases) {
        auto r = set_up(unit_triangle());
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        auto& m = c.mdl;
        for (int k = 1; k <= 10; ++k) {
            const int n = m.inc(1, k);
            const double x = m.xcas(1, 1, k), y = m.xcas(1, 2, k);
            set_param(c, n, 1, x);
            set_param(c, n, 2, y);
            set_param(c, n, 3, tc.gx * x + tc.gy * y);
            set_param(c, n, 4, tc.px * x + tc.py * y);
            set_param(c, n, 7, tc.kx * x + tc.ky * y);
        }
        const double xi = 0.3, eta = 0.2;
        for (int ic = 1; ic <= 2; ++ic)
            for (int g = 1; g <= m.ng3; ++g) {
                at_point(c, xi, eta, ic, m.zg3(g));
                c.pw().igesp = g;
                const double h2 = ic == 1 ? 0.1 : 0.05, e = ic == 1 ? -0.15 : 0.05;
                const double z = e + m.zg3(g) * h2;
                const double l = 1 + tc.kx * xi + tc.ky * eta, p = tc.px * xi + tc.py * eta;
                const double c13 = (tc.gx + z * tc.kx + z * z * (tc.px * l + p * tc.kx)) * (1 + 2 * p * z) * l;
                const double c23 = (tc.gy + z * tc.ky + z * z * (tc.py * l + p * tc.ky)) * (1 + 2 * p * z) * l;
                ASSERT_NEAR(c.pw().cgreen(1, 3), c13, 1e-13) << tc.name;
                ASSERT_NEAR(c.pw().cgreen(2, 3), c23, 1e-13) << tc.name;
                shellel::deforc(c);
                const double z1 = c.scs.enri4(1, ic, g), z2 = c.scs.enri3(1, ic, g);
                ASSERT_EQ(c.pw().zlay(1), z1);
                ASSERT_EQ(c.pw().zlay(2), z2);
                // The profile is not 1 at these points: a scaled part shows.
                ASSERT_GT(std::fabs(z1 - 1), 0.01);
                EXPECT_NEAR(c.pw().cgreen(1, 3), z1 * tc.gx * l + (c13 - tc.gx * l), 1e-13)
                    << tc.name << " layer " << ic << " point " << g;
                EXPECT_NEAR(c.pw().cgreen(2, 3), z2 * tc.gy * l + (c23 - tc.gy * l), 1e-13)
                    << tc.name << " layer " << ic << " point " << g;
                EXPECT_NEAR(c.pw().egl(5), 0.5 * c.pw().cgreen(1, 3), 1e-15);
            }
    }
}
