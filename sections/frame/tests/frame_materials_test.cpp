#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "sections/frame/frame_sections.hpp"

namespace {

// One material whose first curve rows hold the tensile and compressive yield stresses T, C of
// the directions x, y, z; base tables, then the scaling.
Ctx& tables(Ctx& c, std::array<double, 3> t, std::array<double, 3> cc) {
    auto& f = c.fcs;
    f.dmatp.allocate(1, 9, 9);
    f.fatp.allocate(1, 6);
    for (auto* a : {&f.curvep1, &f.curvep2, &f.curvep3, &f.curvep4, &f.curvep5, &f.curvep6}) a->allocate(1, 2);
    f.curvep3(1, 1) = t[0], f.curvep6(1, 1) = cc[0];
    f.curvep2(1, 1) = t[1], f.curvep5(1, 1) = cc[1];
    f.curvep1(1, 1) = t[2], f.curvep4(1, 1) = cc[2];
    framesec::frame_yield_tables(c);
    framesec::scale_frame_yield_tables(c, 1);
    return c;
}

const double a = 0.3333333432674408, b = -0.1666666716337204;

}  // namespace

TEST(FrameMaterialTables, BaseTablesAreTheHalvedDeviatoricForm) {
    Ctx c;
    auto& f = tables(c, {250, 250, 250}, {250, 250, 250}).fcs;
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            double want = 0.0;
            if (i <= 3 && j <= 3) want = i == j ? a : b;
            if (i >= 4 && i == j) want = 1.0;
            EXPECT_EQ(f.dmatp(1, i, j), want) << i << "," << j;
        }
    EXPECT_EQ(f.fatp(1, 1), 1.0);
    EXPECT_EQ(f.fatp(1, 3), 1.0);
    EXPECT_EQ(f.fatp(1, 4), 0.0);
}

TEST(FrameMaterialTables, ScalingByTheYieldStresses) {
    struct Case {
        std::array<double, 3> t, c;
        double d11, d22, d33, d12, d13, d23, s4, s5, s6, f1, f2, f3;
    };
    const Case cases[] = {
        // Same tension and compression ratios in every direction: nothing changes.
        {{300, 300, 300}, {200, 200, 200}, a, a, a, b, b, b, 1, 1, 1, 1, 1, 1},
        // r^2 = 4, t = 20/3.
        {{1, 1, 1}, {2, 3, 7}, 2 * a, 4.0 / 3 * a, 4.0 / 7 * a, 4 / std::sqrt(6.0) * b, 4 / std::sqrt(14.0) * b,
         4 / std::sqrt(21.0) * b, 10.0 / 3, 5.0 / 9, 10.0 / 9, 2, 4.0 / 3, 4.0 / 7},
        // x twice as strong as y and z: slots 4 and 6 scaled, slot 5 not (zero differences).
        {{400, 200, 200}, {400, 200, 200}, a / 2, 2 * a, 2 * a, b, b, 2 * b, 2.0 / 3, 1, 2.0 / 3, 0.5, 2, 2},
    };
    for (const auto& cs : cases) {
        Ctx c;
        auto& f = tables(c, cs.t, cs.c).fcs;
        const double tol = 4e-16;
        EXPECT_NEAR(f.dmatp(1, 1, 1), cs.d11, tol * 4);
        EXPECT_NEAR(f.dmatp(1, 2, 2), cs.d22, tol * 4);
        EXPECT_NEAR(f.dmatp(1, 3, 3), cs.d33, tol * 4);
        EXPECT_NEAR(f.dmatp(1, 1, 2), cs.d12, tol * 4);
        EXPECT_NEAR(f.dmatp(1, 1, 3), cs.d13, tol * 4);
        EXPECT_NEAR(f.dmatp(1, 2, 3), cs.d23, tol * 4);
        EXPECT_EQ(f.dmatp(1, 2, 1), f.dmatp(1, 1, 2));
        EXPECT_EQ(f.dmatp(1, 3, 1), f.dmatp(1, 1, 3));
        EXPECT_EQ(f.dmatp(1, 3, 2), f.dmatp(1, 2, 3));
        EXPECT_NEAR(f.dmatp(1, 4, 4), cs.s4, 1e-14);
        EXPECT_NEAR(f.dmatp(1, 5, 5), cs.s5, 1e-14);
        EXPECT_NEAR(f.dmatp(1, 6, 6), cs.s6, 1e-14);
        for (int i = 7; i <= 9; ++i) EXPECT_EQ(f.dmatp(1, i, i), 1.0);
        EXPECT_NEAR(f.fatp(1, 1), cs.f1, 1e-14);
        EXPECT_NEAR(f.fatp(1, 2), cs.f2, 1e-14);
        EXPECT_NEAR(f.fatp(1, 3), cs.f3, 1e-14);
        for (int k = 4; k <= 6; ++k) EXPECT_EQ(f.fatp(1, k), 0.0);
    }
}

TEST(FrameMaterialTables, SmallDifferenceLeavesItsShearSlotUnscaled) {
    // |T_x - C_y| about 5e-5: the x-y slot keeps 1 although |C_x - T_y| = 200.
    Ctx c;
    auto& f = tables(c, {150, 100, 120}, {300, 150.00005, 180}).fcs;
    EXPECT_EQ(f.dmatp(1, 4, 4), 1.0);
    EXPECT_NE(f.dmatp(1, 5, 5), 1.0);
    EXPECT_NE(f.dmatp(1, 6, 6), 1.0);
}

TEST(FrameMaterialTables, ScalingMultipliesByRTwiceThenDivides) {
    // Entry times r, times r again, then divided; the shell twin forms r*r first, which differs
    // in the last bit for some inputs. Search yield stresses where the two orders differ and
    // check the frame tables take the frame order there.
    int differing = 0;
    for (int k = 1; k <= 200 && differing < 5; ++k) {
        const std::array<double, 3> t{100.0 + k * 0.37, 90.0 + k * 0.11, 130.0 - k * 0.21};
        const std::array<double, 3> cc{210.0 - k * 0.53, 170.0 + k * 0.07, 150.0 + k * 0.29};
        const double px = t[0] * cc[0], py = t[1] * cc[1], pz = t[2] * cc[2];
        const double r = std::sqrt((px + py + pz) / 3.0);
        const double frame11 = a * r * r / px, shell11 = a * (r * r) / px;
        const double frame_f2 = 1.0 * r * r / py;
        const double frame12 = b * r * r / std::sqrt(t[1] * px * cc[1]);
        if (frame11 == shell11) continue;
        ++differing;
        Ctx c;
        auto& f = tables(c, t, cc).fcs;
        EXPECT_EQ(f.dmatp(1, 1, 1), frame11);
        EXPECT_EQ(f.dmatp(1, 1, 2), frame12);
        EXPECT_EQ(f.fatp(1, 2), frame_f2);
    }
    EXPECT_GT(differing, 0);
}

TEST(FrameMaterialTables, TablesAreTheSameInEveryUnitOfStress) {
    // The same material in MPa, in Pa and in GPa: the tables are dimensionless and must agree,
    // including the x-y slot whose differences (5e-5 MPa) count as equal in every unit.
    Ctx base;
    const auto& f0 = tables(base, {150, 100, 120}, {300, 150.00005, 180}).fcs;
    for (double unit : {1e6, 1e-3}) {
        SCOPED_TRACE(unit);
        Ctx c;
        const auto& f = tables(c, {150 * unit, 100 * unit, 120 * unit}, {300 * unit, 150.00005 * unit, 180 * unit}).fcs;
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) EXPECT_NEAR(f.dmatp(1, i, j), f0.dmatp(1, i, j), 1e-14) << i << "," << j;
        for (int i = 1; i <= 6; ++i) EXPECT_NEAR(f.fatp(1, i), f0.fatp(1, i), 1e-14);
    }
}
