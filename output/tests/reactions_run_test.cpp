// Reactions at the supports in whole runs of the built program: a clamped cantilever column
// under a small tip force, whose base reactions statics gives (a force equal and opposite to the
// load, a moment of the load's arm times the load), read back from "reacoes.txt".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"
#include "driver/tests/frame_column_fixture.hpp"
#include "driver/tests/reactions_file.hpp"

#ifdef SOLVER_EXE
namespace {

using column_fixture::Column;

struct TipLoad {
    const char* what;
    double f[3];
};

}  // namespace

// A static cantilever of length L = 3 m under a tip force F small enough (1 kN: a tip deflection
// of F L^3 / (3 E I) = 0.16 mm along the weak axis) that its arm stays L to 1e-4: the base takes
// -F and the moment -(L e_z) x F about the origin, carried by the section vectors' reactions.
TEST(Reactions, CantileverBaseAgainstStatics) {
    const double P = 1000.0, L = 3.0;
    const TipLoad cases[] = {{"along y", {0, P, 0}}, {"along x", {P, 0, 0}}, {"skew with an axial part", {0.6 * P, 0.8 * P, -0.1 * P}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const testfiles::TempDir d("reactions_run_test");
        Column col;
        col.steps = 1;
        col.load_law = "1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
        for (int a = 0; a < 3; ++a) col.load[a] = k.f[a];
        column_fixture::write_column(d.p, col);
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
        ASSERT_EQ(e.status, 0) << testfiles::read_text(d.p / "console.err");
        const auto blocks = reactions_file::read(d.p / "reacoes.txt");
        ASSERT_EQ(blocks.size(), 1u);
        const auto& b = blocks[0];
        EXPECT_EQ(b.step, 1);
        EXPECT_DOUBLE_EQ(b.time, 1.0);
        EXPECT_DOUBLE_EQ(b.load_factor, 1.0);
        // Every parameter of node 1 is held: 12 reactions, and no other node's.
        EXPECT_EQ(b.value.size(), 12u);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(b.value.at({1, a + 1}), -k.f[a], 1e-6 * P);
            EXPECT_NEAR(b.sum[a], -k.f[a], 1e-6 * P);
        }
        // -(r x F) with r = (0, 0, L)
        const double m[3] = {L * k.f[1], -L * k.f[0], 0.0};
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.moment[a], m[a], 1e-4 * P * L);
    }
}

#endif

#ifdef SOLVER_EXE
#include "driver/tests/reactions_file.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

// A dynamic balance: a column (0.1 x 0.3, L = 10, density 1, E = 1e7, nu = 0) whose base is moved
// up as c t^2 (the base law c3 = 1 on a settlement of 1 along z), the rest free. Its axial
// period, 4 L / sqrt(E / rho) = 0.013, is far below the step of 0.1, so the whole column follows
// the base as one body once the Newmark scheme's damping (beta 0.49, gama 0.9) has taken out the
// start's vibration: the base reaction is the column's mass times its acceleration,
// rho A L 2 c = 0.6 along z, with no external load.
TEST(Reactions, DynamicBaseReactionIsTheMassTimesTheAcceleration) {
    using namespace verify;
    const testfiles::TempDir d("reactions_run_test");
    Model m;
    m.ndofp = 12;
    m.itmax = 30;
    m.tol = 1e-9;
    const int ne = 4, nn = 3 * ne + 1;
    const double L = 10;
    for (int i = 0; i < nn; ++i) m.nodes.push_back(Vec3{0, 0, L * i / (nn - 1)});
    m.keys = {Vec3{10, 0, 5}};
    for (int e = 0; e < ne; ++e) {
        FrameElement f;
        f.nodes = {3 * e + 1, 3 * e + 2, 3 * e + 3, 3 * e + 4};
        m.frames.push_back(f);
    }
    Stage s;
    s.npt = 30;
    s.beta = 0.49;
    s.gama = 0.9;
    s.dt = 0.1;
    s.frame_fix[1] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
    std::vector<double> settle(m.ndofp, 0.0);
    settle[2] = 1.0;
    s.frame_settle[1] = settle;
    s.cbase = {0, 0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0};  // f(t) = t^2
    m.stages.push_back(s);
    m.cube_half = 1e6;
    write_model(d.p, m);
    write_frame_sections(d.p, {FrameSection{0.1, 0.3, 1, 2, 1e7, 0.0, 1.0}});
    write_springs(d.p, {});
    const RunOutcome o = run_solver(SOLVER_EXE, d.p);
    ASSERT_EQ(o.status, 0) << o.console.substr(o.console.size() > 2000 ? o.console.size() - 2000 : 0);
    const auto blocks = reactions_file::read(d.p / "reacoes.txt");
    ASSERT_EQ(blocks.size(), 30u);
    const double mass_times_acceleration = 1.0 * 0.1 * 0.3 * L * 2.0;
    for (std::size_t k = 19; k < blocks.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(blocks[k].step));
        EXPECT_NEAR(blocks[k].sum[2], mass_times_acceleration, 0.01 * mass_times_acceleration);
        EXPECT_NEAR(blocks[k].sum[0], 0.0, 1e-6);
        EXPECT_NEAR(blocks[k].sum[1], 0.0, 1e-6);
    }
    if (std::getenv("PATH_TEST_PRINT"))
        for (const auto& b : blocks) std::printf("%ld %g\n", b.step, b.sum[2]);
}
#endif

#ifdef SOLVER_EXE
// The shell plate example (3 x 3 m, edge x = 0 clamped) made static and loaded by a uniform
// pressure q along -z on both its elements instead of its corner load: the consistent nodal loads
// of the pressure fall on the clamped edge's nodes too, where they go straight into the supports.
// The reactions then hold the whole load, -q times the area of 9 m^2 along z, and its moment
// about the origin, that of the resultant at the plate's centre (1.5, 1.5, 0): (-13.5 q, 13.5 q,
// 0) with q negative. The load is small (a deflection of some micrometres): its arm stays put.
TEST(Reactions, PlatePressureIsHeldByTheClampedEdge) {
    const testfiles::TempDir d("reactions_run_test");
    testfiles::copy_example(d.p, "shell-plate");
    testfiles::Lines p = testfiles::read_lines(d.p / "pavimento.txt");
    const double q = -10.0;
    bool stepped = false, loaded = false, distributed = false, law = false;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] == "0.25 0.5 0.01") p[k] = "0.25 1.0 1.0", stepped = true;  // static steps
        if (p[k].rfind("16 0.0 0.0 -1000.0", 0) == 0) p[k].replace(11, 7, "0.0"), loaded = true;
        if (p[k] == "shell elements with distributed loads" && p[k + 1] == "0") {
            const std::string v = column_fixture::real(q);
            p[k + 1] = "2";
            p.insert(p.begin() + static_cast<long>(k) + 3, {"1 0 0 0 0 0 0 " + v + " " + v + " " + v,
                                                           "2 0 0 0 0 0 0 " + v + " " + v + " " + v});
            distributed = true;
        }
        if (p[k] == "time law of the shell distributed loads") p[k + 1] = "1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", law = true;
    }
    ASSERT_TRUE(stepped && loaded && distributed && law);
    testfiles::write_lines(d.p / "pavimento.txt", p);
    const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
    ASSERT_EQ(e.status, 0) << testfiles::read_text(d.p / "console.err") << testfiles::read_text(d.p / "console.out");
    const auto blocks = reactions_file::read(d.p / "reacoes.txt");
    ASSERT_EQ(blocks.size(), 2u);
    for (const auto& b : blocks) {
        SCOPED_TRACE("step " + std::to_string(b.step));
        EXPECT_NEAR(b.sum[0], 0.0, 1e-6 * 9 * std::fabs(q));
        EXPECT_NEAR(b.sum[1], 0.0, 1e-6 * 9 * std::fabs(q));
        EXPECT_NEAR(b.sum[2], -9 * q, 1e-6 * 9 * std::fabs(q));
        EXPECT_NEAR(b.moment[0], -13.5 * q, 1e-4 * 13.5 * std::fabs(q));
        EXPECT_NEAR(b.moment[1], 13.5 * q, 1e-4 * 13.5 * std::fabs(q));
        EXPECT_NEAR(b.moment[2], 0.0, 1e-4 * 13.5 * std::fabs(q));
    }
}
#endif
