// The frame element's tangent against central differences of its internal forces, in states of
// large rotation: a member bent into an arc (the section vectors turned with the axis, up to 2 rad
// at the tip), with and without the section's stretch parameters a1, a2 and the warping amplitude
// set off zero (the pairs whose current mapping is bilinear). A consistent tangent is what gives
// Newton's iterations their quadratic convergence once they are close to the solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/element_pass.hpp"
#include "frame_fixture.hpp"

namespace {

struct BentState {
    double turn;      // rotation of the section at the tip, rad
    double stretch;   // value given to a1, a2 and the warping amplitude at every node
};

class FrameTangent : public ::testing::TestWithParam<BentState> {};

TEST_P(FrameTangent, EqualsCentralDifferencesOfTheInternalForces) {
    const BentState st = GetParam();
    frametest::Member s;
    const double b = 0.005, h = 0.01;
    s.mesh = frametest::rectangle(b, h);
    s.nu = 0.0;
    s.length = 1.0;
    s.nelp = 4;
    s.ng1 = 3;
    frametest::FrameRun r;
    ASSERT_EQ(r.setup(s), 0) << r.console();
    Ctx& c = *r.c;
    auto& m = c.mdl;
    const int nd = m.ndofp, N = nd * m.notp;
    // The arc of curvature k = turn / L in the x-z plane: the axis at (sin(k s), 0, 1 - cos(k s)) / k,
    // the section vector along z at the start (x1, towards the key node) turned with it; the
    // stretch and warping parameters set to `stretch`.
    const double k = st.turn / s.length;
    for (int n = 1; n <= m.nnos; ++n) {
        const double sn = s.length * (n - 1) / (s.nnodes() - 1), t = k * sn;
        const double x = std::sin(t) / k, z = (1 - std::cos(t)) / k;
        c.drv.qcur(m.dof(n, 1)) = x;
        c.drv.qcur(m.dof(n, 3)) = z;
        // the reference vector (0, 0, 1) turned by t about -y: (-sin t, 0, cos t), as a change
        c.drv.qcur(m.dof(n, 9)) = -std::sin(t);
        c.drv.qcur(m.dof(n, 11)) = std::cos(t) - 1;
        for (int a : {4, 8, 12}) c.drv.qcur(m.dof(n, a)) = st.stretch * (1 + 0.1 * n);
    }
    double worst = 0, largest = 0;
    for (int e = 1; e <= s.nelp; ++e) {
        driver::compute_frame_element(c, e);
        std::vector<double> K(static_cast<std::size_t>(N) * N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) K[i + N * j] = c.frm.kpor(i + 1, j + 1, e);
        for (double v : K) largest = std::max(largest, std::fabs(v));
        for (int j = 0; j < N; ++j) {
            const int node = m.incp(e, j / nd + 1), a = j % nd + 1;
            const int eq = m.dof(node, m.nodtab(node, m.nodpos(node, e), a));
            const double dq = 1e-6;
            std::vector<double> fp(N), fm(N);
            c.drv.qcur(eq) += dq;
            driver::compute_frame_element(c, e);
            for (int i = 0; i < N; ++i) fp[i] = c.frm.fpor(i + 1, e);
            c.drv.qcur(eq) -= 2 * dq;
            driver::compute_frame_element(c, e);
            for (int i = 0; i < N; ++i) fm[i] = c.frm.fpor(i + 1, e);
            c.drv.qcur(eq) += dq;
            for (int i = 0; i < N; ++i) worst = std::max(worst, std::fabs((fp[i] - fm[i]) / (2 * dq) - K[i + N * j]));
        }
    }
    ASSERT_GT(largest, 0.0);
    EXPECT_LT(worst, 1e-6 * largest) << "largest entry " << largest;
}

INSTANTIATE_TEST_SUITE_P(BentMembers, FrameTangent,
                         ::testing::Values(BentState{0.5, 0.0}, BentState{2.0, 0.0}, BentState{2.0, 1e-3},
                                           BentState{2.0, 3e-2}));

}  // namespace
