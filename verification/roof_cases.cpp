// Hinged laminated cylindrical roofs through their snap-through under displacement control.
//
// The centre of the roof is driven down through a short, stiff frame member: the member's top node
// follows the prescribed displacement, its bottom node is the shell's centre node. No result file
// holds the reaction of a prescribed equation, but the member carries the whole load to the shell,
// and its axial force follows exactly from the two end positions of the position dump (uniform
// stretch of a straight prismatic member, linear elastic in the Green strain, nu = 0). The centre
// node, shared with the member, is numbered as a frame node: its thickness parameter and director
// change are the member's first section scalar and vector there, which the member's section
// stiffness holds; that local hold stiffens the roof by a few hundredths of a per cent.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "verification/case_helpers.hpp"
#include "verification/mode_reader.hpp"

namespace verify {

namespace {

// The driving member: a square bar b x b of length `length`, modulus `modulus`, nu = 0, one cubic
// element. Its axial stiffness E A / L = 1e6 N/mm is about four orders above the roof's, so the
// driven point follows the prescribed displacement to 5e-4 mm at the largest load.
struct Driver {
    double length = 10.0, side = 10.0, modulus = 1e5;
    double area() const { return side * side; }
    // Compressive axial force of the bar shortened from `length` to `now`: with the stretch
    // lambda = now / length uniform along the bar and across its section, the Green strain is
    // (lambda^2 - 1) / 2, the second Piola-Kirchhoff stress E times it, and the force on an end
    // node lambda times that over the reference area.
    double compression(double now) const {
        const double lam = now / length;
        return -modulus * area() * lam * (lam * lam - 1.0) / 2.0;
    }
};

// One roof: thickness, stacking (outer plies along the straight edges or across them) and the
// published points (W, P / Pmax).
struct RoofSpec {
    const char* name;
    const char* title;
    double h;
    bool outer_along_edges;  // [0/90/0] when true, [90/0/90] otherwise
    std::vector<double> w_ref, p_ref;
    // Published rows shown for information, not judged: a row that disagrees with the rest of its
    // own curve beyond what the mesh, the ply form and the shear rule move (see verification/README.md).
    std::vector<double> w_info = {};
};

enum class PlyForm { turned, exchanged };

struct RoofRun {
    std::vector<double> w, p;  // centre deflection and P / Pmax at every step
    std::vector<int> iterations;
    std::vector<int> unstable;  // arc length: the increments that ended on a tangent not positive definite
    int unconverged = 0;
    double seconds = 0;
    std::string error;
};

constexpr double kRadius = 2540, kLength = 508, kHalfAngle = 0.1, kPmax = 3000, kStep = 0.5;
// The most increments of an arc-length run, which stops at the centre's deflection: enough for a
// path that winds round before it goes on to large W (the h = 6.35 [0/90/0] roof needs about 770).
constexpr int kArcIncrements = 2000;

// Runs the quarter roof of `sp` with its 90-degree plies written in `form`, the centre driven down
// in steps of kStep to `w_end`.
// arc: no bar; a point load P_max / 4 at the centre under arc-length control instead, its
// deflection followed down to w_end, P / P_max the load factor of every increment.
RoofRun run_roof(const Env& env, const RoofSpec& sp, PlyForm form, double w_end, CaseResult& r, bool arc = false) {
    const Lattice lat{6, 6};
    // s along the axis from the centre (plane x = 0) to the free curved edge, t around the arc from
    // the centre (plane y = 0) to the hinged straight edge.
    Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) {
        return Vec3{s * kLength / 2, kRadius * std::sin(t * kHalfAngle), kRadius * std::cos(t * kHalfAngle)};
    }));
    m.ng3 = 3;
    m.itmax = 100;
    m.tol = 1e-10;
    m.ndofp = 12;  // frame nodes: positions, two section vectors and their scalars, one warping mode
    const int centre = lat.node(0, 0);
    const Driver drv;
    m.keys = {Vec3{100, 0, kRadius}};
    int top = 0;
    if (!arc) {
        const Member bar = add_member(m, centre, Vec3{0, 0, kRadius}, Vec3{0, 0, kRadius + drv.length}, 1, 1, 0);
        top = bar.nodes.back();
    } else {
        m.ndofp = 10;
        m.keys.clear();
    }

    const int n = arc ? 600 : (int)std::ceil(w_end / kStep - 1e-9);
    Stage st;
    st.npt = n;
    st.gama = 1.0;
    st.dt = 1.0;
    st.cbase[1] = 1.0;  // base movement law f(t) = t: kStep per step
    for (int j = 0; j < lat.nj(); ++j) add_fix(st.shell_fix, lat.node(0, j), held_slots({1, 5}));  // plane x = 0
    for (int i = 0; i < lat.ni(); ++i) {
        add_fix(st.shell_fix, lat.node(i, 0), held_slots({2, 6}));                // plane y = 0
        add_fix(st.shell_fix, lat.node(i, lat.nj() - 1), held_slots({1, 2, 3}));  // hinged straight edge
    }
    if (!arc) {
        // The centre lies in the member: a frame node, whose first seven parameters are the shell's.
        st.shell_fix.erase(centre);
        st.frame_fix[centre] = held_slots({1, 2, 5, 6}, m.ndofp);
        st.frame_fix[top] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
        st.frame_settle[top] = load_row(m.ndofp, 3, -kStep);
    } else {
        // A quarter of P_max at the centre, its law f(t) = t / T: the load factor is P / P_max.
        st.cbase[1] = 0.0;
        st.loads[centre] = load_row(m.ndofp, 3, -kPmax / 4);
        st.ccarga[1] = 1.0 / n;
    }
    m.stages.push_back(st);

    const double E1 = 3300, E2 = 1100, G = 660, nu = 0.25;
    ShellMaterial zero{E1, E2, E2, nu, nu, nu, 0.0, G, G, G, Vec3{1, 0, 0}}, ninety = zero;
    if (form == PlyForm::turned)
        ninety.dir = Vec3{0, 1, 0};
    else
        std::swap(ninety.ex, ninety.ey);
    ShellSections sec;
    sec.materials = {zero, ninety};
    const int outer = sp.outer_along_edges ? 1 : 2, inner = sp.outer_along_edges ? 2 : 1;
    const double t = sp.h / 3;
    sec.types = {{ShellLayer{t, -t, outer}, ShellLayer{t, 0.0, inner}, ShellLayer{t, t, outer}}};

    Env e = env;
    e.out = env.out / (std::string(arc ? "arclength-" : "") + (form == PlyForm::turned ? "turned" : "exchanged"));
    std::filesystem::create_directories(e.out);
    write_model(e.out, m);
    write_shell_sections(e.out, sec);
    if (!arc) {
        write_frame_sections(e.out, {FrameSection{drv.side, drv.side, 1, 2, drv.modulus, 0.0}});
        write_springs(e.out, {});
    } else {
        std::ofstream c(e.out / "controle.txt");
        c << "arclength 1 0.5 node " << centre << " 3 value " << -w_end << " largest 1.0 increments " << kArcIncrements
          << "\n";
    }

    RoofRun out;
    try {
        const auto a = analyse(e, (int)m.nodes.size(), m.tol, r);
        out.seconds = a.seconds;
        for (double norm : a.progress.last_norm)
            if (!(norm <= m.tol)) ++out.unconverged;
        if (arc) {
            // caminho.txt: stage, increment, load factor (P / P_max), the centre's z displacement
            for (const auto& row : read_path_file(e.out / "caminho.txt")) {
                out.w.push_back(-row.u);
                out.p.push_back(row.factor);
            }
            for (const auto& d : a.dumps) out.iterations.push_back(d.iterations);
            out.unstable = a.progress.unstable_steps;
            return out;
        }
        for (const auto& d : a.dumps) {
            const double zc = node_of(d, centre)[2], zt = node_of(d, top)[2];
            out.w.push_back(kRadius - zc);
            out.p.push_back(4 * drv.compression(zt - zc) / kPmax);  // the quarter carries a quarter
            out.iterations.push_back(d.iterations);
        }
        if ((int)out.w.size() != n) out.error = "the run wrote " + std::to_string(out.w.size()) + " of " +
                                                std::to_string(n) + " steps";
    } catch (const std::exception& ex) {
        out.error = ex.what();
    }
    return out;
}

// P at deflection w0 on the computed path, linear between the two steps around it: the first pass
// with W growing (the driven deflection grows monotonically; an arc-length path that turns back
// may pass w0 again); NaN outside the path.
double load_at(const RoofRun& run, double w0) {
    for (size_t k = 1; k < run.w.size(); ++k)
        if (run.w[k - 1] <= w0 && w0 <= run.w[k])
            return run.p[k - 1] + (run.p[k] - run.p[k - 1]) * (w0 - run.w[k - 1]) / (run.w[k] - run.w[k - 1]);
    return std::nan("");
}

CaseResult hinged_roof(const Env& env, const RoofSpec& sp, bool arc = false) {
    CaseResult r = header(sp.name, sp.title,
                          "Sze, Liu and Lo, Finite Elements in Analysis and Design 40 (2004) 1551-1569, "
                          "laminated hinged cylindrical roofs",
                          "centre deflection W", "P / Pmax");
    const double w_end = sp.w_ref.back() + 1.0;
    r.series.push_back(rows_series("published", sp.p_ref, sp.w_ref));
    int unconverged = 0, steps = 0;
    double seconds = 0;
    for (PlyForm form : {PlyForm::turned, PlyForm::exchanged}) {
        const std::string fname = form == PlyForm::turned ? "turned ply" : "exchanged constants";
        const RoofRun run = run_roof(env, sp, form, w_end, r, arc);
        if (arc) {
            // The bar-driven path of the same roof and ply form: the loads at the published rows'
            // deflections within 0.5 %; and whether the arc-length path's W turns back.
            const RoofRun bar = run_roof(env, sp, form, w_end, r, false);
            if (form == PlyForm::turned) {
                // drawn beside the path: the driven centre's path, its jump where W turns back
                Series b{"driven centre (bar), " + fname, {0.0}, {0.0}};
                b.x.insert(b.x.end(), bar.w.begin(), bar.w.end());
                b.y.insert(b.y.end(), bar.p.begin(), bar.p.end());
                r.series.push_back(b);
            }
            for (size_t k = 0; k < sp.w_ref.size(); ++k) {
                std::ostringstream l;
                l << "P/Pmax at W = " << sp.w_ref[k] << " against the bar-driven run, " << fname;
                r.checks.push_back(rel_check(l.str(), load_at(bar, sp.w_ref[k]), load_at(run, sp.w_ref[k]), 0.005));
            }
            double back = 0;
            for (size_t k = 1; k < run.w.size(); ++k) back = std::max(back, run.w[k - 1] - run.w[k]);
            std::ostringstream l;
            l << fname << ": " << run.w.size() << " increments; the largest step back of W between two increments "
              << back << (back > 0 ? " (the path's W turns back: a snap-back)" : " (W grows all along)");
            r.notes.push_back(l.str());
            // The path's turning points: the load's extrema (limit points) and W's (where the path
            // turns back), with the increment and whether its tangent is positive definite there.
            {
                std::ostringstream q;
                q.precision(4);
                q << fname << ": the path's turning points (increment: W, P/Pmax):";
                auto stable = [&](size_t k) {
                    return std::find(run.unstable.begin(), run.unstable.end(), (int)k + 1) == run.unstable.end();
                };
                int turns = 0;
                for (size_t k = 1; k + 1 < run.w.size(); ++k) {
                    const bool pmax = run.p[k] > run.p[k - 1] && run.p[k] >= run.p[k + 1],
                               pmin = run.p[k] < run.p[k - 1] && run.p[k] <= run.p[k + 1],
                               wmax = run.w[k] > run.w[k - 1] && run.w[k] >= run.w[k + 1],
                               wmin = run.w[k] < run.w[k - 1] && run.w[k] <= run.w[k + 1];
                    if (!(pmax || pmin || wmax || wmin)) continue;
                    ++turns;
                    q << (turns > 1 ? ";" : "") << " " << (pmax ? "load maximum" : pmin ? "load minimum" : wmax ? "W's largest" : "W's least")
                      << " " << k + 1 << ": " << run.w[k] << ", " << run.p[k];
                }
                if (turns == 0) q << " none";
                // the published rows: the increment that first passes each with W growing, and
                // whether its state is stable
                q << ". At the published rows (first pass with W growing):";
                q.precision(6);
                const char* sep = " ";
                for (double wr : sp.w_ref)
                    for (size_t k = 1; k < run.w.size(); ++k)
                        if (run.w[k - 1] <= wr && wr <= run.w[k]) {
                            q << sep << "W = " << wr << " increment " << k + 1 << (stable(k) ? " (stable)" : " (unstable)");
                            sep = ", ";
                            break;
                        }
                r.notes.push_back(q.str());
            }
            // A path that turns back passes a W more than once: the loads at every pass of the
            // rows shown for information.
            for (double wi : sp.w_info) {
                std::ostringstream q;
                q.precision(4);
                q << fname << ": the path passes W = " << wi << " at P/Pmax";
                for (size_t k = 1; k < run.w.size(); ++k) {
                    const double a = run.w[k - 1] - wi, b = run.w[k] - wi;
                    if (a * b <= 0 && a != b) q << " " << run.p[k - 1] + (run.p[k] - run.p[k - 1]) * a / (a - b);
                }
                r.notes.push_back(q.str());
            }
            // Where the path's W first turns back, a driven centre can go no further along it: the
            // bar-driven run must jump there, so its largest drop of the load lies across that W.
            size_t turn = 0;
            for (size_t k = 1; k + 1 < run.w.size() && turn == 0; ++k)
                if (run.w[k] > run.w[k - 1] && run.w[k + 1] < run.w[k]) turn = k;
            size_t drop = 0;
            for (size_t k = 1; k < bar.p.size(); ++k)
                if (drop == 0 || bar.p[k - 1] - bar.p[k] > bar.p[drop - 1] - bar.p[drop]) drop = k;
            if (turn > 0 && drop > 0) {
                Check ck{fname + ": W where the path first turns back, within the bar-driven run's jump",
                         bar.w[drop], run.w[turn], 0, "between the two steps of the jump"};
                ck.kind = Check::bounds;
                ck.lower = bar.w[drop - 1];
                ck.upper = bar.w[drop];
                r.checks.push_back(ck);
            }
        }
        seconds += run.seconds;
        unconverged += run.unconverged;
        steps += (int)run.w.size();
        if (!run.error.empty()) r.notes.push_back(fname + ": " + run.error);
        Series c{fname, {0.0}, {0.0}};
        c.x.insert(c.x.end(), run.w.begin(), run.w.end());
        c.y.insert(c.y.end(), run.p.begin(), run.p.end());
        r.series.push_back(c);
        for (size_t k = 0; k < sp.w_ref.size(); ++k) {
            std::ostringstream l;
            l << "P/Pmax at W = " << sp.w_ref[k] << ", " << fname;
            Check ck = rel_check(l.str(), sp.p_ref[k], load_at(run, sp.w_ref[k]), 0.02);
            if (std::find(sp.w_info.begin(), sp.w_info.end(), sp.w_ref[k]) != sp.w_info.end()) {
                ck.kind = Check::info;
                ck.tolerance = "published row suspect";
            }
            r.checks.push_back(ck);
        }
        // The step of most iterations, and the largest drop of the load between two steps (the
        // jump of the snap, when the path has one).
        if (!run.iterations.empty()) {
            const auto most = std::max_element(run.iterations.begin(), run.iterations.end()) - run.iterations.begin();
            size_t drop = 0;
            for (size_t k = 1; k < run.p.size(); ++k)
                if (drop == 0 || run.p[k - 1] - run.p[k] > run.p[drop - 1] - run.p[drop]) drop = k;
            std::ostringstream l;
            l.precision(4);
            l << fname << ": " << run.w.size() << " steps, " << run.seconds << " s; most iterations "
              << run.iterations[most] << " (step to W = " << run.w[most] << ")";
            if (drop > 0 && run.p[drop] < run.p[drop - 1])
                l << "; largest drop of the load P/Pmax " << run.p[drop - 1] << " -> " << run.p[drop] << " between W = "
                  << run.w[drop - 1] << " and " << run.w[drop] << " in " << run.iterations[drop] << " iterations";
            r.notes.push_back(l.str());
        }
    }
    r.seconds = seconds;
    r.steps = steps;
    r.unconverged = unconverged;
    Check conv{"steps ending above the Newton tolerance (both ply forms)", 0, double(unconverged), 0, "none"};
    r.checks.push_back(conv);
    r.notes.push_back(
        "Quarter roof, 6 x 6 cells (72 cubic triangles), three plies of ng3 = 3, tol 1e-10, itmax 100; plane x = 0: "
        "axial displacement and director component held; plane y = 0: likewise across; straight edge hinged and "
        "held (positions). The centre is driven down in steps of 0.5 through a stiff bar (one cubic frame "
        "element, 10 x 10 x 10, E = 1e5, nu = 0, E A / L = 1e6) whose top node follows the prescribed "
        "displacement; P = 4 times the bar's axial force, from its two end positions.");
    return r;
}

}  // namespace

CaseResult roof_1270_090(const Env& env) {
    return hinged_roof(env, {"laminated-roof-0-90-0-h12.7", "Hinged laminated roof [0/90/0], h = 12.7", 12.7, true,
                             {7.961, 12.872, 26.244}, {0.3459, 0.3057, 0.2178}});
}
CaseResult roof_1270_909(const Env& env) {
    return hinged_roof(env, {"laminated-roof-90-0-90-h12.7", "Hinged laminated roof [90/0/90], h = 12.7", 12.7,
                             false, {6.777, 12.024, 23.030}, {0.4365, 0.5838, 0.3099}});
}
CaseResult roof_635_090(const Env& env) {
    return hinged_roof(env, {"laminated-roof-0-90-0-h6.35", "Hinged laminated roof [0/90/0], h = 6.35", 6.35, true,
                             {3.414, 11.860, 27.809}, {0.0423, 0.0593, 0.0556}, {11.860}});
}
CaseResult roof_1270_090_arc(const Env& env) {
    return hinged_roof(env, {"laminated-roof-0-90-0-h12.7-arclength", "Hinged laminated roof [0/90/0], h = 12.7, point load under arc-length control", 12.7, true,
                             {7.961, 12.872, 26.244}, {0.3459, 0.3057, 0.2178}}, true);
}
CaseResult roof_1270_909_arc(const Env& env) {
    return hinged_roof(env, {"laminated-roof-90-0-90-h12.7-arclength", "Hinged laminated roof [90/0/90], h = 12.7, point load under arc-length control", 12.7,
                             false, {6.777, 12.024, 23.030}, {0.4365, 0.5838, 0.3099}}, true);
}
CaseResult roof_635_909_arc(const Env& env) {
    return hinged_roof(env, {"laminated-roof-90-0-90-h6.35-arclength", "Hinged laminated roof [90/0/90], h = 6.35, point load under arc-length control", 6.35, false,
                             {5.205, 11.374, 15.905, 29.941, 37.088}, {0.0822, 0.1393, 0.1585, 0.1598, 0.5847}}, true);
}
CaseResult roof_635_090_arc(const Env& env) {
    return hinged_roof(env, {"laminated-roof-0-90-0-h6.35-arclength", "Hinged laminated roof [0/90/0], h = 6.35, point load under arc-length control", 6.35, true,
                             {3.414, 11.860, 27.809}, {0.0423, 0.0593, 0.0556}, {11.860}}, true);
}
CaseResult roof_635_909(const Env& env) {
    return hinged_roof(env, {"laminated-roof-90-0-90-h6.35", "Hinged laminated roof [90/0/90], h = 6.35", 6.35, false,
                             {5.205, 11.374, 15.905, 29.941, 37.088}, {0.0822, 0.1393, 0.1585, 0.1598, 0.5847}});
}

// The whole [0/90/0] roof of h = 6.35, without the quarter's symmetry planes, seeded with its first
// buckling mode (antisymmetric around the arc) and followed under arc-length control: it leaves the
// symmetric path at a bifurcation point before the symmetric limit point, and its branch comes back
// to the symmetric path before the published row at W = 27.809.
CaseResult roof_635_090_whole_arc(const Env& env) {
    CaseResult r = header("laminated-roof-0-90-0-h6.35-whole-arclength",
                          "Whole hinged laminated roof [0/90/0], h = 6.35, seeded with its first buckling mode, arc length",
                          "Sze, Liu and Lo, Finite Elements in Analysis and Design 40 (2004) 1551-1569, "
                          "laminated hinged cylindrical roofs",
                          "centre deflection W", "P / Pmax");
    const double h = 6.35, seed = h / 1000;
    const std::vector<double> w_ref{3.414, 11.860, 27.809}, p_ref{0.0423, 0.0593, 0.0556};
    const double w_end = w_ref.back() + 1.0;
    // s along the axis, t around the arc, both from one edge to the other.
    const Lattice lat{12, 12};
    Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) {
        const double th = (2 * t - 1) * kHalfAngle;
        return Vec3{(2 * s - 1) * kLength / 2, kRadius * std::sin(th), kRadius * std::cos(th)};
    }));
    m.ng3 = 3;
    m.itmax = 100;
    m.tol = 1e-10;
    m.ndofp = 10;
    m.nprint = 10;  // the shapes of every tenth increment (the path file holds every one)
    m.keys.clear();
    const int ci = lat.ni() / 2, cj = lat.nj() / 2, centre = lat.node(ci, cj);
    Stage st;
    st.npt = 600;
    st.gama = 1.0;
    st.dt = 1.0;
    for (int i = 0; i < lat.ni(); ++i)
        for (int j : {0, lat.nj() - 1}) add_fix(st.shell_fix, lat.node(i, j), held_slots({1, 2, 3}));  // hinged
    // P_max at the centre, its law f(t) = t / T: the load factor is P / P_max.
    st.loads[centre] = load_row(m.ndofp, 3, -kPmax);
    st.ccarga[1] = 1.0 / st.npt;
    m.stages.push_back(st);
    const double E1 = 3300, E2 = 1100, G = 660, nu = 0.25;
    ShellMaterial zero{E1, E2, E2, nu, nu, nu, 0.0, G, G, G, Vec3{1, 0, 0}}, ninety = zero;
    ninety.dir = Vec3{0, 1, 0};
    ShellSections sec;
    sec.materials = {zero, ninety};
    const double t = h / 3;
    sec.types = {{ShellLayer{t, -t, 1}, ShellLayer{t, 0.0, 2}, ShellLayer{t, t, 1}}};
    write_model(env.out, m);
    write_shell_sections(env.out, sec);
    {
        std::ofstream c(env.out / "controle.txt");
        c << "# the first two buckling modes of the centre load; the geometry moved by the first, h / 1000\n"
          << "buckling 2\nimperfection 1 buckling 1 " << seed << "\n"
          << "arclength 1 1.0 node " << centre << " 3 value " << -w_end << " largest 2.0 increments " << kArcIncrements
          << "\n";
    }
    const auto a = analyse(env, (int)m.nodes.size(), m.tol, r);
    RoofRun run;
    for (const auto& row : read_path_file(env.out / "caminho.txt")) {
        run.w.push_back(-row.u);
        run.p.push_back(row.factor);
    }
    r.series = {rows_series("published", p_ref, w_ref)};
    Series c{"whole roof, seeded", {0.0}, {0.0}};
    c.x.insert(c.x.end(), run.w.begin(), run.w.end());
    c.y.insert(c.y.end(), run.p.begin(), run.p.end());
    r.series.push_back(c);

    // The modes' symmetry around the arc: the correlation of the normal component with its mirror
    // image in the plane through the axis (1: symmetric, -1: antisymmetric).
    auto mirror_correlation = [&](auto normal_at) {
        double sm = 0, ss = 0;
        for (int i = 0; i < lat.ni(); ++i)
            for (int j = 0; j < lat.nj(); ++j) {
                const double a0 = normal_at(i, j), a1 = normal_at(i, lat.nj() - 1 - j);
                sm += a0 * a1;
                ss += a0 * a0;
            }
        return ss > 0 ? sm / ss : std::nan("");
    };
    const auto modes = read_modes(env.out / "buckling_1.txt");
    const char* kind[] = {"first buckling mode, antisymmetric around the arc", "second buckling mode, symmetric"};
    for (size_t k = 0; k < 2; ++k) {
        double corr = std::nan("");
        if (k < modes.size() && (int)modes[k].nodes.size() == lat.ni() * lat.nj())
            corr = mirror_correlation([&](int i, int j) {
                // the mode's translation along the reference normal (radial) at node (i, j)
                const auto& v = modes[k].nodes[lat.node(i, j) - 1];
                const double th = (2.0 * j / (lat.nj() - 1) - 1) * kHalfAngle;
                return v[1] * std::sin(th) + v[2] * std::cos(th);
            });
        Check ck{std::string(kind[k]) + ": correlation with its mirror image around the arc", k == 0 ? -1.0 : 1.0, corr, 0,
                 k == 0 ? "between -1 and -0.99" : "between 0.99 and 1"};
        ck.kind = Check::bounds;
        ck.lower = k == 0 ? -1.0 - 1e-9 : 0.99;
        ck.upper = k == 0 ? -0.99 : 1.0 + 1e-9;
        r.checks.push_back(ck);
        if (k < modes.size()) {
            Check f{std::string(kind[k]) + ": load factor (P / Pmax, linearised at the reference)", std::nan(""),
                    modes[k].load_factor, 0, "information"};
            f.kind = Check::info;
            r.checks.push_back(f);
        }
    }
    for (size_t k = 0; k < w_ref.size(); ++k) {
        std::ostringstream l;
        l << "P/Pmax at W = " << w_ref[k] << ", whole roof seeded";
        Check ck = rel_check(l.str(), p_ref[k], load_at(run, w_ref[k]), 0.02);
        if (w_ref[k] == 11.860) {
            ck.kind = Check::info;
            ck.tolerance = "published row suspect";
        }
        r.checks.push_back(ck);
    }
    // The shape's part antisymmetric around the arc, against its symmetric part (rms of the radial
    // displacement over the nodes), at every dump: it grows past the bifurcation point and is gone
    // again where the branch has come back to the symmetric path.
    double largest = 0, w_largest = 0, last = std::nan(""), w_last = 0;
    for (const auto& d : a.dumps) {
        auto radial = [&](int i, int j) {
            const auto& x = d.values[lat.node(i, j) - 1];
            return kRadius - std::hypot(x[1], x[2]);
        };
        double anti = 0, sym = 0;
        for (int i = 0; i < lat.ni(); ++i)
            for (int j = 0; j < lat.nj(); ++j) {
                const double u0 = radial(i, j), u1 = radial(i, lat.nj() - 1 - j);
                anti += (u0 - u1) * (u0 - u1) / 4;
                sym += (u0 + u1) * (u0 + u1) / 4;
            }
        const double ratio = sym > 0 ? std::sqrt(anti / sym) : 0;
        if (ratio > largest) {
            largest = ratio;
            w_largest = radial(ci, cj);
        }
        last = ratio;
        w_last = radial(ci, cj);
    }
    {
        Check ck{"antisymmetric over symmetric part of the shape at the last written increment (W = " +
                     std::to_string(w_last).substr(0, 5) + "): back on the symmetric path",
                 0, last, 0, "below 1e-3"};
        ck.kind = Check::bounds;
        ck.lower = 0;
        ck.upper = 1e-3;
        r.checks.push_back(ck);
        Check big{"its largest along the path (W = " + std::to_string(w_largest).substr(0, 5) + ")", std::nan(""), largest, 0,
                  "information"};
        big.kind = Check::info;
        r.checks.push_back(big);
    }
    r.seconds = a.seconds;
    r.steps = (int)run.w.size();
    Check conv{"steps ending above the Newton tolerance", 0, double(r.unconverged), 0, "none"};
    r.checks.push_back(conv);
    std::ostringstream q;
    q.precision(4);
    // the load's first maximum, and its least value after it
    size_t top = 0, low = 0;
    while (top + 1 < run.p.size() && run.p[top + 1] > run.p[top]) ++top;
    for (size_t k = top; k < run.p.size(); ++k)
        if (k == top || run.p[k] < run.p[low]) low = k;
    double back = 0;
    for (size_t k = 1; k < run.w.size(); ++k) back = std::max(back, run.w[k - 1] - run.w[k]);
    const auto& un = a.progress.unstable_steps;
    q << run.w.size() << " increments, " << a.seconds << " s; the load's first maximum " << (run.p.empty() ? 0.0 : run.p[top])
      << " at W = " << (run.w.empty() ? 0.0 : run.w[top]) << ", its least after it " << (run.p.empty() ? 0.0 : run.p[low]) << " at W = "
      << (run.w.empty() ? 0.0 : run.w[low]) << "; the largest step back of W " << back << "; increments on a tangent not positive "
      << "definite: " << un.size();
    if (!un.empty()) q << ", the first " << un.front() << ", the last " << un.back();
    r.notes.push_back(q.str());
    r.notes.push_back(
        "Whole roof, 12 x 12 cells of one diagonal pattern (288 cubic triangles), turned ply, three plies of ng3 = 3, "
        "tol 1e-10, itmax 100; both straight edges hinged and held (positions), nothing else held; P_max at the "
        "centre as the reference pattern; the geometry moved stress-free by the first buckling mode of the centre "
        "load at the reference, its largest translation h / 1000; arc 1 to 2, the centre's deflection followed to "
        "W = 28.809. Unseeded, the same model follows the quarter's symmetric path, its tangent gaining a negative "
        "pivot at W = 7.28, P/Pmax = 0.0690, with the load still rising (see verification/README.md).");
    return r;
}

// The pinched cylinder on rigid diaphragms (the octant of the load-controlled case: 16 x 16
// cells, a quarter of the point force on the octant), its force under arc-length control, followed
// through the first limit point and the snap that load control jumps across, to the published row
// at 0.15 Pmax past it.

CaseResult pinched_cylinder_arclength(const Env& env) {
    CaseResult r = header("pinched-cylinder-arclength", "Pinched cylinder on rigid diaphragms under arc-length control",
                          "Sze, Liu and Lo (2004), table of the pinched cylinder with rigid diaphragms",
                          "inward displacement under the load", "P / Pmax");
    const double R = 100, L = 200, h = 1, E = 3e4, nu = 0.3, Pmax = 12000, w_end = 45;
    const Lattice lat{16, 16};
    Model m = pinched_cylinder_octant(lat, R, L);
    // The reference pattern: Pmax at the stage's end (law t / T), so the load factor is P / Pmax.
    const int npt = 400;
    Stage s = ramp_stage(npt, 0.0, 1.0);
    const int load = hold_cylinder_octant(lat, s);
    s.loads[load] = load_row(m.ndofp, 3, -Pmax / 4);
    m.stages.push_back(s);
    write_model(env.out, m);
    write_shell_sections(env.out, one_layer(h, isotropic_shell(E, nu)));
    {
        std::ofstream c(env.out / "controle.txt");
        c << "# the displacement under the load followed to " << w_end << ", through the snap\n";
        c << "arclength 1 4.0 node " << load << " 3 value " << -w_end << " largest 16.0\n";
    }
    const auto a = analyse(env, (int)m.nodes.size(), m.tol, r);
    std::vector<double> w{0.0}, p{0.0};
    for (const auto& row : read_path_file(env.out / "caminho.txt")) {
        w.push_back(-row.u);
        p.push_back(row.factor);
    }
    // The first limit point: the first increment whose load is above both neighbours.
    size_t limit = 0;
    for (size_t k = 1; k + 1 < p.size() && limit == 0; ++k)
        if (p[k] >= p[k - 1] && p[k] >= p[k + 1]) limit = k;
    const std::vector<double> lams{0.05, 0.10, 0.15}, rw{9.561, 23.164, 36.208};
    // An independent computation of the same octant and point force: CalculiX, 48 x 48 cells of
    // 20-node bricks (C3D20R) one through the thickness, nonlinear geometry, the load point's
    // fibre driven inward (bench/ccx_pinched_cylinder_deck.py deck 48 point 45); every third
    // increment, w and P / Pmax.
    const Series ccx{"CalculiX C3D20R, 48 x 48 cells, end section held whole",
                     {0.0, 0.180, 0.630, 1.935, 3.285, 4.635, 5.985, 7.335, 8.685, 10.035, 11.385, 12.735, 14.085,
                      15.435, 16.785, 18.135, 19.485, 20.835, 22.185, 23.535, 24.885, 26.235, 27.585, 28.935, 30.285,
                      31.635, 32.985, 34.335, 35.685, 37.035, 38.385, 39.735, 41.085, 42.435, 43.785, 45.000},
                     {0.0, 0.00260, 0.00799, 0.01705, 0.02228, 0.02744, 0.03315, 0.03927, 0.04563, 0.05203, 0.05818,
                      0.06380, 0.06885, 0.07351, 0.07796, 0.08232, 0.08666, 0.09106, 0.09559, 0.10032, 0.10529, 0.11056,
                      0.11616, 0.12209, 0.12817, 0.13403, 0.13932, 0.14389, 0.14770, 0.15084, 0.15345, 0.15573, 0.15787,
                      0.16011, 0.16265, 0.16530},
                     Series::curve};
    // The same deck with the diaphragm on the end section's mid-surface, the support this case's
    // shell has (deck 48 point 40 1 mid): every third increment, w and P / Pmax.
    const Series ccx_mid{"CalculiX C3D20R, 48 x 48 cells, end section held on its mid-surface",
                         {0.000, 0.160, 0.920, 2.120, 3.320, 4.520, 5.720, 6.920, 8.120, 9.320, 10.520,
                          11.720, 12.920, 14.120, 15.320, 16.520, 17.720, 18.920, 20.120, 21.320,
                          22.520, 23.720, 24.920, 26.120, 27.320, 28.520, 29.720, 30.920, 32.120,
                          33.320, 34.520, 35.720, 36.920, 38.120, 39.320, 40.000},
                         {0.00000, 0.00232, 0.01072, 0.01786, 0.02241, 0.02698, 0.03199, 0.03735,
                          0.04294, 0.04863, 0.05426, 0.05959, 0.06447, 0.06889, 0.07299, 0.07692,
                          0.08074, 0.08451, 0.08828, 0.09211, 0.09603, 0.10009, 0.10433, 0.10877,
                          0.11343, 0.11832, 0.12338, 0.12836, 0.13297, 0.13703, 0.14044, 0.14319,
                          0.14536, 0.14703, 0.14831, 0.14894},
                         Series::curve};
    r.series = {rows_series("reference", lams, rw), ccx, ccx_mid, Series{"computed", w, p}};
    // Before the limit point: the rows at 0.05 and 0.10 on the rising path; past it: where the
    // path, its load fallen and risen again, comes back to 0.15.
    const std::vector<double> wb(w.begin(), w.begin() + (limit ? limit + 1 : w.size())),
        pb(p.begin(), p.begin() + (limit ? limit + 1 : p.size()));
    r.checks.push_back(rel_check("w at P/Pmax = 0.05", rw[0], x_at(wb, pb, 0.05), 0.03));
    r.checks.push_back(rel_check("w at P/Pmax = 0.10", rw[1], x_at(wb, pb, 0.10), 0.03));
    double got = std::nan(""), pmin = std::nan("");
    if (limit > 0) {
        const std::vector<double> wa(w.begin() + limit, w.end()), pa(p.begin() + limit, p.end());
        got = x_at(wa, pa, 0.15);
        for (double v : pa) pmin = std::isnan(pmin) ? v : std::min(pmin, v);
    }
    // Past the limit point the load stays within 5 % of it over a sixth of the deflection: there
    // the deflection at a load is ill-conditioned, and the row is judged by the load at its
    // deflection (as the roofs are), the deflection at 0.15 shown beside it.
    double p_at = std::nan("");
    for (size_t k = 1; k < w.size(); ++k)
        if (w[k - 1] <= rw[2] && rw[2] <= w[k]) {
            p_at = p[k - 1] + (p[k] - p[k - 1]) * (rw[2] - w[k - 1]) / (w[k] - w[k - 1]);
            break;
        }
    r.checks.push_back(rel_check("P/Pmax at w = 36.208 (the 0.15 row), past the first limit point", lams[2], p_at, 0.03));
    Check at15 = rel_check("w at P/Pmax = 0.15, where the path comes back to it past the first limit point", rw[2], got, 0.03);
    at15.kind = Check::info;
    at15.tolerance = "information";
    r.checks.push_back(at15);
    // The load-controlled case places the limit point between 0.149 and 0.1495 Pmax (steps of
    // 0.0005 Pmax there).
    Check lim{"first limit load P/Pmax, against the load-controlled run's bracket", 0.149,
              limit ? p[limit] : std::nan(""), 0, "between 0.149 and 0.1495"};
    lim.kind = Check::bounds;
    lim.lower = 0.149;
    lim.upper = 0.1495;
    r.checks.push_back(lim);
    // The same rows on the independent computation's path (its figures from the full run of the
    // deck: w 9.606 and 23.446 at 0.05 and 0.10, 0.14898 at w = 36.208), for information: the gap
    // between this shell and the three-dimensional model, not a tolerance of its own.
    for (const auto& [label, ref, got] : std::vector<std::tuple<std::string, double, double>>{
             {"w at P/Pmax = 0.05, against CalculiX C3D20R 48 x 48", 9.606, x_at(wb, pb, 0.05)},
             {"w at P/Pmax = 0.10, against CalculiX C3D20R 48 x 48", 23.446, x_at(wb, pb, 0.10)},
             {"P/Pmax at w = 36.208, against CalculiX C3D20R 48 x 48", 0.14898, p_at},
             // the deck on this case's diaphragm (option mid; 48 cells: 9.609, 23.693, 0.14414)
             {"w at P/Pmax = 0.05, against CalculiX 48 x 48 on the mid-surface diaphragm", 9.609, x_at(wb, pb, 0.05)},
             {"w at P/Pmax = 0.10, against CalculiX 48 x 48 on the mid-surface diaphragm", 23.693, x_at(wb, pb, 0.10)},
             {"P/Pmax at w = 36.208, against CalculiX 48 x 48 on the mid-surface diaphragm", 0.14414, p_at}}) {
        Check c = rel_check(label, ref, got, 0.03);
        c.kind = Check::info;
        c.tolerance = "information";
        r.checks.push_back(c);
    }
    std::ostringstream t;
    t.precision(5);
    t << w.size() - 1 << " increments, " << a.dumps.size() << " output steps; first limit point P/Pmax "
      << (limit ? p[limit] : std::nan("")) << " at w = " << (limit ? w[limit] : std::nan(""))
      << "; the least load past it " << pmin << "; the path's last point w = " << w.back() << ", P/Pmax " << p.back();
    r.notes.push_back(t.str());
    r.notes.push_back("The octant of the load-controlled case (16 x 16 uniform cells, 512 cubic triangles, one "
                      "layer, ng3 = 3), one static stage under arc-length control: a quarter of Pmax at the "
                      "load point as the reference pattern, first arc 4, largest 16, the displacement under the "
                      "load followed to " + std::to_string((int)w_end) + ".");
    r.notes.push_back(
        "Where w is measured: the load node's position (the mid-surface). The faces under the load move with it "
        "to within 0.005 at w = 35 (the thickness there grows by 0.3 %): the force acts on the mid-surface "
        "position, which carries the whole fibre, so nothing squeezes the thickness under the load.");
    r.notes.push_back(
        "The independent computation, refined (CalculiX C3D20R, one brick through the thickness, the load point's "
        "fibre driven; 24 / 36 / 48 cells, 49 / 73 / 97 nodes a side against this case's 49): w at 0.05 Pmax 9.577 "
        "/ 9.596 / 9.606, at 0.10 Pmax 23.289 / 23.405 / 23.446, P/Pmax at w = 36.208 0.15266 / 0.14948 / "
        "0.14898; a limit point (0.1561 at w = 37.9) on 24 cells, none on 36 and 48. Its differences shrink as the "
        "square of the cell size (extrapolated: 23.50 at 0.10, 0.1483 at w = 36.208, +1.45 % and -1.1 % from the "
        "rows): under the point force the path converges, and the published rows lie within 1.5 % of the "
        "three-dimensional model's.");
    r.notes.push_back(
        "This shell, refined: 16 / 24 cells give 9.621 / 9.635 at 0.05, 23.714 / 23.759 at 0.10, 0.14517 / "
        "0.14425 at w = 36.208; first limit 0.14916 at w = 34.9 / 0.14678 at w = 37.8, the load falling past it "
        "by 4 % / 0.3 % before it rises again. The fall shrinks with the cells (an artefact of the mesh, like the "
        "three-dimensional model's on 24 cells) while the path moves little (0.2 % at 0.10). The same force "
        "spread over a patch (pinched-cylinder-patch) gives 0.14495 / 0.14467 at w = 36.208 on 16 / 32 cells, "
        "within 0.4 % of the point force's path: the point force's singularity does not explain the 0.15 row.");
    r.notes.push_back(
        "The gap to the three-dimensional model is its diaphragm: the deck holds y and z at every node of the end "
        "section, so its end fibres can turn along the axis only by lengthening, a restraint of the second order in "
        "their turn (nothing at small loads, an axial bending moment at the diaphragm past w = 30). This case's "
        "diaphragm holds the mid-surface (the classical rigid diaphragm: v = w = 0 and no axial moment at the end), "
        "the director free. With the same diaphragm in both the paths agree: the shell holding also the "
        "director's y and z there gives 23.442 at 0.10 Pmax and 0.15019 at w = 36.208 on 24 cells (bricks, 48 "
        "cells: 23.446 and 0.14898), and 0.15143 on this case's 16 cells (the 0.15 row then within 1 %); the bricks "
        "held on the mid-surface of their end section only (the faces' circumferential displacement held, deck "
        "option mid) give 0.14731 at w = 36.208 on 24 cells, 3.5 % below their whole-section figure, as this "
        "shell with its director's circumferential component held there (0.14490 on 24 cells); on 48 cells "
        "9.609 / 23.693 at 0.05 / 0.10 Pmax and 0.14414 at w = 36.208, against this case's 9.621 / 23.714 / "
        "0.14517 (+0.1 / +0.1 / +0.7 %; 24 / 32 cells 0.14425 / 0.14277).");
    r.notes.push_back(
        "How the cause was found (octant, arc length to w = 40, the load at w = 5 ... 40 compared). The gap stays "
        "with nu = 0 (h = 2, 16 cells of shell against 24 cells of bricks: -0.2 % at w = 10, -4.3 % at w = 40; "
        "with nu = 0.3 -0.5 / -4.9 %): not the Poisson or thickness-stretch treatment. Not the transverse shear: "
        "its moduli ten times larger lift this shell by 1.2 % at w = 40 and the bricks by 3.3 % (h = 2). The "
        "fold's curvature converges (largest turn rate of the director at w = 36.2: 0.126 / 0.134 / 0.138 on 16 / "
        "24 / 32 cells, bending strain 7 %), and the loaded section's shape agrees with the bricks' to 0.03 at w = "
        "36.2. Holding the director's y and z at the diaphragm lifts this shell by 4.3 % at w = 40 (h = 2) and "
        "brings it within 0.5 % of the bricks (36 and 48 cells) from w = 5 to 40; holding its circumferential "
        "component alone (the section's turn about the axis, skew supports) lifts it by 0.4 %.");
    r.notes.push_back(
        "So the 0.15 row: this shell on the classical diaphragm carries 3.2 % less load than the published row at "
        "its deflection (16 cells; 24 / 32 cells 0.14425 / 0.14277), and so do the bricks on the same diaphragm "
        "(48 cells: 3.9 % less); "
        "the published rows agree within 1.3 % with both models when the end section is held whole. Which "
        "diaphragm the reference's four-node shells had, and how converged their mesh was past the limit point, "
        "is not known here; the row stays compared at 3 % and fails.");
    return r;
}

}  // namespace verify
