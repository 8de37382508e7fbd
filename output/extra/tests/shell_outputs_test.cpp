// Shell face stresses, principal stresses, face damage, thickness profile and energies, on small
// shell models whose state is known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "output/extra/extra.hpp"
#include "output/extra/tests/extra_fixture.hpp"

using namespace shelltest;
using extratest::column;
using extratest::grid_node;

namespace {

// Sets the current positions of every node to (l1 X, l2 Y, Z): a homogeneous in-plane stretch.
void stretch(Ctx& c, double l1, double l2) {
    auto& m = c.mdl;
    for (int n = 1; n <= m.nnos; ++n) {
        c.drv.qcur(m.dof(n, 1)) = l1 * m.q0(m.dof(n, 1));
        c.drv.qcur(m.dof(n, 2)) = l2 * m.q0(m.dof(n, 2));
    }
}

// A flat plate of two cells (four elements), two layers, nu = 0, material axes turned by alpha about z: read and
// set up (no load stage), then stretched by l1 along x and l2 along y.
std::unique_ptr<Run> stretched_plate(double alpha, double l1, double l2) {
    Model md;
    plate_mesh(md, 2.0, 1.0, 2, 1);
    md.layers = {Layer{0.06, -0.02, 1}, Layer{0.04, 0.03, 1}};
    md.mats[0].E = 1000.0;
    md.mats[0].nu = 0.0;
    md.mats[0].dir[0] = std::cos(alpha);
    md.mats[0].dir[1] = std::sin(alpha);
    md.mats[0].dir[2] = 0.0;
    auto r = run(md);
    stretch(*r->c, l1, l2);
    return r;
}

using Slots = std::array<double, 6>;
Slots slots(const Ctx& c, int e, int g) {
    const auto& o = c.out;
    return {o.sig11(e, g), o.sig22(e, g), o.sig33(e, g), o.sig12(e, g), o.sig13(e, g), o.sig23(e, g)};
}

// Uniform biaxial stretch, nu = 0: S = E (l^2 - 1)/2 along x and y, sigma_xx = l1 Sxx / l2,
// sigma_yy = l2 Syy / l1 in global axes; in the material axes (u, v) = ((c, s), (-s, c)):
// sigma_uu = c^2 sxx + s^2 syy, sigma_vv = s^2 sxx + c^2 syy, sigma_uv = c s (syy - sxx).
// Every face point of every element, both faces, all four push-forward forms.
TEST(ShellFaces, UniformStretchAgainstClosedForm) {
    const double E = 1000.0, l1 = 1.002, l2 = 0.999;
    const double sxx = l1 * E * (l1 * l1 - 1) / 2 / l2, syy = l2 * E * (l2 * l2 - 1) / 2 / l1;
    for (double alpha : {0.0, M_PI / 6, 2.0}) {
        auto r = stretched_plate(alpha, l1, l2);
        ASSERT_EQ(r->status, 0) << r->console;
        Ctx& c = *r->c;
        const double cs = std::cos(alpha), sn = std::sin(alpha);
        const Slots global = {sxx, syy, 0, 0, 0, 0};
        const Slots local = {cs * cs * sxx + sn * sn * syy, sn * sn * sxx + cs * cs * syy, 0, cs * sn * (syy - sxx), 0, 0};
        struct Case {
            void (*f)(Ctx&);
            bool all;
            const Slots* want;
            const char* name;
        };
        const Case cases[] = {{extra::sigsupr, true, &global, "sigsupr"},   {extra::siginfr, true, &global, "siginfr"},
                              {extra::sigsup, true, &local, "sigsup"},      {extra::siginf, true, &local, "siginf"},
                              {extra::sigsupre, false, &global, "sigsupre"}, {extra::siginfre, false, &global, "siginfre"},
                              {extra::sigsupe, false, &local, "sigsupe"},   {extra::siginfe, false, &local, "siginfe"}};
        for (const auto& k : cases) {
            for (auto* a : {&c.out.sig11, &c.out.sig22, &c.out.sig33, &c.out.sig12, &c.out.sig13, &c.out.sig23})
                a->fill(-7.0);
            c.drv.ia = 0;
            c.pw().iel = 2;
            k.f(c);
            EXPECT_EQ(c.pw().iel, k.all ? 5 : 2) << k.name;
            EXPECT_EQ(c.pw().igauss, 8) << k.name;
            for (int e = 1; e <= 4; ++e)
                for (int g = 1; g <= 12; ++g) {
                    const Slots s = slots(c, e, g);
                    for (int j = 0; j < 6; ++j) {
                        if (g > 7 || (!k.all && e != 2))
                            EXPECT_EQ(s[j], -7.0) << k.name << " untouched slot " << j + 1;
                        else
                            EXPECT_NEAR(s[j], (*k.want)[j], 1e-9 * std::fabs(sxx))
                                << k.name << " alpha " << alpha << " e " << e << " g " << g << " slot " << j + 1;
                    }
                }
        }
        // Principal forms: slots 1-3 the eigenvalues (sxx, syy, 0) in some order, 4-6 the global shears.
        for (auto* f : {extra::sprsup, extra::sprinf}) {
            f(c);
            for (int e = 1; e <= 4; ++e)
                for (int g = 1; g <= 7; ++g) {
                    Slots s = slots(c, e, g);
                    std::array<double, 3> p = {s[0], s[1], s[2]}, want = {0.0, syy, sxx};
                    std::sort(p.begin(), p.end());
                    std::sort(want.begin(), want.end());
                    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[j], want[j], 1e-9 * std::fabs(sxx));
                    for (int j = 3; j < 6; ++j) EXPECT_NEAR(s[j], 0.0, 1e-9 * std::fabs(sxx));
                }
        }
        c.pw().iel = 1;
        extra::sprsupe(c);
        EXPECT_EQ(c.pw().iel, 1);
    }
}

// The damage copy: bottom face point to slots 1 and 3, top face point (last layer, last
// thickness point) to slot 2, slots 4 to 6 untouched.
TEST(ShellFaces, FaceDamageCopy) {
    auto r = stretched_plate(0.0, 1.0, 1.0);
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    auto& m = c.mdl;
    for (int e = 1; e <= 2; ++e)
        for (int g = 1; g <= 10; ++g) {
            c.mat.dano(e, 1, g, 1) = 0.1 * e + 0.01 * g;
            c.mat.dano(e, 2, g, m.ng3) = 0.5 + 0.1 * e + 0.01 * g;
            c.mat.dano(e, 2, g, 1) = 99.0;  // not a face point
        }
    c.out.sig12.fill(3.0);
    extra::danosai(c);
    EXPECT_EQ(c.pw().iel, 5);
    EXPECT_EQ(c.pw().igauss, 8);
    for (int e = 1; e <= 2; ++e)
        for (int g = 1; g <= 7; ++g) {
            EXPECT_EQ(c.out.sig11(e, g), 0.1 * e + 0.01 * g);
            EXPECT_EQ(c.out.sig22(e, g), 0.5 + 0.1 * e + 0.01 * g);
            EXPECT_EQ(c.out.sig33(e, g), 0.1 * e + 0.01 * g);
            EXPECT_EQ(c.out.sig12(e, g), 3.0);
        }
}

// A current-element call names an element outside 1..nel: the run stops with a message.
TEST(ShellFaces, CurrentElementOutsideTheModelStops) {
    auto r = stretched_plate(0.0, 1.0, 1.0);
    Ctx& c = *r->c;
    c.pw().iel = 5;
    try {
        extra::sigsupe(c);
        FAIL() << "no stop";
    } catch (const fort::FatalStop& s) {
        EXPECT_NE(std::string(s.what()).find("shell element 5 is outside 1..4"), std::string::npos) << s.what();
    }
}

// More surface points than the point histories hold (10) stop the face, damage, energy and list
// routines with a message instead of writing past their storage.
TEST(ShellFaces, SurfacePointCapacityIsChecked) {
    auto r = stretched_plate(0.0, 1.0, 1.0);
    Ctx& c = *r->c;
    c.mdl.npgb = 11;
    c.drv.passo = 1;
    c.mdl.nprint = 1;
    for (auto* f : {extra::sigsup, extra::sprinf, extra::danosai, extra::wtenc}) {
        c.pw().iel = 1;
        try {
            f(c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::FatalStop& s) {
            EXPECT_NE(std::string(s.what()).find("surface points per element 11 exceeds the 10"), std::string::npos)
                << s.what();
        }
    }
}

// A cantilever of two layers (E 1e7 below, 3e7 above, nu = 0) under a small tip load: at the
// element centre the bending stress S11 is linear in z within each layer, the strain S11/E is
// continuous at the interface, and the slopes are in the ratio of the moduli; z of the records is
// e + zt h/2 at the Gauss points.
TEST(ShellProfile, BentTwoLayerStripIsLinearWithinEachLayer) {
    const double L = 4.0, B = 1.0, E1 = 1.0e7, E2 = 3.0e7;
    const int nx = 2;
    Model md;
    plate_mesh(md, L, B, nx, 1);
    md.layers = {Layer{0.06, -0.02, 1}, Layer{0.04, 0.03, 2}};
    md.mats[0].E = E1;
    md.mats[0].nu = 0.0;
    md.mats.push_back(md.mats[0]);
    md.mats[1].E = E2;
    Stage s;
    for (int n : column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
    const double P = 0.01;  // strains of a few 1e-6: the terms of second order stay below 1e-5
    const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    const auto tip = column(nx, 1, 3 * nx);
    for (int j = 0; j < 4; ++j) s.load[tip[j]] = {0, 0, P * share[j], 0, 0, 0, 0};
    md.stages = {s};
    auto r = run(md, [](Ctx& c) {
        c.mdl.nperfil = 2;
        c.mdl.elperfil.allocate(2);
        c.mdl.elperfil(1) = 1;
        c.mdl.elperfil(2) = 3;
        extra::wperfil(c);
    });
    ASSERT_EQ(r->status, 0) << r->console;
    const auto rows = extratest::numbers(r->dir.p / "fort.78");
    const auto text = testfiles::read_lines(r->dir.p / "fort.78");
    ASSERT_EQ(rows.size(), 1u + 2 * (1 + 6));
    EXPECT_EQ(text[0], " perfil s11,s22,s33,s12,s13,s23");
    const double zg = std::sqrt(0.6);
    for (int k = 0; k < 2; ++k) {
        const std::size_t h = 1 + 7 * k;
        EXPECT_EQ(rows[h].size(), 1u);
        EXPECT_EQ(rows[h][0], k == 0 ? 1.0 : 3.0);
        double slope[2], at_interface[2];
        for (int l = 0; l < 2; ++l) {
            const double e = l == 0 ? -0.02 : 0.03, th = l == 0 ? 0.06 : 0.04, El = l == 0 ? E1 : E2;
            const auto& a = rows[h + 1 + 3 * l];
            const auto& b = rows[h + 2 + 3 * l];
            const auto& d = rows[h + 3 + 3 * l];
            ASSERT_EQ(a.size(), 7u);
            EXPECT_NEAR(a[0], e - zg * th / 2, 1e-10);
            EXPECT_NEAR(b[0], e, 1e-10);
            EXPECT_NEAR(d[0], e + zg * th / 2, 1e-10);
            const double s1 = (b[1] - a[1]) / (b[0] - a[0]), s2 = (d[1] - b[1]) / (d[0] - b[0]);
            EXPECT_NEAR(s1, s2, 1e-4 * std::fabs(s1));
            slope[l] = s1;
            at_interface[l] = (b[1] + s1 * (0.01 - b[0])) / El;
        }
        EXPECT_NEAR(slope[1] / slope[0], E2 / E1, 1e-4 * E2 / E1);
        EXPECT_NEAR(at_interface[0], at_interface[1], 1e-4 * std::fabs(slope[0] * 0.05 / E1));
        EXPECT_GT(std::fabs(slope[0]), 0.0);
    }
}

// A strip under an end tension P (nu = 0, root restrained), one static step: strain energy
// P^2 L / (2 E A); the energy record holds the step and both sums.
TEST(ShellEnergy, StretchedStripStrainEnergy) {
    const double L = 4.0, B = 1.0, h = 0.1, E = 1.0e7;
    const int nx = 2;
    Model md = extratest::strip(L, B, nx, h, E, 0.0);
    Stage s;
    for (int n : column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
    const double P = 10.0;
    const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    const auto tip = column(nx, 1, 3 * nx);
    for (int j = 0; j < 4; ++j) s.load[tip[j]] = {P * share[j], 0, 0, 0, 0, 0, 0};
    md.stages = {s};
    auto r = run(md, extra::energc);
    ASSERT_EQ(r->status, 0) << r->console;
    const double U = P * P * L / (2 * E * B * h);
    EXPECT_NEAR(r->c->ext.ustr_c, U, 1e-4 * U);
    const auto rows = extratest::numbers(r->dir.p / "fort.68");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][0], 1.0);
    EXPECT_NEAR(rows[0][1], U, 1e-4 * U);
    EXPECT_NEAR(rows[0][2], r->c->ext.ukin_c, 1e-12 * U);
}

// A cantilever strip (nu = 0) swinging freely from its first-mode velocities under the
// average-acceleration rule keeps strain plus kinetic energy constant within 0.5 % over two
// periods; at the start all of it is kinetic, 1/2 m v^2 integrated over the mode shape.
std::vector<double>* energies = nullptr;
TEST(ShellEnergy, FreeVibrationKeepsTheTotalEnergy) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7, rho = 1.0;
    const int nx = 6;
    const CantileverMode mode{L};
    const double w1 = mode.omega(E, h, rho);
    const double T = 2 * M_PI / w1, dt = T / 40;
    Model md = extratest::strip(L, B, nx, h, E, 0.0);
    md.mats[0].rho = rho;
    md.nprint = 1;
    const double V0 = 1e-3 * L * w1;
    start_in_first_mode(md, mode, V0);
    Stage s;
    s.npt = 80;
    s.gama = 0.5;
    s.dt = dt;
    for (int n : column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
    md.stages = {s};
    std::vector<double> total;
    energies = &total;
    auto r = run(md, [](Ctx& c) {
        extra::energc(c);
        energies->push_back(c.ext.ustr_c + c.ext.ukin_c);
    });
    energies = nullptr;
    ASSERT_EQ(r->status, 0) << r->console;
    ASSERT_EQ(total.size(), 80u);
    // Kinetic energy of the start: rho h B V0^2 / 2 times the integral of (phi / phi(L))^2, which
    // is L / 4 for the first cantilever mode normalised to 1 at the tip.
    const double K0 = rho * h * B * V0 * V0 / 2 * L / 4;
    for (double t : total) EXPECT_NEAR(t, K0, 0.005 * K0);
    const auto [lo, hi] = std::minmax_element(total.begin(), total.end());
    EXPECT_LT(*hi - *lo, 0.005 * K0);
}

}  // namespace
