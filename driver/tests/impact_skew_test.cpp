#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "driver/impact.hpp"
#include "driver/newmark.hpp"
#include "driver/newton.hpp"
#include "driver/skew.hpp"
#include "timeloop_fixture.hpp"

namespace {

// Rotation about axis (0 = x, 1 = y, 2 = z) by angle a, as bcrot(ibc, r, c) = component r of axis c.
void set_rotation(Ctx& c, int ibc, int axis, double a) {
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r[i][i] = std::cos(a);
    r[i][j] = -std::sin(a);
    r[j][i] = std::sin(a);
    r[j][j] = std::cos(a);
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) c.mdl.bcrot(ibc, p + 1, q + 1) = r[p][q];
}

void set_entries(Ctx& c, int nbc) {
    c.mdl.nbc = nbc;
    c.mdl.bcno.allocate(nbc);
    c.mdl.bcrot.allocate(nbc, 3, 3);
}

}  // namespace

TEST(ImpactClamp, ClampCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double xc, dc;
        double q[3];
        double out[3];
        int flag[3];
    };
    const Case cases[] = {
        {0.0, 1.0, {0.5, -0.5, 0.0}, {0.5, -0.5, 0.0}, {0, 0, 0}},     // inside
        {0.0, 1.0, {1.0, 0.2, -1.0}, {1.0, 0.2, -1.0}, {1, 0, 1}},     // exactly on faces
        {0.0, 1.0, {3.0, -4.0, 0.3}, {1.0, -1.0, 0.3}, {1, 1, 0}},     // beyond a corner
        {2.0, 0.0, {1.0, 2.0, 5.0}, {2.0, 2.0, 2.0}, {1, 1, 1}},       // no room: all at the centre
        {2.0, -1.0, {0.0, 2.0, 9.0}, {3.0, 3.0, 3.0}, {1, 1, 1}},      // crossed faces: centre - dc
        {0.0, 1.0, {nan, 0.0, 0.0}, {nan, 0.0, 0.0}, {0, 0, 0}},       // no number: passes
    };
    for (const auto& cs : cases) {
        auto c = tl::make_model({3, 7});
        auto& m = c->mdl;
        m.xc = m.yc = m.zc = cs.xc;
        m.dc = cs.dc;
        for (int a = 0; a < 3; ++a) c->drv.qcur(a + 1) = cs.q[a];
        c->drv.qcur(4) = 50.0;  // a second node well inside... unless the cube is degenerate
        c->drv.qcur(5) = c->drv.qcur(6) = cs.xc;
        c->drv.qcur(7) = 123.0;  // parameter 4 of node 2: never touched
        driver::impacto(*c);
        for (int a = 0; a < 3; ++a) {
            if (std::isnan(cs.out[a]))
                EXPECT_TRUE(std::isnan(c->drv.qcur(a + 1)));
            else
                EXPECT_EQ(c->drv.qcur(a + 1), cs.out[a]) << a;
            EXPECT_EQ(c->drv.dof_contact(a + 1), cs.flag[a]) << a;
        }
        EXPECT_EQ(c->drv.qcur(7), 123.0);
    }
}

TEST(SkewSupports, RoundTripForShellAndFrameNodesAndTwoEntries) {
    auto c = tl::make_model({7, 12, 7});
    auto& m = c->mdl;
    set_entries(*c, 3);
    m.bcno(1) = 1;
    set_rotation(*c, 1, 2, 0.7);
    m.bcno(2) = 2;
    set_rotation(*c, 2, 0, -1.1);
    m.bcno(3) = 1;  // node 1 lies in two entries
    set_rotation(*c, 3, 1, 0.4);
    for (long i = 1; i <= m.ndof; ++i) c->drv.qcur(i) = std::sin(1.0 + i);
    std::vector<double> before(c->drv.qcur.raw());

    driver::skew_qcur_to_local(*c);
    // node 1, triple 1-3: B3^T B1^T q
    double w[3] = {before[0], before[1], before[2]};
    for (int e : {1, 3}) {
        double r[3];
        for (int k = 1; k <= 3; ++k)
            r[k - 1] = m.bcrot(e, 1, k) * w[0] + m.bcrot(e, 2, k) * w[1] + m.bcrot(e, 3, k) * w[2];
        std::copy(r, r + 3, w);
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c->drv.qcur(k + 1), w[k], 1e-15);
    EXPECT_EQ(c->drv.qcur(4), before[3]);  // parameter 4 never moves
    // frame node (12 parameters): triples 1-3, 5-7, 9-11 move; 4, 8 and 12 do not
    const int base = 7;
    for (int k : {4, 8, 12}) EXPECT_EQ(c->drv.qcur(base + k), before[base + k - 1]);
    EXPECT_NE(c->drv.qcur(base + 10), before[base + 9]);
    // node 3 has no entry
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(c->drv.qcur(19 + k), before[18 + k]);

    driver::skew_qcur_to_global(*c);
    for (long i = 1; i <= m.ndof; ++i) EXPECT_NEAR(c->drv.qcur(i), before[i - 1], 1e-15) << i;
}

// Back to the global axes B itself is applied, entry by entry (here a frame slightly off
// orthonormal, so that applying B and undoing B^T give different numbers); an entry without a
// frame (zeros) leaves its node alone both ways.
TEST(SkewSupports, ToGlobalAppliesBAndZeroFrameIsSkipped) {
    auto c = tl::make_model({7, 7});
    auto& m = c->mdl;
    set_entries(*c, 2);
    m.bcno(1) = 1;
    set_rotation(*c, 1, 2, 0.3);
    m.bcrot(1, 1, 2) += 1e-3;  // slightly off
    m.bcno(2) = 2;             // bcrot left zero
    for (long i = 1; i <= m.ndof; ++i) c->drv.qcur(i) = 1.0 + i;
    std::vector<double> before(c->drv.qcur.raw());
    driver::skew_mark_nodes(*c);
    driver::skew_qcur_to_global(*c);
    for (int first : {1, 5}) {
        const double w[3] = {before[first - 1], before[first], before[first + 1]};
        for (int j = 1; j <= 3; ++j) {
            const double r = m.bcrot(1, j, 1) * w[0] + m.bcrot(1, j, 2) * w[1] + m.bcrot(1, j, 3) * w[2];
            EXPECT_EQ(c->drv.qcur(first + j - 1), r) << first << " " << j;
        }
    }
    EXPECT_EQ(c->drv.qcur(4), before[3]);
    for (long i = 8; i <= 14; ++i) EXPECT_EQ(c->drv.qcur(i), before[i - 1]);
    // the per-node form used for the step's prescribed positions gives the same numbers
    double w[3] = {before[0], before[1], before[2]};
    driver::skew_node_to_global(*c, 1, w);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(w[j], c->drv.qcur(j + 1));
    driver::skew_qcur_to_local(*c);
    for (long i = 8; i <= 14; ++i) EXPECT_EQ(c->drv.qcur(i), before[i - 1]);
}

TEST(SkewSupports, ExternalForcesGlobalToLocal) {
    auto c = tl::make_model({7});
    auto& m = c->mdl;
    set_entries(*c, 1);
    m.bcno(1) = 1;
    set_rotation(*c, 1, 2, std::acos(-1.0) / 2);  // local axis 1 = global y, local 2 = -global x
    c->drv.fext(1) = 3.0;
    c->drv.fext(2) = 5.0;
    c->drv.fext(3) = 7.0;
    m.ibc = 1;
    driver::rbcfext(*c);
    EXPECT_NEAR(c->drv.fext(1), 5.0, 1e-15);
    EXPECT_NEAR(c->drv.fext(2), -3.0, 1e-15);
    EXPECT_NEAR(c->drv.fext(3), 7.0, 1e-15);
}

// At a skew node the step's loads and prescribed positions are formed as global vectors and then
// turned into the local axes; repeating the step does not rotate old values again.
TEST(SkewSupports, StepLoadsAndPrescribedPositionsAtASkewNode) {
    auto c = tl::make_model({7});
    auto& m = c->mdl;
    set_entries(*c, 1);
    m.bcno(1) = 1;
    const double a = 0.5;
    set_rotation(*c, 1, 2, a);  // local 1 = (cos a, sin a, 0), local 2 = (-sin a, cos a, 0)
    c->drv.beta = 0.25;
    c->drv.gama = 0.5;
    c->drv.dt = 0.1;
    c->drv.ccarga(1) = 1.0;
    c->drv.cbase(1) = 1.0;
    c->drv.pnod(1) = 10.0;  // global x load
    m.q0(1) = 1.0;
    m.q0(2) = 2.0;
    m.q0(3) = 3.0;
    c->drv.urec(1) = 0.1;  // global settlement along x
    c->drv.dof_fixed(1) = 1;  // local axis 1 prescribed
    for (long i = 1; i <= 3; ++i) c->drv.qcur(i) = m.q0(i) + 0.05 * i;
    for (int rep = 0; rep < 2; ++rep) {
        c->drv.ipasso = rep + 1;
        driver::predictor(*c);
        EXPECT_EQ(c->drv.fext(1), 0.0);  // prescribed local equation: no load
        EXPECT_NEAR(c->drv.fext(2), -std::sin(a) * 10.0, 1e-14);
        EXPECT_NEAR(c->drv.fext(3), 0.0, 1e-15);
        // qcur stays global; its local axis-1 component is that of q0 + urec
        const double loc1 = std::cos(a) * c->drv.qcur(1) + std::sin(a) * c->drv.qcur(2);
        EXPECT_NEAR(loc1, std::cos(a) * 1.1 + std::sin(a) * 2.0, 1e-14);
        // the local axis-2 component is kept from before the step
        const double loc2 = -std::sin(a) * c->drv.qcur(1) + std::cos(a) * c->drv.qcur(2);
        EXPECT_NEAR(loc2, -std::sin(a) * 1.05 + std::cos(a) * 2.1, 1e-14);
        EXPECT_NEAR(c->drv.qcur(3), 3.15, 1e-15);
    }
}

// At a skew node a local equation whose code is neither 0 nor 1 takes no load and keeps the
// value it had, as it would away from skew supports; the free ones take the rotated loads.
TEST(SkewSupports, OtherCodeAtASkewNodeKeepsItsForce) {
    auto c = tl::make_model({7});
    auto& m = c->mdl;
    set_entries(*c, 1);
    m.bcno(1) = 1;
    const double a = 0.5;
    set_rotation(*c, 1, 2, a);
    c->drv.beta = 0.25;
    c->drv.gama = 0.5;
    c->drv.dt = 0.1;
    c->drv.ipasso = 1;
    c->drv.ccarga(1) = 1.0;
    c->drv.pnod(1) = 10.0;
    c->drv.pnod(2) = 4.0;
    c->drv.dof_fixed(2) = 2;
    c->drv.fext(2) = 0.75;  // left by an earlier stage
    driver::predictor(*c);
    EXPECT_EQ(c->drv.fext(2), 0.75);
    EXPECT_NEAR(c->drv.fext(1), std::cos(a) * 10.0 + std::sin(a) * 4.0, 1e-14);
    EXPECT_EQ(c->drv.fext(3), 0.0);
}

namespace {

// One node on an isotropic spring to ground with a small mass; at a skew node the element turns
// its forces into the local axes (an isotropic matrix is the same in any axes).
const double kSpring = 10.0, kMass = 1e-6;
void skew_assemble(Ctx& c) {
    auto& m = c.mdl;
    const double cm = kMass / (c.drv.beta * c.drv.dt * c.drv.dt);
    double f[3];
    for (int a = 0; a < 3; ++a) f[a] = kSpring * (c.drv.qcur(a + 1) - m.q0(a + 1)) + cm * c.drv.qcur(a + 1) - kMass * c.drv.qn(a + 1);
    driver::skew_node_to_local(c, 1, f);
    for (int a = 0; a < 3; ++a) c.drv.fint(a + 1) = f[a];
}
void skew_solve(Ctx& c) {
    const double kt = kSpring + kMass / (c.drv.beta * c.drv.dt * c.drv.dt);
    for (int a = 1; a <= 3; ++a)
        if (c.drv.dof_fixed(a) != 1) c.drv.dx(a) = c.drv.dx(a) / kt;
}

}  // namespace

// A node held along local axis 1 of a skew support and pushed along global x moves along local
// axis 2 only, by the projection of the load.
TEST(SkewSupports, NewtonStepWithALocalRestraint) {
    auto c = tl::make_model({3});
    auto& m = c->mdl;
    set_entries(*c, 1);
    m.bcno(1) = 1;
    const double a = 0.5, ca = std::cos(a), sa = std::sin(a);
    set_rotation(*c, 1, 2, a);
    m.q0(1) = 1.0;
    m.q0(2) = 2.0;
    m.q0(3) = 3.0;
    for (int i = 1; i <= 3; ++i) c->drv.qcur(i) = m.q0(i);
    c->drv.dof_fixed(1) = 1;
    c->drv.pnod(1) = 5.0;
    c->drv.ccarga(1) = 1.0;
    c->drv.beta = 0.25;
    c->drv.gama = 0.5;
    c->drv.dt = 1.0;
    c->drv.ipasso = 1;
    c->drv.rt.assemble = skew_assemble;
    c->drv.rt.solve = skew_solve;
    c->io.capture_console(tl::tmpdir("skewnewton") + "/console.txt");
    driver::predictor(*c);
    driver::newton_iterations(*c);
    const double u2 = -5.0 * sa / kSpring;  // along local axis 2 = (-sa, ca, 0)
    EXPECT_NEAR(c->drv.qcur(1), 1.0 - sa * u2, 1e-6);
    EXPECT_NEAR(c->drv.qcur(2), 2.0 + ca * u2, 1e-6);
    EXPECT_NEAR(c->drv.qcur(3), 3.0, 1e-12);
    // the prescribed local component is exactly that of the reference position
    EXPECT_NEAR(ca * c->drv.qcur(1) + sa * c->drv.qcur(2), ca * 1.0 + sa * 2.0, 1e-14);
}

// The clamp works on global positions; at a skew node a clamp on any axis flags the whole
// position triple.
TEST(SkewSupports, ClampAtASkewNodeFlagsTheTriple) {
    auto c = tl::make_model({3, 3});
    auto& m = c->mdl;
    set_entries(*c, 1);
    m.bcno(1) = 1;
    set_rotation(*c, 1, 2, 0.3);
    driver::skew_mark_nodes(*c);
    m.dc = 1.0;
    c->drv.qcur(1) = 2.0;  // node 1 beyond x = 1
    c->drv.qcur(4) = 2.0;  // node 2 beyond x = 1, no skew support
    driver::impacto(*c);
    EXPECT_EQ(c->drv.qcur(1), 1.0);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(c->drv.dof_contact(a), 1);
    EXPECT_EQ(c->drv.dof_contact(4), 1);
    EXPECT_EQ(c->drv.dof_contact(5), 0);
}

// The update of an iteration holds the clamp: the free equations take their increment (in the
// local axes at a skew node), the skew node goes back to global axes, every node is clamped to
// the cube and flagged, and the increment is cleared. Node 1: skew support turned 90 degrees
// about z (local 1 = global y, local 2 = -global x); node 2: plain, x prescribed.
TEST(ImpactClamp, UpdateClampsAfterTheTurnBackToGlobalAxes) {
    auto c = tl::make_model({3, 3});
    auto& m = c->mdl;
    auto& d = c->drv;
    set_entries(*c, 1);
    m.bcno(1) = 1;
    set_rotation(*c, 1, 2, std::acos(-1.0) / 2);
    driver::skew_mark_nodes(*c);
    m.dc = 1.0;
    // node 1 in local components (0.2, -0.5, 0.1), i.e. global (0.5, 0.2, 0.1); increment 2 along
    // local 2, i.e. -2 along global x: global (-1.5, 0.2, 0.1), clamped to x = -1
    const double q[6] = {0.2, -0.5, 0.1, 0.9, 0.0, 0.0};
    const double dx[6] = {0.0, 2.0, 0.0, 4.0, 0.3, 5.0};
    for (int i = 1; i <= 6; ++i) d.qcur(i) = q[i - 1], d.dx(i) = dx[i - 1];
    d.dof_fixed(4) = 1;  // node 2's x prescribed: no update, and inside the cube
    driver::atuimp(*c);
    EXPECT_EQ(d.qcur(1), -1.0);
    EXPECT_NEAR(d.qcur(2), 0.2, 1e-15);
    EXPECT_NEAR(d.qcur(3), 0.1, 1e-15);
    EXPECT_EQ(d.qcur(4), 0.9);
    EXPECT_EQ(d.qcur(5), 0.3);
    EXPECT_EQ(d.qcur(6), 1.0);  // 5 clamped to the upper face
    const int flags[6] = {1, 1, 1, 0, 0, 1};  // a skew node's clamp flags its whole triple
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(d.dof_contact(i), flags[i - 1]) << i;
        EXPECT_EQ(d.dx(i), 0.0) << i;
    }
}
