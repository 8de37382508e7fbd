// Cut-back of a static step whose follower load jumps at its stage's start: the sub-steps take the
// jump in parts, from the follower loads in equilibrium at the step's start (the last stage's) to
// those of the step's end, as they take a dead load's jump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

#ifdef SOLVER_EXE
namespace {

namespace fs = std::filesystem;
using namespace verify;

// A cantilever frame member along z (L = 10, 8 cubic elements, a 0.02 x 0.06 rectangle, E = 1e7,
// nu = 0) held in y, clamped at its root, under a follower end moment M about vn that turns with
// the tip's section. A moment at the end of an elastic member bends it into a circular arc of
// curvature M / EI: the tip at ((1 - cos kL) / k, 0, sin kL / k), k = M / EI.
constexpr double L = 10, b = 0.02, d = 0.06, E = 1e7;
const double EI = E * d * b * b * b / 12, Mmax = 2 * M_PI * EI / L;
constexpr int ne = 8, nn = 3 * ne + 1;

struct Outcome {
    int status = -1;
    std::string console;
    double tip[3] = {0, 0, 0};
};

// Stage 1: the moment grows to first * Mmax in 10 static steps; stage 2: second * Mmax at once
// (a constant law) in `steps` static steps of iteration limit itmax.
Outcome run_member(const fs::path& dir, double first, double second, int steps, int itmax, const std::string& control) {
    Model m;
    m.ndofp = 12;
    m.itmax = itmax;
    m.tol = 1e-7;
    for (int i = 0; i < nn; ++i) m.nodes.push_back(Vec3{0, 0, L * i / (nn - 1)});
    m.keys = {Vec3{10, 0, 5}};  // vm along +x, vn along +y: bending about vn in the x-z plane
    for (int e = 0; e < ne; ++e) {
        FrameElement f;
        f.nodes = {3 * e + 1, 3 * e + 2, 3 * e + 3, 3 * e + 4};
        m.frames.push_back(f);
    }
    Stage s;
    s.gama = 1.0;
    s.dt = 1.0;
    for (int n = 1; n <= nn; ++n) s.frame_fix[n] = held_slots({2}, m.ndofp);
    s.frame_fix[1] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
    // a moment M about vn: the load on vm along minus its section's normal vm x vn
    s.followers[nn] = {0, 0, 0, 0, 0, -Mmax};
    Stage s1 = s;
    s1.npt = 10;
    s1.cncons = {0, first / 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Stage s2 = s;
    s2.npt = steps;
    s2.cncons = {second, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.stages = {s1, s2};
    m.cube_half = 1e3;
    write_model(dir, m);
    write_frame_sections(dir, {FrameSection{b, d, 1, 2, E, 0.0}});
    write_springs(dir, {});
    if (!control.empty()) testfiles::write_lines(dir / "controle.txt", {control});
    const RunOutcome o = run_solver(SOLVER_EXE, dir);
    Outcome r;
    r.status = o.status;
    r.console = o.console;
    const auto dumps = read_dumps(dir / "saida", nn);
    if (!dumps.empty())
        for (int a = 0; a < 3; ++a) r.tip[a] = dumps.back().values[nn - 1][static_cast<std::size_t>(a)];
    return r;
}

}  // namespace

// The moment jumps from a quarter to half of Mmax (the tip turned from 90 to 180 degrees) in one
// step of iteration limit 6: too much for Newton in one step (status 3 without cut-back); cut back,
// the sub-steps divide the jump and the member ends on the exact arc of curvature Mmax / (2 EI),
// as in 10 steps of a growing moment from the first stage's end.
TEST(FollowerJump, StaticStepCutBackDividesAFollowerLoadsJump) {
    const double k = 0.5 * Mmax / EI;
    const double exact[3] = {(1 - std::cos(k * L)) / k, 0, std::sin(k * L) / k};
    const testfiles::TempDir d_off("follower_jump_off"), d_on("follower_jump_on");
    const Outcome off = run_member(d_off.p, 0.25, 0.5, 1, 10, "cutback all off");
    const Outcome on = run_member(d_on.p, 0.25, 0.5, 1, 10, "");
    EXPECT_EQ(off.status, 3) << off.console;
    ASSERT_EQ(on.status, 0) << on.console;
    EXPECT_TRUE(testfiles::has(on.console, "step 11 cut back to sub-steps of 1/2")) << on.console;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(on.tip[a], exact[a], 1e-3 * L) << "tip " << a;
    std::printf("tip (%.6g, %.6g) against the arc's (%.6g, %.6g); without cut-back (%.6g, %.6g)\n", on.tip[0], on.tip[2],
                exact[0], exact[2], off.tip[0], off.tip[2]);
}

#endif
