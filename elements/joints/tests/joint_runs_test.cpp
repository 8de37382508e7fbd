#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "elements/joints/tests/joint_run_fixture.hpp"

using namespace jointrun;
using jointtest::kPi;

namespace {

// An L-shaped frame in the x-z plane: a beam of length L along x (nodes 1-4, node 1 clamped) and a
// column of height H along z (nodes 4-7), joined at node 4 with connection code 1: their vectors
// along y are shared, the beam's vector along z and the column's along -x are joined by one spring.
FrameModel l_frame(double L, double H, double k0, std::vector<Point> diagram) {
    FrameModel fm;
    for (int i = 0; i < 4; ++i) fm.nodes.push_back({L * i / 3.0, 0.0, 0.0});
    for (int i = 1; i < 4; ++i) fm.nodes.push_back({L, 0.0, H * i / 3.0});
    fm.keys = {{L / 2, 10.0, 0.0}, {L, 10.0, H / 2}};
    fm.elements = {{{1, 2, 3, 4}, 1, 0, 1, 1, 0, 1}, {{4, 5, 6, 7}, 2, 0, 1, 1, 1, 0}};
    fm.k0 = k0;
    fm.diagram = std::move(diagram);
    return fm;
}

// A diagram whose first segment is as steep as the spring up to a moment far beyond the loads.
std::vector<Point> elastic(double k0) { return {{0.0, 0.0}, {1e9, 1e9 / k0}, {1e9 + 1.0, 1e9 / k0 + 1.0}}; }

// Rotation of the column at the joint, from the end-of-step angle of the single item: the angle
// between the beam's vector along z and the column's along -x closes by the column's rotation
// about +y.
double joint_turn(const ModelRun& r, std::size_t step) { return kPi / 2 - r.steps[step].teta0.at(0); }

}  // namespace

// A couple M about y at the top of the column (a force M along z on the column's vector along -x):
// constant moment M in both members and the spring. Joint rotation M/k0; tip rotation
// M (L + H)/EI + M/k0; tip displacements ux = (M L/EI + M/k0) H + M H^2/(2 EI) and uz = -M L^2/(2 EI)
// (to first order).
TEST(JointRuns, CornerSpringUnderCoupleMatchesClosedForm) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    const double L = 3.0, H = 3.0, k0 = 2e7, M = 2e4;
    FrameModel fm = l_frame(L, H, k0, elastic(k0));
    Stage s;
    s.npt = 2;
    s.restraints = {{1, all_held()}};
    s.loads = {{7, load(7, M)}};
    s.law = {0.0, 0.5};
    fm.stages = {s};
    ModelRun r(fm);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_NEAR(joint_turn(r, 1), M / k0, 0.01 * M / k0);
    const double vx = -1.0 + r.q(7, 5), vz = r.q(7, 7);  // the tip's vector, reference (-1, 0, 0)
    const double phi = std::atan2(vz, -vx);
    const double phi_cf = M * (L + H) / kEI + M / k0;
    EXPECT_NEAR(phi, phi_cf, 0.01 * phi_cf);
    // uz: the beam's deflection, less the column's shortening in z by its rotation psi(s) =
    // psi0 + M s/EI, the integral of psi^2/2 (of the order of the beam's deflection times 1e-2).
    const double kappa = M / kEI, psi0 = M * L / kEI + M / k0;
    const double ux = psi0 * H + kappa * H * H / 2;
    const double uz = -kappa * L * L / 2 - (std::pow(psi0 + kappa * H, 3) - std::pow(psi0, 3)) / (6 * kappa);
    EXPECT_NEAR(r.q(7, 1) - L, ux, 0.01 * ux);
    EXPECT_NEAR(r.q(7, 3) - H, uz, 0.01 * std::fabs(uz));
    // The nine diagnostic records of the item in the first iteration of each step.
    const auto saida = testfiles::read_lines(r.dir.p / "saida");
    EXPECT_EQ(std::count_if(saida.begin(), saida.end(), [](auto& l) { return l.rfind(" ib=", 0) == 0; }), 2);
    EXPECT_EQ(std::count_if(saida.begin(), saida.end(), [](auto& l) { return l.rfind(" detet=", 0) == 0; }), 2);
}

// Two collinear members along x joined with code 2: of their four items the two pairs of
// perpendicular vectors carry a twist, so an end torque T twists the joint by T/(2 k0). The far end
// is held across the axis, since the joint is a hinge in bending.
TEST(JointRuns, CollinearMembersTwistByTorqueOverBothSprings) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    const double k0 = 1e6, T = 2e3;
    FrameModel fm;
    for (int i = 0; i < 7; ++i) fm.nodes.push_back({i * 1.0, 0.0, 0.0});
    fm.keys = {{3.0, 0.0, 10.0}};
    fm.elements = {{{1, 2, 3, 4}, 1, 0, 1, 1, 0, 1}, {{4, 5, 6, 7}, 1, 0, 2, 1, 1, 0}};
    fm.k0 = k0;
    fm.diagram = elastic(k0);
    Stage s;
    s.npt = 1;
    s.restraints = {{1, all_held()}, {7, held({2, 3})}};
    // The vectors are vn = -y and vm = z: a force -T along z on vn is a torque T about x.
    s.loads = {{7, load(7, -T)}};
    s.law = {1.0};
    fm.stages = {s};
    ModelRun r(fm);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.c.mdl.nitem(4), 4);
    // Items (2, 1) and (1, 2) join perpendicular vectors; (1, 1) and (2, 2) parallel ones.
    const auto& t = r.steps.back().teta0;
    EXPECT_NEAR(std::fabs(t[1] - kPi / 2), T / (2 * k0), 0.01 * T / (2 * k0));
    EXPECT_NEAR(std::fabs(t[2] - kPi / 2), T / (2 * k0), 0.01 * T / (2 * k0));
}

// The corner's diagram: stiffness 1e6, rigid up to 1e4 at 0.01 rad, then slope 5e4. A couple rising
// by 2000 a step to 14000 and back to 0: the rotation follows M/k0 and then 0.01 + (M - 1e4)/5e4,
// unloads with the slope k0 and keeps 0.09 - 0.014 = 0.076. The moment is the force on the tip's
// vector times the cosine of the tip's rotation (the force keeps its direction).
TEST(JointRuns, CornerLoadedPastBreakpointAndUnloaded) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    const double k0 = 1e6;
    FrameModel fm = l_frame(3.0, 3.0, k0, {{0.0, 0.0}, {1e4, 0.01}, {1.5e4, 0.11}});
    Stage up;
    up.npt = 7;
    up.restraints = {{1, all_held()}};
    up.loads = {{7, load(7, 2000.0)}};
    up.law = {0.0, 1.0};
    Stage down = up;
    down.law = {7.0, -1.0};
    fm.stages = {up, down};
    ModelRun r(fm);
    // Every step converges, those that cross the diagram's breakpoint included (each iteration
    // starts the spring from the step's start).
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.steps.size(), 14u);
    double mmax = 0.0, tmax = 0.0;
    for (std::size_t k = 0; k < 14; ++k) {
        SCOPED_TRACE(k);
        const double f = 2000.0 * (k < 7 ? k + 1.0 : 13.0 - k);
        const double vx = r.step_q(k, 7, 5) - 1.0, vz = r.step_q(k, 7, 7);
        const double m = f * (-vx) / std::sqrt(vx * vx + vz * vz);
        double expected;
        if (k < 7) {
            expected = m <= 1e4 ? m / k0 : 0.01 + (m - 1e4) / 5e4;
            mmax = m;
            tmax = expected;
        } else {
            expected = tmax - (mmax - m) / k0;
        }
        EXPECT_NEAR(joint_turn(r, k), expected, 0.01 * expected);
    }
}

// A column on a spring, loaded one way, unloaded and loaded the other way: the corner frame above
// (beam of 3 m clamped at its far end, column of H = 3 m), spring stiffness 1e7 with the diagram
// (0, 0) - (5e4, 0.005) - (1.45e5, 0.1): elastic to 5e4, then a hinge of 1e7 * 1e6 / (1e7 - 1e6)
// in series (1e6 per radian). A horizontal force F at the top rises by F0 = 5.5e4 / (10 H) a step
// to 10 F0, falls to 0 and goes on to -15 F0. The spring carries M = F times the height of the
// top over the corner (the frame is statically determinate) and, by the isotropic law, turns by
// theta = theta_p + M / 1e7, where theta_p grows by (|M| - My) / kp in the sense of M whenever
// |M| passes the yield moment My (5e4 at first, then the largest |M| reached). Largest moment
// 5.5e4 at 10 F0, plastic rotation 0.0045; after the reversal the spring yields again at -5.5e4
// and at -15 F0 (M = -8.25e4) turns by 0.0045 - 2.75e4 / kp - 0.00825 = -0.0285 (elastic to -5e4
// from the rigid first segment, the previous law, would leave -0.00375).
// Sway of the top to first order (stiffness method on the two cantilevers): the beam's end turns
// by M L / EI under the corner moment, the column turns on it by theta and bends under F:
// u = (M L / EI + theta) H + F H^3 / (3 EI).
TEST(JointRuns, ColumnSpringAfterLoadReversalYieldsAtTheLargestMomentReached) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    const double L = 3.0, H = 3.0, k0 = 1e7, kp = k0 * 1e6 / (k0 - 1e6), f0 = 5.5e4 / (10.0 * H);
    FrameModel fm = l_frame(L, H, k0, {{0.0, 0.0}, {5e4, 0.005}, {1.45e5, 0.1}});
    Stage up;
    up.npt = 10;
    up.restraints = {{1, all_held()}};
    up.loads = {{7, load(1, f0)}};
    up.law = {0.0, 1.0};
    Stage down = up;
    down.law = {10.0, -1.0};
    Stage reversed = up;
    reversed.npt = 15;
    reversed.law = {0.0, -1.0};
    fm.stages = {up, down, reversed};
    ModelRun r(fm);
    ASSERT_TRUE(r.status == 0 || r.status == fort::unconverged_exit_status) << r.status;
    ASSERT_EQ(r.steps.size(), 35u);
    // The isotropic law along the moments the run reached (read from its geometry).
    double theta_p = 0.0, my = 5e4;
    for (std::size_t k = 0; k < 35; ++k) {
        SCOPED_TRACE(k + 1);
        const double f = f0 * (k < 10 ? k + 1.0 : 19.0 - k);
        const double m = f * (r.step_q(k, 7, 3) - r.step_q(k, 4, 3));
        if (std::fabs(m) > my) {
            theta_p += (m > 0 ? 1.0 : -1.0) * (std::fabs(m) - my) / kp;
            my = std::fabs(m);
        }
        const double theta = theta_p + m / k0;
        EXPECT_NEAR(joint_turn(r, k), theta, 1e-3 * std::max(std::fabs(theta), 1e-3));
    }
    // The sway at -10 F0 (at the yield moment again) and at -15 F0, by hand from the loads alone.
    for (const double n : {-10.0, -12.0, -15.0}) {
        SCOPED_TRACE(n);
        const double f = n * f0, m = f * H;
        const double tp = 0.0045 + (std::fabs(m) > 5.5e4 ? -(std::fabs(m) - 5.5e4) / kp : 0.0);
        const double u = (m * L / kEI + tp + m / k0) * H + f * H * H * H / (3.0 * kEI);
        const std::size_t step = 19 + static_cast<std::size_t>(-n);
        EXPECT_NEAR(r.step_q(step, 7, 1) - r.q0(7, 1), u, 0.015 * std::fabs(u));
    }
}

// A column of 1 m spinning about y at one turn per second on a weak spring, the beam held: the
// joint turns past a whole revolution and its end-of-step angle stays continuous, equal modulo
// 2 pi to the angle of the column's vector at the joint.
TEST(JointRuns, JointTurnedPastOneRevolutionStaysContinuous) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    const double w = 2 * kPi;
    FrameModel fm = l_frame(3.0, 1.0, 10.0, elastic(10.0));
    std::vector<double> v4(15, 0.0);
    v4[14] = w;  // the column's own vector at the joint, along -x: velocity w along z
    fm.velocities.push_back({4, v4});
    for (int n = 5; n <= 7; ++n) {
        std::vector<double> v(12, 0.0);
        v[0] = w * (n - 4) / 3.0;
        v[6] = w;
        fm.velocities.push_back({n, v});
    }
    Stage s;
    s.npt = 150;
    s.dt = 0.01;
    s.gama = 0.6;
    s.beta = 0.3025;
    s.restraints = {{1, all_held()}, {4, all_held()}};
    s.loads = {};
    fm.stages = {s};
    // The column's section is perfectly plastic. Under the return mapping every step's first
    // correction, a linearised turn of 0.063 rad, stretches it past its yield strain, so each step
    // is cut back and its last correction is a few 1e-9 rad, which the recorded joint angle lags
    // by; this test is about the angle's continuity past a revolution, taken on the damage update,
    // which is elastic in a step's first iterations and takes every step whole here.
    fm.control = "plasticity damage-update\n";
    ModelRun r(fm);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.steps.size(), 150u);
    const auto& m = r.c.mdl;
    double prev = kPi / 2;
    for (std::size_t k = 0; k < r.steps.size(); ++k) {
        const double t = r.steps[k].teta0.at(0);
        ASSERT_LT(std::fabs(t - prev), 0.3) << "step " << k + 1;
        const double bx = r.steps[k].qcur[m.dof(4, 13) - 1] - 1.0, bz = r.steps[k].qcur[m.dof(4, 15) - 1];
        const double wrapped = std::atan2(-bx, bz);
        EXPECT_NEAR(std::remainder(t - wrapped, 2 * kPi), 0.0, 1e-9) << "step " << k + 1;
        prev = t;
    }
    EXPECT_GT(std::fabs(prev - kPi / 2), 2 * kPi);
}

// The bundled corner: a horizontal force F at the top of the column, 2000 after stage 1, 4000 after
// stage 2, 0 after stage 3. The spring carries F times the height of the top over the corner and
// turns as its diagram says: M/1e6 up to 1e4, then 0.01 + (M - 1e4)/5e4, and keeps
// 0.01 + (M2 - 1e4)/5e4 - M2/1e6 after unloading (M2 the moment at the end of stage 2).
TEST(JointRuns, BundledCornerExampleFollowsItsDiagram) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    ModelRun r("frame-spring");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.steps.size(), 12u);
    auto moment = [&](std::size_t step, double f) { return f * (r.step_q(step, 7, 3) - r.step_q(step, 4, 3)); };
    const double m1 = moment(3, 2000.0), m2 = moment(7, 4000.0);
    const double t1 = m1 / 1e6, t2 = 0.01 + (m2 - 1e4) / 5e4, t3 = t2 - m2 / 1e6;
    EXPECT_NEAR(joint_turn(r, 3), t1, 0.01 * t1);
    EXPECT_NEAR(joint_turn(r, 7), t2, 0.01 * t2);
    EXPECT_NEAR(joint_turn(r, 11), t3, 0.01 * t3);
}

namespace {

// The bundled corner example written in other units: lengths times s, forces times f (the time
// unchanged), so moduli and stresses times f/s^2, the density times f/s^4 (a mass is a force over
// an acceleration), the spring's moments times f s; strains and rotations stay. Each value is
// found by the caption its block has in the example.
void scale_corner_example(const std::filesystem::path& dir, double s, double f) {
    auto num = [](const std::string& t) { return std::stod(t); };
    auto text = [](double v) {
        std::ostringstream o;
        o.precision(17);
        o << v;
        return o.str();
    };
    // Rewrites `file`: a line that opens a block (its caption starts with `caption`) sets the rule
    // for the lines after it; the rule gets the tokens of a line and says whether it changed them.
    using Rule = std::function<bool(std::vector<std::string>&)>;
    auto rewrite = [&](const char* file, const std::vector<std::pair<std::string, Rule>>& rules) {
        std::ifstream in(dir / file);
        std::string line, out;
        const Rule* rule = nullptr;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::vector<std::string> tok;
            for (std::string t; ls >> t;) tok.push_back(t);
            bool caption = false;
            for (const auto& [cap, r] : rules)
                if (line.rfind(cap, 0) == 0) rule = &r, caption = true;
            if (!caption && rule && !tok.empty() && (*rule)(tok)) {
                line.clear();
                for (const auto& t : tok) line += (line.empty() ? "" : " ") + t;
            } else if (!caption && rule && !tok.empty() && tok[0][0] != '(') {
                rule = nullptr;
            }
            out += line + "\n";
        }
        in.close();
        std::ofstream(dir / file) << out;
    };
    // On a record of `count` numbers, the numbers at the given places (1-based) times their factors.
    auto times = [&](std::size_t count, std::vector<std::pair<std::size_t, double>> factors) {
        return Rule([=, &num, &text](std::vector<std::string>& tok) {
            if (tok.size() != count) return false;
            for (const auto& t : tok) {
                char* end = nullptr;
                std::strtod(t.c_str(), &end);
                if (*end != '\0') return false;  // a caption, not a record
            }
            for (const auto& [k, x] : factors) tok[k - 1] = text(num(tok[k - 1]) * x);
            return true;
        });
    };
    const double stress = f / (s * s);
    rewrite("pavimento.txt", {{"no, x, y, z", times(4, {{2, s}, {3, s}, {4, s}})},
                              {"centre xc", times(4, {{1, s}, {2, s}, {3, s}, {4, s}})},
                              {"no, f1", times(13, {{2, f}})}});
    rewrite("multex.txt", {{" no,x,y,z", times(4, {{2, s}, {3, s}, {4, s}})}});
    rewrite("sec_portico.txt",
            {{"node, x1, x2", times(3, {{2, s}, {3, s}})},
             {"mate ex", times(9, {{2, stress}, {3, stress}, {4, stress}, {8, f / (s * s * s * s)}})},
             {"mate rgixy", times(4, {{2, stress}, {3, stress}, {4, stress}})},
             {"curve", times(4, {{1, stress}, {3, stress}})}});
    rewrite("mola.txt", {{"type, stiffness", times(2, {{2, f * s}})}, {"point, moment", times(3, {{2, f * s}})}});
}

}  // namespace

// The same corner in other consistent units: every step takes the same Newton iterations as in
// the example's units (newtons and metres), with the tolerance meaning what it means there, and
// every position is the example's times the length factor. The increments of the section vectors
// and of the other unit-free or inverse-length parameters count in the convergence norm as the
// displacements they give the section's points.
TEST(JointRuns, CornerExampleInOtherUnitsTakesTheSameIterations) {
    ASSERT_TRUE(ModelRun::frame_built()) << "the frame element or joint routines are not installed";
    ModelRun base("frame-spring");
    ASSERT_EQ(base.status, 0);
    ASSERT_EQ(base.steps.size(), 12u);
    double largest = 0.0;
    for (const auto& st : base.steps)
        for (int n = 1; n <= 7; ++n)
            for (int k = 1; k <= 3; ++k) largest = std::max(largest, std::fabs(st.qcur[base.c.mdl.dof(n, k) - 1]));
    const struct {
        const char* name;
        double s, f;
    } units[] = {{"km, forces x 1e3", 1e-3, 1e3},
                 {"mm and kN", 1e3, 1e-3},
                 {"micrometres and newtons", 1e6, 1.0},
                 {"lengths x 1e-4, forces x 1e6", 1e-4, 1e6}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.name);
        ModelRun r("frame-spring", [&](const std::filesystem::path& d) { scale_corner_example(d, u.s, u.f); });
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.steps.size(), base.steps.size());
        for (std::size_t st = 0; st < r.steps.size(); ++st) {
            EXPECT_EQ(r.steps[st].iterations, base.steps[st].iterations) << "step " << st + 1;
            for (int n = 1; n <= 7; ++n)
                for (int k = 1; k <= 3; ++k)
                    EXPECT_NEAR(r.step_q(st, n, k) / u.s, base.step_q(st, n, k), 1e-9 * largest)
                        << "step " << st + 1 << ", node " << n << ", coordinate " << k;
        }
    }
}

