// Layered shells against a three-dimensional elasticity model (20-node bricks, nonlinear geometry,
// one orientation per ply, two or more bricks through each ply): a cross-ply cantilever at large
// deflection, a cross-ply panel past buckling and a single ply compressed along its fibres. The
// plies are those of the thick-laminate tables (E_L / E_T = 25, G_LT = 0.5 E_T, G_TT = 0.2 E_T,
// nu = 0.25, E_T = 1e6, h = 1), three thickness points a ply, tolerance 1e-8, at most 60 iterations
// a step.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

#include "verification/case_helpers.hpp"

namespace verify {

namespace {

const char* kSolidSource = "3D elasticity model, 20-node bricks, two or more bricks through each ply";

// One run of a case: the position dumps it wrote, its Newton progress, the steps it left above
// the tolerance, why it stopped early (empty when it ran to the end) and the quantity the case
// follows, one value for every step written.
struct PathRun {
    std::vector<Dump> dumps;
    Progress progress;
    double seconds = 0;
    int unconverged = 0;
    std::string stopped;
    std::vector<double> trace;
};

// Writes the run into the folder `sub` of the case and runs it; a run that stops before its last
// step is read up to where it stopped. The case's counts of steps and of unconverged steps add up
// over its runs.
PathRun run_path(const Env& env, const std::string& sub, const Model& m, const ShellSections& sec, CaseResult& r) {
    const Env e = write_run_files(env, sub, m, sec);
    const int steps_before = r.steps, unconverged_before = r.unconverged;
    PathRun out;
    // Timed here: a run that stops early is read back without its run time.
    const auto t0 = std::chrono::steady_clock::now();
    const Analysis a = analyse_to_limit(e, (int)m.nodes.size(), m.tol, r, out.stopped);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.dumps = a.dumps;
    out.progress = a.progress;
    for (double n : a.progress.last_norm)
        if (!(n <= m.tol)) ++out.unconverged;
    r.steps = steps_before + (int)a.progress.last_norm.size();
    r.unconverged = unconverged_before + out.unconverged;
    return out;
}

Check info_row(const std::string& label, double value, const std::string& how) {
    Check c{label, std::nan(""), value, 0, how};
    c.kind = Check::info;
    return c;
}

// A value judged by bounds, shown against `shown` (the bound that matters).
Check bounds_row(const std::string& label, double shown, double value, double lower, double upper,
                 const std::string& how) {
    Check c{label, shown, value, 0, how};
    c.kind = Check::bounds;
    c.lower = lower;
    c.upper = upper;
    return c;
}

// What every run shows: the most Newton iterations of a step (a row), and in the notes the
// iterations of every step, the steps that ended on a tangent that is not positive definite and
// why the run stopped early.
void run_rows(CaseResult& r, const PathRun& run, const std::string& what) {
    int most = 0;
    std::ostringstream its;
    for (size_t k = 0; k < run.progress.iterations.size(); ++k) {
        most = std::max(most, run.progress.iterations[k]);
        its << (k ? " " : "") << run.progress.iterations[k];
    }
    r.checks.push_back(info_row("most Newton iterations in a step, " + what, most, "measured"));
    r.notes.push_back(what + ", Newton iterations of each step: " + its.str());
    if (!run.progress.unstable_steps.empty()) {
        std::ostringstream o;
        // Runs of consecutive steps as first-last.
        o << what << ": steps ending on a tangent that is not positive definite:";
        const auto& u = run.progress.unstable_steps;
        for (size_t k = 0; k < u.size();) {
            size_t e = k;
            while (e + 1 < u.size() && u[e + 1] == u[e] + 1) ++e;
            o << (k ? ", " : " ") << u[k];
            if (e > k) o << "-" << u[e];
            k = e + 1;
        }
        r.notes.push_back(o.str());
    }
    if (!run.stopped.empty())
        r.notes.push_back(what + ": the run stopped after step " + std::to_string(run.trace.size()) + ":" +
                          run.stopped);
}

// The computed points of a run: its traced values against the load factor of each step.
Series run_series(const PathRun& run, const std::string& title, double last_factor, int steps) {
    Series c{title, {}, {}, Series::computed};
    for (size_t k = 0; k < run.trace.size(); ++k)
        c.x.push_back(run.trace[k]), c.y.push_back(last_factor * (k + 1) / steps);
    return c;
}

// ---------------------------------------------------------------------------------------------
// [0/90] cantilever strip under a tip line force.

// The strip 10 h long and 2.5 h wide, one cell across, its 0-degree ply the lower one with the
// fibres along the strip; clamped at x = 0 (positions and director held, the thickness parameter
// free); no displacement or director component across the strip anywhere (cylindrical bending);
// a line force of 8000 in all along -z on the tip edge, consistent nodal shares, in `steps` equal
// static steps. Traces the tip deflection over h.
PathRun cantilever_run(const Env& env, int cells, int steps, CaseResult& r) {
    const double h = 1.0, L = 10 * h, b = 2.5 * h, P = 8000;
    const Lattice lat{cells, 1};
    Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * L, t * b, 0}; }));
    m.ng3 = 3;
    m.tol = 1e-8;
    m.itmax = 60;
    Stage st = ramp_stage(steps, 0.0, 1.0);
    const auto share = edge_shares(lat.nv, b / lat.nv);
    for (int j = 0; j < lat.nj(); ++j) {
        add_fix(st.shell_fix, lat.node(0, j), held_slots({1, 2, 3, 5, 6, 7}));
        for (int i = 0; i < lat.ni(); ++i) add_fix(st.shell_fix, lat.node(i, j), held_slots({2, 6}));
        st.loads[lat.node(lat.ni() - 1, j)] = load_row(m.ndofp, 3, -P / b * share[j]);
    }
    m.stages.push_back(st);
    const std::vector<StripPly> plies{table_ply(0.5, 0), table_ply(0.5, 90)};
    PathRun out = run_path(env, "cells-" + std::to_string(cells) + "-steps-" + std::to_string(steps), m,
                           ply_sections(plies, PlyForm::turned, h), r);
    const int tip = lat.node(lat.ni() - 1, 0);
    for (const auto& d : out.dumps) out.trace.push_back(-node_of(d, tip)[2] / h);
    return out;
}

}  // namespace

CaseResult cross_ply_strip_cantilever(const Env& env) {
    CaseResult r = header("cross-ply-strip-cantilever", "[0/90] cantilever strip under a tip line force",
                          kSolidSource, "w / h at the tip", "P / Pmax");
    const double ref = 2.6679;
    double seconds = 0;
    r.series.push_back(Series{"3D elasticity at Pmax", {ref}, {1.0}, Series::rows});
    // The meshes, each in 8 steps; the 32-cell mesh also in 4 and 16 steps.
    const std::vector<std::pair<int, int>> runs{{8, 8}, {16, 8}, {32, 8}, {32, 4}, {32, 16}};
    std::vector<double> tip32;
    for (const auto& [cells, steps] : runs) {
        const PathRun p = cantilever_run(env, cells, steps, r);
        seconds += p.seconds;
        const std::string what = std::to_string(cells) + " cells, " + std::to_string(steps) + " steps";
        r.series.push_back(run_series(p, "computed, " + what, 1.0, steps));
        const double w = (int)p.trace.size() == steps ? p.trace.back() : std::nan("");
        r.checks.push_back(rel_check("tip w / h at Pmax, " + what, ref, w, 0.005));
        run_rows(r, p, what);
        if (cells == 32) tip32.push_back(w);
    }
    // The three step counts on 32 cells reach one equilibrium: largest against smallest.
    const auto [lo, hi] = std::minmax_element(tip32.begin(), tip32.end());
    bool all = true;
    for (double w : tip32) all = all && std::isfinite(w);
    r.checks.push_back(rel_check("tip w / h, largest of 4 / 8 / 16 steps (32 cells) against the smallest",
                                 all ? *lo : 1.0, all ? *hi : std::nan(""), 0.001));
    r.seconds = seconds;
    r.notes.push_back("Strip 10 h long, 2.5 h wide, h = 1, one cell across (8, 16, 32 cells along); [0/90], the "
                      "0-degree ply the lower one with its fibres along the strip, ply turned by its direction; "
                      "E_L / E_T = 25, G_LT = 0.5 E_T, G_TT = 0.2 E_T, nu = 0.25, E_T = 1e6; ng3 = 3 per ply, "
                      "tolerance 1e-8, at most 60 iterations a step. Clamped at x = 0 (positions and director held, "
                      "the thickness parameter free); the displacement and the director component across the "
                      "strip held everywhere; a dead line force of 8000 in all along -z over the tip edge "
                      "(consistent shares 1/8, 3/8, 3/8, 1/8). Tip deflection of the reference surface (mid-plane) "
                      "at the corner y = 0 (the tip edge's four nodes agree within 0.02 % on main).");
    r.notes.push_back("Reference: the same strip in a 3D elasticity model (20-node bricks, nonlinear geometry, two "
                      "or more bricks through each ply, the same supports and load): tip w / h = 2.6679. Judged: "
                      "0.5 % on every mesh and step count, and the three step counts on 32 cells within 0.1 % of "
                      "each other.");
    return r;
}

namespace {

// ---------------------------------------------------------------------------------------------
// [0/90/90/0] square panel compressed along its 0-degree fibres past buckling.

// The panel's buckling load per unit width in the 3D model.
constexpr double kPanelNcr = 9081.8;

// Quarter of the square panel a = 50 h, h = 1, [0/90/90/0] with the 0-degree fibres along x, over
// [0, a/2]^2 with `cells` x `cells` cells. The loaded edge x = 0 and the supported edge y = 0 hold
// the deflection, the thickness parameter and the director's normal component (no deflection over
// the edge section) and are free in their plane; symmetry on the centre lines. A dead compression
// along +x on the loaded edge (consistent shares of a uniform line force) and a lateral pressure of
// 0.3 along -z as imperfection, both growing together to 3 Ncr (the pressure 0.3 at 3 Ncr), in
// `steps` equal static steps. Traces the centre deflection over h (its size: the pressure pushes
// the centre along -z).
PathRun panel_run(const Env& env, int cells, int steps, CaseResult& r) {
    const double h = 1.0, a = 50 * h, N = 3 * kPanelNcr, pressure = 0.3;
    const Lattice lat{cells, cells};
    Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a / 2, t * a / 2, 0}; }));
    m.ng3 = 3;
    m.tol = 1e-8;
    m.itmax = 60;
    Stage st = ramp_stage(steps, 0.0, 1.0);
    for (int k = 0; k < lat.ni(); ++k) {
        add_fix(st.shell_fix, lat.node(0, k), held_slots({3, 4, 7}));
        add_fix(st.shell_fix, lat.node(k, 0), held_slots({3, 4, 7}));
        add_fix(st.shell_fix, lat.node(lat.ni() - 1, k), held_slots({1, 5}));
        add_fix(st.shell_fix, lat.node(k, lat.nj() - 1), held_slots({2, 6}));
    }
    add_uniform_pressure(m, st, pressure);
    const auto share = edge_shares(lat.nv, a / 2 / lat.nv);
    for (int j = 0; j < lat.nj(); ++j) {
        auto& row = st.loads[lat.node(0, j)];
        if (row.empty()) row = zeros(m.ndofp);
        row[0] += N * share[j];
    }
    m.stages.push_back(st);
    const std::vector<StripPly> plies{table_ply(0.25, 0), table_ply(0.25, 90), table_ply(0.25, 90),
                                      table_ply(0.25, 0)};
    PathRun out = run_path(env, std::to_string(cells) + "x" + std::to_string(cells) + "-steps-" + std::to_string(steps),
                           m, ply_sections(plies, PlyForm::turned, h), r);
    const int centre = lat.node(lat.ni() - 1, lat.nj() - 1);
    for (const auto& d : out.dumps) out.trace.push_back(std::abs(node_of(d, centre)[2]) / h);
    return out;
}

}  // namespace

CaseResult cross_ply_panel_postbuckling(const Env& env) {
    CaseResult r = header("cross-ply-panel-postbuckling",
                          "[0/90/90/0] square panel compressed along its 0-degree fibres past buckling", kSolidSource,
                          "w / h at the centre", "N / Ncr");
    const std::vector<double> lams{1.8, 2.4, 3.0}, refs{3.036, 4.274, 5.479};
    r.series.push_back(rows_series("3D elasticity", lams, refs));
    double seconds = 0;
    // Distance from 3D of each run at each load, by mesh (8, 16) and step count (30, 60).
    std::map<std::pair<int, int>, std::vector<double>> err;
    for (int steps : {30, 60})
        for (int cells : {8, 16}) {
            const PathRun p = panel_run(env, cells, steps, r);
            seconds += p.seconds;
            std::ostringstream what;
            what << cells << " x " << cells << " cells, " << steps << " steps";
            r.series.push_back(run_series(p, "computed, " + what.str(), 3.0, steps));
            for (size_t k = 0; k < lams.size(); ++k) {
                // The row's load ends step lam / 3 of the run; NaN when the run did not reach it.
                const size_t step = (size_t)std::lround(lams[k] / 3.0 * steps);
                const double w = step <= p.trace.size() ? p.trace[step - 1] : std::nan("");
                std::ostringstream l;
                l << "w / h, " << what.str() << " at N/Ncr = " << lams[k];
                r.checks.push_back(rel_check(l.str(), refs[k], w, 0.035));
                err[{cells, steps}].push_back(std::abs(w / refs[k] - 1));
            }
            r.checks.push_back(bounds_row("steps written, " + what.str(), steps, double(p.trace.size()), steps,
                                          steps, "all " + std::to_string(steps)));
            r.checks.push_back(bounds_row("steps ending above the tolerance, " + what.str(), 0, p.unconverged, 0, 0,
                                          "none"));
            run_rows(r, p, what.str());
        }
    // The finer mesh no further from 3D than the coarser by more than 0.5 % (of the 3D value).
    for (int steps : {30, 60})
        for (size_t k = 0; k < lams.size(); ++k) {
            std::ostringstream l;
            l << "16 x 16 less 8 x 8 distance from 3D (%), " << steps << " steps, N/Ncr = " << lams[k];
            const double d = 100 * (err[{16, steps}][k] - err[{8, steps}][k]);
            r.checks.push_back(bounds_row(l.str(), 0, std::isfinite(d) ? d : std::nan(""),
                                          -std::numeric_limits<double>::infinity(), 0.5, "at most 0.5"));
        }
    r.seconds = seconds;
    r.notes.push_back("Quarter of the square panel a = 50 h, h = 1, [0/90/90/0] with the 0-degree fibres along x, "
                      "ply turned by its direction; plies E_L / E_T = 25, G_LT = 0.5 E_T, G_TT = 0.2 E_T, nu = 0.25, "
                      "E_T = 1e6; 8 x 8 and 16 x 16 cells over the quarter; ng3 = 3 per ply, tolerance 1e-8, at most "
                      "60 iterations a step. The loaded edge (x = 0) and the supported edge (y = 0) hold the "
                      "deflection, the thickness parameter and the director's normal component and are free in their "
                      "plane; symmetry on the centre lines (x = a/2: the displacement and the director component "
                      "along x held; y = a/2: those along y). A dead uniform compression N along +x on the loaded "
                      "edge (consistent shares) and a lateral pressure along -z as imperfection, 0.3 at 3 Ncr, "
                      "proportional to N, in 30 and 60 equal static steps to 3 Ncr.");
    r.notes.push_back("Reference: the same panel in a 3D elasticity model (20-node bricks, nonlinear geometry, two or "
                      "more bricks through each ply): buckling load Ncr = 9081.8 per unit width, centre w / h 3.036 / "
                      "4.274 / 5.479 at 1.8 / 2.4 / 3.0 Ncr (fibre strain 0.58 / 0.76 / 0.92 %), from one mesh. "
                      "Judged: every step written and converged, 3.5 % at each load, and the finer mesh no further "
                      "from 3D than the coarser by more than 0.5 % of the 3D value.");
    return r;
}

namespace {

// ---------------------------------------------------------------------------------------------
// A single [0] ply compressed along its fibres, the director kept from turning.

// A flat strip of one [0] ply, h = 1, 2 h long along its fibres (x) and h / 2 wide, 8 x 2 cells
// (four cells per h along the fibres). The deflection and the director's in-plane components are
// held at every node (nothing turns: the strip cannot buckle as a plate, and the only modes left
// are those through the thickness); x = 0 held along x, the centre line y = b / 2 along y; a dead
// compression along -x over the edge x = 2 h, consistent shares, growing to E_L 2.5 % h b in
// `steps` equal static steps. Traces the compressive strain (L - x) / L of the loaded edge, in %.

constexpr int kPlySteps = 100;

PathRun compressed_ply_run(const Env& env, int points, CaseResult& r) {
    const double h = 1.0, L = 2 * h, b = 0.5 * h;
    const StripPly ply = table_ply(1.0, 0);
    const double F = ply.EL * 0.025 * h * b;
    const Lattice lat{8, 2};
    Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * L, t * b, 0}; }));
    m.ng3 = points;
    m.tol = 1e-8;
    m.itmax = 60;
    Stage st = ramp_stage(kPlySteps, 0.0, 1.0);
    const auto share = edge_shares(lat.nv, b / lat.nv);
    for (int j = 0; j < lat.nj(); ++j) {
        for (int i = 0; i < lat.ni(); ++i) add_fix(st.shell_fix, lat.node(i, j), held_slots({3, 5, 6}));
        add_fix(st.shell_fix, lat.node(0, j), held_slots({1}));
        st.loads[lat.node(lat.ni() - 1, j)] = load_row(m.ndofp, 1, -F / b * share[j]);
    }
    // The centre line y = b / 2 held along y: the strip cannot bend in its own plane as a column
    // (which it does near 0.75 % strain once the modes through the thickness are stable), and its
    // Poisson widening stays free on both sides.
    for (int i = 0; i < lat.ni(); ++i) add_fix(st.shell_fix, lat.node(i, lat.nj() / 2), held_slots({2}));
    m.stages.push_back(st);
    PathRun out = run_path(env, "points-" + std::to_string(points), m, ply_sections({ply}, PlyForm::turned, h), r);
    const int tip = lat.node(lat.ni() - 1, 0);
    for (const auto& d : out.dumps) out.trace.push_back(100 * (L - node_of(d, tip)[0]) / L);
    return out;
}

}  // namespace

CaseResult compressed_ply(const Env& env) {
    CaseResult r = header("compressed-ply", "A [0] ply compressed along its fibres, the director kept from turning",
                          "the elastic continuum: a ply compressed along its fibres keeps a positive definite "
                          "tangent up to the compressive stress G_LT, the strain G_LT / E_L = 2 %",
                          "compressive strain along the fibres (%)",
                          "step ending on a tangent not positive definite (1) or positive definite (0)");
    double seconds = 0;
    for (int points : {3, 5}) {
        const PathRun p = compressed_ply_run(env, points, r);
        seconds += p.seconds;
        const std::string what = std::to_string(points) + " thickness points";
        // Judged on the first unstable step (one that ends on a tangent that is not positive
        // definite): its strain must lie beyond 1.5 %, so that every step up to 1.5 % ends stable.
        // When no step does, the last step's strain stands in (positive definite all the way).
        const auto& unstable = p.progress.unstable_steps;
        const int first = unstable.empty() ? 0 : *std::min_element(unstable.begin(), unstable.end());
        Series c{"computed, " + what, {}, {}, Series::computed};
        for (size_t k = 0; k < p.trace.size(); ++k) {
            const bool bad = std::find(unstable.begin(), unstable.end(), (int)k + 1) != unstable.end();
            c.x.push_back(p.trace[k]), c.y.push_back(bad ? 1.0 : 0.0);
        }
        r.series.push_back(c);
        auto strain_of = [&](int step) {
            return step >= 1 && step <= (int)p.trace.size() ? p.trace[step - 1] : std::nan("");
        };
        const double judged = first ? strain_of(first) : strain_of((int)p.trace.size());
        r.checks.push_back(bounds_row("strain (%) of the first unstable step, " + what, 1.5, judged, 1.5,
                                      std::numeric_limits<double>::infinity(), "beyond 1.5"));
        if (first) r.checks.push_back(info_row("strain (%) of the last stable step, " + what, strain_of(first - 1),
                                               "measured"));
        r.checks.push_back(bounds_row("steps written, " + what, kPlySteps, double(p.trace.size()), kPlySteps,
                                      kPlySteps, "all " + std::to_string(kPlySteps)));
        run_rows(r, p, what);
    }
    r.seconds = seconds;
    r.notes.push_back("One [0] ply, h = 1, E_L / E_T = 25, G_LT = 0.5 E_T, G_TT = 0.2 E_T, nu = 0.25, E_T = 1e6; a "
                      "strip 2 h along the fibres and h / 2 wide over 8 x 2 cells; 3 and 5 thickness points; "
                      "tolerance 1e-8, at most 60 iterations a step. The deflection and the director's in-plane "
                      "components held at every node, so nothing turns and the strip cannot buckle as a plate; the "
                      "thickness parameter and the director's length free. A dead compression along the fibres on "
                      "the edge x = 2 h growing to E_L 2.5 % h b in 100 equal steps; the strain read from the "
                      "edge's displacement.");
    r.notes.push_back("Four cells per h along the fibres: the mode that compression along the fibres drives is the "
                      "thickness parameter varying along the surface, which shears the section with a z^2 profile; "
                      "the shorter its wave, the more the compression's work outweighs the section's stretch "
                      "through the thickness, so the mesh must carry waves of the order of h. The continuum keeps "
                      "a positive definite tangent up to the compressive stress G_LT, the strain G_LT / E_L = 2 %. "
                      "Judged: no step ending on a tangent that is not positive definite up to 1.5 %.");
    return r;
}

}  // namespace verify
