// Follower loads: a cantilever frame member rolled into a full circle by a follower end moment, and
// a cantilever strip bent past a right angle by a follower pressure, against the exact circle and
// the elastica of that load, solved here by shooting.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"

namespace verify {

ShellSections one_layer(double h, const ShellMaterial& mat);

namespace {

// The Newton norms of each step from the console lines "ia= k erro= e" (k = 0 starts a step).
std::vector<std::vector<double>> step_norms(const std::filesystem::path& console) {
    std::vector<std::vector<double>> out;
    std::ifstream f(console);
    for (std::string l; std::getline(f, l);) {
        std::istringstream ss(l);
        std::string a, b;
        int k;
        double e;
        if (!(ss >> a >> k >> b >> e) || a != "ia=" || b != "erro=") continue;
        if (k == 0 || out.empty()) out.emplace_back();
        out.back().push_back(e);
    }
    return out;
}

std::string norms_text(const std::vector<double>& v) {
    std::ostringstream s;
    s.precision(2);
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? ", " : "") << std::scientific << v[i];
    return s.str();
}

// ---------------------------------------------------------------------------------------------
// Cantilever frame member rolled up by a follower end moment.
CaseResult follower_rollup(const Env& env) {
    CaseResult r = header("follower-moment-rollup", "Cantilever frame member rolled up by a follower end moment",
                          "exact solution: the member bends into a circular arc of curvature M / EI; at M = 2 pi EI / L "
                          "a full circle, its tip back at the root",
                          "M / Mmax", "largest distance of a node from the exact arc / L");
    // thin (b / L = 2e-3): the largest fibre strain at the full circle, pi b / L = 0.6 %, keeps the
    // second-order terms of the material law (linear in Green's strain) below 1e-4 of the moment
    const double L = 10, b = 0.02, d = 0.06, E = 1e7;
    const double EI = E * d * b * b * b / 12, Mmax = 2 * kPi * EI / L;
    Series worst_series{"16 elements", {}, {}};
    for (int ne : {16, 32}) {
        for (int npt : {4, 10, 40}) {
            if (ne == 32 && npt != 10) continue;
            Model m;
            m.ndofp = 12;
            m.itmax = 40;
            m.tol = 1e-9;
            // member along z; key node along +x: vm (which carries the section's x1, the width b)
            // along +x, vn along +y; bending about vn turns the member in the x-z plane
            m.keys = {Vec3{10, 0, 5}};
            const auto mem = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, L}, ne, 1, 0);
            const int tip = mem.nodes.back();
            Stage s;
            s.npt = npt;
            s.gama = 1.0;
            s.dt = 1.0;
            for (int n : mem.nodes) s.frame_fix[n] = held_slots({2}, m.ndofp);  // stays in the x-z plane
            s.frame_fix[mem.nodes.front()] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
            // a moment M about vn: the load on vm along minus its section's normal vm x vn
            s.followers[tip] = {0, 0, 0, 0, 0, -Mmax};
            s.cncons[1] = 1.0 / npt;  // f = t / npt
            m.stages.push_back(s);
            m.cube_half = 1e3;
            const std::string sub = "ne" + std::to_string(ne) + "-steps" + std::to_string(npt);
            Env e = env;
            e.out = env.out / sub;
            std::filesystem::create_directories(e.out);
            write_model(e.out, m);
            write_frame_sections(e.out, {FrameSection{b, d, 1, 2, E, 0.0}});
            write_springs(e.out, {});
            const auto a = analyse(e, (int)m.nodes.size(), m.tol, r);
            double worst_all = 0, tip_gap = std::nan("");
            for (const auto& dp : a.dumps) {
                if (dp.step < 1 || dp.step > npt) continue;
                const double k = double(dp.step) / npt * Mmax / EI;  // curvature
                double worst = 0;
                for (std::size_t i = 0; i < mem.nodes.size(); ++i) {
                    const double sarc = L * double(i) / (mem.nodes.size() - 1);
                    const auto& q = node_of(dp, mem.nodes[i]);
                    const double xe = (1 - std::cos(k * sarc)) / k, ze = std::sin(k * sarc) / k;
                    worst = std::max(worst, std::hypot(q[0] - xe, q[2] - ze) / L);
                }
                worst_all = std::max(worst_all, worst);
                if (ne == 16 && npt == 40) {
                    worst_series.x.push_back(double(dp.step) / npt);
                    worst_series.y.push_back(worst);
                }
                if (dp.step == npt) {
                    const auto& q = node_of(dp, tip);
                    tip_gap = std::hypot(q[0], q[2]) / L;
                }
            }
            const std::string lab = std::to_string(ne) + " elements, " + std::to_string(npt) + " steps";
            r.checks.push_back(abs_check(lab + ": tip from the root / L at M = Mmax", 0.0, tip_gap, 1e-3, "1e-3"));
            r.checks.push_back(abs_check(lab + ": largest node distance from the arc / L, every step", 0.0, worst_all,
                                         1e-3, "1e-3"));
            const auto norms = step_norms(e.out / "console.txt");
            if (!norms.empty())
                r.notes.push_back(lab + ": Newton norms of the last step: " + norms_text(norms.back()) +
                                  "; of the first: " + norms_text(norms.front()));
        }
    }
    r.series = {worst_series};
    r.notes.push_back("Rectangle 0.02 x 0.06 (x1 by x2, 2 cells of two cubic triangles), E = 1e7, nu = 0, ng1 = 3; cubic "
                      "elements; every node held in y; one static stage whose follower law is t / npt.");
    r.notes.push_back("The follower moment is the follower load of the tip node on its section vector vm, "
                      "-Mmax along vm x vn (a moment Mmax about vn that turns with the section).");
    return r;
}

// ---------------------------------------------------------------------------------------------
// The inextensible elastica of a cantilever (clamped at s = 0, free at s = 1; EI = 1, L = 1) under
// a uniform load lam per unit length, normal to the deformed axis (follower) or of fixed direction
// (dead, along the axis's first normal). Integrated from the free end, where the force and the
// moment are zero, by fourth-order Runge-Kutta; the tip angle is shot until the root's angle is 0.
struct ElasticaTip {
    double angle, u, w;  // tip rotation, tip displacement along the axis and across it, over L
};

ElasticaTip elastica(double lam, bool follower) {
    auto rhs = [&](const double* y, double* f) {
        const double th = y[0], M = y[1], Fx = y[2], Fy = y[3];
        const double nx = follower ? -std::sin(th) : 0.0, ny = follower ? std::cos(th) : 1.0;
        f[0] = M;
        f[1] = -(std::cos(th) * Fy - std::sin(th) * Fx);
        f[2] = -lam * nx;
        f[3] = -lam * ny;
        f[4] = std::cos(th);
        f[5] = std::sin(th);
    };
    auto run = [&](double thL, double* y) {
        const int n = 4000;
        const double h = -1.0 / n;
        for (int k = 0; k < 6; ++k) y[k] = 0;
        y[0] = thL;
        for (int i = 0; i < n; ++i) {
            double k1[6], k2[6], k3[6], k4[6], t[6];
            rhs(y, k1);
            for (int k = 0; k < 6; ++k) t[k] = y[k] + 0.5 * h * k1[k];
            rhs(t, k2);
            for (int k = 0; k < 6; ++k) t[k] = y[k] + 0.5 * h * k2[k];
            rhs(t, k3);
            for (int k = 0; k < 6; ++k) t[k] = y[k] + h * k3[k];
            rhs(t, k4);
            for (int k = 0; k < 6; ++k) y[k] += h / 6 * (k1[k] + 2 * k2[k] + 2 * k3[k] + k4[k]);
        }
    };
    double a = 0, bnd = 3.0, y[6];
    run(a, y);
    const double fa = y[0];
    for (int it = 0; it < 60; ++it) {
        const double c = 0.5 * (a + bnd);
        run(c, y);
        if ((y[0] > 0) == (fa > 0))
            a = c;
        else
            bnd = c;
    }
    const double thL = 0.5 * (a + bnd);
    run(thL, y);
    // positions were integrated from the tip (at 0) back to the root: the tip relative to the root
    return {thL, -y[4] - 1.0, -y[5]};
}

// Cantilever strip (shell) under a uniform pressure: follower and dead.
CaseResult follower_strip(const Env& env) {
    CaseResult r = header("follower-pressure-strip",
                          "Cantilever strip under a uniform pressure normal to its deformed surface, and under a dead "
                          "pressure of the same intensity",
                          "inextensible elastica of the load (follower: normal to the deformed axis; dead: fixed "
                          "direction), solved by shooting in verify",
                          "q L^3 / EI", "tip displacement / L");
    const double L = 12, b = 1, h = 0.1, E = 1.2e6;
    const double EI = E * b * h * h * h / 12;
    const double lam_max = 12.0;
    const int N = 24;
    Series ref_w[2], ref_u[2], got_w[2], got_u[2];
    for (int follower = 1; follower >= 0; --follower) {
        const char* kind = follower ? "follower" : "dead";
        const Lattice lat{24, 1};
        Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * L, t * b, 0}; }));
        m.itmax = 40;
        Stage s;
        s.npt = N;
        s.gama = 1.0;
        s.dt = 1.0;
        for (int i = 1; i < lat.ni(); ++i)
            for (int j = 0; j < lat.nj(); ++j) add_fix(s.shell_fix, lat.node(i, j), held_slots({2, 6}));
        for (int j = 0; j < lat.nj(); ++j) add_fix(s.shell_fix, lat.node(0, j), {1, 1, 1, 0, 1, 1, 1});
        const double q = lam_max * EI / (L * L * L) / b;  // per unit area
        for (int e = 1; e <= (int)m.shells.size(); ++e) {
            if (follower)
                s.shell_followers[e] = {q, q, q};
            else
                s.shell_dist[e] = {0, 0, 0, 0, 0, 0, q, q, q};
        }
        (follower ? s.cdistnc : s.cdist)[1] = 1.0 / N;
        m.stages.push_back(s);
        const Env e = write_run_files(env, kind, m, one_layer(h, isotropic_shell(E, 0.0)));
        const auto a = analyse(e, (int)m.nodes.size(), m.tol, r);
        for (const auto& dp : a.dumps) {
            if (dp.step < 1 || dp.step > N) continue;
            double x = 0, z = 0;
            for (int j = 0; j < lat.nj(); ++j) {
                const auto& qn = node_of(dp, lat.node(lat.ni() - 1, j));
                x += qn[0] / lat.nj();
                z += qn[2] / lat.nj();
            }
            const double lam = lam_max * dp.step / N;
            got_u[follower].x.push_back(lam);
            got_u[follower].y.push_back(-(x - L) / L);
            got_w[follower].x.push_back(lam);
            got_w[follower].y.push_back(z / L);
            if (dp.step % 6 == 0) {
                const ElasticaTip t = elastica(lam, follower);
                std::ostringstream l;
                l << kind << ": tip W / L at q L^3 / EI = " << lam << " (tip turned " << std::lround(t.angle * 180 / kPi)
                  << " deg)";
                r.checks.push_back(rel_check(l.str(), t.w, z / L, 0.01));
                std::ostringstream lu;
                lu << kind << ": tip -U / L at q L^3 / EI = " << lam;
                r.checks.push_back(rel_check(lu.str(), -t.u, -(x - L) / L, 0.01));
            }
        }
        const auto norms = step_norms(e.out / "console.txt");
        if (!norms.empty())
            r.notes.push_back(std::string(kind) + ": Newton norms of the last step: " + norms_text(norms.back()));
        for (int k = 1; k <= 60; ++k) {
            const double lam = lam_max * k / 60;
            const ElasticaTip t = elastica(lam, follower);
            ref_w[follower].x.push_back(lam);
            ref_w[follower].y.push_back(t.w);
            ref_u[follower].x.push_back(lam);
            ref_u[follower].y.push_back(-t.u);
        }
        ref_w[follower].title = std::string("elastica W/L, ") + kind;
        ref_u[follower].title = std::string("elastica -U/L, ") + kind;
        ref_w[follower].style = ref_u[follower].style = Series::curve;
        got_w[follower].title = std::string("computed W/L, ") + kind;
        got_u[follower].title = std::string("computed -U/L, ") + kind;
    }
    r.series = {ref_w[1], ref_u[1], ref_w[0], ref_u[0], got_w[1], got_u[1], got_w[0], got_u[0]};
    r.notes.push_back("24 x 1 cells (48 cubic triangles), L = 12, b = 1, h = 0.1, E = 1.2e6, nu = 0; every node held "
                      "across the strip; 24 static steps to q L^3 / EI = 12, where the follower load has turned the tip "
                      "past a right angle (104 degrees) and the dead load 65 degrees.");
    return r;
}

}  // namespace

const std::vector<CaseDef>& follower_cases() {
    static const std::vector<CaseDef> cases = {
        {"follower-moment-rollup", "frame member rolled into a circle by a follower end moment in 4, 10, 40 steps",
         true, follower_rollup},
        {"follower-pressure-strip", "cantilever strip under a follower and a dead pressure against the elastica", true,
         follower_strip},
    };
    return cases;
}

}  // namespace verify
