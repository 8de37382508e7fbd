// Reactions of dynamic runs whose steps are cut back: at every output step, reached in one step or
// through sub-steps, the supports' reactions balance the inertia, damping and external forces of
// the whole structure, with the accelerations and velocities the run itself wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/tests/reactions_file.hpp"
#include "output/vtk/tests/vtu_arrays.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

#ifdef SOLVER_EXE
namespace {

namespace fs = std::filesystem;
using namespace verify;

// The shallow two-bar truss (half model) of frame elements: one bar from the support (-a, 0, 0)
// to the apex (0, 0, h) in two cubic elements of a solid b x b square, density rho, mass-
// proportional damping c (C = c M); both ends free to turn, the apex held along x (the plane of
// symmetry), the support in its position, everything held out of the plane. Struck at the apex by
// half of 0.95 P_max, applied at once: inertia carries it through the snap, and steps of 2 are
// too large for Newton's iterations there (Newmark beta 0.3025, gama 0.6).
constexpr double a = 100.0, h = 10.0, b = 10.0, E = 1e6, rho = 1.0, A = b * b, c_damp = 0.1;
const double L0 = std::sqrt(a * a + h * h);
const double Pmax = 2 * E * A * h * h * h / (3 * std::sqrt(3.0) * L0 * L0 * L0);
constexpr int nn = 7;

struct TrussRun {
    int status = -1;
    std::string console;
};

// ground: a table of ground accelerations along z that the support follows (its z a settlement
// of amplitude 1), none when empty.
TrussRun run_truss(const fs::path& dir, double P_half, int npt, double dt, const std::string& control,
                   const std::vector<std::string>& ground = {}) {
    Model m;
    m.ndofp = 12;
    m.itmax = 8;
    m.tol = 1e-8;
    for (int i = 0; i < nn; ++i) {
        const double s = double(i) / (nn - 1);
        m.nodes.push_back(Vec3{-a + a * s, 0, h * s});
    }
    m.keys = {Vec3{-a / 2, 0, h / 2 + 50}};
    for (int e = 0; e < 2; ++e) {
        FrameElement f;
        f.nodes = {3 * e + 1, 3 * e + 2, 3 * e + 3, 3 * e + 4};
        f.damping = c_damp;
        m.frames.push_back(f);
    }
    Stage s;
    s.npt = npt;
    s.beta = 0.3025;
    s.gama = 0.6;
    s.dt = dt;
    for (int n = 1; n <= nn; ++n) s.frame_fix[n] = held_slots({2, 5, 6, 7}, m.ndofp);
    s.frame_fix[1] = held_slots({1, 2, 3, 5, 6, 7}, m.ndofp);
    s.frame_fix[nn] = held_slots({1, 2, 5, 6, 7}, m.ndofp);
    if (!ground.empty()) {
        std::vector<double> settle(static_cast<std::size_t>(m.ndofp), 0.0);
        settle[2] = 1.0;
        s.frame_settle[1] = settle;
        testfiles::write_lines(dir / "ground.txt", ground);
    }
    std::vector<double> load(static_cast<std::size_t>(m.ndofp), 0.0);
    load[2] = -P_half;
    s.loads[nn] = load;
    s.ccarga = {1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.stages.push_back(s);
    write_model(dir, m);
    write_frame_sections(dir, {FrameSection{b, b, 1, 2, E, 0.0, rho}});
    write_springs(dir, {});
    testfiles::write_lines(dir / "controle.txt",
                           {control, ground.empty() ? std::string() : "table 1 base ground.txt acceleration"});
    const RunOutcome o = run_solver(SOLVER_EXE, dir);
    return {o.status, o.console};
}

int count(const std::string& text, const std::string& what) {
    int k = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++k;
    return k;
}

}  // namespace

// The balance of the whole truss along x and z at every output step: the sum of the supports'
// reactions equals the sum of the nodes' masses times their accelerations plus c times their
// velocities, less the load (the elements' internal forces cancel in the sum). A node's mass along
// a position is the integral of rho A over its shape function, rho A Le (1, 3, 3, 1) / 8 at the
// nodes of a cubic element of length Le = L0 / 2 (the column sums of the consistent mass, exact
// with the elements' three axial points): the nodes of the bar take rho A L0 (1, 3, 3, 2, 3, 3, 1)
// / 16. The accelerations and velocities are those of the run's ParaView files, the state each
// step, or its last sub-step, ended in. Steps of 2 cut back at the snap, and steps of 1/2 that need
// no cut, balance alike, to the Newton tolerance's share of the load.
TEST(CutStepReactions, DynamicReactionsBalanceTheInertiaAtOutputStepsReachedInSubSteps) {
    const double P_half = 0.95 * Pmax / 2;
    const double weight[nn] = {1, 3, 3, 2, 3, 3, 1};
    struct Case {
        const char* what;
        int npt;
        double dt;
        bool cut;
    };
    const Case cases[] = {{"steps of 2, cut back at the snap", 30, 2.0, true}, {"steps of 1/2, no cut", 40, 0.5, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const testfiles::TempDir d("cut_step_reactions");
        const TrussRun r = run_truss(d.p, P_half, k.npt, k.dt, "vtk all");
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(count(r.console, "cut back to sub-steps") > 0, k.cut) << r.console;
        const auto blocks = reactions_file::read(d.p / "reacoes.txt");
        ASSERT_EQ(blocks.size(), static_cast<std::size_t>(k.npt));
        double worst[2] = {0, 0}, largest_inertia = 0;
        for (const auto& bl : blocks) {
            char name[40];
            std::snprintf(name, sizeof name, "results/step_%06ld.vtu", bl.step);
            const auto acc = vtu_arrays::read_doubles(d.p / name, "Acceleration");
            const auto vel = vtu_arrays::read_doubles(d.p / name, "Velocity");
            ASSERT_EQ(acc.size(), 3u * nn);
            double inertia[3] = {0, 0, 0};
            for (int n = 0; n < nn; ++n)
                for (int j = 0; j < 3; ++j)
                    inertia[j] += rho * A * L0 / 16 * weight[n] * (acc[3 * n + j] + c_damp * vel[3 * n + j]);
            largest_inertia = std::max(largest_inertia, std::fabs(inertia[2]));
            // the load along z: -P_half at the apex
            const double want[2] = {inertia[0], inertia[2] + P_half};
            const double got[2] = {bl.sum[0], bl.sum[2]};
            for (int j = 0; j < 2; ++j) {
                EXPECT_NEAR(got[j], want[j], 1e-5 * P_half) << "step " << bl.step << (j == 0 ? " x" : " z");
                worst[j] = std::max(worst[j], std::fabs(got[j] - want[j]));
            }
        }
        // The inertia is not small beside the load during the snap: the check balances something.
        EXPECT_GT(largest_inertia, 0.1 * P_half);
        std::printf("%s: largest imbalance x %.3g, z %.3g of P/2 = %.6g; largest inertia along z %.6g\n", k.what,
                    worst[0], worst[1], P_half, largest_inertia);
    }
}

#endif

#ifdef SOLVER_EXE
// The ground under a support that follows a record of ground accelerations: the record is
// integrated with the stage's step so that the step's corrector gives the support the record's
// acceleration at every step. A step cut back into sub-steps must leave the support in that
// state at the step's end: its acceleration and velocity at every output step are those of the
// run that takes every step whole (cut-back off; its steps accepted at the iteration limit leave
// the prescribed support's motion as it is), whatever the structure above did.
TEST(CutStepReactions, GroundRecordKeepsItsAccelerationThroughCutSteps) {
    const double P_half = 0.95 * Pmax / 2;
    std::vector<std::string> ground;
    for (int i = 0; i <= 60; ++i) {
        char l[64];
        std::snprintf(l, sizeof l, "%d %.17g", i, 2.0 * std::sin(2 * M_PI * i / 10.0));
        ground.push_back(l);
    }
    const testfiles::TempDir on("cut_step_ground_on"), off("cut_step_ground_off");
    const TrussRun r_on = run_truss(on.p, P_half, 20, 2.0, "vtk all", ground);
    const TrussRun r_off = run_truss(off.p, P_half, 20, 2.0, "vtk all\ncutback all off", ground);
    EXPECT_EQ(r_on.status, 0) << r_on.console;
    ASSERT_GT(count(r_on.console, "cut back to sub-steps"), 0) << r_on.console;
    double worst_a = 0, worst_v = 0;
    for (int step = 1; step <= 20; ++step) {
        char name[40];
        std::snprintf(name, sizeof name, "results/step_%06d.vtu", step);
        if (!fs::exists(off.p / name)) break;  // the run without cut-back may end at a runaway
        const auto a_on = vtu_arrays::read_doubles(on.p / name, "Acceleration");
        const auto a_off = vtu_arrays::read_doubles(off.p / name, "Acceleration");
        const auto v_on = vtu_arrays::read_doubles(on.p / name, "Velocity");
        const auto v_off = vtu_arrays::read_doubles(off.p / name, "Velocity");
        EXPECT_NEAR(a_on[2], a_off[2], 1e-9) << "step " << step;
        EXPECT_NEAR(v_on[2], v_off[2], 1e-9) << "step " << step;
        worst_a = std::max(worst_a, std::fabs(a_on[2] - a_off[2]));
        worst_v = std::max(worst_v, std::fabs(v_on[2] - v_off[2]));
    }
    std::printf("support: largest difference of acceleration %.3g, velocity %.3g\n", worst_a, worst_v);
}
#endif

#ifdef SOLVER_EXE
// A dynamic run in which no step needs a cut gives the same bits with the cut-back on (the
// default) as with it off: the reactions, the frame force lists, the ParaView files (positions,
// velocities, accelerations, reactions) and the position dumps. The truss under a tenth of its
// limit load, its support shaken by a ground acceleration record (the supports' motion of a
// record is formed apart in the steps that are cut), in steps of 1/2.
TEST(CutStepReactions, DynamicRunWithoutCutsIsTheSameWithCutBackOnAndOff) {
    std::vector<std::string> ground;
    for (int i = 0; i <= 20; ++i) {
        char l[64];
        std::snprintf(l, sizeof l, "%d %.17g", i, 2.0 * std::sin(2 * M_PI * i / 10.0));
        ground.push_back(l);
    }
    const double P_half = 0.1 * Pmax / 2;
    const testfiles::TempDir on("no_cut_on"), off("no_cut_off");
    const TrussRun r_on = run_truss(on.p, P_half, 40, 0.5, "vtk all", ground);
    const TrussRun r_off = run_truss(off.p, P_half, 40, 0.5, "vtk all\ncutback all off", ground);
    ASSERT_EQ(r_on.status, 0) << r_on.console;
    ASSERT_EQ(r_off.status, 0) << r_off.console;
    EXPECT_EQ(count(r_on.console, "cut back"), 0) << r_on.console;
    std::vector<std::string> files = {"reacoes.txt", "esfport1.txt", "esfport2.txt"};
    for (int step = 1; step <= 40; ++step) {
        char name[40];
        std::snprintf(name, sizeof name, "results/step_%06d.vtu", step);
        files.push_back(name);
    }
    for (const auto& f : files) {
        ASSERT_TRUE(fs::exists(on.p / f)) << f;
        EXPECT_TRUE(testfiles::read_text(on.p / f) == testfiles::read_text(off.p / f)) << f;
    }
    const auto d_on = read_dumps(on.p / "saida", nn), d_off = read_dumps(off.p / "saida", nn);
    ASSERT_EQ(d_on.size(), 40u);
    ASSERT_EQ(d_on.size(), d_off.size());
    for (std::size_t k = 0; k < d_on.size(); ++k) EXPECT_EQ(d_on[k].values, d_off[k].values) << "dump " << k;
}
#endif
