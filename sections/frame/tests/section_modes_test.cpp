#include <gtest/gtest.h>

#include <cmath>

#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"

using namespace sectest;

// Composite 2 x 2 square, lower half E = e1, upper half E = 3 e1: weighted centroid (1, 1.25).
TEST(FrameSectionModes, FieldsLoseTheirModulusWeightedMean) {
    struct Case {
        double e1;
        bool clockwise;
        const char* what;
    };
    for (const Case cs : {Case{1000, false, "base"}, Case{7000, false, "moduli scaled"},
                          Case{1000, true, "clockwise numbering"}}) {
        Mesh m;
        m.rect(0, 2, 0, 1, 2, 1, 1);
        m.rect(0, 2, 1, 2, 2, 1, 2);
        if (cs.clockwise)
            for (auto& t : m.tri) std::swap(t[0], t[3]), std::swap(t[1], t[2]), std::swap(t[4], t[6]), std::swap(t[7], t[8]);
        Modes md;
        // Plane mode 1: the same x1 shift both ways, x2 doubled at -1 and at +1.
        md.plane.push_back({[](double x, double y) { return std::array<double, 2>{x + 1.0, y + y}; },
                            [](double x, double y) { return std::array<double, 2>{x + 3.0, y + y}; }});
        // Plane mode 2: opposite displacements.
        md.plane.push_back({[](double x, double y) { return std::array<double, 2>{x - x, y - 0.5}; },
                            [](double x, double y) { return std::array<double, 2>{x + x, y + 0.5}; }});
        // Warping mode 2.
        md.warping.push_back([](double x, double y) { return std::array<double, 3>{x + 0.5, y + x, y}; });
        SecRun st("modes", join(section_file(m, 0, 0, 0, {{cs.e1, 0.25}, {3 * cs.e1, 0.25}}, md)));
        framesec::leport(*st.c);
        const auto& f = st.c->fcs;
        const double xc = 1.0, yc = 1.25;
        const double tol = 1e-12;
        for (int n = 1; n <= f.nnosec(1); ++n) {
            const double x = m.xy[n - 1][0], y = m.xy[n - 1][1];
            // Mode 1: quadratic part of x2 is the displacement less its weighted mean.
            EXPECT_NEAR(f.cyp2(1, n, 1), 0.0, tol) << cs.what;
            EXPECT_NEAR(f.by1(1, n, 1), 0.0, tol) << cs.what;
            EXPECT_NEAR(f.cyp1(1, n, 1), y - yc, tol) << cs.what;
            EXPECT_NEAR(f.by2(1, n, 1), 0.0, tol) << cs.what;
            // Mode 2: no quadratic part, linear part b less its mean.
            EXPECT_NEAR(f.cyp2(1, n, 2), 0.0, tol) << cs.what;
            EXPECT_NEAR(f.cyp1(1, n, 2), 0.0, tol) << cs.what;
            EXPECT_NEAR(f.by1(1, n, 2), x - xc, tol) << cs.what;
            EXPECT_NEAR(f.by2(1, n, 2), 0.0, tol) << cs.what;
            // Records turned into displacements; the scratch copy holds by2 before centring.
            EXPECT_NEAR(f.cy2(1, n, 1), y, tol);
            EXPECT_NEAR(f.cy2(1, n, 2), -0.5, tol);
            EXPECT_NEAR(f.cy1(1, n, 1), 0.0, tol);
            EXPECT_NEAR(f.cy1(1, n, 2), 0.5, tol);
            // Warping mode 2.
            EXPECT_NEAR(f.wmodp2(1, n, 2), 0.0, tol) << cs.what;
            EXPECT_NEAR(f.wmodp1(1, n, 2), x - xc, tol) << cs.what;
            EXPECT_EQ(f.wmodp3(1, n, 2), 0.0);
            EXPECT_EQ(f.wmodp4(1, n, 2), 0.0);
            EXPECT_NEAR(f.wmod3(1, n, 2), y - yc, tol) << cs.what;
            EXPECT_NEAR(f.wmod1(1, n, 2), y, tol);  // scratch: wmod3 before centring
            EXPECT_NEAR(f.wmod2(1, n, 2), x, tol);
            // Warping mode 1 is left to the torsion solver.
            for (auto* a : {&f.wmod1, &f.wmod2, &f.wmod3, &f.wmodp1, &f.wmodp2, &f.wmodp3, &f.wmodp4})
                EXPECT_EQ((*a)(1, n, 1), 0.0);
            // Node coordinates as read.
            EXPECT_EQ(f.x1sec(1, n), x);
            EXPECT_EQ(f.x2sec(1, n), y);
        }
    }
}

namespace {

// One straight triangle, corners (3,0), (0,3), (0,0), section nodes numbered as the triangle's,
// with mode fields linear in the node position; one element of three nodes.
void kernel_state(Ctx& c) {
    auto& f = c.fcs;
    auto& m = c.mdl;
    f.nsecp = 1;
    f.maxnnos = 10;
    f.maxtri = 1;
    f.nmodpl = 2;
    f.nmodemp = 2;
    f.incsec.allocate(1, 1, 10);
    for (int k = 1; k <= 10; ++k) f.incsec(1, 1, k) = k;
    const double l[10][2] = {{1, 0}, {2. / 3, 1. / 3}, {1. / 3, 2. / 3}, {0, 1}, {2. / 3, 0},
                             {1. / 3, 1. / 3}, {0, 2. / 3}, {1. / 3, 0}, {0, 1. / 3}, {0, 0}};
    for (auto* a : {&f.cyp1, &f.cyp2, &f.by1, &f.by2}) a->allocate(1, 10, 2);
    for (auto* a : {&f.wmodp1, &f.wmodp2, &f.wmodp3, &f.wmodp4}) a->allocate(1, 10, 2);
    for (int k = 1; k <= 10; ++k) {
        const double x1 = 3 * l[k - 1][0], x2 = 3 * l[k - 1][1];
        f.cyp1(1, k, 2) = 1 + x1;
        f.cyp2(1, k, 2) = 2 - x2;
        f.by2(1, k, 2) = 0.5 * x1 + x2;
        f.by1(1, k, 2) = 3;
        f.wmodp1(1, k, 2) = x2;
        f.wmodp2(1, k, 2) = 1;
        f.wmodp3(1, k, 2) = 0.5;
        f.wmodp4(1, k, 2) = -x1;
    }
    c.pw().sf.allocate(10);
    c.pw().dsf.allocate(10, 2);
    c.pw().xi = 0.2;  // the point (0.6, 0.9)
    c.pw().eta = 0.3;
    model::ftri10(c.pw());
    c.pw().itsec = 1;
    c.pw().itec = 1;
    m.notp = 3;
    auto& e = c.pw();
    c.pw().sfp.allocate(3);
    c.pw().sfp(1) = 0.2, c.pw().sfp(2) = 0.5, c.pw().sfp(3) = 0.3;
    const int ndofp = f.nmodpl + 2 * f.nmodemp + 10;
    c.pw().wkf1.allocate(ndofp + 1, 3);
    // Plane mode 2 amplitude in row 10 + 2 nmodemp + 2 = 16, warping mode 2 in row 10 + nmodemp + 2 = 14.
    c.pw().wkf1(16, 1) = 1, c.pw().wkf1(16, 2) = 2, c.pw().wkf1(16, 3) = -1;   // a = 0.9
    c.pw().wkf1(14, 1) = 2, c.pw().wkf1(14, 2) = -1, c.pw().wkf1(14, 3) = 0.5;  // a = 0.05
    c.pw().xpt(1) = 0.1, c.pw().xpt(2) = 0.2, c.pw().xpt(3) = 0.3;  // g1
    c.pw().xpt(5) = 1, e.wfp3(3) = 2, e.wfp3(2) = 3;      // g2
    e.imodpl = 2;
}

}  // namespace

TEST(FrameSectionModes, PlaneModeKernelCombinesLinearAndQuadraticParts) {
    Ctx c;
    kernel_state(c);
    // At (0.6, 0.9): cyp1 = 1.6, cyp2 = 1.1, by2 = 1.2, by1 = 3; amplitude 0.9.
    for (int call = 1; call <= 2; ++call) {
        framesec::campl(c);
        // The accumulators are not cleared: a second call doubles every sum.
        const double k = call, a = 0.9 * k;
        const double u1 = 1.2 * k * a + 1.6 * k * a * a;  // with g1
        const double u2 = 3.0 * k * a + 1.1 * k * a * a;  // with g2
        EXPECT_NEAR(c.pw().tfp(2, 13), a, 1e-14);
        EXPECT_NEAR(c.pw().wsp(1), u1 * 0.1 + u2 * 1, 1e-13);
        EXPECT_NEAR(c.pw().wsp(2), u1 * 0.2 + u2 * 2, 1e-13);
        EXPECT_NEAR(c.pw().wsp(3), u1 * 0.3 + u2 * 3, 1e-13);
        EXPECT_EQ(c.pw().idofm, 14);
        EXPECT_EQ(c.mdl.ino, 4);
    }
    EXPECT_EQ(c.pw().tfp(1, 13), 0.0);
}

TEST(FrameSectionModes, WarpingModeKernelUsesItsOwnColumnsAndAmplitude) {
    Ctx c;
    kernel_state(c);
    framesec::camemp(c);
    // At (0.6, 0.9): wmodp3 = 0.5, wmodp4 = -0.6, wmodp1 = 0.9, wmodp2 = 1; amplitude 0.05.
    const double a = 0.05;
    const double u1 = 0.9 * a + 0.5 * a * a;
    const double u2 = 1.0 * a - 0.6 * a * a;
    EXPECT_NEAR(c.pw().tfp(2, 15), a, 1e-15);
    EXPECT_NEAR(c.pw().tfp(2, 17), 0.5, 1e-14);
    EXPECT_NEAR(c.pw().tfp(2, 18), -0.6, 1e-14);
    EXPECT_NEAR(c.pw().tfp(2, 21), 0.9, 1e-14);
    EXPECT_NEAR(c.pw().tfp(2, 22), 1.0, 1e-14);
    EXPECT_NEAR(c.pw().wsp(1), u1 * 0.1 + u2 * 1, 1e-14);
    EXPECT_NEAR(c.pw().wsp(2), u1 * 0.2 + u2 * 2, 1e-14);
    EXPECT_NEAR(c.pw().wsp(3), u1 * 0.3 + u2 * 3, 1e-14);
    EXPECT_EQ(c.pw().idofm, 12);
    EXPECT_EQ(c.pw().tfp(2, 13), 0.0);
}
