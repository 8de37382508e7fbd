// Cut-back of steps in whole runs of the built program, on the shallow two-bar truss of frame
// elements (driver/tests/truss_fixture.hpp): a static step and dynamic steps too large for their
// iteration limit, which the run without cut-back accepts at the limit (exit status 3), end
// converged in sub-steps (status 0) and agree with the run that takes small steps from the start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/exit_status.hpp"
#include "common/tests/test_files.hpp"
#include "driver/tests/truss_fixture.hpp"

#ifdef SOLVER_EXE
namespace {

using namespace truss_fixture;

// The deflection at which the truss carries P below its limit load, from the closed form by
// bisection on the rising branch 0 <= w <= h - h / sqrt(3).
double deflection_at(double P) {
    double lo = 0, hi = h - h / std::sqrt(3.0);
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (closed_form(mid) < P ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

// 0.9 P_max in one static step with an iteration limit of 6: accepted at the limit without
// cut-back, converged in sub-steps with it, and then the same deflection as 20 steps from the
// start and as the closed form.
TEST(CutBack, StaticStepTooLargeForItsIterationLimit) {
    const double P = 0.9 * Pmax, w = deflection_at(P);
    TrussStage one;
    one.npt = 1;
    one.itmax = 6;
    TrussStage twenty;
    twenty.npt = 20;
    const testfiles::TempDir d1("cutback_test"), d2("cutback_test"), d3("cutback_test");
    const Path off = run_truss(d1.p, "cutback all off", P / 2, one);
    const Path on = run_truss(d2.p, "", P / 2, one);
    const Path small = run_truss(d3.p, "", P / 2, twenty);
    EXPECT_EQ(off.status, fort::unconverged_exit_status);
    ASSERT_EQ(on.status, 0) << on.console.substr(on.console.size() > 3000 ? on.console.size() - 3000 : 0);
    ASSERT_EQ(small.status, 0);
    EXPECT_TRUE(testfiles::has(on.console, "step 1 cut back to sub-steps of 1/2 of the stage's step (the iteration limit"))
        << on.console;
    EXPECT_TRUE(testfiles::has(testfiles::read_text(d2.p / "saida"), "step 1 completed in "));
    EXPECT_NEAR(on.last_w, small.last_w, 0.005 * small.last_w);
    EXPECT_NEAR(on.last_w, w, 0.005 * w);
    EXPECT_NEAR(small.last_w, w, 0.005 * w);
    if (std::getenv("PATH_TEST_PRINT")) std::printf("static: off %g on %g small %g closed %g\n", off.last_w, on.last_w, small.last_w, w);
}

#endif

#ifdef SOLVER_EXE
// Dynamic steps (Newmark, beta 0.3025, gama 0.6, whose numerical damping takes out the bars' fast
// axial vibrations) of bars light enough (density 1e-3) that the apex follows its load nearly as
// a static structure: 0.9 P_max reached in 2 steps of 1 with an iteration limit of 1 (the 4 iterations every step runs). Without
// cut-back the steps end at the limit; with it they converge in sub-steps (Newmark's terms at the
// sub-step's size, the load law at its end) and end within 0.5 % of the run in steps of a quarter
// from the start, and of the static deflection.
TEST(CutBack, DynamicStepsTooLargeForTheirIterationLimit) {
    const double P = 0.9 * Pmax, w = deflection_at(P);
    TrussStage coarse;
    coarse.npt = 2;
    coarse.itmax = 1;
    coarse.beta = 0.3025;
    coarse.gama = 0.6;
    coarse.dt = 1.0;
    coarse.rho = 1e-3;
    TrussStage fine = coarse;
    fine.npt = 8;
    fine.dt = 0.25;
    fine.itmax = 30;
    const testfiles::TempDir d1("cutback_test"), d2("cutback_test"), d3("cutback_test");
    const Path off = run_truss(d1.p, "cutback all off", P / 2, coarse);
    const Path on = run_truss(d2.p, "", P / 2, coarse);
    const Path small = run_truss(d3.p, "", P / 2, fine);
    if (std::getenv("PATH_TEST_PRINT")) std::printf("dynamic: off %g on %g small %g static %g\n", off.last_w, on.last_w, small.last_w, w);
    EXPECT_EQ(off.status, fort::unconverged_exit_status);
    ASSERT_EQ(on.status, 0) << on.console.substr(on.console.size() > 3000 ? on.console.size() - 3000 : 0);
    ASSERT_EQ(small.status, 0);
    EXPECT_TRUE(testfiles::has(on.console, "cut back to sub-steps of")) << on.console;
    EXPECT_NEAR(on.last_w, small.last_w, 0.005 * small.last_w);
    EXPECT_NEAR(on.last_w, w, 0.005 * w);
}
#endif

#ifdef SOLVER_EXE
// 0.9 P_max applied whole at the stage's start (a constant law) in one static step with an
// iteration limit of 6: the load jumps from the unloaded state. Without cut-back the step ends at
// the limit; with it, the static sub-steps take the jump in parts (from the load in equilibrium at
// the step's start, none, to the whole load) and the step ends converged at the deflection of
// the closed form and of 20 steps of a growing law.
TEST(CutBack, StaticLoadJumpIsDividedAmongSubSteps) {
    const double P = 0.9 * Pmax, w = deflection_at(P);
    TrussStage jump;
    jump.npt = 1;
    jump.itmax = 6;
    jump.own_law = true;
    jump.law = {1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    TrussStage twenty;
    twenty.npt = 20;
    const testfiles::TempDir d1("cutback_test"), d2("cutback_test"), d3("cutback_test");
    const Path off = run_truss(d1.p, "cutback all off", P / 2, jump);
    const Path on = run_truss(d2.p, "", P / 2, jump);
    const Path small = run_truss(d3.p, "", P / 2, twenty);
    EXPECT_EQ(off.status, fort::unconverged_exit_status);
    ASSERT_EQ(on.status, 0) << on.console.substr(on.console.size() > 3000 ? on.console.size() - 3000 : 0);
    ASSERT_EQ(small.status, 0);
    EXPECT_TRUE(testfiles::has(on.console, "step 1 cut back to sub-steps of 1/2 of the stage's step (the iteration limit"))
        << on.console;
    EXPECT_TRUE(testfiles::has(on.console, "step 1 completed in ")) << on.console;
    EXPECT_NEAR(on.last_w, w, 0.005 * w);
    EXPECT_NEAR(on.last_w, small.last_w, 0.005 * small.last_w);
}
#endif

#ifdef SOLVER_EXE
// The same jump from a loaded state: a first static stage takes the truss to 0.45 P_max in 10
// steps, a second one holds the whole 0.9 P_max from its start (a constant law) in one step, with
// an iteration limit of 4. The second stage's sub-steps go from 0.45 P_max (the equilibrium the
// first stage left) to 0.9 P_max: status 0 and the deflection of the closed form, where the run
// without cut-back accepts the step at the limit.
TEST(CutBack, LoadJumpAtALaterStageStartIsDividedFromTheLastStagesLoad) {
    const double P = 0.9 * Pmax, w = deflection_at(P);
    TrussStage jump;
    jump.npt = 1;
    jump.itmax = 4;
    jump.own_law = true;
    jump.law = {1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    jump.first_npt = 10;
    jump.first_end = 0.5;
    const testfiles::TempDir d1("cutback_test"), d2("cutback_test");
    const Path off = run_truss(d1.p, "cutback all off", P / 2, jump);
    const Path on = run_truss(d2.p, "", P / 2, jump);
    EXPECT_EQ(off.status, fort::unconverged_exit_status) << off.console;
    ASSERT_EQ(on.status, 0) << on.console.substr(on.console.size() > 3000 ? on.console.size() - 3000 : 0);
    EXPECT_TRUE(testfiles::has(on.console, "step 11 cut back to sub-steps of 1/2 of the stage's step (the iteration limit"))
        << on.console;
    EXPECT_FALSE(testfiles::has(on.console, "step 10 cut back")) << on.console;
    EXPECT_NEAR(on.last_w, w, 0.005 * w);
}
#endif

#ifdef SOLVER_EXE
// A step that sub-steps cannot rescue: 0.9 P_max applied whole at the start of a dynamic stage (a
// constant law: a load suddenly applied, which a dynamic stage's sub-steps keep whole) on bars
// without mass, so that every sub-step, at its own time, carries the whole load with nothing to
// hold it back, with an iteration limit of 6. Every halving fails alike; when the smallest sub-step fails too, the step is taken whole from
// its start as without cut-back: the same state to the bit and the same status as the run without
// it, in at most (halvings + 2) times the iterations of the step rather than one run of iterations
// for each of 1024 sub-steps.
TEST(CutBack, StepThatSubStepsCannotRescueIsTakenWhole) {
    const double P = 0.9 * Pmax;
    TrussStage jump;
    jump.npt = 1;
    jump.itmax = 6;
    jump.beta = 0.3025;
    jump.gama = 0.6;
    jump.rho = 0.0;
    jump.own_law = true;
    jump.law = {1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const testfiles::TempDir d1("cutback_test"), d2("cutback_test");
    const Path off = run_truss(d1.p, "cutback all off", P / 2, jump);
    const Path on = run_truss(d2.p, "", P / 2, jump);
    EXPECT_EQ(off.status, fort::unconverged_exit_status);
    EXPECT_EQ(on.status, off.status);
    EXPECT_EQ(on.last_w, off.last_w);
    EXPECT_TRUE(testfiles::has(on.console, "step 1 fails in sub-steps of 1/1024 too (the iteration limit"))
        << on.console;
    EXPECT_TRUE(testfiles::has(testfiles::read_text(d2.p / "saida"), "taken whole, as without cut-back"));
    // Newton progress lines ("ia="): ten halvings and the first try fail, then the whole step.
    std::size_t iterations = 0;
    for (std::size_t p = on.console.find("ia="); p != std::string::npos; p = on.console.find("ia=", p + 1)) ++iterations;
    EXPECT_LE(iterations, 12u * (jump.itmax + 2)) << on.console;
}
#endif
