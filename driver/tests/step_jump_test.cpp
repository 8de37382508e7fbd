// The loads of a static step's sub-steps: from the loads and prescribed positions in equilibrium
// at the step's start to those of the step's end, where the time laws jump at the step's start,
// and the time laws at the sub-step's time, to the bit, where they do not.
#include <gtest/gtest.h>

#include "driver/cutback.hpp"
#include "driver/newmark.hpp"
#include "timeloop_fixture.hpp"

namespace {

// One node of two equations: equation 1 loaded (10 at the law's value 1), equation 2 prescribed
// (a settlement of 2 at the law's value 1, from the reference position 1). A static stage of step
// 0.5, at its third step (from t = 1 to t = 1.5).
std::unique_ptr<Ctx> one_node() {
    auto cp = tl::make_model({2});
    auto& d = cp->drv;
    cp->mdl.nbc = 0;
    cp->mdl.q0(2) = 1.0;
    d.pnod(1) = 10.0;
    d.urec(2) = 2.0;
    d.dof_fixed(1) = 0;
    d.dof_fixed(2) = 1;
    d.beta = 0.25;
    d.gama = 1.0;
    d.dt = 0.5;
    d.ipasso = 3;
    for (int k = 1; k <= 11; ++k) d.ccarga(k) = d.cbase(k) = d.cdist(k) = d.cdistp(k) = 0.0;
    return cp;
}

// The loads a sub-step ending at the fraction s of the step is solved under.
void sub_step(Ctx& c, const driver::StepJump& j, double s) {
    auto& d = c.drv;
    d.in_sub_step = true;
    d.stage_dt = 0.5;
    d.dt = 0.5 * 0.25;  // the sub-step's own size: the laws do not depend on it
    d.time = (d.ipasso - 1 + s) * 0.5;
    driver::predictor(c);
    driver::ramp_jump(c, j, s);
    d.in_sub_step = false;
    d.dt = 0.5;
}

}  // namespace

// A stage whose nodal law is the constant 3 (load 30) and whose settlement law is t (position
// 2 t + 1) after a stage that left the load at 4 and the position at 5: both jump at the step's
// start. The sub-step at fraction s is solved under the load 4 + (30 - 4) s, and at the position
// (2 (1 + s/2) + 1) + (1 - s)(5 - 3) = 5 - s: from the equilibrium at the start to the laws' values
// at the step's end (30 and 4).
TEST(StepJump, StaticSubStepsTakeTheJumpInParts) {
    auto cp = one_node();
    auto& c = *cp;
    auto& d = c.drv;
    d.ccarga(1) = 3.0;
    d.cbase(2) = 1.0;
    d.fext(1) = 4.0;
    d.qcur(1) = 0.25;
    d.qcur(2) = 5.0;
    const fort::Arr1<double> load = d.fext, q = d.qcur;
    const driver::StepJump j = driver::step_jump(c, load, q, 0.5);
    ASSERT_TRUE(j.any);
    EXPECT_DOUBLE_EQ(j.load(1), 4.0 - 30.0);
    EXPECT_DOUBLE_EQ(j.position(2), 5.0 - 3.0);
    EXPECT_EQ(j.position(1), 0.0);  // a free parameter is not moved
    d.qcur = q;
    const struct {
        double s, load, position;
    } cases[] = {{0.25, 10.5, 4.75}, {0.5, 17.0, 4.5}, {0.75, 23.5, 4.25}, {1.0, 30.0, 4.0}};
    for (const auto& k : cases) {
        sub_step(c, j, k.s);
        EXPECT_NEAR(d.fext(1), k.load, 1e-12) << "s = " << k.s;
        EXPECT_NEAR(d.qcur(2), k.position, 1e-12) << "s = " << k.s;
        EXPECT_EQ(d.qcur(1), 0.25) << "s = " << k.s;
    }
}

// Laws that go on from the last step (load 10 t, position 2 t + 1 after a step that ended at t = 1
// under them): no jump, and every sub-step is solved under the laws at its own time, to the bit.
TEST(StepJump, NoJumpLeavesTheLawsAtTheSubStepTime) {
    auto cp = one_node();
    auto& c = *cp;
    auto& d = c.drv;
    d.ccarga(2) = 1.0;
    d.cbase(2) = 1.0;
    // the last step's end, t = 1, as its predictor formed it
    d.ipasso = 2;
    driver::predictor(c);
    d.ipasso = 3;
    const fort::Arr1<double> load = d.fext, q = d.qcur;
    const driver::StepJump j = driver::step_jump(c, load, q, 0.5);
    EXPECT_FALSE(j.any);
    for (double s : {0.25, 0.5, 1.0}) {
        sub_step(c, j, s);
        const double t = (2 + s) * 0.5;
        const double want_load = 10.0 * t, want_q = 2.0 * t + 1.0;
        EXPECT_EQ(d.fext(1), want_load) << "s = " << s;
        EXPECT_EQ(d.qcur(2), want_q) << "s = " << s;
    }
}
