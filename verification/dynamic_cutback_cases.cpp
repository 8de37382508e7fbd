// A shallow two-bar truss struck by a step load between its dynamic and its static snap loads:
// inertia carries it through the snap to the mirrored side, where its damping lets it settle. The
// time step is too large for Newton's iterations during the snap; with the cut-back the steps
// that fail are taken in sub-steps, and the run ends where the run in small steps from the start
// ends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/tests/reactions_file.hpp"
#include "output/vtk/tests/vtu_arrays.hpp"
#include "verification/case_helpers.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace verify {

namespace {

// Half of the symmetric truss: one bar from the support (-a, 0, 0) to the apex (0, 0, h), two cubic
// frame elements of a solid b x b square (modulus E, nu = 0, density rho), both ends free to turn,
// the apex held in x (the plane of symmetry), everything held out of the plane. The apex takes
// half the load.
constexpr double a = 100.0, h = 10.0, b = 10.0, E = 1e6, rho = 1.0, A = b * b;
// Mass-proportional damping (C = c M): every mode's amplitude decays as exp(-c t / 2).
constexpr double damping = 0.1;
const double L0 = std::sqrt(a * a + h * h);

// The whole truss's static load at the apex height y = h - w for a bar whose material is linear in
// the Green strain: P = E A y (h^2 - y^2) / L0^3; its limit load at y = h / sqrt(3).
double static_load(double y) { return E * A * y * (h * h - y * y) / (L0 * L0 * L0); }
const double Pmax = 2 * E * A * h * h * h / (3 * std::sqrt(3.0) * L0 * L0 * L0);

// The apex height of static equilibrium under P by bisection, between y_lo and y_hi where
// static_load - P changes sign.
double equilibrium_height(double P, double y_lo, double y_hi) {
    const double f_lo = static_load(y_lo) - P;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (y_lo + y_hi);
        ((static_load(mid) - P > 0) == (f_lo > 0) ? y_lo : y_hi) = mid;
    }
    return 0.5 * (y_lo + y_hi);
}

struct TrussRun {
    int status = -1;
    int cut_steps = 0;
    double seconds = 0;            // the solver's wall time
    std::vector<int> steps;        // output steps of saida's position dumps
    std::vector<double> t, w;      // their times and the apex's deflections
};

// The stage: the load P (whole truss) applied at once (a constant law) and held for npt steps of
// dt; output every nprint steps; dynamic (Newmark beta 0.3025, gama 0.6) unless static.
TrussRun run_truss(const Env& env, const std::string& sub, double P, int npt, double dt, int nprint, int itmax,
                   bool static_step, const std::string& control) {
    Model m;
    m.ndofp = 12;
    m.itmax = itmax;
    m.tol = 1e-8;
    m.nprint = nprint;
    const int ne = 2, nn = 3 * ne + 1;
    for (int i = 0; i < nn; ++i) {
        const double s = double(i) / (nn - 1);
        m.nodes.push_back(Vec3{-a + a * s, 0, h * s});
    }
    m.keys = {Vec3{-a / 2, 0, h / 2 + 50}};
    for (int e = 0; e < ne; ++e) {
        FrameElement f;
        f.nodes = {3 * e + 1, 3 * e + 2, 3 * e + 3, 3 * e + 4};
        f.key = 1;
        f.ends = {1, 1, 0, 0};
        f.damping = damping;
        m.frames.push_back(f);
    }
    Stage s;
    s.npt = npt;
    s.beta = static_step ? 1.0 : 0.3025;
    s.gama = static_step ? 1.0 : 0.6;
    s.dt = dt;
    for (int n = 1; n <= nn; ++n) s.frame_fix[n] = held_slots({2, 5, 6, 7}, m.ndofp);
    s.frame_fix[1] = held_slots({1, 2, 3, 5, 6, 7}, m.ndofp);
    s.frame_fix[nn] = held_slots({1, 2, 5, 6, 7}, m.ndofp);
    s.loads[nn] = load_row(m.ndofp, 3, -P / 2);
    s.ccarga = {1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.stages.push_back(s);
    const auto dir = env.out / sub;
    std::filesystem::create_directories(dir);
    write_model(dir, m);
    write_frame_sections(dir, {FrameSection{b, b, 1, 2, E, 0.0, rho}});
    write_springs(dir, {});
    if (!control.empty()) std::ofstream(dir / "controle.txt") << control << "\n";
    const RunOutcome o = run_solver(env.solver, dir);
    TrussRun r;
    r.status = o.status;
    r.seconds = o.seconds;
    std::istringstream in(o.console);
    for (std::string line; std::getline(in, line);)
        if (line.find(" cut back to sub-steps of 1/2 of the stage's step (") != std::string::npos) ++r.cut_steps;
    for (const auto& d : read_dumps(dir / "saida", nn)) {
        r.steps.push_back(d.step);
        r.t.push_back(d.step * dt);
        r.w.push_back(h - node_of(d, nn)[2]);
    }
    return r;
}

CaseResult dynamic_snap_cutback(const Env& env) {
    CaseResult r = header("dynamic-snap-cutback",
                          "Shallow two-bar truss struck by a step load of 0.95 P_max: dynamic snap-through in steps "
                          "too large for Newton, cut back",
                          "closed form of a bar linear in the Green strain (static equilibria, the one-mode snap "
                          "load 4 sqrt(3) / 9 P_max); the same run in steps of 1/16 from the start",
                          "time", "apex deflection w");
    const double P = 0.95 * Pmax;
    const double T = 120.0, dt = 2.0;
    const int npt = 60, nprint = 2, fine = 32, itmax = 8;
    const TrussRun off = run_truss(env, "steps-of-2-cutback-off", P, npt, dt, nprint, itmax, false, "cutback all off");
    const TrussRun on = run_truss(env, "steps-of-2-cutback-on", P, npt, dt, nprint, itmax, false, "vtk all");
    const TrussRun small = run_truss(env, "steps-of-1-16", P, npt * fine, dt / fine, nprint * fine, 30, false, "");
    // The same load in one static step, with the fewest iterations a step runs (4): the step is cut
    // back, its jump divided among the sub-steps.
    const TrussRun stat = run_truss(env, "static-step", P, 1, 1.0, 1, 4, true, "");
    const double w_far = h - equilibrium_height(P, -2 * h, -h);
    const double w_near = h - equilibrium_height(P, h / std::sqrt(3.0), h);

    auto last = [](const TrussRun& x) { return x.w.empty() ? std::nan("") : x.w.back(); };
    Check s_off{"exit status, steps of 2 without cut-back (3: a step that did not converge)", 3,
                double(off.status), 0, "exact"};
    r.checks.push_back(s_off);
    r.checks.push_back(Check{"exit status, steps of 2 with cut-back", 0, double(on.status), 0, "exact"});
    r.checks.push_back(Check{"exit status, steps of 1/16", 0, double(small.status), 0, "exact"});
    r.checks.push_back(Check{"exit status, the load in one static step of itmax 4 (its jump divided among sub-steps)",
                             0, double(stat.status), 0, "exact"});
    Check stat_cut{"static step cut back", 0, double(stat.cut_steps), 0, "1"};
    stat_cut.kind = Check::bounds;
    stat_cut.lower = stat_cut.upper = 1;
    r.checks.push_back(stat_cut);
    Check cuts{"steps of 2 cut back", 0, double(on.cut_steps), 0, "at least 1"};
    cuts.kind = Check::bounds;
    cuts.lower = 1;
    cuts.upper = npt;
    r.checks.push_back(cuts);
    // The output records: those of the stage's own output steps (the first step and every
    // nprint-th), as a run that needs no cut writes them, at the times of the run in small steps
    // (every 64th of its steps; its first record is its own first step). The run without cut-back
    // is no measure of them: its iterations may run away in the snap's step and end it there.
    bool same_steps = on.steps.size() == std::size_t(npt / nprint + 1);
    for (std::size_t k = 0; same_steps && k < on.steps.size(); ++k)
        same_steps = on.steps[k] == (k == 0 ? 1 : int(k) * nprint);
    bool same_times = on.t.size() == small.t.size();
    for (std::size_t k = 1; same_times && k < on.t.size(); ++k) same_times = on.t[k] == small.t[k];
    r.checks.push_back(Check{"output records at steps 1, 2, 4, ..., 60 and the same times as in steps of 1/16 "
                             "(1: yes)",
                             1, double(same_steps && same_times), 0, "exact"});
    r.checks.push_back(rel_check("apex deflection at t = 120, cut back, against the steps of 1/16", last(small),
                                 last(on), 0.005));
    r.checks.push_back(rel_check("apex deflection at t = 120, steps of 1/16, against the static equilibrium past the "
                                 "snap (closed form)",
                                 w_far, last(small), 0.005));
    r.checks.push_back(rel_check("the same load in one static step: apex deflection against the equilibrium before "
                                 "the limit point (closed form)",
                                 w_near, last(stat), 0.005));
    // The balance of the whole truss along z at every output step of the cut-back run, those
    // reached through sub-steps among them: the support's reaction (reacoes.txt) equals the sum of
    // the nodes' masses times their accelerations plus c times their velocities, less the load at
    // the apex (the elements' internal forces cancel in the sum). A node's mass along a position
    // is the integral of rho A over its shape function, the column sum of the consistent mass
    // (exact with the elements' three axial points): rho A Le (1, 3, 3, 1) / 8 at the nodes of a
    // cubic element of length Le = L0 / 2. The accelerations and velocities are those the run wrote
    // (its ParaView files), the state each step, or its last sub-step, ended in. A check that needs
    // no one-step recurrence of the integration, as the average-acceleration identity does.
    double imbalance = 0, inertia_peak = 0;
    int balanced = 0;
    {
        const auto dir = env.out / "steps-of-2-cutback-on";
        const double weight[7] = {1, 3, 3, 2, 3, 3, 1};
        for (const auto& bl : reactions_file::read(dir / "reacoes.txt")) {
            char name[40];
            std::snprintf(name, sizeof name, "results/step_%06ld.vtu", bl.step);
            const auto acc = vtu_arrays::read_doubles(dir / name, "Acceleration");
            const auto vel = vtu_arrays::read_doubles(dir / name, "Velocity");
            double inertia = 0;
            for (int n = 0; n < 7; ++n)
                inertia += rho * A * L0 / 16 * weight[n] * (acc[3 * std::size_t(n) + 2] + damping * vel[3 * std::size_t(n) + 2]);
            inertia_peak = std::max(inertia_peak, std::fabs(inertia));
            imbalance = std::max(imbalance, std::fabs(bl.sum[2] - (inertia + P / 2)));
            ++balanced;
        }
    }
    r.checks.push_back(Check{"cut-back run: output steps whose reactions are balanced", double(on.steps.size()),
                             double(balanced), 0, "exact"});
    r.checks.push_back(abs_check("cut-back run: largest |support reaction - (inertia + damping - load)| along z / (P/2), "
                                 "every output step",
                                 0.0, imbalance / (P / 2), 1e-5, "1e-5"));
    r.checks.push_back(Check{"cut-back run: largest inertia and damping force along z / (P/2), info", 0.0,
                             inertia_peak / (P / 2), 0.0, "", Check::info});
    double most = 0;
    for (std::size_t k = 0; k < std::min(on.w.size(), small.w.size()); ++k)
        most = std::max(most, std::fabs(on.w[k] - small.w[k]));
    r.checks.push_back(Check{"largest difference of the cut-back run's apex deflection from the steps of 1/16 at "
                             "the output times",
                             0, most, 0, "", Check::info});
    r.series = {Series{"cut-back, steps of 2", on.t, on.w}, Series{"steps of 1/16", small.t, small.w},
                Series{"static equilibrium past the snap", {0, T}, {w_far, w_far}, Series::curve},
                Series{"static equilibrium before the limit point", {0, T}, {w_near, w_near}, Series::curve}};
    std::ostringstream n;
    n << "P = 0.95 P_max, P_max = " << Pmax << ": above the one-mode dynamic snap load 4 sqrt(3) / 9 P_max = "
      << 4 * std::sqrt(3.0) / 9 * Pmax
      << " (energy: a load applied at once snaps the truss when P w exceeds the strain energy E A (h^2 - y^2)^2 / "
         "(4 L0^3) up to the unstable equilibrium), below the static limit load. Applied statically it stays at w = "
      << w_near << "; struck, the truss snaps and settles at w = " << w_far
      << " under the damping c = 0.1 (amplitudes decay as exp(-0.05 t)). Newmark beta 0.3025, gama 0.6, "
         "itmax 8. Runs: steps of 2 with the cut-back off (" << off.status << "), on (" << on.status << ", "
      << on.cut_steps << " steps cut back), steps of 1/16 from the start (" << small.status << ").";
    r.seconds = off.seconds + on.seconds + small.seconds + stat.seconds;
    r.notes.push_back(n.str());
    r.notes.push_back("During the snap the runs part (steps of 2 against a period of about 3.7 of the truss's "
                      "lowest mode, and the sub-steps where the steps of 2 were cut): the state they settle in, "
                      "the same whatever the time step, is what is compared.");
    return r;
}

}  // namespace

const std::vector<CaseDef>& dynamic_cutback_cases() {
    static const std::vector<CaseDef> cases = {
        {"dynamic-snap-cutback", "two-bar truss snapped through by a step load, steps cut back", true,
         dynamic_snap_cutback}};
    return cases;
}

}  // namespace verify
