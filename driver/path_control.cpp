/*
 * Follows a static stage's equilibrium path under arc-length control rather than by time.
 * take_arclength reads a stage's settings from the control file into drv.arclength.
 * start_arclength_stage takes the stage's start load and load change from the predictor at time 0
 * and at the stage's end. solve_increment advances one step by try_increment, halving the arc on
 * failure and sizing the next arc from the iterations taken. arclength_stage_done ends the stage
 * on a load factor or a followed displacement. The last increment's displacement, load change,
 * sense and pivot count carry from step to step in drv.
 */
#include "driver/path_control.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/fatal.hpp"
#include "driver/cutback.hpp"
#include "driver/interrupt.hpp"
#include "driver/newmark.hpp"
#include "driver/newton.hpp"
#include "driver/skew.hpp"

namespace driver {

namespace {

// Nine significant digits, enough to tell arc lengths and errors apart in the log.
std::string real_text(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Each message goes to the console and, when unit 50 is open, to that file as well.
void log_line(Ctx& c, const std::string& line) {
    c.io.con().list({line});
    if (c.io.is_open_out(50)) c.io.out(50).list({line});
}

// The weight of each equation's increment in the arc: the square of its dof_length on the free
// equations, but for slot 4 (a thickness or section stretch); 0 elsewhere.
fort::Arr1<double> arc_weights(const Ctx& c) {
    // Fixed equations keep weight 0, so they never count in the arc's length; without dof_length
    // every free equation weighs 1.
    const auto& m = c.mdl;
    const auto& d = c.drv;
    fort::Arr1<double> w(m.ndof);
    for (int n = 1; n <= m.nnos; ++n)
        for (int k = 1; k <= m.ndofn(n); ++k) {
            const int e = m.dof(n, k);
            if (d.dof_fixed(e) != 0 || k == 4) continue;
            const double l = d.dof_length.allocated() ? d.dof_length(e) : 1.0;
            w(e) = l * l;
        }
    return w;
}

// Runs over w's size, so a and b must have at least as many entries as w.
double wdot(const fort::Arr1<double>& w, const fort::Arr1<double>& a, const fort::Arr1<double>& b) {
    double s = 0;
    for (long i = 1; i <= static_cast<long>(w.size()); ++i) s += w(i) * a(i) * b(i);
    return s;
}

// Measured from the model's initial coordinates q0, not from the stage's start; 0 when the stage
// follows no node.
double followed_displacement(const Ctx& c, const ArcLengthStage& s) {
    if (s.node == 0) return 0.0;
    const int e = c.mdl.dof(s.node, s.parameter);
    return c.drv.qcur(e) - c.mdl.q0(e);
}

// The iterations of one increment of arc ds from the current state. Returns an empty text when
// it converged, else what failed.
std::string try_increment(Ctx& c, double ds, const fort::Arr1<double>& w) {
    // The load factor moves with the iterations: fext = arc_p0 + lambda * arc_pref on the free
    // equations, and lambda starts where the last increment left it.
    auto& m = c.mdl;
    auto& d = c.drv;
    const long ndof = m.ndof;
    fort::Arr1<double> du(ndof), ur(ndof), ut(ndof);
    const double lambda0 = d.load_factor;
    double lambda = lambda0;
    int sense = 1, pivots = 0;
    bool by_pivots = false;
    if (m.nbc > 0) skew_mark_nodes(c);
    // The error starts at 1e9 so that no iteration can count as converged before erroit has
    // measured it.
    d.ia = 0;
    d.erro = 1e9;
    for (long i = 1; i <= ndof; ++i) d.xprev(i) = d.qcur(i);
    for (;;) {
        double dl = 0;
        try {
            d.rt.assemble(c);
            skew_qcur_to_local(c);
            for (long i = 1; i <= ndof; ++i)
                if (d.dof_fixed(i) == 0) d.fext(i) = d.arc_p0(i) + lambda * d.arc_pref(i);
            residuo(c);
            d.rt.solve(c);
            for (long i = 1; i <= ndof; ++i) ur(i) = d.dx(i);
            // The second solve, with the factors of the first: the load change's.
            const int n = d.N;
            // The same factors solve for the load change alone, so ut is the tangent displacement
            // per unit of load factor; entries beyond N stay 0.
            for (int i = 1; i <= n; ++i) d.rhs27(i) = d.dof_fixed(i) == 0 ? d.arc_pref(i) : 0.0;
            d.sps.solve(d.rhs27.data());
            for (long i = 1; i <= ndof; ++i) ut(i) = i <= n && d.dof_fixed(i) == 0 ? d.rhs27(i) : 0.0;
        } catch (const fort::FatalStop& e) {
            // A runaway before the first iteration has completed is not an increment too long but
            // a failure of the state itself, so it is rethrown rather than cut back.
            if (!e.runaway_symptom || d.ia == 0) throw;
            return "its iterations ran away at iteration " + std::to_string(d.ia) + ": " + e.what();
        }
        const double a = wdot(w, ut, ut);
        // With no weighted tangent displacement, neither the predictor nor the quadratic below can
        // be solved, since both divide by a.
        if (!(a > 0) || !std::isfinite(a)) return "the load change gives no displacement";
        if (d.ia == 0) {
            // Predictor along the tangent, forward along the path (predictor_sense): through a
            // limit point the load factor turns back.
            pivots = d.step_negative_pivots;
            if (d.arc_sense != 0 && d.arc_last.allocated() && wdot(w, d.arc_last, d.arc_last) > 0) {
                const int along = wdot(w, ut, d.arc_last) < 0 ? -1 : 1;
                sense = predictor_sense(d.arc_sense, d.arc_pivots, pivots, along);
                by_pivots = sense != along;
            }
            // The weighted length of dl * ut is then ds. For example, with ds = 0.1 and a = 0.04,
            // dl = ±0.5.
            dl = sense * ds / std::sqrt(a);
        } else {
            // Corrector on the cylinder |du + ur + dl ut| = ds.
            fort::Arr1<double> v(ndof);
            for (long i = 1; i <= ndof; ++i) v(i) = du(i) + ur(i);
            const double b = 2.0 * wdot(w, ut, v), cc = wdot(w, v, v) - ds * ds;
            const double disc = b * b - 4.0 * a * cc;
            if (!(disc >= 0)) return "the arc constraint has no real root at iteration " + std::to_string(d.ia);
            // The root of larger magnitude comes from q and the other from cc / q, so neither
            // subtracts two nearly equal numbers. When q is 0, b and disc are both 0, and -r1
            // stands for the second root.
            const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
            double r1 = q / a, r2 = q != 0 ? cc / q : -r1;
            // The root that keeps the increment going forward: the larger projection of the new
            // increment on the one so far; both forward, the one nearer the linear root.
            const double uu = wdot(w, du, du), vu = wdot(w, v, du), tu = wdot(w, ut, du);
            const double p1 = vu + r1 * tu, p2 = vu + r2 * tu;
            // With both roots forward, the chosen root is the one closer to -cc / b, the root of
            // the equation without its quadratic term.
            if (p1 > 0 && p2 > 0 && b != 0) {
                const double lin = -cc / b;
                dl = std::fabs(r1 - lin) <= std::fabs(r2 - lin) ? r1 : r2;
            } else {
                dl = p1 >= p2 ? r1 : r2;
            }
            (void)uu;
        }
        for (long i = 1; i <= ndof; ++i) {
            d.dx(i) = ur(i) + dl * ut(i);
            du(i) += d.dx(i);
        }
        lambda += dl;
        try {
            erroit(c);
        } catch (const fort::FatalStop& e) {
            if (!e.runaway_symptom) throw;
            return "its iterations ran away at iteration " + std::to_string(d.ia) + ": " + e.what();
        }
        atuimp(c);
        d.ia += 1;
        d.load_factor = lambda;
        check_stop_request(c);
        // At least minimum_iterations are taken even when the error is already below the
        // tolerance.
        if (d.ia >= minimum_iterations && d.erro <= m.tol) break;
        if (d.ia > m.itmax) {
            return "the iteration limit after " + std::to_string(d.ia) + " iterations, last error " + real_text(d.erro);
        }
    }
    // Kept only on success: the next step's predictor takes its direction from this increment.
    d.arc_last = du;
    d.arc_last_factor = lambda - lambda0;
    d.arc_sense = sense;
    d.arc_pivots = pivots;
    if (by_pivots)
        log_line(c, "step " + std::to_string(d.passo) + ": the predictor's load factor kept the sense the tangent's " +
                        std::to_string(pivots) + (pivots == 1 ? " negative pivot gives" : " negative pivots give") +
                        ", against the last increment's direction");
    return {};
}

}  // namespace

// With no last increment, the predictor goes forward (+1). With no change in negative pivots, the
// last sense is kept: for example, last_sense 1, pivots 0 to 0 and along -1 give 1. With one
// crossed, the result is along when it agrees with last_sense, else last_sense flipped. With more
// than one, it is along.
int predictor_sense(int last_sense, int last_pivots, int pivots, int along) {
    if (last_sense == 0) return 1;
    const int crossed = std::abs(pivots - last_pivots);
    if (crossed > 1) return along;
    if (crossed == 1) return along == last_sense ? along : -last_sense;
    return last_sense;
}

bool stage_is_arclength(const Ctx& c, int stage) {
    const auto& d = c.drv;
    return d.arclength.allocated() && stage >= 1 && stage <= d.arclength.extent(1) && d.arclength(stage).length > 0;
}

int start_arclength_stage(Ctx& c, int stage) {
    auto& m = c.mdl;
    auto& d = c.drv;
    const ArcLengthStage& s = d.arclength(stage);
    // Arc-length control is only for static steps; gama other than 1 stops the run.
    if (d.gama != 1.0)
        throw fort::FatalStop(std::string(control_file_name) + ": stage " + std::to_string(stage) +
                              " runs under arc-length control, but its steps are not static (gama " + real_text(d.gama) +
                              "); expected gama = 1 in its stage block of the model file");
    if (d.npt < 1)
        throw fort::FatalStop(std::string(control_file_name) + ": stage " + std::to_string(stage) +
                              " runs under arc-length control but has no steps (npt " + std::to_string(d.npt) +
                              "); expected npt of 1 or more");
    const long ndof = m.ndof;
    d.arc_p0.allocate(ndof);
    d.arc_pref.allocate(ndof);
    // The loads at the stage's start and at its end, as the predictor forms them.
    const double T = d.npt * d.dt;
    d.in_sub_step = true;
    d.time = 0.0;
    predictor(c);
    for (long i = 1; i <= ndof; ++i) d.arc_p0(i) = d.dof_fixed(i) == 0 ? d.fext(i) : 0.0;
    d.time = T;
    predictor(c);
    for (long i = 1; i <= ndof; ++i) d.arc_pref(i) = d.dof_fixed(i) == 0 ? d.fext(i) - d.arc_p0(i) : 0.0;
    d.in_sub_step = false;
    d.arc_active = true;
    d.load_factor = 0.0;
    d.arc_ds = s.length;
    // An empty arc_last together with arc_sense 0 makes the first predictor go forward.
    d.arc_last = fort::Arr1<double>();
    d.arc_sense = 0;
    d.arc_pivots = 0;
    if (!c.io.is_open_out(path_unit)) {
        c.io.open_out(path_unit, "caminho.txt");
        c.io.out(path_unit).line("# stage, increment, load factor, displacement of the followed parameter");
    }
    // Without an increments setting, the stage takes as many steps as its npt.
    return s.increments > 0 ? s.increments : d.npt;
}

void solve_increment(Ctx& c, int stage) {
    auto& m = c.mdl;
    auto& d = c.drv;
    const ArcLengthStage& s = d.arclength(stage);
    // The shortest arc a cutback may reach is a fraction of the stage's first arc length.
    const double smallest = stage_smallest_fraction(c, stage) * s.length;
    // The stage's time stands at its end: the prescribed positions at their final values.
    d.in_sub_step = true;
    d.time = d.npt * d.dt;
    const fort::Arr1<double> w = arc_weights(c);
    StepStart start;
    start.take(c);
    const double lambda0 = d.load_factor;
    const fort::Arr1<double> last = d.arc_last;
    double ds = d.arc_ds;
    for (;;) {
        // prescribed positions, once (the predictor also forms the loads, which the increment
        // sets itself)
        predictor(c);
        const std::string failed = try_increment(c, ds, w);
        if (failed.empty()) break;
        // The state, load factor and last increment are put back before each retry, so every
        // shorter arc starts from the step's start.
        start.put_back(c);
        d.load_factor = lambda0;
        d.arc_last = last;
        // Halving below the smallest arc stops the step: runaway_step marks it, and no line is
        // written to the path file.
        if (0.5 * ds < smallest) {
            d.runaway_step = d.passo;
            log_line(c, "step " + std::to_string(d.passo) + " did not converge at the smallest arc length " +
                            real_text(ds) + " (" + failed + ")");
            d.in_sub_step = false;
            return;
        }
        ds *= 0.5;
        log_line(c, "step " + std::to_string(d.passo) + " cut back to an arc length of " + real_text(ds) + " (" +
                        failed + ")");
    }
    d.in_sub_step = false;
    report_unstable_step(c);
    // The next arc grows by sqrt(desired / taken). For example, with 4 desired and 9 taken it is
    // multiplied by 0.667, and with 1 taken by 2, the cap; the factor stays within 0.5 to 2.
    const double grow = std::sqrt(static_cast<double>(s.desired_iterations) / std::max(1, d.ia));
    const double largest = s.largest > 0 ? s.largest : 10.0 * s.length;
    // The lower bound is min(smallest, largest) because std::clamp needs its bounds in order.
    d.arc_ds = std::clamp(ds * std::clamp(grow, 0.5, 2.0), std::min(smallest, largest), largest);
    const double u = followed_displacement(c, s);
    log_line(c, "step " + std::to_string(d.passo) + ": load factor " + real_text(d.load_factor) + ", arc length " +
                    real_text(ds) + ", " + std::to_string(d.ia) + " iterations");
    char b[120];
    std::snprintf(b, sizeof b, "%4d %7d %24.16E %24.16E", stage, d.ipasso, d.load_factor, u);
    c.io.out(path_unit).line(b);
    (void)m;
}

bool arclength_stage_done(const Ctx& c, int stage) {
    const auto& d = c.drv;
    const ArcLengthStage& s = d.arclength(stage);
    if (s.stop_at_factor) {
        // The target counts as reached when it lies between the load factors before and after the
        // last increment. For example, 0.8 and then 1.1 with target 1.0 give -0.2 * 0.1 < 0. An
        // increment with no load change does not count.
        const double before = d.load_factor - d.arc_last_factor;
        if ((before - s.factor) * (d.load_factor - s.factor) <= 0 && d.arc_last_factor != 0) return true;
    }
    // Reached once the followed displacement's magnitude is at least the target's; its sign is
    // ignored.
    if (s.stop_at_value && std::fabs(followed_displacement(c, s)) >= std::fabs(s.value)) return true;
    return false;
}

void end_arclength_stage(Ctx& c) {
    c.drv.arc_active = false;
}

void take_arclength(Ctx& c, const ControlRecord& r) {
    const auto& m = c.mdl;
    auto& d = c.drv;
    if (r.count() < 2) r.expect_count(2, 100, "a stage number and the first arc length");
    const int stage = r.integer(1, "the stage number");
    if (stage < 1 || stage > m.nfc)
        r.fail("stage " + std::to_string(stage) + " is not a stage of the model, which has " + std::to_string(m.nfc) +
               (m.nfc == 1 ? " stage" : " stages"));
    ArcLengthStage s;
    s.length = r.real(2, "the first arc length");
    if (!(s.length > 0)) r.fail("expected a first arc length above 0, found " + r.word(2, ""));
    std::size_t k = 3;
    // The settings may come in any order. increments, factor, largest and iterations each take one
    // value; node takes two, and may be followed by value and one more.
    while (k <= r.count()) {
        const std::string key = r.option(k, "a setting: increments, factor, node, largest or iterations");
        if (key == "increments") {
            s.increments = r.integer(k + 1, "the most increments");
            if (s.increments < 1) r.fail("expected at least 1 increment, found " + r.word(k + 1, ""));
            k += 2;
        } else if (key == "factor") {
            s.stop_at_factor = true;
            s.factor = r.real(k + 1, "the load factor to stop at");
            k += 2;
        } else if (key == "node") {
            s.node = r.integer(k + 1, "the followed node");
            s.parameter = r.integer(k + 2, "the followed parameter");
            if (s.node < 1 || s.node > m.nnos)
                r.fail("node " + std::to_string(s.node) + " is not a node of the model, which has " +
                       std::to_string(m.nnos) + " nodes");
            if (s.parameter < 1 || s.parameter > m.ndofn(s.node))
                r.fail("node " + std::to_string(s.node) + " has parameters 1 to " + std::to_string(m.ndofn(s.node)) +
                       ", not " + std::to_string(s.parameter));
            k += 3;
            if (k <= r.count() && r.option(k, "") == "value") {
                s.stop_at_value = true;
                s.value = r.real(k + 1, "the displacement to stop at");
                k += 2;
            }
        } else if (key == "largest") {
            s.largest = r.real(k + 1, "the largest arc length");
            if (!(s.largest > 0)) r.fail("expected a largest arc length above 0, found " + r.word(k + 1, ""));
            k += 2;
        } else if (key == "iterations") {
            s.desired_iterations = r.integer(k + 1, "the iterations an increment should take");
            if (s.desired_iterations < 1) r.fail("expected at least 1 iteration, found " + r.word(k + 1, ""));
            k += 2;
        } else {
            r.fail("expected increments, factor, node, largest or iterations as value " + std::to_string(k) + ", found '" +
                   r.word(k, "") + "'");
        }
    }
    if (m.nfc < 1) return;
    // The table has one entry per stage of the model; stages without a record keep length 0, which
    // stage_is_arclength reads as not arc-length.
    if (!d.arclength.allocated()) d.arclength.allocate(m.nfc);
    d.arclength(stage) = s;
}

}  // namespace driver
