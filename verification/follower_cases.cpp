// Follower loads: a cantilever frame member rolled into a full circle by a follower end moment, and
// a cantilever strip bent past a right angle by a follower pressure, against the exact circle and
// the elastica of that load, solved here by shooting.
#include <cmath>
#include <cstdint>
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


// ---------------------------------------------------------------------------------------------
// Time laws from tables: a column loaded at its tip by a sine law written as a formula and as a
// table sampled off the step times, and the same column shaken at its base by a ground
// acceleration record.

// A cantilever column of 8 cubic elements along z, 6 long, 0.2 x 0.2, steel-like, held at its base
// but for the slots given free.
struct Column {
    Model m;
    Member mem;
};

Column steel_column(const std::vector<int>& base_held) {
    Column c;
    c.m.ndofp = 12;
    c.m.itmax = 40;
    c.m.tol = 1e-9;
    c.m.keys = {Vec3{10, 0, 3}};
    c.mem = add_member(c.m, 0, Vec3{0, 0, 0}, Vec3{0, 0, 6}, 8, 1, 0);
    c.m.cube_half = 1e3;
    Stage s;
    for (int n : c.mem.nodes) s.frame_fix[n] = held_slots({2}, c.m.ndofp);  // in the x-z plane
    s.frame_fix[c.mem.nodes.front()] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, c.m.ndofp);
    for (int k : base_held) s.frame_fix[c.mem.nodes.front()][k - 1] = 1;
    c.m.stages.push_back(s);
    return c;
}

Analysis run_column(const Env& env, const std::string& sub, const Model& m, const std::string& control,
                    const std::vector<std::pair<std::string, std::string>>& files, CaseResult& r) {
    Env e = env;
    e.out = env.out / sub;
    std::filesystem::create_directories(e.out);
    write_model(e.out, m);
    write_frame_sections(e.out, {FrameSection{0.2, 0.2, 1, 2, 2e11, 0.0, 7850}});
    write_springs(e.out, {});
    if (!control.empty()) std::ofstream(e.out / "controle.txt") << control;
    for (const auto& [name, text] : files) std::ofstream(e.out / name) << text;
    return analyse(e, (int)m.nodes.size(), m.tol, r);
}

// A synthetic ground acceleration record of an earthquake's character: a sum of 60 sines between 0.5
// and 12 Hz with a spectrum falling above 3 Hz and phases from a fixed linear congruential sequence,
// under an envelope that rises as t^2 over 1.5 s, holds to 5 s and decays as exp(-0.6 (t - 5));
// scaled to a peak of 3 (0.3 g in m/s^2). Sampled every 0.005 s over 12 s.
std::vector<std::pair<double, double>> synthetic_record() {
    std::uint64_t state = 12345;
    auto uniform = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(1ULL << 53);
    };
    std::vector<double> f, amp, ph;
    for (int k = 0; k < 60; ++k) {
        const double fk = 0.5 + 11.5 * k / 59.0;
        f.push_back(fk);
        amp.push_back(1.0 / (1.0 + std::pow(fk / 3.0, 2)));
        ph.push_back(2 * kPi * uniform());
    }
    std::vector<std::pair<double, double>> rec;
    double peak = 0;
    for (int i = 0; i <= 2400; ++i) {
        const double t = 0.005 * i;
        const double env = t < 1.5 ? (t / 1.5) * (t / 1.5) : t < 5 ? 1.0 : std::exp(-0.6 * (t - 5));
        double a = 0;
        for (std::size_t k = 0; k < f.size(); ++k) a += amp[k] * std::sin(2 * kPi * f[k] * t + ph[k]);
        rec.push_back({t, env * a});
        peak = std::max(peak, std::fabs(env * a));
    }
    for (auto& p : rec) p.second *= 3.0 / peak;
    return rec;
}

CaseResult tabulated_laws(const Env& env) {
    CaseResult r = header("tabulated-laws",
                          "Time laws from tables: a formula law against its table, and a column shaken at its base "
                          "by a ground acceleration record",
                          "the formula law's run (same model); the average-acceleration identity "
                          "u(i+1) - 2 u(i) + u(i-1) = dt^2 (a(i+1) + 2 a(i) + a(i-1)) / 4 of the base motion",
                          "time", "tip displacement");
    // A: tip load 1e4 sin(2 pi 2 t), 150 steps of 0.01; the table samples the sine every 0.0037,
    // off the step times: linear interpolation errs by at most h^2 w^2 / 8 = 3.5e-4 of the amplitude.
    const double P = 1e4, w = 2 * kPi * 2, dt = 0.01, h = 0.0037;
    const int npt = 150;
    std::vector<double> formula_tip, table_tip, times;
    for (int variant = 0; variant < 2; ++variant) {
        Column c = steel_column({});
        Stage& s = c.m.stages[0];
        s.npt = npt;
        s.beta = 0.25;
        s.gama = 0.5;
        s.dt = dt;
        s.loads[c.mem.nodes.back()] = load_row(c.m.ndofp, 1, P);
        std::string control, text;
        if (variant == 0) {
            s.ccarga[3] = 1.0;  // sin(w t)
            s.ccarga[4] = w;
        } else {
            control = "# the nodal load law of stage 1 from a table\ntable 1 nodal sine.txt\n";
            std::ostringstream t;
            t.precision(17);
            for (int k = 0; k * h <= npt * dt + h; ++k) t << k * h << " " << std::sin(w * k * h) << "\n";
            text = t.str();
        }
        const auto a = run_column(env, variant == 0 ? "formula" : "table", c.m, control, {{"sine.txt", text}}, r);
        auto& out = variant == 0 ? formula_tip : table_tip;
        for (const auto& d : a.dumps) {
            if (d.step < 1) continue;
            out.push_back(node_of(d, c.mem.nodes.back())[0]);
            if (variant == 0) times.push_back(d.step * dt);
        }
    }
    double peak = 0, diff = 0;
    for (std::size_t i = 0; i < std::min(formula_tip.size(), table_tip.size()); ++i) {
        peak = std::max(peak, std::fabs(formula_tip[i]));
        diff = std::max(diff, std::fabs(formula_tip[i] - table_tip[i]));
    }
    r.checks.push_back(abs_check("table against formula: largest tip difference / peak", 0.0, diff / peak,
                                 h * h * w * w / 8, "h^2 w^2 / 8"));
    r.checks.push_back(Check{"steps written by the table run", double(npt), double(table_tip.size()), 0.0, "equal"});

    // B: the base driven by the synthetic record through "table 1 base record.txt acceleration", slot 1
    // of the base prescribed with a settlement amplitude of 1: 1000 steps of 0.01 s.
    const auto rec = synthetic_record();
    std::ostringstream t;
    t.precision(10);
    t << "# synthetic ground acceleration (m/s^2) every 0.005 s\n";
    for (const auto& [tt, a] : rec) t << tt << " " << a << "\n";
    Column c = steel_column({});
    Stage& s = c.m.stages[0];
    const int nb = 1000;
    s.npt = nb;
    s.beta = 0.25;
    s.gama = 0.5;
    s.dt = dt;
    const int base = c.mem.nodes.front(), tip = c.mem.nodes.back();
    auto settle = zeros(c.m.ndofp);
    settle[0] = 1.0;
    s.frame_settle[base] = settle;
    c.m.nprint = 1;
    const auto a = run_column(env, "ground-motion", c.m, "table 1 base record.txt acceleration\n",
                              {{"record.txt", t.str()}}, r);
    std::vector<double> ub(nb + 1, 0.0), rel;
    Series tip_rel{"tip displacement relative to the base", {}, {}}, ground{"ground displacement", {}, {}};
    for (const auto& d : a.dumps) {
        if (d.step < 1 || d.step > nb) continue;
        ub[d.step] = node_of(d, base)[0];
        const double x = node_of(d, tip)[0] - ub[d.step];
        tip_rel.x.push_back(d.step * dt);
        tip_rel.y.push_back(x);
        ground.x.push_back(d.step * dt);
        ground.y.push_back(ub[d.step]);
    }
    // the record at the step times, linear between its samples (every 0.005 s: the step times are
    // samples), the ground at rest before it
    auto arec = [&](int i) { return i == 0 ? 0.0 : rec[std::min<std::size_t>(2 * i, rec.size() - 1)].second; };
    double worst = 0;
    for (int i = 1; i < nb; ++i) {
        const double lhs = (ub[i + 1] - 2 * ub[i] + ub[i - 1]) / (dt * dt);
        const double rhs = (arec(i + 1) + 2 * arec(i) + arec(i - 1)) / 4;
        worst = std::max(worst, std::fabs(lhs - rhs));
    }
    r.checks.push_back(abs_check("base acceleration against the record (largest difference, m/s^2)", 0.0, worst,
                                 0.03, "1 % of the peak 3 (the baseline)"));
    r.checks.push_back(abs_check("ground back at rest at the stage's end (m)", 0.0, ub[nb], 1e-9, "1e-9"));
    r.series = {tip_rel, ground};
    r.xlabel = "time (s)";
    r.ylabel = "displacement (m)";
    r.notes.push_back("Column 6 m, 0.2 x 0.2, E = 2e11, rho = 7850 (first frequency about 4.6 Hz), 8 cubic elements, "
                      "average acceleration (beta 0.25, gama 0.5), dt = 0.01.");
    return r;
}


// A ring slice of shells: nc cells of two cubic triangles around a cylinder of radius R (radius
// R + w0 cos 2 theta: ovalised), one cell of length b along z; the lattice seam closed, node
// (i, j) (i around, j = 0..3 along) numbered ring_node(3 nc, i, j); directors outwards.
int ring_node(int ni, int i, int j) { return j * ni + (i % ni) + 1; }

Model ring_model(int nc, double R, double b, double w0) {
    const int ni = 3 * nc, nj = 4;
    Model m;
    for (int j = 0; j < nj; ++j)
        for (int i = 0; i < ni; ++i) {
            const double th = 2 * kPi * i / ni, rr = R + w0 * std::cos(2 * th);
            m.nodes.push_back(Vec3{rr * std::cos(th), rr * std::sin(th), b * j / (nj - 1)});
        }
    const Lattice lat{nc, 1};
    for (auto t : lat.triangles()) {
        for (int& n : t) {
            const int i = (n - 1) % lat.ni(), j = (n - 1) / lat.ni();
            n = ring_node(ni, i, j);
        }
        m.shells.push_back(t);
    }
    m.shell_section.assign(m.shells.size(), 1);
    m.cube_half = 1e6;
    m.itmax = 40;
    return m;
}

// Plane strain of the slice: no axial motion and the directors' axial parts held at every node; the
// double symmetry of the ovalisation holds the rigid motions (y held at 0 and 180 degrees, x at 90
// and 270).
void ring_supports(Stage& s, int nc) {
    const int ni = 3 * nc;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < ni; ++i) {
            std::vector<int> codes(7, 0);
            codes[2] = codes[6] = 1;
            if (i == 0 || i == ni / 2) codes[1] = 1;
            if (i == ni / 4 || i == 3 * ni / 4) codes[0] = 1;
            s.shell_fix[ring_node(ni, i, j)] = codes;
        }
}

// ---------------------------------------------------------------------------------------------
// A long cylinder (a ring slice in plane strain) under external pressure: a follower pressure
// (hydrostatic) buckles it at 3 EI / R^3, a pressure of fixed direction (radial at the reference)
// at 4 EI / R^3 (Timoshenko and Gere, Theory of Elastic Stability, 1961, 7.4; Simitses, An
// Introduction to the Elastic Stability of Structures, 1976, 6.3: the constant-direction load).
// The ring is ovalised by 1e-3 R in its second mode and loaded in steps; the critical pressure is
// read from the growth of the ovalisation by Southwell's line, delta = p_cr delta / p - w0.
CaseResult ring_pressure(const Env& env) {
    CaseResult r = header("ring-pressure", "Long cylinder under external pressure: follower against fixed direction",
                          "closed forms: p_cr = 3 EI / R^3 (pressure normal to the deformed surface), 4 EI / R^3 "
                          "(pressure of fixed direction); EI = E h^3 / 12 per unit length (nu = 0)",
                          "p R^3 / EI", "ovalisation / R");
    const double R = 1.0, h = 0.01, E = 1e7, b = 0.05, w0 = 1e-3 * R;
    const double EI = E * h * h * h / 12;
    const int nc = 24;  // cells around
    const int ni = 3 * nc;  // lattice points around (the seam closed)
    auto id = [&](int i, int j) { return ring_node(ni, i, j); };
    const Model base = ring_model(nc, R, b, w0);
    Series curves[2];
    for (int follower = 1; follower >= 0; --follower) {
        const char* kind = follower ? "follower" : "fixed direction";
        const double pcr = (follower ? 3.0 : 4.0) * EI / (R * R * R);
        Model m = base;
        Stage s;
        const int N = 19;  // to 0.95 p_cr in steps of 0.05 p_cr
        s.npt = N;
        s.gama = 1.0;
        s.dt = 1.0;
        const double p = 0.05 * pcr;  // per unit of the law f = t
        ring_supports(s, nc);
        for (int e = 1; e <= (int)m.shells.size(); ++e) {
            if (follower) {
                s.shell_followers[e] = {-p, -p, -p};  // against the outward directors
            } else {
                // radial at the reference, inwards; per unit area of the mid-surface (the shell
                // loads of fixed direction are integrated over the outer face, larger by 1 + h/2R)
                const auto& t = m.shells[e - 1];
                std::array<double, 9> q{};
                const int corner[3] = {t[0], t[3], t[9]};
                for (int k = 0; k < 3; ++k) {
                    const Vec3& x = m.nodes[corner[k] - 1];
                    const double th = std::atan2(x.y, x.x), scale = 1.0 / (1.0 + h / (2 * R));
                    q[k] = -p * scale * std::cos(th);
                    q[3 + k] = -p * scale * std::sin(th);
                }
                s.shell_dist[e] = q;
            }
        }
        (follower ? s.cdistnc : s.cdist)[1] = 1.0;
        m.stages.push_back(s);
        const Env e = write_run_files(env, follower ? "follower" : "fixed-direction", m, one_layer(h, isotropic_shell(E, 0.0)));
        const auto a = analyse(e, (int)m.nodes.size(), m.tol, r);
        // ovalisation: half the difference of the radii at 0 and 90 degrees, less the initial one
        std::vector<double> delta, ratio, loads;
        for (const auto& d : a.dumps) {
            if (d.step < 1 || d.step > N) continue;
            const auto& q0 = node_of(d, id(0, 0));
            const auto& q90 = node_of(d, id(ni / 4, 0));
            const double oval = 0.5 * (std::hypot(q0[0], q0[1]) - std::hypot(q90[0], q90[1])) - w0;
            const double load = 0.05 * pcr * d.step;
            delta.push_back(oval);
            ratio.push_back(oval / load);
            loads.push_back(load);
            curves[follower].x.push_back(load * R * R * R / EI);
            curves[follower].y.push_back(oval / R);
        }
        // Southwell: delta = p_cr (delta / p) - w0, fitted over the steps from 0.5 p_cr on
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int n = 0;
        for (std::size_t k = 0; k < delta.size(); ++k) {
            if (loads[k] < 0.5 * pcr - 1e-12) continue;
            sx += ratio[k];
            sy += delta[k];
            sxx += ratio[k] * ratio[k];
            sxy += ratio[k] * delta[k];
            ++n;
        }
        const double slope = n >= 2 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : std::nan("");
        r.checks.push_back(rel_check(std::string(kind) + ": p_cr R^3 / EI from Southwell's line",
                                     follower ? 3.0 : 4.0, slope * R * R * R / EI, 0.02));
        curves[follower].title = std::string("computed, ") + kind;
        if (!a.progress.unstable_steps.empty())
            r.notes.push_back(std::string(kind) + ": first step on a tangent that is not positive definite: " +
                              std::to_string(a.progress.unstable_steps.front()) + " (p = " +
                              std::to_string(0.05 * a.progress.unstable_steps.front()) + " p_cr)");
    }
    Series ref3{"w0 p/(p_cr - p), p_cr = 3 EI/R^3", {}, {}, Series::curve}, ref4{"the same, 4 EI/R^3", {}, {}, Series::curve};
    for (int k = 1; k <= 95; ++k) {
        const double l3 = 3.0 * k / 100, l4 = 4.0 * k / 100;
        ref3.x.push_back(l3);
        ref3.y.push_back(w0 / R * l3 / (3.0 - l3));
        ref4.x.push_back(l4);
        ref4.y.push_back(w0 / R * l4 / (4.0 - l4));
    }
    r.series = {ref3, ref4, curves[1], curves[0]};
    r.notes.push_back("24 cells around (48 cubic triangles), R = 1, h = 0.01, E = 1e7, nu = 0, a slice 0.05 long in plane "
                      "strain; initial ovalisation 1e-3 R cos 2 theta; 19 static steps to 0.95 p_cr.");
    return r;
}

// ---------------------------------------------------------------------------------------------
// A clamped square plate under a pressure that deflects its centre by 3.4 thicknesses, against
// CalculiX 2.20: bench/ccx_plate_deck.sh with 24 x 24 S8R shells, 4e6 Pa, NLGEOM, increments of
// 0.05 (its *DLOAD P on shells follows the deformation: on the cantilever strip of
// follower-pressure-strip at q L^3 / EI = 12 it gives the tip at -U/L = 0.8188, W/L = 0.8485,
// the follower elastica's 0.8211 and 0.8486, not the dead load's 0.401 and 0.742). Centre
// deflection 0.342452 (16 x 16: 0.342021); with the pressure's consistent nodal forces as
// *CLOAD of fixed direction on 16 x 16: 0.342023, the same to 5e-6: at this deflection the plate's
// slopes are small and the follower and the dead pressure differ by less than the meshes do.
CaseResult plate_ccx(const Env& env) {
    CaseResult r = header("plate-follower-ccx",
                          "Clamped square plate under a follower and a dead pressure, centre deflection 3.4 h",
                          "CalculiX 2.20, 24 x 24 S8R, NLGEOM, *DLOAD P (follower) and 16 x 16 with *CLOAD (dead): "
                          "centre deflection 0.34245 and 0.34202",
                          "p / 4e6", "centre deflection / h");
    const double a = 10, h = 0.1, E = 2e11, nu = 0.3, p = 4e6, ref = 0.342452;
    const int N = 20;
    for (int cells : {8, 12}) {
        for (int follower = 1; follower >= 0; --follower) {
            if (cells == 12 && !follower) continue;
            const Lattice lat{cells, cells};
            Model m = shell_model(lat, lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a, t * a, 0}; }));
            m.itmax = 40;
            Stage st;
            st.npt = N;
            st.gama = 1.0;
            st.dt = 1.0;
            for (int j = 0; j < lat.nj(); ++j)
                for (int i = 0; i < lat.ni(); ++i)
                    if (i == 0 || j == 0 || i == lat.ni() - 1 || j == lat.nj() - 1)
                        add_fix(st.shell_fix, lat.node(i, j), {1, 1, 1, 0, 1, 1, 1});
            for (int e = 1; e <= (int)m.shells.size(); ++e) {
                if (follower)
                    st.shell_followers[e] = {p, p, p};
                else
                    st.shell_dist[e] = {0, 0, 0, 0, 0, 0, p, p, p};
            }
            (follower ? st.cdistnc : st.cdist)[1] = 1.0 / N;
            m.stages.push_back(st);
            const std::string sub = std::to_string(cells) + (follower ? "-follower" : "-dead");
            const Env e = write_run_files(env, sub, m, one_layer(h, isotropic_shell(E, nu)));
            const auto an = analyse(e, (int)m.nodes.size(), m.tol, r);
            const int centre = lat.node(lat.ni() / 2, lat.nj() / 2);
            Series c{std::to_string(cells) + " x " + std::to_string(cells) + (follower ? ", follower" : ", dead"), {}, {}};
            double w = std::nan("");
            for (const auto& d : an.dumps) {
                if (d.step < 1 || d.step > N) continue;
                w = node_of(d, centre)[2];
                c.x.push_back(double(d.step) / N);
                c.y.push_back(w / h);
            }
            r.series.push_back(c);
            r.checks.push_back(rel_check(std::to_string(cells) + " x " + std::to_string(cells) + " cells, " +
                                             (follower ? "follower" : "dead") + ": centre deflection",
                                         follower ? ref : 0.342023, w, 0.02));
        }
    }
    r.notes.push_back("Full plate 10 x 10, h = 0.1, E = 2e11, nu = 0.3, edges clamped (positions and directors held); "
                      "20 static steps; 8 x 8 and 12 x 12 cells of two cubic triangles.");
    return r;
}

// Cantilever frame member under a uniform follower load along its length (on its current section
// vector vm, normal to the deformed axis up to the shear angle), and under a dead load of the same
// intensity, against the elastica of follower-pressure-strip.
CaseResult follower_frame(const Env& env) {
    CaseResult r = header("follower-pressure-frame",
                          "Cantilever frame member under a uniform load normal to its deformed axis, and under a dead "
                          "load of the same intensity",
                          "inextensible elastica of the load, solved by shooting in verify",
                          "q L^3 / EI", "tip displacement / L");
    const double L = 10, b = 0.02, d = 0.06, E = 1e7;
    const double EI = E * d * b * b * b / 12, lam_max = 12.0, q = lam_max * EI / (L * L * L);
    const int N = 24;
    for (int follower = 1; follower >= 0; --follower) {
        const char* kind = follower ? "follower" : "dead";
        Model m;
        m.ndofp = 12;
        m.itmax = 40;
        m.tol = 1e-9;
        m.keys = {Vec3{10, 0, 5}};
        const auto mem = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, L}, 16, 1, 0);
        const int tip = mem.nodes.back();
        Stage s;
        s.npt = N;
        s.gama = 1.0;
        s.dt = 1.0;
        for (int n : mem.nodes) s.frame_fix[n] = held_slots({2}, m.ndofp);
        s.frame_fix[mem.nodes.front()] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
        std::string control;
        if (follower) {
            // the follower law cncons carries the frame element loads of the control file
            s.cncons[1] = 1.0 / N;
            std::ostringstream c;
            c.precision(17);
            for (int e = 1; e <= (int)m.frames.size(); ++e) c << "frame_pressure 1 " << e << " vm " << q << " " << q << "\n";
            control = c.str();
        } else {
            for (int e = 1; e <= (int)m.frames.size(); ++e) s.frame_dist[e] = {q, q, 0, 0, 0, 0};
            s.cdistp[1] = 1.0 / N;
        }
        m.stages.push_back(s);
        m.cube_half = 1e3;
        Env e = env;
        e.out = env.out / kind;
        std::filesystem::create_directories(e.out);
        write_model(e.out, m);
        write_frame_sections(e.out, {FrameSection{b, d, 1, 2, E, 0.0}});
        write_springs(e.out, {});
        if (!control.empty()) std::ofstream(e.out / "controle.txt") << control;
        const auto a = analyse(e, (int)m.nodes.size(), m.tol, r);
        Series got{std::string("computed W/L, ") + kind, {}, {}}, ref{std::string("elastica W/L, ") + kind, {}, {},
                                                                       Series::curve};
        for (const auto& dp : a.dumps) {
            if (dp.step < 1 || dp.step > N) continue;
            const auto& qt = node_of(dp, tip);
            const double lam = lam_max * dp.step / N;
            got.x.push_back(lam);
            got.y.push_back(qt[0] / L);
            if (dp.step % 6 == 0) {
                const ElasticaTip t = elastica(lam, follower);
                std::ostringstream l;
                l << kind << ": tip W / L at q L^3 / EI = " << lam << " (tip turned " << std::lround(t.angle * 180 / kPi)
                  << " deg)";
                r.checks.push_back(rel_check(l.str(), t.w, qt[0] / L, 0.01));
                std::ostringstream lu;
                lu << kind << ": tip -U / L at q L^3 / EI = " << lam;
                r.checks.push_back(rel_check(lu.str(), -t.u, (L - qt[2]) / L, 0.01));
            }
        }
        for (int k = 1; k <= 60; ++k) {
            const double lam = lam_max * k / 60;
            ref.x.push_back(lam);
            ref.y.push_back(elastica(lam, follower).w);
        }
        r.series.push_back(ref);
        r.series.push_back(got);
        const auto norms = step_norms(e.out / "console.txt");
        if (!norms.empty())
            r.notes.push_back(std::string(kind) + ": Newton norms of the last step: " + norms_text(norms.back()));
    }
    r.notes.push_back("16 cubic elements, 0.02 x 0.06, E = 1e7, nu = 0; the follower load given by the control file's "
                      "frame_pressure records on vm with the law cncons = t / 24; the dead load as the frame "
                      "distributed load along x.");
    return r;
}

// A ring slice under a follower pressure applied at once, in a dynamic stage: it breathes about the
// static radius change p R^2 / (E h) with twice that amplitude and the period 2 pi R sqrt(rho / E)
// of the membrane's radial mode (plane strain, nu = 0).
CaseResult ring_breathing(const Env& env) {
    CaseResult r = header("ring-breathing", "Ring slice breathing under a suddenly applied follower pressure",
                          "closed form of the ring's radial mode: u(t) = u_s (1 - cos w t), u_s = p R^2 / (E h), "
                          "w = sqrt(E / rho) / R",
                          "t / T", "radial displacement / u_s");
    const double R = 1.0, h = 0.01, E = 1e7, rho = 1.0, b = 0.05, p = 10.0;
    const double w = std::sqrt(E / rho) / R, T = 2 * kPi / w, us = p * R * R / (E * h);
    const int nc = 24, per = 40, npt = 2 * per;
    Model m = ring_model(nc, R, b, 0.0);
    Stage s;
    s.npt = npt;
    s.beta = 0.25;
    s.gama = 0.5;
    s.dt = T / per;
    ring_supports(s, nc);
    for (int e = 1; e <= (int)m.shells.size(); ++e) s.shell_followers[e] = {-p, -p, -p};
    s.cdistnc[0] = 1.0;
    m.stages.push_back(s);
    const Env e = write_run_files(env, "run", m, one_layer(h, isotropic_shell(E, 0.0, rho)));
    const auto a = analyse(e, (int)m.nodes.size(), m.tol, r);
    Series got{"computed", {}, {}}, ref{"closed form", {}, {}, Series::curve};
    double peak = 0, t_peak = 0, low = 1e300, t_back = std::nan("");
    for (const auto& d : a.dumps) {
        if (d.step < 1 || d.step > npt) continue;
        const auto& q = node_of(d, ring_node(3 * nc, 0, 0));
        const double u = R - std::hypot(q[0], q[1]);  // inwards
        got.x.push_back(d.step * s.dt / T);
        got.y.push_back(u / us);
        if (d.step <= per && u > peak) {
            peak = u;
            t_peak = d.step * s.dt;
        }
        if (d.step > per / 2 && d.step <= 3 * per / 2 && u < low) {
            low = u;
            t_back = d.step * s.dt;
        }
    }
    for (int k = 0; k <= 200; ++k) {
        ref.x.push_back(2.0 * k / 200);
        ref.y.push_back(1 - std::cos(2 * kPi * 2.0 * k / 200));
    }
    r.series = {ref, got};
    r.checks.push_back(rel_check("largest inward displacement / u_s", 2.0, peak / us, 0.01));
    // The run starts with no acceleration (none is formed from the equilibrium of the first state),
    // so the load acts from the middle of the first step on: the closed form's times shift by dt/2.
    const double shift = 0.5 / per;
    r.checks.push_back(abs_check("time of the largest displacement / T", 0.5 + shift, t_peak / T, 1.0 / per, "one step"));
    r.checks.push_back(abs_check("back at the start radius (smallest displacement) at t / T", 1.0 + shift, t_back / T,
                                 1.0 / per, "one step"));
    r.checks.push_back(abs_check("smallest displacement there / u_s", 0.0, low / us, 0.01, "1 %"));
    r.notes.push_back("24 cells around, R = 1, h = 0.01, E = 1e7, rho = 1, nu = 0, p = 10 (u_s = 1e-6 R); average "
                      "acceleration, 40 steps a period (period elongation (w dt)^2 / 12 = 0.2 %).");
    return r;
}

}  // namespace

const std::vector<CaseDef>& follower_cases() {
    static const std::vector<CaseDef> cases = {
        {"follower-moment-rollup", "frame member rolled into a circle by a follower end moment in 4, 10, 40 steps",
         true, follower_rollup},
        {"follower-pressure-strip", "cantilever strip under a follower and a dead pressure against the elastica", true,
         follower_strip},
        {"follower-pressure-frame", "cantilever frame member under a follower and a dead load against the elastica",
         true, follower_frame},
        {"tabulated-laws", "a formula law against its table; a column shaken by a ground acceleration record", false,
         tabulated_laws},
        {"ring-pressure", "long cylinder under a follower and a fixed-direction external pressure", false,
         ring_pressure},
        {"ring-breathing", "ring slice breathing under a suddenly applied follower pressure (dynamic)", false,
         ring_breathing},
        {"plate-follower-ccx", "clamped plate under a follower and a dead pressure against CalculiX", false, plate_ccx},
    };
    return cases;
}

}  // namespace verify
