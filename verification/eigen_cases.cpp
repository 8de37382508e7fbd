// Verification cases of the eigen-analyses (the control file's `frequencies` and `buckling`):
// natural frequencies of a plate and of a cantilever member against plate and beam theory, Euler
// columns, and the frequency of a column under an axial load.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "verification/case_helpers.hpp"
#include "verification/mode_reader.hpp"

namespace verify {

namespace {

// Runs the program in e.out with the control text, returns the modes of file `name`.
std::vector<Mode> run_modes(const Env& e, int nnos, const std::string& control, const std::vector<std::string>& names,
                            CaseResult& r, std::vector<std::vector<Mode>>& out) {
    // The control text is written first, in a temporary stream that closes at the end of the
    // statement, so the file is complete before the run reads it; each call overwrites the
    // previous run's requests in the same directory.
    std::ofstream(e.out / "controle.txt") << control;
    const Analysis a = analyse(e, nnos, 1e-7, r);
    // Each call adds its run's time to the case's total, so a case that runs several meshes or
    // loads reports the sum.
    r.seconds += a.seconds;
    // `out` is cleared so that, after the loop, out[k] holds the modes of names[k] from this run
    // only; callers that ask for two files read the second one as got[1].
    out.clear();
    for (const auto& n : names) {
        out.push_back(read_modes(e.out / n));
        // An empty file throws here, so callers can index modes[0] or got[k][0] without checking
        // for an empty list.
        if (out.back().empty()) throw std::runtime_error(n + ": no mode read");
    }
    // Returns the first requested file's modes; callers that requested more files read the rest
    // from `out`.
    return out.front();
}

// Gives each run its own directory below the case's output, so meshes, supports or load levels of
// one case do not overwrite each other's files; create_directories does nothing when the directory
// already exists.
Env sub_env(const Env& env, const std::string& sub) {
    Env e = env;
    e.out = env.out / sub;
    std::filesystem::create_directories(e.out);
    return e;
}

double nearest_frequency(const std::vector<Mode>& modes, double f) {
    // NaN marks "no mode seen yet", so the first mode is always taken; with an empty list NaN is
    // returned. On equal distances the earlier mode is kept. Example: frequencies 3.1, 9.8, 19.5
    // and f = 10 give 9.8.
    double best = std::nan("");
    for (const auto& m : modes)
        if (std::isnan(best) || std::fabs(m.frequency - f) < std::fabs(best - f)) best = m.frequency;
    return best;
}

std::string num(double v) {
    // Default stream formatting (six significant digits) keeps short values short: 0.25 gives
    // "0.25" and 2.0 gives "2", for both check names and directory names such as "p0.25".
    std::ostringstream s;
    s << v;
    return s.str();
}

// A column of 8 cubic frame elements along z, 0.1 (x1) by 0.3, E = 1e7, rho = 1, L = 10, a dead
// load along -z at its top of `factor` Pe at the end of one static stage.
int column_files(const Env& e, const std::vector<int>& base, const std::vector<int>& top, double factor, int steps) {
    Model m;
    m.ndofp = 12;
    m.itmax = 40;
    m.keys = {Vec3{10, 0, 5}};
    const double L = 10, b = 0.1, d = 0.3, E = 1e7;
    // The Euler load of the pinned column about the weak axis, I = d b^3 / 12 = 2.5e-5: Pe = pi^2
    // * 1e7 * 2.5e-5 / 100, about 24.67.
    const double Pe = kPi * kPi * E * d * b * b * b / 12 / (L * L);
    const auto mem = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, L}, 8, 1, 0);
    // The load row below carries the full Pe; `factor` enters only through the stage, which brings
    // the top load to factor * Pe after `steps` steps.
    Stage s = ramp_stage(steps, 0.0, factor);
    // Turns 1-based slot numbers into the 12 codes of a node, 1 for held: {1, 2} gives codes[0] =
    // codes[1] = 1 and zeros elsewhere.
    auto held = [](const std::vector<int>& slots) {
        std::vector<int> codes(12, 0);
        for (int k : slots) codes[k - 1] = 1;
        return codes;
    };
    s.frame_fix[mem.nodes.front()] = held(base);
    // An empty `top` leaves the top node free, which makes the cantilever (K = 2).
    if (!top.empty()) s.frame_fix[mem.nodes.back()] = held(top);
    s.loads[mem.nodes.back()] = load_row(m.ndofp, 3, -Pe);
    m.stages.push_back(s);
    m.cube_half = 1e3;
    write_model(e.out, m);
    write_frame_sections(e.out, {FrameSection{b, d, 1, 2, E, 0.0, 1.0}});
    write_springs(e.out, {});
    // The node count is what run_modes passes on to analyse.
    return (int)m.nodes.size();
}

// Every one of the 12 slots of a node, so that end is fully clamped.
const std::vector<int> kAllSlots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The plate of plate-frequency, whole, its modes from the eigen-analysis.
CaseResult plate_modes(const Env& env) {
    CaseResult r = header("plate-modes", "Natural frequencies of a simply supported square plate",
                          "Kirchhoff plate (Leissa, Vibration of Plates, NASA SP-160, 1969): f_mn = (pi / 2) (m^2 + "
                          "n^2) / a^2 sqrt(D / (rho h)), f_11 = 2.377 Hz; effective mass of mode (1,1) 64 / pi^4",
                          "mode", "f / f_11");
    const double a = 10, h = 0.05, E = 200e9, nu = 0.3, rho = 8000;
    // f_mn with m = n = 1 reduces to (pi / a^2) sqrt(D / (rho h)): D = 200e9 * 0.05^3 / (12 *
    // 0.91), about 2.289e6, over rho h = 400, gives 75.65 under the root, and times pi / 100 that
    // is about 2.377 Hz.
    const double f11 = kPi / (a * a) * std::sqrt(E * h * h * h / (12 * (1 - nu * nu)) / (rho * h));
    // The (m, n) expected for each mode in frequency order. Pairs with the same m^2 + n^2, such as
    // (1,2) and (2,1), have equal frequencies, so their order in the computed list does not affect
    // the checks.
    const int mn[10][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 3}, {3, 1}, {2, 3}, {3, 2}, {1, 4}, {4, 1}};
    Series ref{"double series", {}, {}, Series::rows}, comp{"computed, 12 x 12 cells", {}, {}};
    // Both meshes check f_11; only the 12 x 12 mesh checks the higher modes, the effective mass
    // and the plotted series.
    for (int cells : {8, 12}) {
        const Lattice lat{cells, cells};
        Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a, t * a, 0}; }));
        Stage s;
        s.npt = 1;
        // Every node on any of the four edges holds slots 1 to 3; interior nodes are free.
        for (int j = 0; j < lat.nj(); ++j)
            for (int i = 0; i < lat.ni(); ++i)
                if (i == 0 || j == 0 || i == lat.ni() - 1 || j == lat.nj() - 1)
                    add_fix(s.shell_fix, lat.node(i, j), held_slots({1, 2, 3}));
        m.stages.push_back(s);
        const Env e = write_run_files(env, "cells" + std::to_string(cells), m,
                                      ShellSections{{{ShellLayer{h, 0.0, 1}}}, {isotropic_shell(E, nu, rho)}});
        std::vector<std::vector<Mode>> got;
        const auto modes = run_modes(e, (int)m.nodes.size(), "frequencies 10\n", {"modes.txt"}, r, got);
        const std::string tag = std::to_string(cells) + " x " + std::to_string(cells) + " cells";
        r.checks.push_back(rel_check("f_11 (Hz), " + tag, 2.377, modes[0].frequency, 0.005));
        for (int k = 1; k < (int)modes.size() && cells == 12; ++k) {
            // f_mn / f_11 = (m^2 + n^2) / 2: mode (1,2) is expected at 2.5 f_11, about 5.94 Hz.
            const double want = f11 * (mn[k][0] * mn[k][0] + mn[k][1] * mn[k][1]) / 2.0;
            r.checks.push_back(rel_check("mode " + std::to_string(k + 1) + " (" + std::to_string(mn[k][0]) + "," +
                                             std::to_string(mn[k][1]) + ") f (Hz), " + tag,
                                         want, modes[k].frequency, 0.01));
        }
        if (cells == 12) {
            // modal_mass[2] is the effective mass along z, divided by the plate's mass rho h a^2 =
            // 20000; the reference 64 / pi^4 is about 0.657.
            r.checks.push_back(rel_check("effective mass of mode (1,1) along z / plate mass", 64 / std::pow(kPi, 4),
                                         modes[0].modal_mass[2] / (rho * h * a * a), 0.01));
            for (int k = 0; k < (int)modes.size(); ++k) {
                ref.x.push_back(k + 1);
                ref.y.push_back((mn[k][0] * mn[k][0] + mn[k][1] * mn[k][1]) / 2.0);
                comp.x.push_back(k + 1);
                comp.y.push_back(modes[k].frequency / f11);
            }
        }
    }
    r.series = {ref, comp};
    r.notes.push_back("Whole plate a = 10, h = 0.05, steel (E = 200e9, nu = 0.3, rho = 8000); edges: deflection and "
                      "in-plane displacements held; one static stage without load; `frequencies 10` at the "
                      "reference. The time history of plate-frequency reads the same first frequency within 2 %.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// A cantilever member's bending and torsional frequencies.
CaseResult cantilever_modes(const Env& env) {
    CaseResult r = header("cantilever-modes", "Natural frequencies of a cantilever frame member",
                          "Euler-Bernoulli cantilever: beta L = 1.875104, 4.694091, 7.854757, 10.995541; torsion f = "
                          "sqrt(G J / (rho Ip)) / (4 L), J from Saint-Venant's series; effective masses 0.6131, 0.1883 "
                          "of rho A L",
                          "mode", "f (Hz)");
    // With nu = 0, G is E / 2.
    const double L = 10, b = 0.05, dd = 0.1, E = 2.1e11, nu = 0.0, rho = 7850, G = E / (2 * (1 + nu));
    Model m;
    m.ndofp = 12;
    m.keys = {Vec3{10, 0, 5}};
    const auto col = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, L}, 10, 1, 0);
    Stage s;
    s.npt = 1;
    // All 12 slots of the base node are held, which the notes say includes warping.
    s.frame_fix[col.nodes.front()] = held_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, m.ndofp);
    m.stages.push_back(s);
    const Env e = sub_env(env, "run");
    write_model(e.out, m);
    write_frame_sections(e.out, {FrameSection{b, dd, 2, 4, E, nu, rho}});
    write_springs(e.out, {});
    std::vector<std::vector<Mode>> got;
    const auto modes = run_modes(e, (int)m.nodes.size(), "frequencies 14\n", {"modes.txt"}, r, got);
    const double A = b * dd, mL = rho * A * L;
    // The first four roots beta L of the cantilever's equation cos(beta L) cosh(beta L) = -1.
    const double beta[4] = {1.875104069, 4.694091133, 7.854757438, 10.99554073};
    Series ref{"Euler-Bernoulli and Saint-Venant", {}, {}, Series::rows}, comp{"computed", {}, {}};
    for (int plane = 0; plane < 2; ++plane) {
        // Plane 0 bends about the weak axis (b^3) and plane 1 about the strong one. Weak plane,
        // mode 1: I = 1.0417e-6, E I / (rho A) = 218750 / 39.25 = 5573, so f = 1.875104^2 / (2 pi
        // * 100) * 74.65, about 0.418 Hz.
        const double I = plane == 0 ? dd * b * b * b / 12 : b * dd * dd * dd / 12;
        for (int k = 0; k < 4; ++k) {
            const double f = beta[k] * beta[k] / (2 * kPi * L * L) * std::sqrt(E * I / (rho * A));
            // Bending modes of both planes and torsion are interleaved in the computed list, so
            // each reference is matched to the nearest computed frequency rather than to a mode
            // index.
            r.checks.push_back(rel_check(std::string(plane == 0 ? "weak" : "strong") + " plane, bending mode " +
                                             std::to_string(k + 1) + " f (Hz)",
                                         f, nearest_frequency(modes, f), 0.005));
        }
    }
    double sum = 0;
    // Saint-Venant's series for a rectangle with short side b = 0.05 and long side dd = 0.1,
    // summed over odd n up to 59; the tanh argument is n pi here because dd / (2 b) = 1.
    for (int n = 1; n < 60; n += 2) sum += std::tanh(n * kPi * dd / (2 * b)) / std::pow(n, 5);
    const double J = b * b * b * dd / 3 * (1 - 192 * b / (std::pow(kPi, 5) * dd) * sum);
    // Quarter-wave torsion of a fixed-free shaft: f = sqrt(G J / (rho Ip)) / (4 L), with the polar
    // moment Ip = b dd (b^2 + dd^2) / 12 of the section.
    const double ft = std::sqrt(G * J / (rho * b * dd * (b * b + dd * dd) / 12)) / (4 * L);
    r.checks.push_back(rel_check("first torsional f (Hz)", ft, nearest_frequency(modes, ft), 0.01));
    // The first mode bends in one of the two transverse directions, so the larger of the x and y
    // effective masses is compared with 0.6131 of the member's mass mL.
    r.checks.push_back(rel_check("effective mass of the first mode / rho A L", 0.6131,
                                 std::max(modes[0].modal_mass[0], modes[0].modal_mass[1]) / mL, 0.01));
    for (int k = 0; k < (int)modes.size(); ++k) {
        comp.x.push_back(k + 1);
        comp.y.push_back(modes[k].frequency);
    }
    r.series = {comp};
    r.notes.push_back("10 cubic frame elements, L = 10, section 0.05 x 0.1 (16 cubic triangles), steel; every "
                      "parameter of the base node held (warping too); `frequencies 14`. Shear and rotary inertia "
                      "(Timoshenko) lower the strong plane's fourth mode by about 0.2 % at d / L = 0.01.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// A thick pinned member: bending frequencies against Timoshenko's beam.
CaseResult thick_beam_modes(const Env& env) {
    CaseResult r = header("thick-beam-modes", "Bending frequencies of a thick pinned member",
                          "Timoshenko beam, pinned ends: E I k^4 - rho A w^2 - rho I (1 + E / (kappa G)) k^2 w^2 + "
                          "rho^2 I / (kappa G) w^4 = 0, k = n pi / L, kappa = 5/6 (rectangle, nu = 0)",
                          "mode n", "f (Hz)");
    // With nu = 0, G = E / 2; kappa = 5/6 is the rectangle's shear coefficient used by the
    // frequency equation.
    const double L = 1.5, b = 0.1, d = 0.3, E = 1e7, rho = 1.0, G = E / 2, kappa = 5.0 / 6.0;
    Model m;
    m.ndofp = 12;
    m.keys = {Vec3{10, 0, 0.75}};
    const auto mem = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, L}, 12, 1, 0);
    Stage s;
    s.npt = 1;
    // The base holds more slots than the top; the notes describe both ends' positions held and the
    // twist held only at the base.
    s.frame_fix[mem.nodes.front()] = held_slots({1, 2, 3, 5, 6, 9, 10}, m.ndofp);
    s.frame_fix[mem.nodes.back()] = held_slots({1, 2}, m.ndofp);
    m.stages.push_back(s);
    const Env e = sub_env(env, "run");
    write_model(e.out, m);
    write_frame_sections(e.out, {FrameSection{b, d, 2, 6, E, 0.0, rho}});
    write_springs(e.out, {});
    std::vector<std::vector<Mode>> got;
    const auto modes = run_modes(e, (int)m.nodes.size(), "frequencies 12\n", {"modes.txt"}, r, got);
    const double A = b * d;
    Series tim{"Timoshenko", {}, {}, Series::rows}, comp{"computed", {}, {}};
    for (const double I : {d * b * b * b / 12, b * d * d * d / 12}) {
        // The smaller moment bends across the 0.1 side (L / b = 15), the larger across the 0.3
        // side (L / d = 5).
        const std::string plane = I < b * d * d * d / 12 ? "L / b = 15" : "L / d = 5";
        for (int n = 1; n <= 3; ++n) {
            const double k = n * kPi / L;
            // a w^4 + bb w^2 + c = 0 in w^2: the lower root.
            const double a = rho * rho * I / (kappa * G), bb = -(rho * A + rho * I * (1 + E / (kappa * G)) * k * k),
                         c = E * I * k * k * k * k;
            // With a > 0, bb < 0 and c > 0 both roots are positive, and the minus sign gives the
            // bending branch. L / d = 5, n = 1: a = 5.4e-11, bb = -0.033356 and c = 43290 give w^2
            // of about 1.3005e6, so 181.5 Hz against Euler-Bernoulli's 191.2 Hz.
            const double w2 = (-bb - std::sqrt(bb * bb - 4 * a * c)) / (2 * a);
            const double ft = std::sqrt(w2) / (2 * kPi), feb = k * k * std::sqrt(E * I / (rho * A)) / (2 * kPi);
            const double got_f = nearest_frequency(modes, ft);
            Check tc = rel_check(plane + ", mode " + std::to_string(n) + " f (Hz) against Timoshenko", ft, got_f, 0.01);
            // A half wave shorter than twice the depth: beam theory itself parts from elasticity.
            if (L / n < 2 * std::sqrt(12 * I / A)) {
                // sqrt(12 I / A) is the depth in the bending plane. At L / d = 5 the limit is 2 *
                // 0.3 = 0.6 against half waves 1.5, 0.75 and 0.5, so only mode 3 is information;
                // at L / b = 15 the limit 0.2 is never reached.
                tc.kind = Check::info;
                tc.tolerance = "information";
            }
            r.checks.push_back(tc);
            // Tolerance 0 and kind info: the difference from Euler-Bernoulli is reported but never
            // fails the case.
            Check eb = rel_check(plane + ", mode " + std::to_string(n) + " f (Hz) against Euler-Bernoulli", feb, got_f, 0);
            eb.kind = Check::info;
            eb.tolerance = "information";
            r.checks.push_back(eb);
            // Only the thick plane L / d = 5, where shear matters most, goes into the plotted
            // series.
            if (plane == "L / d = 5") {
                tim.x.push_back(n), tim.y.push_back(ft);
                comp.x.push_back(n), comp.y.push_back(got_f);
            }
        }
    }
    r.series = {tim, comp};
    r.notes.push_back("12 cubic frame elements, L = 1.5, section 0.1 x 0.3 (24 cubic triangles), E = 1e7, nu = 0, rho = 1; "
                      "positions held at both ends, the twist at the base; `frequencies 12`, each reference compared "
                      "with the nearest computed frequency. The member's section vectors turn apart from its axis, so it "
                      "shears as Timoshenko's beam does: Euler-Bernoulli is shown for information. The third mode at "
                      "L / d = 5 (a half wave of 1.67 d) is shown for information too: +1.1 % from Timoshenko, whose "
                      "beam with a constant shear coefficient leaves elasticity there.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// Euler columns: buckling factors at the reference and at the end of a load-controlled stage.
CaseResult euler_columns(const Env& env) {
    CaseResult r = header("euler-columns", "Buckling loads of Euler columns, K = 2, 1 and 0.5",
                          "Euler: P_cr = pi^2 E I / (K L)^2", "K", "P_cr / Pe");
    struct C {
        const char* name;
        double K;
        std::vector<int> base, top;
    };
    // Cantilever: base clamped, top free. Pinned: base positions and twist held, top held
    // laterally. Clamped: the top holds every slot but 3, so it can still move along the axis
    // under the load.
    const C cases[] = {{"cantilever", 2.0, kAllSlots, {}},
                       {"pinned", 1.0, {1, 2, 3, 5, 6, 9, 10}, {1, 2}},
                       {"clamped", 0.5, kAllSlots, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
    Series ref{"Euler", {}, {}, Series::rows}, comp{"computed", {}, {}};
    for (const auto& c : cases) {
        const Env e = sub_env(env, c.name);
        // The stage takes the column to 0.1 Pe in one step.
        const int nnos = column_files(e, c.base, c.top, 0.1, 1);
        std::vector<std::vector<Mode>> got;
        run_modes(e, nnos, "buckling 2\nbuckling 1 end 1\n", {"buckling_1.txt", "buckling_end_1.txt"}, r, got);
        // P_cr / Pe = 1 / K^2: 0.25 for the cantilever, 1 when pinned, 4 when clamped.
        const double want = 1.0 / (c.K * c.K);
        r.checks.push_back(rel_check(std::string(c.name) + " (K = " + num(c.K) + "): P_cr / Pe at the reference", want,
                                     got[0][0].load_factor * 0.1, 0.005));
        r.checks.push_back(rel_check(std::string(c.name) + " (K = " + num(c.K) + "): P_cr / Pe at 0.1 Pe", want,
                                     got[1][0].load_factor * 0.1, 0.005));
        ref.x.push_back(c.K), ref.y.push_back(want);
        comp.x.push_back(c.K), comp.y.push_back(got[0][0].load_factor * 0.1);
    }
    r.series = {ref, comp};
    r.notes.push_back("8 cubic frame elements, L = 10, 0.1 x 0.3, E = 1e7; Pe = pi^2 E I / L^2 with the weak moment "
                      "of area. One static stage to 0.1 Pe; `buckling 2` (reference) and `buckling 1 end 1` (the "
                      "state at 0.1 Pe).");
    return r;
}

// ---------------------------------------------------------------------------------------------
// A pinned column's first frequency as its axial load grows toward the Euler load.
CaseResult loaded_column(const Env& env) {
    CaseResult r = header("loaded-column", "First frequency of a pinned column under an axial load",
                          "beam under an axial force: f = f_0 sqrt(1 - P / Pe) (Timoshenko and Young, Vibration "
                          "Problems in Engineering)",
                          "P / Pe", "(f / f_0)^2");
    const double L = 10, b = 0.1, E = 1e7;
    // The first frequency of the pinned column, (pi / (2 L^2)) sqrt(E I / (rho A)) with I / A =
    // b^2 / 12 and rho = 1: sqrt(8333) = 91.29 times pi / 200, about 1.434 Hz.
    const double f0 = kPi / (2 * L * L) * std::sqrt(E * b * b / 12);
    Series ref{"1 - P / Pe", {}, {}, Series::curve}, comp{"computed", {}, {}};
    for (const double alpha : {0.25, 0.5, 0.75, 0.9, 0.99}) {
        const Env e = sub_env(env, "p" + num(alpha));
        // Pinned supports as in euler-columns, with the load raised to alpha Pe over four steps.
        const int nnos = column_files(e, {1, 2, 3, 5, 6, 9, 10}, {1, 2}, alpha, 4);
        std::vector<std::vector<Mode>> got;
        run_modes(e, nnos, "frequencies 2\nfrequencies 2 end 1\n", {"modes.txt", "modes_end_1.txt"}, r, got);
        // f_0 comes from the reference state of the first run only; every run's reference is the
        // same unloaded column.
        if (alpha == 0.25) r.checks.push_back(rel_check("unloaded f_0 (Hz)", f0, got[0][0].frequency, 0.002));
        r.checks.push_back(rel_check("f (Hz) at P = " + num(alpha) + " Pe", f0 * std::sqrt(1 - alpha),
                                     got[1][0].frequency, alpha < 0.95 ? 0.005 : 0.03));
        comp.x.push_back(alpha);
        comp.y.push_back(std::pow(got[1][0].frequency / f0, 2));
    }
    for (int k = 0; k <= 20; ++k) {
        ref.x.push_back(k / 20.0);
        ref.y.push_back(1 - k / 20.0);
    }
    r.series = {ref, comp};
    r.notes.push_back("The column of euler-columns, pinned, rho = 1; one static stage of 4 steps to P; `frequencies 2 "
                      "end 1` on its converged state.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// The lowest frequency of simply supported cross-ply plates against first-order theory.
CaseResult cross_ply_plate_modes(const Env& env) {
    CaseResult r = header("cross-ply-plate-modes", "Lowest frequency of simply supported cross-ply plates",
                          "first-order shear deformation theory, Navier's term (1,1) with the stack's equilibrium "
                          "shear stiffnesses and the rotary inertia, computed by `verify`",
                          "span-to-thickness ratio S", "omega a^2 sqrt(rho / E_T) / h");
    const double h = 1.0, rho = 1.0;
    const double t2 = 0.5, t4 = 0.25;
    const std::vector<std::pair<std::string, std::vector<StripPly>>> stacks = {
        {"[0/90]", {table_ply(t2, 0), table_ply(t2, 90)}},
        {"[0/90/90/0]", {table_ply(t4, 0), table_ply(t4, 90), table_ply(t4, 90), table_ply(t4, 0)}}};
    // The theory's own check: a thin isotropic plate gives Kirchhoff's omega^2 = D (2 pi^2 / a^2)^2 / (rho h).
    {
        // S = a / h = 100, thin enough for Kirchhoff's value to serve as the reference of the
        // first-order computation.
        const double E = kET, nu = 0.3, G = E / (2 * (1 + nu)), a = 100 * h;
        const auto st = laminate::cross_ply_stiffness({laminate::Ply{h, E, E, G, G, G, nu}});
        const double w2 = laminate::navier_lowest_omega2(st, a, a, rho * h, rho * h * h * h / 12, 1, 1);
        // kk = (pi / a)^2 + (pi / a)^2, the square of the wave number of mode (1,1) on a square
        // plate.
        const double D = E * h * h * h / (12 * (1 - nu * nu)), kk = 2 * kPi * kPi / (a * a);
        r.checks.push_back(rel_check("theory: isotropic plate S = 100 against Kirchhoff, omega^2", D * kk * kk / (rho * h),
                                     w2, 0.001));
    }
    for (const auto& [name, plies] : stacks) {
        const auto st = laminate::cross_ply_stiffness(theory_plies(plies));
        Series theory{"first-order, " + name, {}, {}, Series::curve};
        for (double S : {5.0, 7.0, 10.0, 15.0, 20.0, 30.0, 50.0}) {
            const double a = S * h;
            theory.x.push_back(S);
            // Made dimensionless as omega a^2 sqrt(rho / E_T) / h, the same scale used for the
            // computed points.
            theory.y.push_back(std::sqrt(laminate::navier_lowest_omega2(st, a, a, rho * h, rho * h * h * h / 12, 1, 1)) *
                               a * a * std::sqrt(rho / kET) / h);
        }
        r.series.push_back(theory);
        for (PlyForm f : {PlyForm::exchanged, PlyForm::turned}) {
            Series c{"computed, " + name + (f == PlyForm::turned ? ", turned" : ", exchanged"), {}, {}, Series::computed};
            for (double S : {10.0, 20.0}) {
                const double a = S * h;
                const Lattice lat{4, 4};
                // A quarter plate of side a / 2 on a 4 x 4 lattice.
                Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a / 2, t * a / 2, 0}; }));
                Stage stg = ramp_stage(1, 0.0, 1.0);
                // The edges at index 0 hold slot 3 among others, so they are the supports; the far
                // edges hold only slots 1, 5 or 2, 6 and are the symmetry lines.
                for (int k = 0; k < lat.ni(); ++k) {
                    add_fix(stg.shell_fix, lat.node(0, k), held_slots({2, 3, 4, 6, 7}));
                    add_fix(stg.shell_fix, lat.node(k, 0), held_slots({1, 3, 4, 5, 7}));
                    add_fix(stg.shell_fix, lat.node(lat.ni() - 1, k), held_slots({1, 5}));
                    add_fix(stg.shell_fix, lat.node(k, lat.nj() - 1), held_slots({2, 6}));
                }
                m.stages.push_back(stg);
                ShellSections sec = ply_sections(plies, f, h);
                // Every material's density is set to 1, the value the theory's inertias assume.
                for (auto& mat : sec.materials) mat.rho = rho;
                std::ostringstream sub;
                // "[0/90/90/0]" is longer than 6 characters, so it gets "s4"; for example
                // "s2-turned-S10" or "s4-exchanged-S20".
                sub << (name.size() > 6 ? "s4" : "s2") << (f == PlyForm::turned ? "-turned" : "-exchanged") << "-S" << S;
                const Env e = write_run_files(env, sub.str(), m, sec);
                std::vector<std::vector<Mode>> got;
                const auto modes = run_modes(e, (int)m.nodes.size(), "frequencies 1\n", {"modes.txt"}, r, got);
                const double want = std::sqrt(laminate::navier_lowest_omega2(st, a, a, rho * h, rho * h * h * h / 12, 1, 1));
                // The run reports frequency in Hz, and the theory gives omega, hence 2 pi.
                const double w = 2 * kPi * modes[0].frequency;
                r.checks.push_back(rel_check("omega, " + name + ", S = " + num(S) +
                                                 (f == PlyForm::turned ? ", turned ply" : ", exchanged constants"),
                                             want, w, 0.005));
                c.x.push_back(S);
                c.y.push_back(w * a * a * std::sqrt(rho / kET) / h);
            }
            r.series.push_back(c);
        }
    }
    r.notes.push_back("The quarter plate of cross-ply-plates (4 x 4 cells, hard simple supports, symmetry on the centre "
                      "lines, which keeps the modes symmetric about both: the lowest is (1,1)), the plies of the "
                      "thick-laminate tables with rho = 1, one static stage without load, `frequencies 1`. The theory "
                      "takes the inertia I0 = rho h on the three displacements and I2 = rho h^3 / 12 on the two "
                      "rotations.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// Buckling of the [0/90/90/0] panel of cross-ply-panel-postbuckling.
CaseResult panel_buckling(const Env& env) {
    CaseResult r = header("panel-buckling", "Buckling load of the [0/90/90/0] panel compressed along its 0-degree fibres",
                          "3D elasticity figure of cross-ply-panel-postbuckling (Ncr = 9081.8 per unit width); "
                          "first-order shear deformation theory (Navier, equilibrium shear stiffnesses), computed by "
                          "`verify`",
                          "cells over the quarter", "Ncr");
    // Half of the 3D buckling load is applied, so a correct run shows a load factor near 2.
    const double h = 1.0, a = 50 * h, N3d = 9081.8, N = 0.5 * N3d;
    const std::vector<StripPly> plies{table_ply(0.25, 0), table_ply(0.25, 90), table_ply(0.25, 90), table_ply(0.25, 0)};
    const auto st = laminate::cross_ply_stiffness(theory_plies(plies));
    // The quarter model keeps the modes symmetric about both centre lines: odd m and n.
    double fsdt = std::numeric_limits<double>::infinity(), fsdt_any = fsdt;
    int m_at = 0;
    // Wave numbers m = 1 to 7 along the load, with n = 1 across it. fsdt keeps the lowest over odd
    // m, the modes the quarter model can take, and m_at keeps its m; fsdt_any over every m is
    // reported only in the note.
    for (int mm = 1; mm <= 7; ++mm) {
        const double n = laminate::navier_buckling_nx(st, a, a, mm, 1);
        fsdt_any = std::min(fsdt_any, n);
        if (mm % 2 == 1 && n < fsdt) fsdt = n, m_at = mm;
    }
    Series comp{"computed", {}, {}};
    for (int cells : {8, 16}) {
        const Lattice lat{cells, cells};
        Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a / 2, t * a / 2, 0}; }));
        m.ng3 = 3;
        m.tol = 1e-8;
        m.itmax = 60;
        Stage stg = ramp_stage(1, 0.0, 1.0);
        for (int k = 0; k < lat.ni(); ++k) {
            // The edges at index 0 hold slots 3, 4 and 7; the far edges hold the symmetry slots 1,
            // 5 and 2, 6.
            add_fix(stg.shell_fix, lat.node(0, k), held_slots({3, 4, 7}));
            add_fix(stg.shell_fix, lat.node(k, 0), held_slots({3, 4, 7}));
            add_fix(stg.shell_fix, lat.node(lat.ni() - 1, k), held_slots({1, 5}));
            add_fix(stg.shell_fix, lat.node(k, lat.nj() - 1), held_slots({2, 6}));
        }
        // Per-node shares of a unit edge force over lat.nv cells of length a / 2 / lat.nv. The row
        // is zeroed if no load was set yet, and += lets a corner node keep an earlier entry.
        const auto share = edge_shares(lat.nv, a / 2 / lat.nv);
        for (int j = 0; j < lat.nj(); ++j) {
            auto& row = stg.loads[lat.node(0, j)];
            if (row.empty()) row = zeros(m.ndofp);
            row[0] += N * share[j];
        }
        m.stages.push_back(stg);
        const Env e = write_run_files(env, "cells" + std::to_string(cells), m, ply_sections(plies, PlyForm::turned, h));
        std::vector<std::vector<Mode>> got;
        const auto modes = run_modes(e, (int)m.nodes.size(), "buckling 2\nbuckling 1 end 1\n",
                                     {"buckling_1.txt", "buckling_end_1.txt"}, r, got);
        // Buckling factors multiply the applied N, at the reference and at the end of the stage.
        const double ncr = modes[0].load_factor * N, ncr_end = got[1][0].load_factor * N;
        const std::string tag = std::to_string(cells) + " x " + std::to_string(cells) + " cells";
        r.checks.push_back(rel_check("Ncr against first-order theory (m = " + std::to_string(m_at) + "), " + tag, fsdt,
                                     ncr, 0.01));
        r.checks.push_back(rel_check("Ncr against 3D elasticity, " + tag, N3d, ncr, 0.02));
        // The buckling load from the state at 0.5 N3d must stay within 0.2 % of the reference's;
        // the note puts the difference near 0.05 %.
        r.checks.push_back(rel_check("Ncr at 0.5 N3d against the reference's, " + tag, ncr, ncr_end, 0.002));
        comp.x.push_back(cells);
        comp.y.push_back(ncr);
    }
    Series ref{"3D elasticity", {8, 16}, {N3d, N3d}, Series::curve};
    r.series = {ref, comp};
    std::ostringstream note;
    note << "The quarter panel of cross-ply-panel-postbuckling without its lateral pressure: a = 50 h, plies turned "
            "by their direction, dead compression 0.5 x 9081.8 along x on the loaded edge, one static step; "
            "`buckling 2` at the reference and `buckling 1 end 1`. First-order theory over odd m (n = 1): "
         << fsdt << " at m = " << m_at << " (over every m: " << fsdt_any << "). The shell lies between the "
            "theory and 3D: 0.2 % below 3D, 0.56 % below the theory on both meshes (the theory's plane-stress plies "
            "and its shear profile against the element's thickness stretch and shear rule); the state at 0.5 Ncr "
            "gives 0.05 % less than the reference state, the effect of the prebuckling displacements.";
    r.notes.push_back(note.str());
    return r;
}

// ---------------------------------------------------------------------------------------------
// Buckling of a clamped cylinder under axial compression against a CalculiX *BUCKLE run.
CaseResult cylinder_buckling(const Env& env) {
    CaseResult r = header("cylinder-buckling", "Buckling load of a clamped cylinder under axial compression",
                          "CalculiX 2.20 *BUCKLE, S8R shells, of the deck bench/ccx_cylinder_deck.sh: 1212.3 on 48 x 32 "
                          "and 1213.7 on 72 x 48 elements over the quarter; classical E h^2 / (R sqrt(3 (1 - nu^2))) "
                          "= 1210.7",
                          "cells around the quarter", "Ncr (force per unit length)");
    const double R = 100, L = 100, h = 1, E = 200000, nu = 0.3, ccx = 1213.7;
    const double classical = E * h * h / (R * std::sqrt(3 * (1 - nu * nu)));
    // Half of the CalculiX load is applied, so the expected factor is about 2.
    const double N = 0.5 * ccx;
    Series comp{"computed", {}, {}};
    for (const auto& [na, nz] : {std::pair<int, int>{16, 10}, std::pair<int, int>{24, 16}}) {
        const Lattice lat{na, nz};
        // s runs around the quarter from angle 0 to pi / 2 and t along the axis from z = 0 to L.
        Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) {
            return Vec3{R * std::cos(0.5 * kPi * s), R * std::sin(0.5 * kPi * s), L * t};
        }));
        m.tol = 1e-9;
        Stage stg = ramp_stage(1, 0.0, 1.0);
        for (int i = 0; i < lat.ni(); ++i) {
            // The lower edge holds slots 1, 2, 3, 5, 6 and 7. The upper edge holds the same except
            // slot 3, so it can shorten along the axis under the load.
            add_fix(stg.shell_fix, lat.node(i, 0), held_slots({1, 2, 3, 5, 6, 7}));
            add_fix(stg.shell_fix, lat.node(i, lat.nj() - 1), held_slots({1, 2, 5, 6, 7}));
        }
        for (int j = 0; j < lat.nj(); ++j) {
            add_fix(stg.shell_fix, lat.node(0, j), held_slots({2, 6}));             // plane y = 0
            add_fix(stg.shell_fix, lat.node(lat.ni() - 1, j), held_slots({1, 5}));  // plane x = 0
        }
        // Shares over na cells, each of arc length (pi R / 2) / na.
        const auto share = edge_shares(na, 0.5 * kPi * R / na);
        for (int i = 0; i < lat.ni(); ++i) {
            auto& row = stg.loads[lat.node(i, lat.nj() - 1)];
            if (row.empty()) row = zeros(m.ndofp);
            // Subtracting from slot 3 pushes the upper edge along -z, so the cylinder is
            // compressed; the empty-row check lets the two edge nodes shared with the symmetry
            // lines still take a row.
            row[2] -= N * share[i];
        }
        m.stages.push_back(stg);
        const std::string tag = std::to_string(na) + " x " + std::to_string(nz) + " cells";
        const Env e = write_run_files(env, "cells" + std::to_string(na), m,
                                      ShellSections{{{ShellLayer{h, 0.0, 1}}}, {isotropic_shell(E, nu)}});
        std::vector<std::vector<Mode>> got;
        const auto modes = run_modes(e, (int)m.nodes.size(), "buckling 3\n", {"buckling_1.txt"}, r, got);
        const double ncr = modes[0].load_factor * N;
        // The reference is the finer CalculiX mesh's 1213.7; the classical value is reported only
        // as information.
        r.checks.push_back(rel_check("Ncr against CalculiX S8R, " + tag, ccx, ncr, 0.005));
        Check cl = rel_check("Ncr against the classical value, " + tag, classical, ncr, 0.0);
        cl.kind = Check::info;
        cl.tolerance = "information";
        r.checks.push_back(cl);
        comp.x.push_back(na);
        comp.y.push_back(ncr);
    }
    Series ref{"CalculiX S8R", {16, 24}, {ccx, ccx}, Series::curve};
    r.series = {ref, comp};
    r.notes.push_back("Quarter cylinder R = 100, L = 100, h = 1 (R / h = 100), steel E = 200000, nu = 0.3; the lower end "
                      "clamped (positions and director held), the upper end held but along the axis, symmetry on the "
                      "planes x = 0 and y = 0 (the displacement and the director component across the plane held); a "
                      "dead axial compression 0.5 x 1213.7 per unit length on the upper edge (consistent shares), one "
                      "static step, `buckling 3` at the reference. CalculiX with the same supports (rotations for the "
                      "director), *BUCKLE of a unit compression.");
    return r;
}

}  // namespace verify
