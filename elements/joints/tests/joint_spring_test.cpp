#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/diagram.hpp"
#include "common/fatal.hpp"
#include "driver/skew.hpp"
#include "elements/joints/tests/joint_fixture.hpp"

using namespace jointtest;

namespace {

// A spring law over hand-written tables (slopes and series hinge stiffnesses worked out below).
struct Law {
    std::vector<double> mom, rot, ks, kp;
    joints::SpringLaw law;
    Law(double k0, std::vector<Point> pts) {
        for (auto& p : pts) {
            mom.push_back(p.mom);
            rot.push_back(p.rot);
        }
        for (std::size_t k = 1; k < pts.size(); ++k) {
            const double s = (mom[k] - mom[k - 1]) / (rot[k] - rot[k - 1]);
            ks.push_back(s);
            // As steep as the spring within the rounding of the slope: a rigid hinge (as read).
            const bool rigid = std::fabs(s - k0) <= fort::diagram_rigid_tol * k0;
            kp.push_back(rigid ? std::numeric_limits<double>::infinity() : k0 * s / (k0 - s));
        }
        law.k0 = k0;
        law.ntrechos = static_cast<int>(ks.size());
        law.momento = mom.data();
        law.giro = rot.data();
        law.kseg = ks.data();
        law.kplast = kp.data();
    }
};

}  // namespace

// The moment follows the diagram on loading and unloads with the elastic slope. Stiffness 1000,
// diagram (0, 0) - (10, 0.02) - (15, 0.12): segment slopes 500 and 50, hinges 1000 and 1000*50/950.
// Loading to 0.05 in one update crosses the breakpoint: moment 10 + 50 (0.05 - 0.02) = 11.5, with
// the plastic rotation 0.05 - 11.5/1000; back to 0.03 the spring unloads elastically to
// 11.5 - 1000 * 0.02 = -8.5 with the tangent 1000.
TEST(JointSpring, LoadingFollowsDiagramAndUnloadsElastically) {
    Law l(1000.0, {{0.0, 0.0}, {10.0, 0.02}, {15.0, 0.12}});
    joints::SpringHistory h;
    auto r = joints::molaep(l.law, 0.01, h);  // within segment 1: moment 500 * 0.01
    EXPECT_NEAR(r.mmola, 5.0, 1e-12);
    EXPECT_EQ(r.kmola, 500.0);                // the slope of segment 1 as tangent
    r = joints::molaep(l.law, 0.05, h);
    EXPECT_EQ(r.npass, 2);
    EXPECT_NEAR(r.mmola, 11.5, 1e-12);
    EXPECT_NEAR(h.ligst3, 0.05 - 11.5 / 1000.0, 1e-14);
    EXPECT_NEAR(r.kmola, 50.0, 1e-12);
    r = joints::molaep(l.law, 0.03, h);
    EXPECT_NEAR(r.mmola, -8.5, 1e-12);
    EXPECT_EQ(r.kmola, 1000.0);
    r = joints::molaep(l.law, 0.06, h);  // reloading past the previous maximum, on segment 2
    EXPECT_NEAR(r.mmola, 10.0 + 50.0 * 0.04, 1e-12);
}

// Load reversals: the spring yields at the largest moment reached, in either sense, and then
// hardens as the diagram does beyond that moment (isotropic hardening). Each row is one update
// from the state the row before left. Hand values:
// - diagram A, stiffness 1e7, (0, 0) - (5e4, 0.005) - (1.45e5, 0.1): segment 1 as steep as the
//   spring (elastic to 5e4), segment 2 of slope 9.5e4 / 0.095 = 1e6. Loaded to 0.01: 5e4 + 1e6
//   (0.01 - 0.005) = 5.5e4, plastic rotation 0.01 - 5.5e4 / 1e7 = 0.0045. Unloaded elastically to
//   0 at 0.0045 and to -5e4 at -0.0005. Reversed to -0.005: elastic up to -5.5e4 at 0.0045 - 0.0055
//   = -0.001, then 1e6 per radian: -5.5e4 - 1e6 * 0.004 = -5.9e4; to -0.02: -5.5e4 - 1e6 * 0.019 =
//   -7.4e4, plastic rotation -0.02 + 0.0074 = -0.0126. Reversed again to 0.03: elastic up to 7.4e4
//   at -0.0126 + 0.0074 = -0.0052, then 7.4e4 + 1e6 * 0.0352 = 1.092e5.
// - diagram B, stiffness 1000, (0, 0) - (10, 0.02) - (20, 0.03) - (25, 0.13): slopes 500, 1000 (as
//   steep as the spring), 50. Loaded to 0.025: 10 at 0.02, then elastic along segment 2: 15.
//   Reversed to -0.015: elastic to -20 (the top of the elastic segment the largest moment 15 lies
//   on) at 0.01 - 0.02 = -0.01, then 50 per radian: -20.25, plastic rotation -0.015 + 0.02025 =
//   0.00525. Back to 0.05 in one update: elastic up to 20.25 at 0.00525 + 0.02025 = 0.0255, then
//   20.25 + 50 * 0.0245 = 21.475.
// - diagram B from the start, to 0.05 in one update: along all three segments, 20 + 50 * 0.02 =
//   21, plastic rotation 0.029; back to 0: elastic to -21 at 0.008, then -21 - 50 * 0.008 = -21.4.
TEST(JointSpring, ReversalYieldsAtTheLargestMomentReached) {
    const std::vector<Point> a = {{0.0, 0.0}, {5e4, 0.005}, {1.45e5, 0.1}};
    const std::vector<Point> b = {{0.0, 0.0}, {10.0, 0.02}, {20.0, 0.03}, {25.0, 0.13}};
    struct Row {
        double detet, moment, tangent;
    };
    struct History {
        const char* name;
        double k0;
        const std::vector<Point>* diagram;
        std::vector<Row> rows;
    };
    const History histories[] = {
        {"A", 1e7, &a,
         {{0.003, 3e4, 1e7},
          {0.01, 5.5e4, 1e6},
          {0.0045, 0.0, 1e7},
          {-0.0005, -5e4, 1e7},
          {-0.005, -5.9e4, 1e6},
          {-0.02, -7.4e4, 1e6},
          {0.03, 1.092e5, 1e6}}},
        {"B", 1000.0, &b, {{0.025, 15.0, 1000.0}, {-0.015, -20.25, 50.0}, {0.05, 21.475, 50.0}}},
        {"B at once", 1000.0, &b, {{0.05, 21.0, 50.0}, {0.0, -21.4, 50.0}}},
    };
    for (const History& hs : histories) {
        Law l(hs.k0, *hs.diagram);
        joints::SpringHistory h;
        for (const Row& row : hs.rows) {
            SCOPED_TRACE(std::string(hs.name) + " at " + std::to_string(row.detet));
            const auto r = joints::molaep(l.law, row.detet, h);
            EXPECT_NEAR(r.mmola, row.moment, 1e-9 * std::fabs(hs.diagram->back().mom));
            EXPECT_NEAR(r.kmola, row.tangent, 1e-9 * hs.k0);
            // The plastic rotation is the rotation less the elastic part of the moment.
            EXPECT_NEAR(h.ligst3, row.detet - row.moment / hs.k0, 1e-12);
        }
    }
}

// The stiffness a Newton iterate uses. Diagram A above, the step starting after the loading to
// 0.01 (moment 5.5e4, plastic rotation 0.0045): an iterate at 0.012 loads on, with the slope 1e6;
// one at 0 is elastic, 1e7; one at -0.005 yields the other way (-5.9e4): the secant from the
// step's start, (-5.9e4 - 5.5e4) / (-0.005 - 0.01) = 7.6e6.
TEST(JointSpring, IterateTangentIsTheSecantAcrossAReversal) {
    Law l(1e7, {{0.0, 0.0}, {5e4, 0.005}, {1.45e5, 0.1}});
    joints::SpringHistory start;
    joints::molaep(l.law, 0.01, start);
    const struct {
        double detet, stiffness;
    } cases[] = {{0.012, 1e6}, {0.0, 1e7}, {-0.005, 7.6e6}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.detet);
        joints::SpringHistory h = start;
        const auto r = joints::molaep(l.law, cs.detet, h);
        EXPECT_NEAR(joints::iterate_tangent(l.law, start, cs.detet, r), cs.stiffness, 1e-6 * cs.stiffness);
    }
}

// A first segment as steep as the spring is a rigid hinge: the moment is k0 times the rotation,
// the hardening tracks the moment, nothing is infinite; past the breakpoint the moment follows the
// second segment.
// The item form reads the spring material and rotation from the work area and the history of
// its own item from the joint state: the hand values of the diagram above, with the history of
// every other item left as it was.
TEST(JointSpring, ItemFormUpdatesTheItemsHistory) {
    Ctx c;
    auto& m = c.mdl;
    m.nmatmola = 2;
    m.rigidez.allocate(2);
    m.ntrechos.allocate(2);
    for (auto* a : {&m.momento, &m.giro, &m.kseg, &m.kplast}) a->allocate(2, 100);
    m.rigidez(2) = 1000.0;
    m.ntrechos(2) = 2;
    const double mom[3] = {0.0, 10.0, 15.0}, rot[3] = {0.0, 0.02, 0.12};
    for (int k = 1; k <= 3; ++k) {
        m.momento(2, k) = mom[k - 1];
        m.giro(2, k) = rot[k - 1];
    }
    m.kseg(2, 1) = 500.0;
    m.kseg(2, 2) = 50.0;
    m.kplast(2, 1) = 1000.0;
    m.kplast(2, 2) = 1000.0 * 50.0 / 950.0;
    for (auto* a : {&c.jnt.ligst1, &c.jnt.ligst2, &c.jnt.ligst3, &c.jnt.ligst4}) {
        a->allocate(3, 38);
        a->fill(0.25);
    }
    c.jnt.ligst1(2, 3) = c.jnt.ligst2(2, 3) = c.jnt.ligst3(2, 3) = c.jnt.ligst4(2, 3) = 0.0;
    c.pw().imola = 2;
    c.pw().joint.detet = 0.05;
    joints::molaep(c, 2, 3);
    const auto& r = c.pw().joint.spring;
    EXPECT_EQ(r.npass, 2);
    EXPECT_NEAR(r.mmola, 11.5, 1e-12);
    EXPECT_NEAR(r.kmola, 50.0, 1e-12);
    EXPECT_NEAR(c.jnt.ligst3(2, 3), 0.05 - 11.5 / 1000.0, 1e-14);
    EXPECT_EQ(c.jnt.ligst3(2, 2), 0.25);
    EXPECT_EQ(c.jnt.ligst3(1, 3), 0.25);
}

TEST(JointSpring, RigidFirstSegmentFollowsTheDiagram) {
    Law l(1000.0, {{0.0, 0.0}, {10.0, 0.01}, {15.0, 0.11}});
    joints::SpringHistory h;
    auto r = joints::molaep(l.law, 0.005, h);
    EXPECT_EQ(r.mmola, 5.0);
    EXPECT_EQ(r.kmola, 1000.0);
    EXPECT_EQ(h.ligst3, 0.0);
    EXPECT_NEAR(h.ligst1, 5.0, 1e-12);
    r = joints::molaep(l.law, -0.008, h);
    EXPECT_NEAR(r.mmola, -8.0, 1e-12);
    EXPECT_TRUE(std::isfinite(h.ligst1) && std::isfinite(h.ligst3));
    r = joints::molaep(l.law, 0.03, h);
    EXPECT_NEAR(r.mmola, 10.0 + 50.0 * 0.02, 1e-12);
    EXPECT_NEAR(r.kmola, 50.0, 1e-12);
}

// Yield above zero, one segment: a single pass with the hinge of segment 1; the moment is on the
// segment, 5 + 50 (0.05 - 0.005) = 7.25. A plastic increment below 1e-6 keeps the tangent k0.
TEST(JointSpring, SingleSegmentAndTinyPlasticIncrement) {
    Law l(1000.0, {{5.0, 0.005}, {10.0, 0.105}});
    joints::SpringHistory h;
    auto r = joints::molaep(l.law, 0.05, h);
    EXPECT_EQ(r.npass, 1);
    EXPECT_NEAR(r.mmola, 7.25, 1e-12);
    joints::SpringHistory h2;
    r = joints::molaep(l.law, 0.0050005, h2);  // excess moment 5e-4: increment 4.75e-7
    EXPECT_GT(h2.ligst3, 0.0);
    EXPECT_EQ(r.kmola, 1000.0);
}

// The spring of an item, chosen when the model is read: the softer of two named materials (the
// first on a tie), the named one when the other end names none, material 1 when neither does and
// there is exactly one; the joint update uses it whatever the order in which items are evaluated.
TEST(JointSpring, MaterialChoiceTable) {
    struct Case {
        int c1, c2;
        double k1, k2;  // stiffness of materials 1..2 (3 and 4 below take them)
        int nmat;
        int expected;   // 0: the run stops
    };
    const Case cases[] = {
        {3, 4, 5.0, 5.0, 4, 3},   // tie: the first side's
        {3, 4, 6.0, 5.0, 4, 4},   // the softer
        {3, 4, 5.0, 6.0, 4, 3},
        {-1, 2, 5.0, 6.0, 4, 2},  // one side names one
        {2, -1, 5.0, 6.0, 4, 2},
        {-1, -1, 5.0, 6.0, 1, 1}, // none named, one material
        {-1, -1, 5.0, 6.0, 2, 0}, // none named, two materials
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(std::to_string(cs.c1) + " " + std::to_string(cs.c2) + " " + std::to_string(cs.nmat));
        JointNode j({{1, 1}});
        std::vector<std::pair<double, std::vector<Point>>> mats;
        for (int i = 1; i <= cs.nmat; ++i)
            mats.push_back({i == 3 ? cs.k1 : i == 4 ? cs.k2 : 7.0, {{1.0, 0.0}, {2.0, 1.0}}});
        j.set_springs(mats);
        j.set_code(1, cs.c1);
        j.set_code(2, cs.c2);
        if (cs.expected == 0) {
            EXPECT_THROW(j.choose_springs(), fort::FatalStop);
        } else {
            j.choose_springs();
            EXPECT_EQ(j.c->mdl.item_spring(1, 1), cs.expected);
        }
    }
    // Two items at one node, evaluated in either order: the second item's spring does not come
    // from the first.
    for (const bool reversed : {false, true}) {
        JointNode j({{1, 1}, {1, 1}});
        j.set_springs({{10.0, {{1.0, 0.0}, {2.0, 1.0}}}, {5.0, {{1.0, 0.0}, {2.0, 1.0}}}});
        j.set_code(1, 1);
        j.set_code(2, 2);
        j.set_code(3, -1);
        j.choose_springs();
        for (int e = 1; e <= 3; ++e) j.set_reference(e, 1, in_plane({1, 0, 0}, {0, 1, 0}, 0.7 * e));
        const int first = reversed ? 2 : 1, second = reversed ? 1 : 2;
        joints::ligang(*j.c, 1, first);
        EXPECT_EQ(j.c->pw().imola, first == 1 ? 2 : 1);
        joints::ligang(*j.c, 1, second);
        EXPECT_EQ(j.c->pw().imola, second == 1 ? 2 : 1);
    }
}

// With the side-2 equations prescribed, all six forces reach fint and only the side-1 block of the
// tangent reaches the node's rows, at the side's own node parameters.
TEST(JointSpring, AssemblyWithPrescribedSecondSide) {
    JointNode j({{2, 1}});
    auto& m = j.c->mdl;
    auto& w = j.c->pw().joint;
    for (int r = 0; r < 6; ++r) {
        w.fjun[r] = r + 1.0;
        for (int q = 0; q < 6; ++q) w.kjun[r][q] = 10.0 * (r + 1) + (q + 1);
    }
    // Side 1: vector 2 of slot 1, node parameters 9..11; side 2: vector 1 of slot 2, its own
    // triple 13..15.
    const int prm[6] = {9, 10, 11, 13, 14, 15};
    for (int r = 3; r < 6; ++r) j.c->drv.dof_fixed(JointNode::kEqOffset + prm[r]) = 1;
    joints::keep_item(*j.c, 1, 1);  // the block of the item, as ligang keeps it
    joints::monlig(*j.c, 1, 1);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(j.c->drv.fint(JointNode::kEqOffset + prm[r]), r + 1.0);
    double total = 0.0;
    for (long e = 1; e <= m.ndof; ++e) total += std::fabs(j.c->drv.fint(e));
    EXPECT_EQ(total, 21.0);
    for (int r = 0; r < 6; ++r)
        for (int q = 0; q < 6; ++q) {
            const double expected = (r < 3 && q < 3) ? 10.0 * (r + 1) + (q + 1) : 0.0;
            EXPECT_EQ(j.c->drv.krow(prm[r], JointNode::kEqOffset + prm[q]), expected) << r << "," << q;
        }
    double ksum = 0.0;
    for (double v : j.c->drv.krow.raw()) ksum += std::fabs(v);
    EXPECT_EQ(ksum, 11 + 12 + 13 + 21 + 22 + 23 + 31 + 32 + 33);
}

// The first iteration of every step writes nine records per item to saida; later ones none.
TEST(JointSpring, DiagnosticRecordsAtFirstIteration) {
    JointNode j({{1, 2}});
    j.set_elastic(100.0);
    j.set_code(1, 1);
    j.set_code(2, 1);
    j.choose_springs();
    j.set_reference(1, 1, {1, 0, 0});
    j.set_reference(2, 2, {0, 1, 0});
    j.c->drv.passo = 1;
    j.c->drv.ia = 0;
    joints::ligang(*j.c, 1, 1);
    j.c->drv.ia = 1;
    joints::ligang(*j.c, 1, 1);
    j.c->io.flush_all();
    const auto lines = testfiles::read_lines(j.dir.p / "saida");
    ASSERT_EQ(lines.size(), 9u);
    const char* heads[] = {"ib=", "wo=", "ia,it,ib,jj", nullptr, "tetaes,(tetaes-tetamarc)", nullptr,
                           "tetaes corrigido", "teta0", "detet="};
    for (int r = 0; r < 9; ++r) {
        if (!heads[r]) continue;
        EXPECT_EQ(lines[r].rfind(std::string(" ") + heads[r], 0), 0u) << lines[r];
    }
    // record 4: ia, passo, node, item as integers; record 8: the reference angle pi/2
    EXPECT_EQ(lines[3], "           0           1           1           1");
    EXPECT_NEAR(std::stod(lines[7].substr(lines[7].find("teta0") + 5)), kPi / 2, 1e-12);
}

// A skew support at the joint's node turns the node's triple 9-11, which is side 1's vector here:
// the item's force and tangent reach the rows in the same axes, T^T f and T^T K T with T the
// support's rotation R on side 1 and the identity on side 2's own triple.
TEST(JointSpring, AssemblyInTheAxesOfASkewSupport) {
    JointNode j({{2, 1}});
    auto& m = j.c->mdl;
    auto& w = j.c->pw().joint;
    for (int r = 0; r < 6; ++r) {
        w.fjun[r] = r + 1.0;
        for (int q = 0; q < 6; ++q) w.kjun[r][q] = 1.0 / (1.0 + r + q) + (r == q ? 3.0 : 0.0);
    }
    // R: columns are the local axes in global components (a turn of 0.4 about (1, 2, 2)/3).
    const double th = 0.4, u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    double R[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const double eps = (a == b) ? 0.0 : ((a + 1) % 3 == b ? -u[3 - a - b] : u[3 - a - b]);
            R[a][b] = (a == b ? std::cos(th) : 0.0) + (1 - std::cos(th)) * u[a] * u[b] + std::sin(th) * eps;
        }
    m.nbc = 1;
    m.bcno.allocate(1);
    m.bcno(1) = 1;
    m.bcrot.allocate(1, 3, 3);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) m.bcrot(1, a + 1, b + 1) = R[a][b];
    driver::skew_mark_nodes(*j.c);
    joints::keep_item(*j.c, 1, 1);  // the block of the item, as ligang keeps it
    joints::monlig(*j.c, 1, 1);
    double T[6][6] = {};
    for (int a = 0; a < 3; ++a) {
        T[a + 3][a + 3] = 1.0;
        for (int b = 0; b < 3; ++b) T[a][b] = R[a][b];
    }
    const int prm[6] = {9, 10, 11, 13, 14, 15};
    for (int r = 0; r < 6; ++r) {
        double fr = 0.0;
        for (int a = 0; a < 6; ++a) fr += T[a][r] * w.fjun[a];
        EXPECT_NEAR(j.c->drv.fint(JointNode::kEqOffset + prm[r]), fr, 1e-13);
        for (int q = 0; q < 6; ++q) {
            double kq = 0.0;
            for (int a = 0; a < 6; ++a)
                for (int b = 0; b < 6; ++b) kq += T[a][r] * w.kjun[a][b] * T[b][q];
            EXPECT_NEAR(j.c->drv.krow(prm[r], JointNode::kEqOffset + prm[q]), kq, 1e-13) << r << "," << q;
        }
    }
}
