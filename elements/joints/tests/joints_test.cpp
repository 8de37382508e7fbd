#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/tests/finite_difference.hpp"
#include "elements/joints/tests/joint_fixture.hpp"

using namespace jointtest;
using joints::Mat6;
using joints::Vec6;

namespace {

// Angle of the pair (a, b) about the fixed unit normal nrm, written independently of the joint
// code: atan2((a x b).n, a.b), continued by whole turns towards near.
double planar_angle(const Vec3& a, const Vec3& b, const Vec3& nrm) {
    const Vec3 c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(c[0] * nrm[0] + c[1] * nrm[1] + c[2] * nrm[2], a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

Vec6 pack(const Vec3& a, const Vec3& b) { return {a[0], a[1], a[2], b[0], b[1], b[2]}; }

// A planar joint: side-1 vector number 1 of element 1 and side-2 vector number 2 of element 2 in
// the plane of e1, e2 with normal e1 x e2; reference angle th0.
struct Planar {
    Vec3 e1 = unit({1.0, 2.0, 2.0});
    Vec3 e2 = unit({2.0, -2.0, 1.0});  // perpendicular to e1
    Vec3 nrm = unit({6.0, 3.0, -6.0});  // e1 x e2
    JointNode j{{{1, 2}}};
    explicit Planar(double th0, double k0 = 1000.0) {
        j.set_elastic(k0);
        j.set_code(1, 1);
        j.set_code(2, 1);
        j.choose_springs();
        j.set_reference(1, 1, e1);
        j.set_reference(2, 2, in_plane(e1, e2, th0));
        joints::ligang(*j.c, 1, 1);  // reference state, first iteration of the run
        j.c->drv.ia = 1;
    }
    void set(const Vec6& x) {
        j.set_current(1, 1, {x[0], x[1], x[2]});
        j.set_current(2, 2, {x[3], x[4], x[5]});
    }
};

}  // namespace

// In the reference state the joint is at rest: no rotation, moment or force, and the tangent is
// the elastic spring on the angle's gradient, the gradient of the angle between unit vectors
// being -(b - cos(th) a)/sin(th) on a and -(a - cos(th) b)/sin(th) on b.
TEST(Joints, ReferenceStateIsAtRestWithElasticTangent) {
    struct Case {
        double th0;
        int v1, v2;
    };
    for (const Case& cs : {Case{kPi / 2, 1, 2}, Case{kPi / 3, 2, 1}, Case{2.5, 1, 1}, Case{kPi / 2, 2, 2}}) {
        SCOPED_TRACE(cs.th0);
        JointNode j({{cs.v1, cs.v2}});
        j.set_elastic(250.0);
        j.set_code(1, 1);
        j.set_code(2, 1);
        j.choose_springs();
        const Vec3 a = unit({0.0, 0.6, 0.8}), e2 = {1.0, 0.0, 0.0};
        const Vec3 b = in_plane(a, e2, cs.th0);
        j.set_reference(1, cs.v1, a);
        j.set_reference(2, cs.v2, b);
        joints::ligang(*j.c, 1, 1);
        const auto& w = j.work();
        EXPECT_EQ(w.detet, 0.0);
        EXPECT_EQ(w.spring.mmola, 0.0);
        EXPECT_EQ(w.spring.kmola, 250.0);
        const double s = std::sin(cs.th0), co = std::cos(cs.th0);
        Vec6 g;
        for (int k = 0; k < 3; ++k) {
            g[k] = -(b[k] - co * a[k]) / s;
            g[k + 3] = -(a[k] - co * b[k]) / s;
        }
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(w.fjun[r], 0.0);
            for (int q = 0; q < 6; ++q) EXPECT_NEAR(w.kjun[r][q], 250.0 * g[r] * g[q], 1e-12 * 250.0);
        }
    }
}

// Elastic range: the force is the gradient of the spring energy k0 (th - th0)^2 / 2 and the tangent
// the gradient of the force, both by central differences, at turned planar states (where the
// orientation normal's own change is of second order).
TEST(Joints, ForceAndTangentMatchDifferencesOfEnergyAndForce) {
    const double k0 = 1000.0;
    struct Case {
        double th0, turn1, turn2;
    };
    for (const Case& cs : {Case{kPi / 2, 0.1, -0.2}, Case{1.0, -0.3, 0.25}, Case{2.8, 0.2, 0.3}}) {
        SCOPED_TRACE(cs.th0);
        Planar p(cs.th0, k0);
        const Vec3 a = in_plane(p.e1, p.e2, cs.turn1), b = in_plane(p.e1, p.e2, cs.th0 + cs.turn2);
        const Vec6 x = pack(a, b);
        auto energy = [&](const Vec6& y) {
            const double th = planar_angle({y[0], y[1], y[2]}, {y[3], y[4], y[5]}, p.nrm);
            return 0.5 * k0 * (th - cs.th0) * (th - cs.th0);
        };
        p.set(x);
        joints::ligang(*p.j.c, 1, 1);
        const Vec6 f = p.j.work().fjun;
        const Mat6 kt = p.j.work().kjun;
        EXPECT_NEAR(p.j.work().detet, cs.turn2 - cs.turn1, 1e-13);
        const double h = 1e-6;
        for (int r = 0; r < 6; ++r) {
            auto stepped = [&](double s) {
                Vec6 y = x;
                y[r] += s;
                return y;
            };
            EXPECT_NEAR(f[r], testing_support::central_difference([&](double s) { return energy(stepped(s)); }, h), 1e-6 * k0)
                << "force " << r;
            const auto fd = testing_support::central_difference(
                [&](double s) {
                    p.set(stepped(s));
                    joints::ligang(*p.j.c, 1, 1);
                    return p.j.work().fjun;
                },
                h);
            for (int q = 0; q < 6; ++q) EXPECT_NEAR(kt[q][r], fd[q], 1e-5 * k0) << "tangent " << q << "," << r;
        }
    }
}

// The continued angle: the value among tetaes + 2 pi k within half a turn of the reference; the
// interval ends of d = tetaes - teta0 at -pi stay, and d = 2 pi comes back to the reference.
TEST(Joints, AngleContinuationTable) {
    const double pi = kPi;
    struct Case {
        double teta0, tetaes, expected;
    };
    const Case cases[] = {
        {0.5, -2.9, -2.9 + 2 * pi},            // an angle growing past pi
        {2 * pi + 0.1, 0.05, 0.05 + 2 * pi},   // past one revolution
        {0.0, -pi, -pi},                       // d = -pi: no change
        {1.0, 1.0 - 3 * pi, 1.0 + pi},         // d = -3 pi: + 4 pi
        {0.0, 1.5 * pi, -0.5 * pi},            // d = 1.5 pi: - 2 pi
        {0.0, 3 * pi, -pi},                    // d = 3 pi: - 4 pi
        {0.3, 0.3 - 13.5 * pi, 0.3 + 0.5 * pi},  // d = -13.5 pi: + 14 pi
        {-0.2, -0.2 + 7.5 * pi, -0.2 - 0.5 * pi},  // d = 7.5 pi: - 8 pi
        {0.4, 0.4 + 2 * pi, 0.4},              // d = 2 pi: a whole turn, back to the reference
        {1.0, 1.2, 1.2},                       // within half a turn: unchanged
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.tetaes - cs.teta0);
        EXPECT_NEAR(joints::continue_angle(cs.tetaes, cs.teta0, pi), cs.expected, 1e-12);
    }
}

// The end-of-step update stores the continued angle: reference 0.5, a pair whose angle is now
// -2.9 in (-pi, pi] gives -2.9 + 2 pi. (No earlier evaluation is on record, so the sign of wo is
// not questioned.)
TEST(Joints, EndOfStepStoresContinuedAngle) {
    Planar p(0.5);
    p.j.c->jnt.tetamarc(1, 1) = 0.0;
    p.set(pack(p.e1, in_plane(p.e1, p.e2, 2 * kPi - 2.9)));
    joints::ligatu(*p.j.c, 1, 1);
    EXPECT_NEAR(p.j.c->jnt.teta0(1, 1), -2.9 + 2 * kPi, 1e-12);
}

// The spring's history moves only at the end of a step, to the configuration the step ends in:
// an iterate that turns the joint past yield and back leaves no plastic rotation. Stiffness 1e7,
// diagram (0, 0) - (5e4, 0.005) - (1.45e5, 0.1) (elastic to 5e4, then 1e6 per radian). Step 2:
// an iterate at 0.02 (6.5e4 on the diagram), then 0.003, where the step ends: 3e4, elastic. Step
// 3 ends at 0.01: 5.5e4, plastic rotation 0.0045. Step 4 reverses to -0.005: elastic to -5.5e4 at
// -0.001, then -5.5e4 - 1e6 * 0.004 = -5.9e4.
TEST(Joints, SpringHistoryMovesAtTheEndOfAStepOnly) {
    Planar p(kPi / 2);
    p.j.set_springs({{1e7, {{0.0, 0.0}, {5e4, 0.005}, {1.45e5, 0.1}}}});
    struct Step {
        std::vector<double> iterates;  // the turns of the step's evaluations, the last one converged
        double moment, plastic;        // at the last
    };
    const Step steps[] = {{{0.02, 0.003}, 3e4, 0.0}, {{0.005, 0.012, 0.01}, 5.5e4, 0.0045},
                          {{0.0, -0.01, -0.005}, -5.9e4, -0.005 + 0.0059}};
    int passo = 1;
    for (const Step& st : steps) {
        p.j.c->drv.passo = ++passo;
        SCOPED_TRACE(passo);
        for (double turn : st.iterates) {
            p.set(pack(p.e1, in_plane(p.e1, p.e2, kPi / 2 + turn)));
            joints::ligang(*p.j.c, 1, 1);
        }
        EXPECT_NEAR(p.j.work().spring.mmola, st.moment, 1e-6 * 1.45e5);
        joints::ligatu(*p.j.c, 1, 1);
        EXPECT_NEAR(p.j.work().spring.mmola, st.moment, 1e-6 * 1.45e5);
        EXPECT_NEAR(p.j.c->jnt.ligst3(1, 1), st.plastic, 1e-9);
    }
}

// A joint turned step by step past one revolution keeps a continuous rotation equal to the turn,
// through the parallel and the opposite positions of its vectors.
TEST(Joints, TurnPastOneRevolutionStaysContinuous) {
    const double th0 = kPi / 2, k0 = 10.0;
    Planar p(th0, k0);
    for (int step = 1; step <= 30; ++step) {
        const double turn = 0.25 * step;  // 7.5 rad in the end
        p.j.c->drv.passo = step + 1;
        p.j.c->drv.ia = 1;
        p.set(pack(p.e1, in_plane(p.e1, p.e2, th0 + turn)));
        joints::ligang(*p.j.c, 1, 1);
        ASSERT_NEAR(p.j.work().detet, turn, 1e-12) << "step " << step;
        ASSERT_NEAR(p.j.work().spring.mmola, k0 * turn, 1e-10);
        joints::ligatu(*p.j.c, 1, 1);
        ASSERT_NEAR(p.j.c->jnt.teta0(1, 1), th0 + turn, 1e-12);
    }
}

// Against the written form through tan(theta) = wo / vvesc, transcribed directly, at general
// (non-planar) states where a.b is well away from zero: the same force and tangent.
TEST(Joints, AngleFormEqualsTangentFormWhereWellConditioned) {
    struct Case {
        Vec3 a, b, t;
        double mmola, kmola;
    };
    const Case cases[] = {
        {{0.9, 0.3, -0.2}, {0.5, 0.8, 0.1}, {0.1, -0.2, 1.0}, 12.5, 400.0},
        {{-0.3, 1.1, 0.4}, {0.2, 0.9, -0.6}, {0.7, 0.1, 0.3}, -3.0, 50.0},
        {{1.0, 0.0, 0.2}, {-0.7, 0.6, 0.1}, {0.0, 0.3, 1.0}, 8.0, 1000.0},  // a.b < 0
    };
    for (const Case& cs : cases) {
        const auto o = joints::orientation(cs.a, cs.b, cs.t);
        // tjun = |c| t / |c.t|
        const Vec3 c = {cs.a[1] * cs.b[2] - cs.a[2] * cs.b[1], cs.a[2] * cs.b[0] - cs.a[0] * cs.b[2],
                        cs.a[0] * cs.b[1] - cs.a[1] * cs.b[0]};
        const double cn = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        const double ct = std::fabs(c[0] * cs.t[0] + c[1] * cs.t[1] + c[2] * cs.t[2]);
        Vec3 T;
        for (int k = 0; k < 3; ++k) T[k] = cn * cs.t[k] / ct;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.tjun[k], T[k], 1e-14);
        const double U = c[0] * T[0] + c[1] * T[1] + c[2] * T[2], V = cs.a[0] * cs.b[0] + cs.a[1] * cs.b[1] + cs.a[2] * cs.b[2];
        Vec6 dwo = {cs.b[1] * T[2] - cs.b[2] * T[1], cs.b[2] * T[0] - cs.b[0] * T[2], cs.b[0] * T[1] - cs.b[1] * T[0],
                    T[1] * cs.a[2] - T[2] * cs.a[1], T[2] * cs.a[0] - T[0] * cs.a[2], T[0] * cs.a[1] - T[1] * cs.a[0]};
        Vec6 dv = {cs.b[0], cs.b[1], cs.b[2], cs.a[0], cs.a[1], cs.a[2]};
        Mat6 d2w{}, d2v{};
        const double blk[3][3] = {{0, T[2], -T[1]}, {-T[2], 0, T[0]}, {T[1], -T[0], 0}};
        for (int i = 0; i < 3; ++i) {
            d2v[i][i + 3] = d2v[i + 3][i] = 1.0;
            for (int k = 0; k < 3; ++k) d2w[i][k + 3] = d2w[k + 3][i] = blk[i][k];
        }
        Vec6 dtg;
        Mat6 d2tg;
        for (int i = 0; i < 6; ++i) dtg[i] = dwo[i] / V - U * dv[i] / (V * V);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 6; ++k)
                d2tg[i][k] = d2w[i][k] / V - (dwo[i] * dv[k] + dwo[k] * dv[i]) / (V * V) - U * d2v[i][k] / (V * V) +
                             2 * U * dv[i] * dv[k] / (V * V * V);
        const double q = U / V, w = 1 + q * q, M = cs.mmola, kt = cs.kmola;
        joints::AngleDerivatives d;
        joints::angle_derivatives(cs.a, cs.b, o, d);
        Vec6 f;
        Mat6 k;
        joints::joint_force(M, kt, d, f, k);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(f[i], M * dtg[i] / w, 1e-12 * std::fabs(M));
            for (int l = 0; l < 6; ++l)
                EXPECT_NEAR(k[i][l], (M * w * d2tg[i][l] + (kt - 2 * q * M) * dtg[i] * dtg[l]) / (w * w), 1e-12 * kt);
        }
    }
}

// Turning b about a keeps the angle between them, but takes a x b across the reference normal: wo
// changes sign without the pair passing a parallel position, so the item turns its reference
// normal over (once) and the angle stays the reference angle.
TEST(Joints, TurnAboutTheOtherVectorKeepsTheAngle) {
    const double th0 = kPi / 3;
    Planar p(th0);
    const Vec3 a = p.e1, b0 = in_plane(p.e1, p.e2, th0);
    int flips = 0;
    double vb0x = p.j.c->jnt.ligvb0(1, 1, 1);
    for (int step = 1; step <= 12; ++step) {
        // b turned by 0.25 step about a (Rodrigues; a is a unit vector).
        const double ph = 0.25 * step, ca = std::cos(ph), sa = std::sin(ph);
        const double ab = a[0] * b0[0] + a[1] * b0[1] + a[2] * b0[2];
        const Vec3 axb = {a[1] * b0[2] - a[2] * b0[1], a[2] * b0[0] - a[0] * b0[2], a[0] * b0[1] - a[1] * b0[0]};
        Vec3 b;
        for (int k = 0; k < 3; ++k) b[k] = b0[k] * ca + axb[k] * sa + a[k] * ab * (1 - ca);
        p.j.c->drv.passo = step + 1;
        p.set(pack(a, b));
        joints::ligang(*p.j.c, 1, 1);
        EXPECT_NEAR(p.j.work().detet, 0.0, 1e-12) << "step " << step;
        joints::ligatu(*p.j.c, 1, 1);
        if (p.j.c->jnt.ligvb0(1, 1, 1) != vb0x) ++flips;
        vb0x = p.j.c->jnt.ligvb0(1, 1, 1);
    }
    EXPECT_EQ(flips, 1);
}
