// Whole runs of the analysis program on small frame members, against closed-form mechanics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame_fixture.hpp"

using frametest::FrameRun;
using frametest::Member;

namespace {

constexpr double kPi = 3.141592653589793;

// Stretch of a bar without lateral contraction whose first Piola stress is p: p = E l (l^2 - 1) / 2.
double stretch_for(double p, double E) {
    double l = 1.0;
    for (int k = 0; k < 50; ++k) l -= (E * l * (l * l - 1) / 2 - p) / (E * (3 * l * l - 1) / 2);
    return l;
}

}  // namespace

// A bar without Poisson contraction under an axial end load: u = L (lambda - 1) with the stretch of
// a uniaxial Saint Venant-Kirchhoff bar, P L / (E A) to first order.
TEST(FrameRuns, AxialBar) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4);
    s.nu = 0.0;
    s.length = 3.0;
    s.nelp = 2;
    const double A = 0.2 * 0.4, P = 1e-4;
    s.fix(1);
    s.load(s.nnodes(), 1, P);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const double want = s.length * (stretch_for(P / A, s.E) - 1.0);
    EXPECT_NEAR(want, P * s.length / (s.E * A), 1e-5 * want);
    EXPECT_NEAR(r.u(s.nnodes(), 1), want, 1e-9 * want);
    EXPECT_NEAR(r.u(s.nnodes(), 2), 0.0, 1e-12);
    EXPECT_NEAR(r.u(s.nnodes(), 3), 0.0, 1e-12);
}

// Cantilever with a transverse tip load in either bending plane, with either orientation code:
// the tip deflection is P L^3 / (3 E I) with I about the axis of bending (shear adds about 0.6 %).
TEST(FrameRuns, CantileverTipLoad) {
    const double b = 0.2, h = 0.4;  // extent along x1 and along x2
    struct Case {
        int pb, dir;  // orientation code, global direction of the load (2 = y, 3 = z)
        double I;
    };
    // pb 0: x1 along z, x2 along -y; pb 1: x1 along -y, x2 along -z (key node above the axis).
    const Case cases[] = {{0, 3, h * b * b * b / 12}, {0, 2, b * h * h * h / 12},
                          {1, 3, b * h * h * h / 12}, {1, 2, h * b * b * b / 12}};
    for (const auto& tc : cases) {
        Member s;
        s.mesh = frametest::rectangle(b, h);
        s.nu = 0.0;
        s.length = 4.0;
        s.nelp = 4;
        s.ng1 = 3;
        s.pb = tc.pb;
        const double P = 1e-6;
        s.fix(1);
        s.load(s.nnodes(), tc.dir, P);
        FrameRun r;
        ASSERT_EQ(r.run(s), 0) << r.console();
        const double want = P * std::pow(s.length, 3) / (3 * s.E * tc.I);
        EXPECT_NEAR(r.u(s.nnodes(), tc.dir), want, 0.02 * want) << "pb " << tc.pb << " dir " << tc.dir;
        EXPECT_NEAR(r.u(s.nnodes(), 5 - tc.dir), 0.0, 1e-6 * want);
    }
}
