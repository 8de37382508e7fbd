#include <gtest/gtest.h>

#include <csignal>
#include <cmath>

#include "common/fatal.hpp"
#include "driver/follower.hpp"
#include "driver/interrupt.hpp"
#include "driver/loads.hpp"
#include "driver/ptgauss.hpp"
#include "model/element_context.hpp"
#include "model/numerics.hpp"
#include "timeloop_fixture.hpp"

namespace {

// Test stand-in for the frame reference Jacobian: the length of the axial derivative of the
// element's reference node positions (a straight element with its section point on the axis).
void axis_length(const FrameContext& c) {
    auto& m = c.mdl;
    double t[3] = {0, 0, 0};
    for (int k = 1; k <= m.notp; ++k)
        for (int a = 0; a < 3; ++a) t[a] += c.pw().dsfp(k) * m.xp(c.pw().iel, a + 1, k);
    c.pw().jaxis = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
}
int massp_calls = 0;
void count_massp(Ctx& c) {
    ++massp_calls;
    c.pw().iel = -1;  // the mass routine may leave anything in the current-item variables
}
// Flat straight-sided triangle: the area measure is twice its area everywhere.
double flat_area = 0;
void flat_jac0c(const ShellContext& c) { c.pw().detj = 2.0 * flat_area; }
void no_mass(Ctx&) {}

}  // namespace

TEST(ElementLoadIntegrals, CornerAndEndInterpolation) {
    fort::Arr2<double> q(2, 10);
    q(2, 1) = q(2, 4) = q(2, 10) = 5.0;
    driver::corner_interpolation(q, 2);
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(q(2, j), 5.0, 1e-14);
    // a single corner: linear fall to zero; the value at a node is a/3 times its distance count
    q(1, 1) = 3.0;
    driver::corner_interpolation(q, 1);
    const double expect[11] = {0, 3, 2, 1, 0, 2, 1, 0, 1, 0, 0};
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(q(1, j), expect[j], 1e-15) << j;

    fort::Arr2<double> p(1, 4);
    p(1, 1) = 1.0;
    p(1, 4) = 4.0;
    driver::end_interpolation(p, 1, 4);
    EXPECT_NEAR(p(1, 2), 2.0, 1e-15);
    EXPECT_NEAR(p(1, 3), 3.0, 1e-15);
    fort::Arr2<double> r(1, 3);
    r(1, 1) = 1.0;
    r(1, 3) = 2.0;
    driver::end_interpolation(r, 1, 3);
    EXPECT_NEAR(r(1, 2), 1.5, 1e-15);
    fort::Arr2<double> two(1, 2);
    two(1, 1) = 1.0;
    two(1, 2) = 7.0;
    driver::end_interpolation(two, 1, 2);
    EXPECT_EQ(two(1, 1), 1.0);
}

// Load integrals of straight frame elements: [2 1; 1 2] l/6 with two nodes; with three nodes the
// row sums are the integrals of the quadratic Lagrange functions, l/6, 2l/3, l/6.
TEST(ElementLoadIntegrals, FrameLoadIntegrals) {
    for (int notp : {2, 3}) {
        auto c = tl::make_model({13, 13, 13}, 13);
        tl::add_elements(*c, 0, 1, notp);
        auto& m = c->mdl;
        m.ng1 = 3;
        m.zg1.allocate(3);
        m.wg1.allocate(3);
        driver::ptgauss(3, m.zg1, m.wg1);
        const double dir[3] = {2.0, -1.0, 2.0};  // length 3 per unit
        const double l = 6.0;
        for (int k = 1; k <= notp; ++k) {
            m.incp(1, k) = k;
            for (int a = 0; a < 3; ++a) m.xp(1, a + 1, k) = 1.0 + dir[a] / 3.0 * l * (k - 1) / (notp - 1);
        }
        c->drv.rt.frame.massp = count_massp;
        c->drv.rt.frame.jac0p = axis_length;
        massp_calls = 0;
        driver::matpor(*c);
        EXPECT_EQ(massp_calls, 1);
        if (notp == 2) {
            EXPECT_NEAR(m.mp(1, 1, 1), l / 3.0, 1e-13);
            EXPECT_NEAR(m.mp(1, 2, 1), l / 6.0, 1e-13);
            EXPECT_NEAR(m.mp(2, 1, 1), l / 6.0, 1e-13);
            EXPECT_NEAR(m.mp(2, 2, 1), l / 3.0, 1e-13);
        } else {
            const double rows[3] = {l / 6.0, 2.0 * l / 3.0, l / 6.0};
            for (int i = 1; i <= 3; ++i) {
                double s = 0;
                for (int j = 1; j <= 3; ++j) s += m.mp(i, j, 1);
                EXPECT_NEAR(s, rows[i - 1], 1e-13);
            }
        }
        // a uniform load q gives q times the row sums; the frame vector is rebuilt by cargdp
        for (int k = 1; k <= notp; ++k) m.qzp(1, k) = 2.0;
        c->drv.pdistp.fill(0.0);
        driver::cargdp(*c);
        double total = 0;
        for (int k = 1; k <= notp; ++k) total += c->drv.pdistp(m.dof(k, 3));
        EXPECT_NEAR(total, 2.0 * l, 1e-12);
    }
}

TEST(ElementLoadIntegrals, MissingKernelsStopWithAMessage) {
    auto c = tl::make_model({13, 13}, 13);
    tl::add_elements(*c, 0, 1, 2);
    EXPECT_THROW(driver::matpor(*c), fort::FatalStop);
    auto s = tl::make_model({7});
    tl::add_elements(*s, 1, 0, 2);
    EXPECT_THROW(driver::matcas(*s), fort::FatalStop);
    auto none = tl::make_model({7});
    tl::add_elements(*none, 0, 0, 2);
    driver::matcas(*none);  // nothing to do, nothing needed
    driver::matpor(*none);
}

// The one-time element integrals of a large model take seconds: a stop request that arrives
// during them ends the set-up before the next element, with the interrupted line, instead of
// waiting for the whole pass.
TEST(ElementLoadIntegrals, StopRequestEndsThePassBeforeTheNextElement) {
    auto frame = tl::make_model({13, 13, 13}, 13);
    tl::add_elements(*frame, 0, 1, 2);
    frame->drv.rt.frame.massp = count_massp;
    frame->drv.rt.frame.jac0p = axis_length;
    auto shell = tl::make_model(std::vector<int>(10, 7));
    tl::add_elements(*shell, 1, 0, 2);
    shell->drv.rt.shell.massc = no_mass;
    shell->drv.rt.shell.jac0c = flat_jac0c;
    massp_calls = 0;
    driver::stop_signal = SIGTERM;
    for (auto* c : {frame.get(), shell.get()}) {
        try {
            c->mdl.nelp != 0 ? driver::matpor(*c) : driver::matcas(*c);
            ADD_FAILURE() << "no stop";
        } catch (const driver::Interrupted& e) {
            EXPECT_EQ(e.status, 128 + SIGTERM);
            EXPECT_NE(std::string(e.what()).find("run interrupted by SIGTERM before the first step"), std::string::npos)
                << e.what();
        }
    }
    driver::stop_signal = 0;
    EXPECT_EQ(massp_calls, 0);
}

// Shell surface integrals on a flat triangle: the entries of m10 add up to its area and a uniform
// load gives a total force equal to load times area.
TEST(ElementLoadIntegrals, ShellSurfaceIntegralsAndNodalLoads) {
    std::vector<int> nd(10, 7);
    auto c = tl::make_model(nd);
    tl::add_elements(*c, 1, 0, 2);
    auto& m = c->mdl;
    model::qtri7b(m);
    m.npgb = 7;
    c->scs.imatcam.allocate(1, 1);
    c->scs.itecc.allocate(1, 1);
    m.isec(1) = 1;
    for (int i = 1; i <= 10; ++i) m.inc(1, i) = i;
    flat_area = 1.5;
    c->drv.rt.shell.massc = no_mass;
    c->drv.rt.shell.jac0c = flat_jac0c;
    driver::matcas(*c);
    double sum = 0;
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) {
            sum += m.m10(i, j, 1);
            EXPECT_NEAR(m.m10(i, j, 1), m.m10(j, i, 1), 1e-15);
        }
    EXPECT_NEAR(sum, 1.5, 1e-12);
    for (int j = 1; j <= 10; ++j) m.qyc(1, j) = 4.0;
    driver::cargdc(*c);
    double fy = 0;
    for (int i = 1; i <= 10; ++i) {
        fy += c->drv.pdist(m.dof(i, 2));
        EXPECT_EQ(c->drv.pdist(m.dof(i, 1)), 0.0);
    }
    EXPECT_NEAR(fy, 6.0, 1e-11);
}

// m10elem fills the current element's matrix alone, from zero: the stale values of element 2 go,
// element 1 keeps its own; the layer data are those of the element's first layer. An element
// number outside 1..nel stops.
TEST(ElementLoadIntegrals, LoadIntegralsOfTheCurrentElementOnly) {
    std::vector<int> nd(10, 7);
    auto c = tl::make_model(nd);
    tl::add_elements(*c, 2, 0, 2);
    auto& m = c->mdl;
    model::qtri7b(m);
    m.npgb = 7;
    c->scs.imatcam.allocate(2, 2);
    c->scs.itecc.allocate(2, 2);
    c->scs.imatcam(2, 1) = 3;
    c->scs.itecc(2, 1) = 4;
    c->scs.itecc(2, 2) = 5;
    m.isec(1) = 1;
    m.isec(2) = 2;
    m.m10.fill(9.0);
    flat_area = 0.75;
    c->drv.rt.shell.jac0c = flat_jac0c;
    c->pw().iel = 2;
    driver::m10elem(*c);
    EXPECT_EQ(c->pw().iel, 2);
    EXPECT_EQ(c->pw().imat, 3);
    EXPECT_EQ(c->pw().itec, 4);
    double sum = 0;
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) {
            sum += m.m10(i, j, 2);
            EXPECT_EQ(m.m10(i, j, 1), 9.0);
        }
    EXPECT_NEAR(sum, 0.75, 1e-12);
    for (int bad : {0, 3}) {
        c->pw().iel = bad;
        EXPECT_THROW(driver::m10elem(*c), fort::FatalStop) << bad;
    }
}

// Follower pressure on a shell patch: along the reference directors at the first iteration of a
// stage, along the current (rotated) directors otherwise; per node the force is intensity times
// the row sum of m10 times the law.
TEST(FollowerLoads, ShellPressureFollowsTheRotatedDirectors) {
    std::vector<int> nd(10, 7);
    auto c = tl::make_model(nd);
    tl::add_elements(*c, 1, 0, 2);
    auto& m = c->mdl;
    for (int i = 1; i <= 10; ++i) {
        m.inc(1, i) = i;
        for (int j = 1; j <= 10; ++j) m.m10(i, j, 1) = 0.01 * (i + j);
        m.qnc(1, i) = 3.0;
        m.xcas(1, 7, i) = 1.0;  // reference director e3
    }
    const double a = 0.6;  // rotation about x: e3 -> (0, -sin a, cos a); current length 2
    for (int i = 1; i <= 10; ++i) {
        c->sel.xcasc(1, 6, i) = -2.0 * std::sin(a);
        c->sel.xcasc(1, 7, i) = 2.0 * std::cos(a);
    }
    c->drv.cdistnc(2) = 1.0;  // f = t
    c->drv.dt = 0.5;
    for (int ip : {1, 3}) {
        c->drv.ipasso = ip;
        c->drv.ia = 0;
        driver::cargdnc(*c);
        const double f = ip * 0.5;
        for (int i = 1; i <= 10; ++i) {
            double row = 0;
            for (int j = 1; j <= 10; ++j) row += m.m10(i, j, 1);
            const double fn = 3.0 * row * f;
            if (ip == 1) {
                EXPECT_NEAR(c->drv.pdistnc(m.dof(i, 2)), 0.0, 1e-15);
                EXPECT_NEAR(c->drv.pdistnc(m.dof(i, 3)), fn, 1e-13);
            } else {
                EXPECT_NEAR(c->drv.pdistnc(m.dof(i, 2)), -std::sin(a) * fn, 1e-13);
                EXPECT_NEAR(c->drv.pdistnc(m.dof(i, 3)), std::cos(a) * fn, 1e-13);
            }
            EXPECT_EQ(c->drv.pdistnc(m.dof(i, 1)), 0.0);
            EXPECT_EQ(c->drv.pdistnc(m.dof(i, 5)), 0.0);
        }
    }
    // zero intensities: zero vector, whatever was there
    for (int i = 1; i <= 10; ++i) m.qnc(1, i) = 0.0;
    driver::cargdnc(*c);
    for (long e = 1; e <= m.ndof; ++e) EXPECT_EQ(c->drv.pdistnc(e), 0.0);
}

// The follower shell force is summed term by term as d_c * qnc * m10 * f, left to right.
TEST(FollowerLoads, ShellPressureTermsInFormulaOrder) {
    std::vector<int> nd(10, 7);
    auto c = tl::make_model(nd);
    tl::add_elements(*c, 1, 0, 2);
    auto& m = c->mdl;
    for (int i = 1; i <= 10; ++i) {
        m.inc(1, i) = i;
        for (int j = 1; j <= 10; ++j) m.m10(i, j, 1) = 0.7 / (i + j);
        m.qnc(1, i) = 0.3 + 0.01 * i;
        m.xcas(1, 5, i) = 0.1;
        m.xcas(1, 6, i) = 0.2 * i;
        m.xcas(1, 7, i) = 0.3;
    }
    c->drv.cdistnc(1) = 1.1;
    c->drv.ipasso = 1;
    c->drv.ia = 0;
    driver::cargdnc(*c);
    for (int i = 1; i <= 10; ++i)
        for (int cc = 1; cc <= 3; ++cc) {
            double s = 0.0;
            for (int j = 1; j <= 10; ++j) s += m.xcas(1, 4 + cc, j) * m.qnc(1, j) * m.m10(i, j, 1) * 1.1;
            EXPECT_EQ(c->drv.pdistnc(m.dof(i, cc)), s) << i << " " << cc;
        }
}

// Follower nodal loads on frame nodes: each value along its nodal vector, shared among the
// frame elements at the node; rotating the vectors rotates the force.
TEST(FollowerLoads, FrameNodalLoadsFollowTheRotatedVectors) {
    auto c = tl::make_model({12, 12, 12, 7}, 12);
    tl::add_elements(*c, 0, 2, 2);
    auto& m = c->mdl;
    m.incp(1, 1) = 1;
    m.incp(1, 2) = 2;
    m.incp(2, 1) = 2;
    m.incp(2, 2) = 3;
    m.ncp(1) = 1;
    m.ncp(2) = 2;
    m.ncp(3) = 1;
    const double a = 0.8;  // rotation about z
    const double ca = std::cos(a), sa = std::sin(a);
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 2; ++k) {
            m.xp(e, 5, k) = 1.0;   // vn = e1
            m.xp(e, 10, k) = 1.0;  // vm = e2
            c->frm.xpc(e, 5, k) = ca;
            c->frm.xpc(e, 6, k) = sa;
            c->frm.xpc(e, 9, k) = -sa;
            c->frm.xpc(e, 10, k) = ca;
        }
    // each value multiplies the matching component of its vector: slot 4+c with vn_c, slot 8+c
    // with vm_c, into force component c
    c->drv.pncons(m.dof(2, 5)) = 6.0;
    c->drv.pncons(m.dof(2, 6)) = 5.0;
    c->drv.pncons(m.dof(2, 10)) = 4.0;
    c->drv.pncons(m.dof(4, 5)) = 9.0;  // a node of no frame element: nothing
    c->drv.cncons(1) = 1.0;
    c->drv.cncons(2) = 2.0;  // f = 1 + 2t
    c->drv.dt = 0.1;
    for (int ip : {1, 2}) {
        c->drv.ipasso = ip;
        c->drv.ia = 0;
        driver::cargnnc(*c);
        const double f = 1.0 + 2.0 * 0.1 * ip;
        // reference vectors e1, e2 at the first iteration of the stage, rotated ones later;
        // node 2 is shared by two elements, each adding half
        const double a1 = ip == 1 ? 1.0 : ca, a2 = ip == 1 ? 0.0 : sa, b2 = ip == 1 ? 1.0 : ca;
        EXPECT_NEAR(c->drv.pdistnc(m.dof(2, 1)), 6.0 * f * a1, 1e-14);
        EXPECT_NEAR(c->drv.pdistnc(m.dof(2, 2)), 5.0 * f * a2 + 4.0 * f * b2, 1e-14);
        EXPECT_NEAR(c->drv.pdistnc(m.dof(2, 3)), 0.0, 1e-15);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(c->drv.pdistnc(m.dof(1, k)), 0.0);
            EXPECT_EQ(c->drv.pdistnc(m.dof(4, k)), 0.0);
        }
        EXPECT_EQ(c->drv.pdistnc(m.dof(2, 5)), 0.0);
    }
}
