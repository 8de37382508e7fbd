// Lee's frame: one model, run under load control up to near its limit load and under arc-length
// control through both limit points and the snap-back of the load point's vertical displacement.
// The reference of both is the frame's elastica, computed by shooting (verification/lee_elastica.hpp);
// the rows published by Lee, Manuel and Rossow are shown beside it.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"
#include "verification/lee_elastica.hpp"

namespace verify {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The frame: members of length L, a rectangle 2 x 3 (in-plane depth 2: A = 6, I = 2), E = 7.2e6,
// the load 24 from the knee; the reference load of its stages is 18,000 downward.
constexpr double kL = 120, kE = 7.2e6, kA = 6, kI = 2, kPref = 18000.0;

struct LeeFrame {
    Model m;            // nodes, elements, keys and the corner's spring; no stage yet
    int load_node = 0;  // the beam's node at x = 24
    int base = 0, far_pin = 0;
};

// Column along z, beam along x, 10 cubic frame elements each. Both keep their first section vector
// along +y, so at the corner those vectors are shared and the in-plane vectors are joined by a stiff
// spring (1e4 EI / L): a rigid knee.
LeeFrame lee_frame_model() {
    LeeFrame f;
    Model& m = f.m;
    m.ndofp = 12;
    m.itmax = 40;
    m.keys = {Vec3{60, 0, 60}, Vec3{60, 0, 0}};
    const int ne = 10;
    const auto col = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, kL}, ne, 1, 0);
    const int ncol = (int)m.frames.size();
    const auto beam = add_member(m, col.nodes.back(), Vec3{0, 0, kL}, Vec3{kL, 0, kL}, ne, 2, 0);
    m.frames[ncol - 1].ends = {1, 1, 0, 1};  // last column element: spring type 1 at the corner
    m.frames[ncol].ends = {1, 1, 1, 0};      // first beam element: ties parallel vectors, spring type 1
    f.load_node = beam.nodes.at(6);          // x = 24
    f.base = col.nodes.front();
    f.far_pin = beam.nodes.back();
    m.cube_centre = Vec3{60, 0, 60};
    m.cube_half = 1e4;
    return f;
}

// A static stage of npt steps, the load growing from `from` to `to` times 18,000 downward, that
// keeps the supports of the stage before it.
Stage lee_load_stage(const LeeFrame& f, int npt, double from, double to) {
    Stage s = ramp_stage(npt, from, to);
    s.loads[f.load_node] = load_row(f.m.ndofp, 3, -kPref);
    return s;
}

// The first stage: the load as above; the pins hold the positions of the base and the beam's far
// end, every node its out-of-plane displacement.
Stage lee_stage(const LeeFrame& f, int npt, double from, double to) {
    Stage s = lee_load_stage(f, npt, from, to);
    for (int n = 1; n <= (int)f.m.nodes.size(); ++n) s.frame_fix[n] = held_slots({2}, f.m.ndofp);
    s.frame_fix[f.base] = held_slots({1, 2, 3}, f.m.ndofp);
    s.frame_fix[f.far_pin] = held_slots({1, 2, 3}, f.m.ndofp);
    return s;
}

void write_lee_files(const Env& env, const Model& m) {
    write_model(env.out, m);
    write_frame_sections(env.out, {FrameSection{2.0, 3.0, 1, 2, kE, 0.0}});
    write_springs(env.out, {Spring{1e4 * kE * kI / kL}});
}

// The reference path: the elastica of the frame with the members' own axial stiffness, from the
// unloaded frame past the second limit point up to twice the reference load.
struct Reference {
    std::vector<lee::PathPoint> path;
    std::vector<double> v, u, P;
};

Reference elastica(double EA) {
    lee::Frame fr;
    fr.L = kL;
    fr.a = 24;
    fr.EI = kE * kI;
    fr.EA = EA;
    Reference r;
    r.path = lee::trace_path(fr, 1e9, 2 * kPref, 0.1, 2);
    for (const auto& p : r.path) {
        r.v.push_back(p.v);
        r.u.push_back(p.u);
        r.P.push_back(p.P);
    }
    return r;
}

const Reference& extensible_elastica() {
    static const Reference r = elastica(kE * kA);
    return r;
}

// The vertex of the parabola through three points (x, y): where y is extreme, and its value.
std::pair<double, double> vertex(double x0, double x1, double x2, double y0, double y1, double y2) {
    const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1), c2 = (d12 - d01) / (x2 - x0);
    const double c1 = d01 - c2 * (x0 + x1), c0 = y0 - c1 * x0 - c2 * x0 * x0;
    const double xv = -c1 / (2 * c2);
    return {xv, c0 + c1 * xv + c2 * xv * xv};
}

// The features of a path (v, u, P in path order): the first limit point (the first point whose load
// is above both neighbours, refined by the parabola of P over v), the snap-back (the first largest
// v past it, refined by the parabola of v over P) and the second limit point (the least load past
// the snap-back, by the parabola of P over v). The index of each is kept.
struct Features {
    double P1 = kNaN, v1 = kNaN, u1 = kNaN;  // first limit point
    double vturn = kNaN, Pturn = kNaN;       // snap-back of v
    double P2 = kNaN, v2 = kNaN;             // second limit point
    std::size_t i1 = 0, iturn = 0, i2 = 0;
};

Features features(const std::vector<double>& v, const std::vector<double>& u, const std::vector<double>& P) {
    Features f;
    const std::size_t n = P.size();
    for (std::size_t k = 1; k + 1 < n; ++k)
        if (P[k] >= P[k - 1] && P[k] >= P[k + 1]) {
            std::tie(f.v1, f.P1) = vertex(v[k - 1], v[k], v[k + 1], P[k - 1], P[k], P[k + 1]);
            f.u1 = u[k - 1] + (u[k + 1] - u[k - 1]) * (f.v1 - v[k - 1]) / (v[k + 1] - v[k - 1]);
            f.i1 = k;
            break;
        }
    for (std::size_t k = f.i1 + 1; f.i1 > 0 && k + 1 < n; ++k)
        if (v[k] >= v[k - 1] && v[k] >= v[k + 1]) {
            std::tie(f.Pturn, f.vturn) = vertex(P[k - 1], P[k], P[k + 1], v[k - 1], v[k], v[k + 1]);
            f.iturn = k;
            break;
        }
    for (std::size_t k = f.iturn + 1; f.iturn > 0 && k + 1 < n; ++k)
        if (P[k] <= P[k - 1] && P[k] <= P[k + 1]) {
            std::tie(f.v2, f.P2) = vertex(v[k - 1], v[k], v[k + 1], P[k - 1], P[k], P[k + 1]);
            f.i2 = k;
            break;
        }
    return f;
}

// Distance of the point p from the polyline through `line`, both in the same scaled coordinates.
double distance_to(const std::array<double, 3>& p, const std::vector<std::array<double, 3>>& line) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k < line.size(); ++k) {
        const auto& a = line[k - 1];
        const auto& b = line[k];
        double ab2 = 0, t = 0;
        for (int i = 0; i < 3; ++i) {
            ab2 += (b[i] - a[i]) * (b[i] - a[i]);
            t += (p[i] - a[i]) * (b[i] - a[i]);
        }
        t = ab2 > 0 ? std::clamp(t / ab2, 0.0, 1.0) : 0.0;
        double d2 = 0;
        for (int i = 0; i < 3; ++i) {
            const double c = a[i] + t * (b[i] - a[i]) - p[i];
            d2 += c * c;
        }
        best = std::min(best, std::sqrt(d2));
    }
    return best;
}

// The rows published by Lee, Manuel and Rossow (their elastica of the shear-rigid frame), shown
// beside the computed reference.
const std::vector<double> kRowV{10, 30, 45, 48.7}, kRowP{9635, 15953, 18393, 18560};

Check info_check(const std::string& label, double ref, double got) {
    Check c{label, ref, got, 0, "", Check::info};
    return c;
}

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

constexpr const char* kSource =
    "The frame's elastica (shear-rigid members, bending moment EI times the curvature, stretch 1 + N / EA), "
    "computed by shooting from the base pin with a pseudo-arclength continuation; the rows of Lee, Manuel and "
    "Rossow, J. Eng. Mech. Div. ASCE 94 (1968), P = 9,635 at v = 10, 15,953 at v = 30, 18,393 at v = 45, "
    "18,560 at v = 48.7, shown beside it";

}  // namespace

// Lee's frame under load control up to 18,500, below its limit load.
CaseResult lee_frame(const Env& env) {
    CaseResult r = header("lee-frame", "Lee's frame: load against vertical displacement of the load point", kSource,
                          "downward displacement v of the load point", "load P");
    LeeFrame f = lee_frame_model();
    Model& m = f.m;
    m.stages.push_back(lee_stage(f, 36, 0.0, 1.0));
    m.stages.push_back(lee_load_stage(f, 10, 1.0, 18500.0 / kPref));
    write_lee_files(env, m);
    const auto a = analyse(env, (int)m.nodes.size(), m.tol, r);
    std::vector<double> v{0.0}, P{0.0};
    for (const auto& d : a.dumps) {
        const auto& q = node_of(d, f.load_node);
        const double load = d.step <= 36 ? kPref * d.step / 36 : kPref + 50.0 * (d.step - 36);
        if (d.step - 1 < (int)a.progress.last_norm.size() && a.progress.last_norm[d.step - 1] > m.tol) break;
        v.push_back(-(q[2] - kL));
        P.push_back(load);
    }
    const Reference& ref = extensible_elastica();
    const Features rf = features(ref.v, ref.u, ref.P);
    // The reference curve up to its first limit point (the load-controlled path stops below it).
    const std::vector<double> rv(ref.v.begin(), ref.v.begin() + rf.i1 + 2), rP(ref.P.begin(), ref.P.begin() + rf.i1 + 2);
    r.series = {Series{"elastica (computed by shooting)", rv, rP, Series::curve},
                Series{"published rows (Lee, Manuel and Rossow)", kRowV, kRowP, Series::rows}, Series{"computed", v, P}};
    for (int k = 0; k < 3; ++k) {
        const double at = kRowV[k];
        std::ostringstream l;
        l << "P at v = " << at;
        r.checks.push_back(rel_check(l.str(), x_at(rP, rv, at), x_at(P, v, at), 0.01));
    }
    for (int k = 0; k < 3; ++k) {
        std::ostringstream l;
        l << "published row: P at v = " << kRowV[k];
        r.checks.push_back(info_check(l.str(), kRowP[k], x_at(P, v, kRowV[k])));
    }
    r.notes.push_back("10 cubic frame elements per member, ng1 = 3, rectangle 2 x 3 (4 cubic triangles), nu = 0; "
                      "rigid corner: shared out-of-plane vectors and a spring of 1e4 EI/L between the in-plane "
                      "vectors; out-of-plane displacement held at every node.");
    r.notes.push_back("Load control up to 18,500 (below the limit load), the load read off the computed curve at "
                      "the reference displacements. The case lee-frame-arclength follows the same model through "
                      "its limit points.");
    return r;
}

// Lee's frame under arc-length control: the same model, its load the load factor times 18,000,
// followed through its limit point and the snap-back of the load point's vertical displacement.
CaseResult lee_frame_arclength(const Env& env) {
    CaseResult r = header("lee-frame-arclength", "Lee's frame under arc-length control, through its limit points",
                          kSource, "downward displacement v of the load point", "load P");
    LeeFrame f = lee_frame_model();
    Model& m = f.m;
    m.stages.push_back(lee_stage(f, 400, 0.0, 1.0));
    m.nprint = 1;
    write_lee_files(env, m);
    {
        std::ofstream c(env.out / "controle.txt");
        c << "# the load point's vertical displacement followed down to 100 (past the snap-back)\n";
        c << "arclength 1 4.0 node " << f.load_node << " 3 value -100 largest 8.0\n";
    }
    const auto a = analyse(env, (int)m.nodes.size(), m.tol, r);
    const auto path = read_path_file(env.out / "caminho.txt");
    // The load point's horizontal displacement from the dump of each increment.
    std::map<int, double> u_of_step;
    for (const auto& d : a.dumps) u_of_step[d.step] = node_of(d, f.load_node)[0] - 24.0;
    std::vector<double> v{0.0}, u{0.0}, P{0.0};
    for (const auto& row : path) {
        v.push_back(-row.u);
        P.push_back(row.factor * kPref);
        const auto it = u_of_step.find(row.increment);
        u.push_back(it == u_of_step.end() ? kNaN : it->second);
    }
    const Reference& ref = extensible_elastica();
    const Features rf = features(ref.v, ref.u, ref.P), cf = features(v, u, P);

    // The rising branch up to the first limit point.
    const std::vector<double> rv(ref.v.begin(), ref.v.begin() + rf.i1 + 1), rP(ref.P.begin(), ref.P.begin() + rf.i1 + 1);
    const std::vector<double> cv(v.begin(), v.begin() + cf.i1 + 1), cP(P.begin(), P.begin() + cf.i1 + 1);
    for (int k = 0; k < 3; ++k) {
        std::ostringstream l;
        l << "P at v = " << kRowV[k];
        r.checks.push_back(rel_check(l.str(), x_at(rP, rv, kRowV[k]), x_at(cP, cv, kRowV[k]), 0.01));
    }
    r.checks.push_back(rel_check("first limit load", rf.P1, cf.P1, 0.01));
    r.checks.push_back(rel_check("v at the first limit load", rf.v1, cf.v1, 0.02));
    r.checks.push_back(rel_check("u at the first limit load", rf.u1, cf.u1, 0.02));
    r.checks.push_back(rel_check("largest v before it turns back (the snap-back)", rf.vturn, cf.vturn, 0.01));
    r.checks.push_back(rel_check("second limit load (the least load)", rf.P2, cf.P2, 0.02));
    // The whole path: each computed point's distance from the reference curve in (v / L, u / L,
    // P / first limit load), up to the end of the reference (twice the reference load past the
    // second limit point).
    std::vector<std::array<double, 3>> line;
    for (std::size_t k = 0; k < ref.P.size(); ++k) line.push_back({ref.v[k] / kL, ref.u[k] / kL, ref.P[k] / rf.P1});
    double worst = 0;
    std::size_t compared = 0;
    for (std::size_t k = 0; k < P.size(); ++k) {
        if (k > cf.i2 && cf.i2 > 0 && P[k] > ref.P.back()) break;
        const double d = distance_to({v[k] / kL, u[k] / kL, P[k] / rf.P1}, line);
        worst = std::isnan(d) ? std::numeric_limits<double>::infinity() : std::max(worst, d);
        ++compared;
    }
    // The plot shows the compared part of the path (past it the frame's members stretch under loads
    // a hundred times the limit load as v nears 100).
    r.series = {Series{"elastica (computed by shooting)", ref.v, ref.P, Series::curve},
                Series{"published rows (Lee, Manuel and Rossow)", kRowV, kRowP, Series::rows},
                Series{"computed", std::vector<double>(v.begin(), v.begin() + compared),
                       std::vector<double>(P.begin(), P.begin() + compared)}};
    r.checks.push_back(abs_check("largest distance of the computed points from the elastica in (v/L, u/L, P/P1)",
                                 0.0, compared > 1 ? worst : kNaN, 0.01, "0.01"));
    for (int k = 0; k < 4; ++k) {
        std::ostringstream l;
        l << "published row: " << (k < 3 ? "P at v = " : "limit load at v = ") << kRowV[k];
        r.checks.push_back(info_check(l.str(), kRowP[k], k < 3 ? x_at(cP, cv, kRowV[k]) : cf.P1));
    }
    // The pins' reactions balance the load at every output step: the sums along x and z with the
    // load P along -z, relative to the larger of |P| and the reference load. The reactions are
    // formed from the forces of each increment's last iteration, before its last correction: they
    // balance the load up to the force that correction carries (about 2e-4 of the load here, the
    // frame's axial stiffness times a correction below the tolerance of 1e-7).
    const auto sums = read_reaction_sums(env.out / "reacoes.txt");
    double imbalance = 0;
    for (std::size_t k = 0; k < sums.size() && k < path.size(); ++k) {
        const double p = path[k].factor * kPref, scale = std::max(std::fabs(p), kPref);
        imbalance = std::max(imbalance, std::fabs(sums[k][0]) / scale);
        imbalance = std::max(imbalance, std::fabs(sums[k][2] - p) / scale);
    }
    r.checks.push_back(abs_check("largest imbalance of the pins' reactions and the load, over max(|P|, 18,000)", 0.0,
                                 sums.empty() ? kNaN : imbalance, 1e-3, "1e-3"));
    // The reference's own check: with small displacements, the inextensible frame's knee does not
    // move and the load point goes down by (a^2 b^2 / 3L - M_k a b (L + b) / 6L) / EI per unit load,
    // M_k = b (L^2 - b^2) / 4L^2 the knee's moment per unit load (the propped cantilever's fixed-end
    // moment shared equally by the beam and the column, each 3EI/L at the knee); a = 24, b = 96:
    // 8,773.632 / EI.
    {
        lee::Frame rigid;
        rigid.EI = kE * kI;
        r.checks.push_back(rel_check("the elastica's initial flexibility (inextensible) against linear frame statics",
                                     8773.632 / (kE * kI), lee::initial_flexibility(rigid, 1.0, 2), 1e-6));
        const Reference stiff = elastica(0);
        const Features inext = features(stiff.v, stiff.u, stiff.P);
        std::ostringstream n;
        n << "The inextensible elastica's first limit load is " << inext.P1 << " at v = " << inext.v1
          << ", the extensible one's (the reference, EA = 4.32e7) " << rf.P1 << " at v = " << rf.v1 << ".";
        r.notes.push_back(n.str());
    }
    r.notes.push_back("The model of the load-controlled case (10 cubic frame elements per member, rigid corner), one "
                      "static stage under arc-length control: first arc 4, largest 8, the load point's vertical "
                      "displacement followed to 100.");
    r.notes.push_back("Limit loads and the snap-back are the vertices of the parabolas through the extreme "
                      "increment and its neighbours, for the computed path and the reference alike.");
    std::ostringstream n;
    n << path.size() << " increments; " << a.dumps.size() << " output steps; " << compared
      << " points compared with the elastica's curve.";
    r.notes.push_back(n.str());
    return r;
}

}  // namespace verify
