// Verification cases of path following: static stages under arc-length control, read from the
// path file (load factor of every increment) and the position dumps.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"

namespace verify {

namespace {

// reacoes.txt: the sums of the position reactions of every output step.
std::vector<std::array<double, 3>> read_reaction_sums(const std::filesystem::path& f) {
    std::vector<std::array<double, 3>> out;
    std::ifstream in(f);
    std::string line;
    const std::string key = "sum of the position reactions x y z";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::istringstream is(line.substr(key.size()));
        std::array<double, 3> s{};
        is >> s[0] >> s[1] >> s[2];
        out.push_back(s);
    }
    return out;
}

}  // namespace

// Lee's frame under arc-length control: the same model as the load-controlled case, its load the
// load factor times 18,000, followed through its limit point and the snap-back of the load
// point's vertical displacement.
CaseResult lee_frame_arclength(const Env& env) {
    CaseResult r = header("lee-frame-arclength", "Lee's frame under arc-length control, through its limit points",
                          "Lee, Manuel and Rossow, J. Eng. Mech. Div. ASCE 94 (1968): their elastica computation of the "
                          "shear-rigid frame, P = 9,635 at v = 10, 15,953 at v = 30, 18,393 at v = 45, limit load "
                          "18,560 at v = 48.7 (the row the load-controlled case shows)",
                          "downward displacement v of the load point", "load P");
    const double L = 120, E = 7.2e6, Pref = 18000.0;
    Model m;
    m.ndofp = 12;
    m.itmax = 40;
    m.keys = {Vec3{60, 0, 60}, Vec3{60, 0, 0}};
    const int ne = 10;
    const auto col = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, L}, ne, 1, 0);
    const int ncol = (int)m.frames.size();
    const auto beam = add_member(m, col.nodes.back(), Vec3{0, 0, L}, Vec3{L, 0, L}, ne, 2, 0);
    m.frames[ncol - 1].ends = {1, 1, 0, 1};
    m.frames[ncol].ends = {1, 1, 1, 0};
    const int load_node = beam.nodes.at(6);  // x = 24
    const double EI = E * 2.0, k0 = 1e4 * EI / L;
    const int npt = 400;
    Stage s1 = ramp_stage(npt, 0.0, 1.0);
    for (int n = 1; n <= (int)m.nodes.size(); ++n) s1.frame_fix[n] = held_slots({2}, m.ndofp);
    s1.frame_fix[col.nodes.front()] = held_slots({1, 2, 3}, m.ndofp);
    s1.frame_fix[beam.nodes.back()] = held_slots({1, 2, 3}, m.ndofp);
    s1.loads[load_node] = load_row(m.ndofp, 3, -Pref);
    m.stages.push_back(s1);
    m.cube_centre = Vec3{60, 0, 60};
    m.cube_half = 1e4;
    m.nprint = 1;
    write_model(env.out, m);
    write_frame_sections(env.out, {FrameSection{2.0, 3.0, 1, 2, E, 0.0}});
    write_springs(env.out, {Spring{k0}});
    {
        std::ofstream c(env.out / "controle.txt");
        c << "# the load point's vertical displacement followed down to 100 (past the snap-back)\n";
        c << "arclength 1 4.0 node " << load_node << " 3 value -100 largest 8.0\n";
    }
    const auto a = analyse(env, (int)m.nodes.size(), m.tol, r);
    const auto path = read_path_file(env.out / "caminho.txt");
    std::vector<double> v{0.0}, P{0.0};
    for (const auto& row : path) {
        v.push_back(-row.u);
        P.push_back(row.factor * Pref);
    }
    // The first limit point: the first increment whose load is above both neighbours, refined by
    // the parabola through the three.
    double plimit = std::numeric_limits<double>::quiet_NaN(), vlimit = plimit;
    std::size_t ilimit = 0;
    for (std::size_t k = 1; k + 1 < P.size(); ++k)
        if (P[k] >= P[k - 1] && P[k] >= P[k + 1]) {
            const double x0 = v[k - 1], x1 = v[k], x2 = v[k + 1], y0 = P[k - 1], y1 = P[k], y2 = P[k + 1];
            const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1), c2 = (d12 - d01) / (x2 - x0);
            const double c1 = d01 - c2 * (x0 + x1), c0 = y0 - c1 * x0 - c2 * x0 * x0;
            vlimit = -c1 / (2 * c2);
            plimit = c0 + c1 * vlimit + c2 * vlimit * vlimit;
            ilimit = k;
            break;
        }
    // Past it: the path's load falls and v turns back (the snap-back of v): the largest v before
    // v first decreases, and the least load after the limit point.
    double vturn = std::numeric_limits<double>::quiet_NaN(), pmin = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = ilimit + 1; ilimit > 0 && k < v.size(); ++k) {
        if (std::isnan(vturn) && v[k] < v[k - 1]) vturn = v[k - 1];
        if (std::isnan(pmin) || P[k] < pmin) pmin = P[k];
    }
    std::vector<double> vr, Pr;
    for (std::size_t k = 0; k <= ilimit && k < v.size(); ++k) {
        vr.push_back(v[k]);
        Pr.push_back(P[k]);
    }
    r.series = {Series{"elastica (shear-rigid)", {10, 30, 45, 48.7}, {9635, 15953, 18393, 18560}, Series::rows},
                Series{"computed", v, P}};
    r.checks.push_back(rel_check("P at v = 10", 9635, x_at(Pr, vr, 10.0), 0.01));
    r.checks.push_back(rel_check("P at v = 30", 15953, x_at(Pr, vr, 30.0), 0.01));
    r.checks.push_back(rel_check("P at v = 45", 18393, x_at(Pr, vr, 45.0), 0.01));
    r.checks.push_back(rel_check("first limit load", 18560, plimit, 0.01));
    Check turn{"v turns back after the limit point (largest v before it does)", 0, vturn, 0, "", Check::bounds};
    turn.lower = 50;
    turn.upper = 1e9;
    r.checks.push_back(turn);
    Check fall{"the load falls below zero past the limit point (least load)", 0, pmin, 0, "", Check::bounds};
    fall.lower = -1e9;
    fall.upper = 0;
    r.checks.push_back(fall);
    // The pins' reactions balance the load at every output step: the sums along x and z with the
    // load P along -z, relative to the larger of |P| and the reference load. The reactions are
    // formed from the forces of each increment's last iteration, before its last correction: they
    // balance the load up to the force that correction carries (about 2e-4 of the load here, the
    // frame's axial stiffness times a correction below the tolerance of 1e-7).
    const auto sums = read_reaction_sums(env.out / "reacoes.txt");
    double worst = 0;
    for (std::size_t k = 0; k < sums.size() && k < path.size(); ++k) {
        const double p = path[k].factor * Pref, scale = std::max(std::fabs(p), Pref);
        worst = std::max(worst, std::fabs(sums[k][0]) / scale);
        worst = std::max(worst, std::fabs(sums[k][2] - p) / scale);
    }
    r.checks.push_back(abs_check("largest imbalance of the pins' reactions and the load, over max(|P|, 18,000)", 0.0,
                                 sums.empty() ? std::numeric_limits<double>::quiet_NaN() : worst, 1e-3, "1e-3"));
    r.notes.push_back("The model of the load-controlled case (10 cubic frame elements per member, rigid corner), one "
                      "static stage under arc-length control: first arc 4, largest 8, the load point's vertical "
                      "displacement followed to 100.");
    r.notes.push_back("The limit load is the vertex of the parabola through the largest increment's load and its "
                      "neighbours'.");
    r.notes.push_back(std::to_string(path.size()) + " increments; " + std::to_string(a.dumps.size()) + " output steps.");
    return r;
}

}  // namespace verify
