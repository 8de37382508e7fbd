#include "driver/cutback.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/follower.hpp"
#include "driver/newmark.hpp"
#include "driver/newton.hpp"
#include "driver/time_tables.hpp"

namespace driver {

namespace {

// A fraction 2^-k as "1/2^k".
std::string fraction_text(double f) {
    if (f >= 1.0) return "1";
    return "1/" + std::to_string(static_cast<long long>(std::llround(1.0 / f)));
}

std::string real_text(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

void log_line(Ctx& c, const std::string& line) {
    c.io.con().list({line});
    if (c.io.is_open_out(50)) c.io.out(50).list({line});
}

// Whether the iterations of a sub-step converged easily: within a quarter of the iteration
// limit, and no fewer than the iterations every step runs.
bool easy(const Ctx& c) { return c.drv.ia <= std::max(minimum_iterations, (c.mdl.itmax + 1) / 4); }

}  // namespace

bool stage_cuts_back(const Ctx& c, int stage) {
    const auto& d = c.drv;
    if (!d.cutback_on.allocated() || stage < 1 || stage > d.cutback_on.extent(1)) return true;
    return d.cutback_on(stage) != 0;
}

double stage_smallest_fraction(const Ctx& c, int stage) {
    const auto& d = c.drv;
    if (!d.cutback_smallest.allocated() || stage < 1 || stage > d.cutback_smallest.extent(1))
        return default_smallest_fraction;
    return d.cutback_smallest(stage);
}

void StepStart::take(const Ctx& c) {
    const auto& d = c.drv;
    qcur = d.qcur;
    vcur = d.vcur;
    acel = d.acel;
    acelnew = d.acelnew;
    clamp_move = d.clamp_move;
    dof_contact = d.dof_contact;
    mat = c.mat;
    jnt = c.jnt;
    start_is_iterate = d.start_is_iterate;
    singular_tangent_step = d.singular_tangent_step;
    singular_tangent_gain = d.singular_tangent_gain;
}

void StepStart::put_back(Ctx& c) const {
    auto& d = c.drv;
    d.qcur = qcur;
    d.vcur = vcur;
    d.acel = acel;
    d.acelnew = acelnew;
    d.clamp_move = clamp_move;
    d.dof_contact = dof_contact;
    c.mat = mat;
    c.jnt = jnt;
    d.start_is_iterate = start_is_iterate;
    d.singular_tangent_step = singular_tangent_step;
    d.singular_tangent_gain = singular_tangent_gain;
}

StepJump step_jump(Ctx& c, const fort::Arr1<double>& start_load, const fort::Arr1<double>& start_qcur,
                   double stage_dt) {
    auto& d = c.drv;
    const long ndof = c.mdl.ndof;
    const bool was_sub = d.in_sub_step;
    const double was_time = d.time, was_stage_dt = d.stage_dt;
    // What the time laws give at the step's start: the predictor at that time (it also refreshes
    // qn and rn, which the sub-step's own predictor forms again).
    d.in_sub_step = true;
    d.stage_dt = stage_dt;
    d.time = (d.ipasso - 1) * stage_dt;
    predictor(c);
    d.in_sub_step = was_sub;
    d.time = was_time;
    d.stage_dt = was_stage_dt;
    StepJump j;
    j.load.allocate(ndof);
    j.position.allocate(ndof);
    for (long i = 1; i <= ndof; ++i) {
        j.load(i) = start_load(i) - d.fext(i);
        j.position(i) = start_qcur(i) - d.qcur(i);
        j.any = j.any || j.load(i) != 0.0 || j.position(i) != 0.0;
    }
    return j;
}

void ramp_jump(Ctx& c, const StepJump& j, double s) {
    if (!j.any) return;
    auto& d = c.drv;
    const double rest = 1.0 - s;
    for (long i = 1; i <= c.mdl.ndof; ++i) {
        d.fext(i) += rest * j.load(i);
        d.qcur(i) += rest * j.position(i);
    }
}

void start_stage_steps(Ctx& c) {
    c.drv.step_fraction = 1.0;
    c.drv.easy_sub_steps = 0;
}

void solve_step(Ctx& c, int stage) {
    auto& d = c.drv;
    // At a stage's first step: whether the follower loads it starts from are its own times law
    // values, and those values (the stage's follower loads are kept for the next stage).
    double start_shell = 0.0, start_node = 0.0;
    const bool follower_known = d.ipasso == 1 && follower_factor_jump(c, start_shell, start_node);
    if (!stage_cuts_back(c, stage)) {
        d.may_retry = false;
        predictor(c);
        newton_iterations(c);
        if (d.runaway_step == 0) corrector(c);
        return;
    }
    const double smallest = stage_smallest_fraction(c, stage);
    StepStart start;
    start.take(c);
    const double stage_dt = d.dt;
    const int ipasso = d.ipasso;
    // A static step's sub-steps take its loads from those in equilibrium at its start (the last
    // step's) to those of its end: the loads of the step's start are kept for that.
    const bool static_steps = d.gama == 1.0;
    fort::Arr1<double> start_load;
    if (static_steps) start_load = d.fext;

    if (d.step_fraction >= 1.0) {
        // The whole step first: with no cut needed, exactly the predictor, the iterations and
        // the corrector of a stage that does not cut back.
        d.may_retry = 0.5 >= smallest;
        d.step_failure = 0;
        predictor(c);
        newton_iterations(c);
        d.may_retry = false;
        if (d.step_failure == 0) {
            if (d.runaway_step == 0) corrector(c);
            return;
        }
        d.step_fraction = 0.5;
        log_line(c, "step " + std::to_string(d.passo) + " cut back to sub-steps of " + fraction_text(0.5) +
                        " of the stage's step (" + d.step_failure_text + ")");
        start.put_back(c);
    }

    // A static step's load jump (the time laws of a new stage that start away from the last
    // stage's end) is divided among the sub-steps like the rest of the step's change. Static steps
    // find the equilibrium at the step's end loads: the loads on the way there are a path for
    // Newton, not results, and a proportional ramp of the step's change is the path the
    // established codes take within a static step. A dynamic step's jump is a load suddenly
    // applied in time, and stays whole from the sub-step at the jump on.
    StepJump jump;
    if (static_steps) {
        jump = step_jump(c, start_load, start.qcur, stage_dt);
        start.put_back(c);
    }
    // The follower loads' jump at a static stage's start, where it is a change of the follower
    // laws' values (the same follower loads as the last stage's, or none there): divided the same
    // way, in the laws' values, so that every part of it turns with the structure. Elsewhere the
    // follower loads are those of the laws at the sub-step's time.
    double jump_shell = 0.0, jump_node = 0.0;
    if (static_steps && follower_known) {
        const double t0 = (ipasso - 1) * stage_dt;
        jump_shell = start_shell - stage_law_value(c, LawFamily::shell_follower, t0);
        jump_node = start_node - stage_law_value(c, LawFamily::nodal_follower, t0);
    }

    // Sub-steps from the step's start to its end.
    d.cut_steps += 1;
    d.easy_sub_steps = 0;
    double reached = 0.0;
    long taken = 0;
    double least = d.step_fraction;
    StepStart sub = start;
    d.stage_dt = stage_dt;
    d.in_sub_step = true;
    while (reached < 1.0) {
        const double h = std::min(d.step_fraction, 1.0 - reached);
        d.dt = h * stage_dt;
        d.time = reached + h >= 1.0 ? ipasso * stage_dt : ((ipasso - 1) + (reached + h)) * stage_dt;
        d.may_retry = true;
        d.step_failure = 0;
        predictor(c);
        if (static_steps) ramp_jump(c, jump, reached + h);
        d.follower.ramp_shell = (1.0 - (reached + h)) * jump_shell;
        d.follower.ramp_node = (1.0 - (reached + h)) * jump_node;
        newton_iterations(c);
        d.follower.ramp_shell = d.follower.ramp_node = 0.0;
        d.may_retry = false;
        if (d.runaway_step != 0) break;  // a runaway that a retry cannot help: the run ends as without cut-back
        if (d.step_failure != 0 && 0.5 * h < smallest) {
            // Even the smallest sub-step fails: sub-steps cannot rescue this step (a load that a
            // dynamic stage applies suddenly, for one, is whole in every sub-step). Going on in sub-steps of
            // that size, each accepted at the iteration limit, would cost up to 1/smallest times
            // the iterations of the whole step; the step is taken whole from its start instead,
            // exactly as without cut-back (accepted at the limit, or the run ends).
            log_line(c, "step " + std::to_string(d.passo) + " fails in sub-steps of " + fraction_text(h) +
                            " too (" + d.step_failure_text + "): taken whole, as without cut-back");
            start.put_back(c);
            d.in_sub_step = false;
            d.dt = stage_dt;
            d.sub_steps += taken;
            d.step_fraction = 1.0;
            d.easy_sub_steps = 0;
            d.step_failure = 0;
            predictor(c);
            newton_iterations(c);
            if (d.runaway_step == 0) corrector(c);
            return;
        }
        if (d.step_failure != 0) {
            d.step_fraction = 0.5 * h;
            least = std::min(least, d.step_fraction);
            d.easy_sub_steps = 0;
            log_line(c, "step " + std::to_string(d.passo) + " cut back to sub-steps of " +
                            fraction_text(d.step_fraction) + " of the stage's step at t = " +
                            real_text((ipasso - 1 + reached) * stage_dt) + " (" + d.step_failure_text + ")");
            sub.put_back(c);
            continue;
        }
        corrector(c);
        reached += h;
        ++taken;
        if (easy(c)) {
            d.easy_sub_steps += 1;
            if (d.easy_sub_steps >= 2 && d.step_fraction < 1.0) {
                d.step_fraction = std::min(1.0, 2.0 * d.step_fraction);
                d.easy_sub_steps = 0;
            }
        } else {
            d.easy_sub_steps = 0;
        }
        if (reached < 1.0) sub.take(c);
    }
    d.in_sub_step = false;
    d.dt = stage_dt;
    d.sub_steps += taken;
    // The step's change, for what reads it after the step, from the step's start.
    d.xprev = start.qcur;
    if (d.runaway_step != 0) return;
    // Supports that follow a ground record end the step in the record's state, as a whole step
    // leaves them.
    if (!static_steps) ground_state_after_cut_step(c);
    log_line(c, "step " + std::to_string(d.passo) + " completed in " + std::to_string(taken) +
                    " sub-steps, the smallest " + fraction_text(least) + " of the stage's step");
}

void report_cut_steps(Ctx& c) {
    const auto& d = c.drv;
    if (d.cut_steps == 0) return;
    log_line(c, std::to_string(d.cut_steps) + (d.cut_steps == 1 ? " step was" : " steps were") +
                    " cut back, in " + std::to_string(d.sub_steps) + " sub-steps");
}

void take_cutback(Ctx& c, const ControlRecord& r) {
    const auto& m = c.mdl;
    auto& d = c.drv;
    r.expect_count(2, 3, "a stage number or 'all', 'on' or 'off', and optionally the smallest fraction");
    int first = 1, last = m.nfc;
    if (r.option(1, "a stage number or 'all'") != "all") {
        const int s = r.integer(1, "a stage number or 'all'");
        if (s < 1 || s > m.nfc)
            r.fail("stage " + std::to_string(s) + " is not a stage of the model, which has " + std::to_string(m.nfc) +
                   (m.nfc == 1 ? " stage" : " stages"));
        first = last = s;
    }
    const std::string mode = r.option(2, "'on' or 'off'");
    if (mode != "on" && mode != "off") r.fail("expected 'on' or 'off' as value 2, found '" + r.word(2, "") + "'");
    double smallest = default_smallest_fraction;
    if (r.count() == 3) {
        if (mode == "off") r.fail("a stage that does not cut back takes no smallest fraction");
        smallest = r.real(3, "the smallest fraction of the stage's step");
        if (!(smallest >= least_smallest_fraction && smallest <= 1.0))
            r.fail("expected a smallest fraction from " + real_text(least_smallest_fraction) + " to 1, found " +
                   r.word(3, ""));
    }
    if (m.nfc < 1) return;
    if (!d.cutback_on.allocated()) {
        d.cutback_on.allocate(m.nfc);
        d.cutback_on.fill(1);
        d.cutback_smallest.allocate(m.nfc);
        d.cutback_smallest.fill(default_smallest_fraction);
    }
    for (int s = first; s <= last; ++s) {
        d.cutback_on(s) = mode == "on" ? 1 : 0;
        d.cutback_smallest(s) = smallest;
    }
}

}  // namespace driver
