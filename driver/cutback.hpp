// Cut-back of steps: a step whose Newton iterations do not meet the tolerance within the
// iteration limit, or run away, is taken again from its start in smaller sub-steps, and the
// sub-steps grow back after easy ones, never past the stage's own step.
#pragma once
#include "driver/control_file.hpp"
#include "model/context.hpp"

namespace driver {

// The smallest fraction of the stage's step a sub-step may have when the control file sets none:
// ten halvings (1/1024), as a bisection that stops near a thousandth of the step.
inline constexpr double default_smallest_fraction = 1.0 / 1024.0;
// The smallest fraction the control file may set: 2^-30, so that the sums of sub-step
// fractions (all powers of 1/2) stay exact in double precision.
inline constexpr double least_smallest_fraction = 1.0 / 1073741824.0;

// Everything a step changes that its retry must start from again: the parameters, velocities
// and accelerations, the impact clamp's marks, the point histories of the materials and the
// joints' state, and the flags of the step's start.
struct StepStart {
    fort::Arr1<double> qcur, vcur, acel, acelnew, clamp_move;
    fort::Arr1<int> dof_contact;
    materials::MaterialState mat;
    joints::JointState jnt;
    bool start_is_iterate = false;
    int singular_tangent_step = 0;
    double singular_tangent_gain = 0;

    void take(const Ctx& c);
    void put_back(Ctx& c) const;
};

// The jump of a static step's loads at its start: the loads of the loaded equations (fext) and the
// parameters (qcur, where prescribed) in equilibrium at the step's start, less what the stage's
// time laws give at the step's start time. Zero, to the bit, where the laws go on from the last
// step; not zero where they jump, as at the start of a stage whose laws differ from the last one's.
struct StepJump {
    fort::Arr1<double> load, position;
    bool any = false;  // some entry is not zero
};

// Forms the jump of step ipasso of a stage of step stage_dt from the loads start_load and the
// parameters start_qcur in equilibrium at the step's start. It runs the predictor at the step's
// start time: qcur's prescribed entries and fext are left as there, the caller puts the step's
// start back.
StepJump step_jump(Ctx& c, const fort::Arr1<double>& start_load, const fort::Arr1<double>& start_qcur,
                   double stage_dt);

// After the predictor of a static sub-step that ends at the fraction s of its step: adds (1 - s)
// times the jump to the loads and prescribed parameters the time laws gave, so that a jump is
// taken in parts like the rest of the step's change, and is whole at the step's end (s = 1).
void ramp_jump(Ctx& c, const StepJump& j, double s);

// Whether stage `stage` cuts its steps back, and the smallest fraction of its step.
bool stage_cuts_back(const Ctx& c, int stage);
double stage_smallest_fraction(const Ctx& c, int stage);

// At the start of a stage: sub-steps start again at the stage's whole step.
void start_stage_steps(Ctx& c);

// Solves step ipasso of stage `stage`, from the state the last step left: the predictor, the
// Newton iterations and the corrector. In a stage that cuts back, a step that fails (the
// iteration limit, or iterations that run away: see newton_iterations) is taken again from its
// start in sub-steps of half its size, each at the time and time step of the sub-step (the time
// laws at the sub-step's end, Newmark's terms with the sub-step's size; in a static stage, plus
// the part of the step's load jump still to come, see ramp_jump, and at a stage's start the part
// of the follower laws' jump, see follower_factor_jump); a sub-step that fails is
// halved in turn, down to the stage's smallest fraction, where a sub-step that still fails is
// handled as in a stage that does not cut back (accepted at the iteration limit, or ending the
// run). Every cut has a line on the console and in saida. After two sub-steps in a row that
// converge within a quarter of the iteration limit (at least minimum_iterations) the sub-step
// doubles, up to the stage's step; the next step of the stage starts with the sub-step the last
// one ended with. Sub-step fractions are powers of 1/2, so that the sub-steps end exactly at the
// end of the step. A stage that does not cut back, and a step that needs no cut, run exactly the
// predictor, the iterations and the corrector. After a step whose iterations ran away and ended
// the run (runaway_step), the corrector is not run.
void solve_step(Ctx& c, int stage);

// The closing line of a run whose steps were cut back: how many, and in how many sub-steps.
void report_cut_steps(Ctx& c);

// Control file record "cutback <stage | all> <on | off> [smallest fraction]".
void take_cutback(Ctx& c, const ControlRecord& r);

}  // namespace driver
