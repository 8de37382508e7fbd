// Elastic-plastic frame cases: a frame bar of a trilinear material pulled, reversed and brought
// back by an end force, against the uniaxial law with isotropic hardening on
// the accumulated plastic strain, exact in every step (a one-dimensional return is exact for any
// step on a monotonic leg); the Newton iteration counts with 1, 2, 5 and 10 steps a leg and the
// answers against 80 steps a leg.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"

namespace verify {

namespace {

namespace fs = std::filesystem;

const double bE = 2e11, bL = 1.0, bB = 0.1, bD = 0.05, bPeak = 1.5e-3;

// 2e7 at 1e-4, 2.4e7 at 5e-4, then slope 2e9.
std::vector<CurveRow> bar_curve() { return {{2e7, 1e-4}, {2.4e7, 5e-4}, {2.4e7 + 2e9 * 0.1, 5e-4 + 0.1}}; }

// The uniaxial law with isotropic hardening: yield stress Y(alpha) multilinear in the accumulated
// plastic strain alpha, through the curve's points at their plastic strains e_k - s_k / E. The
// return of a strain increment is exact: |s_trial| - E dl = Y(alpha + dl) solved by bisection on
// dl (the left side falls and the right side grows with dl).
struct Uniaxial {
    std::vector<double> ap, ys;  // hardening points: accumulated plastic strain, yield stress
    double ep = 0, alpha = 0;
    explicit Uniaxial(const std::vector<CurveRow>& c) {
        for (const auto& r : c) {
            ap.push_back(r.strain - r.stress / bE);
            ys.push_back(r.stress);
        }
    }
    double Y(double a) const {
        std::size_t k = 0;
        while (k + 2 < ap.size() && a >= ap[k + 1]) ++k;
        return ys[k] + (ys[k + 1] - ys[k]) / (ap[k + 1] - ap[k]) * (a - ap[k]);
    }
    // The stress at total strain e from the state (ep, alpha), and the state it leaves.
    double at(double e, double& ep1, double& alpha1) const {
        const double tr = bE * (e - ep);
        ep1 = ep;
        alpha1 = alpha;
        if (std::fabs(tr) <= Y(alpha)) return tr;
        double lo = 0, hi = std::fabs(tr) / bE;
        for (int it = 0; it < 200; ++it) {
            const double mid = 0.5 * (lo + hi);
            (std::fabs(tr) - bE * mid > Y(alpha + mid) ? lo : hi) = mid;
        }
        const double dl = 0.5 * (lo + hi), sg = tr > 0 ? 1.0 : -1.0;
        ep1 = ep + sg * dl;
        alpha1 = alpha + dl;
        return tr - sg * bE * dl;
    }
    // The nominal stress (1 + e) S(E), E = e + e^2 / 2 the Green strain, at engineering strain e.
    double nominal(double e, double& ep1, double& alpha1) const { return (1 + e) * at(e + 0.5 * e * e, ep1, alpha1); }
    // The engineering strain at nominal stress p, reached monotonically from the state's strain e0
    // (the nominal stress grows with e on a leg: bisection); the state moves to it.
    double strain_at(double p, double e0) {
        double lo = e0, hi = e0, ep1, a1;
        const double step = p > nominal(e0, ep1, a1) ? 1e-3 : -1e-3;
        while ((nominal(hi, ep1, a1) - p) * step < 0) hi += step;
        if (hi < lo) std::swap(lo, hi);
        for (int it = 0; it < 200; ++it) {
            const double mid = 0.5 * (lo + hi);
            (nominal(mid, ep1, a1) < p ? lo : hi) = mid;
        }
        const double e = 0.5 * (lo + hi);
        nominal(e, ep, alpha);
        return e;
    }
};

// Load factor of the bar at step k of the legs 0 -> 1 (n steps), 1 -> -1 (2 n), -1 -> 0 (n).
double bar_factor(int k, int n) {
    if (k <= n) return double(k) / n;
    if (k <= 3 * n) return 1.0 - double(k - n) / n;
    return -1.0 + double(k - 3 * n) / n;
}

// The peak force: the nominal stress of the law at an engineering strain of 1.5e-3, times A.
double bar_peak_force() {
    Uniaxial law(bar_curve());
    double ep1, a1;
    return bB * bD * law.nominal(bPeak, ep1, a1);
}

struct BarOut {
    std::vector<double> strain;  // engineering strain (end displacement over L), per step
    int most = 0, unconverged = 0, cut = 0;
    double seconds = 0;
};

// The bar along z, 2 cubic elements, one end clamped, the other pulled along the axis by the peak
// force times the legs' factor.
BarOut bar_run(const Env& env, int n) {
    Model m;
    m.ndofp = 12;
    m.itmax = 30;
    m.tol = 1e-8;
    m.keys = {Vec3{10, 0, 0.5}};
    const auto mem = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, bL}, 2, 1, 0);
    const int tip = mem.nodes.back();
    std::vector<Stage> legs = {ramp_stage(n, 0, 1), ramp_stage(2 * n, 1, -1), ramp_stage(n, -1, 0)};
    for (auto& l : legs) l.loads[tip] = load_row(m.ndofp, 3, bar_peak_force());
    // Every node held across the axis, its section square to it (the z components of the section
    // vectors held): under compression past yield the tangent modulus of the last segment (1 % of
    // E) would let a bar free across buckle at a few per cent of its force.
    for (int nd : mem.nodes) legs[0].frame_fix[nd] = held_slots({1, 2, 7, 11}, m.ndofp);
    legs[0].frame_fix[mem.nodes.front()] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
    m.stages = legs;
    FrameSection s{bB, bD, 4, 2, bE, 0.0};
    s.curve = bar_curve();
    const Env sub{env.solver, env.out / ("steps-" + std::to_string(n))};
    fs::create_directories(sub.out);
    write_model(sub.out, m);
    write_frame_sections(sub.out, {s});
    write_springs(sub.out, {});
    {
        std::ofstream o(sub.out / "controle.txt");
        o << "plasticity return-mapping\n";
        if (!o) throw std::runtime_error("cannot write the control file in " + sub.out.string());
    }
    CaseResult local;
    const auto a = analyse(sub, (int)m.nodes.size(), m.tol, local);
    BarOut o;
    o.seconds = a.seconds;
    o.unconverged = local.unconverged;
    for (int it : a.progress.iterations) o.most = std::max(o.most, it);
    for (int k = 1; k <= 4 * n; ++k) {
        const Dump* d = nullptr;
        for (const auto& x : a.dumps)
            if (x.step == k) d = &x;
        o.strain.push_back(d ? (node_of(*d, tip)[2] - bL) / bL : NAN);  // the dumps hold positions
    }
    // Steps taken again in sub-steps (cut back): the console says so.
    std::ifstream con(sub.out / "console.txt");
    for (std::string l; std::getline(con, l);)
        if (l.find(" cut back to sub-steps") != std::string::npos) ++o.cut;
    return o;
}

CaseResult plastic_frame_bar(const Env& env) {
    CaseResult r = header("plastic-frame-bar", "Frame bar of a trilinear material pulled, reversed and brought back",
                          "The uniaxial law with isotropic hardening on the accumulated plastic strain, its return "
                          "exact in every step (bisection); Green strain and second Piola-Kirchhoff stress, end force "
                          "A (1 + e) S",
                          "end force / peak force", "engineering strain");
    BarOut fine;
    std::vector<std::pair<int, BarOut>> runs;
    double total = 0;
    for (int n : {80, 1, 2, 5, 10}) {
        const auto o = bar_run(env, n);
        total += o.seconds;
        if (n == 80)
            fine = o;
        else
            runs.emplace_back(n, o);
    }
    const double P = bar_peak_force(), A = bB * bD;
    // The closed form at every step of a run of n steps a leg.
    auto reference = [&](int n) {
        Uniaxial law(bar_curve());
        std::vector<double> e;
        double cur = 0;
        for (int k = 1; k <= 4 * n; ++k) e.push_back(cur = law.strain_at(bar_factor(k, n) * P / A, cur));
        return e;
    };
    runs.emplace_back(80, fine);
    Series cs{"80 steps a leg", {}, {}}, rs{"isotropic hardening (closed form)", {}, {}, Series::curve};
    for (const auto& [n, o] : runs) {
        const auto want = reference(n);
        const std::string tag = " (" + std::to_string(n) + " steps a leg)";
        double worst = 0, worst_fine = 0;
        for (int k = 1; k <= 4 * n; ++k) {
            const double got = o.strain[static_cast<std::size_t>(k - 1)];
            const double w = want[static_cast<std::size_t>(k - 1)];
            // Against the step's strain, or a tenth of the peak strain where the strain crosses zero.
            worst = std::isnan(got) ? NAN : std::max(worst, std::fabs(got - w) / std::max(std::fabs(w), 0.1 * bPeak));
            const double g80 = fine.strain[static_cast<std::size_t>(k * 80 / n - 1)];
            if (n != 80)
                worst_fine = std::isnan(got) ? NAN : std::max(worst_fine, std::fabs(got - g80) / std::max(std::fabs(g80), 0.1 * bPeak));
            if (n == 80) {
                cs.x.push_back(bar_factor(k, n));
                cs.y.push_back(got);
                rs.x.push_back(bar_factor(k, n));
                rs.y.push_back(w);
            }
        }
        r.checks.push_back(abs_check("strain against isotropic hardening, worst step" + tag, 0.0, worst, 0.005,
                                     "0.5 % of the step's strain (of a tenth of the peak near zero)"));
        if (n != 80)
            r.checks.push_back(abs_check("strain against 80 steps a leg, worst step" + tag, 0.0, worst_fine, 0.0005,
                                         "0.05 % of the step's strain (of a tenth of the peak near zero)"));
        Check c{"most Newton iterations in a step" + tag, 6, static_cast<double>(o.most), 0, "at most 6"};
        c.kind = Check::bounds;
        c.lower = 1;
        c.upper = 6;
        r.checks.push_back(c);
        r.checks.push_back(Check{"steps at the iteration limit" + tag, 0, static_cast<double>(o.unconverged), 0, "none"});
        r.checks.push_back(Check{"steps cut back" + tag, 0, static_cast<double>(o.cut), 0, "none"});
    }
    r.series = {rs, cs};
    r.notes.push_back("L = 1, 2 cubic elements, section 0.1 x 0.05 meshed with 4 x 2 cells of two cubic triangles, "
                      "E = 2e11, nu = 0; curve 2e7 at 1e-4, 2.4e7 at 5e-4, then slope 2e9, the same in tension and "
                      "compression. One end clamped, an axial force at the other: 0 -> P (n steps) -> -P (2 n) -> 0 "
                      "(n), P = " + std::to_string(P) + " N, the force of an engineering strain of 1.5e-3 in the "
                      "law; every node held across the axis; controle.txt: plasticity return-mapping.");
    r.notes.push_back("Total analysis time of the runs: " + std::to_string(total) + " s.");
    return r;
}

}  // namespace

const std::vector<CaseDef>& plastic_frame_cases() {
    static const std::vector<CaseDef> cases = {
        {"plastic-frame-bar", "frame bar, trilinear curve, pulled and reversed, 1 to 80 steps a leg", true,
         plastic_frame_bar},
    };
    return cases;
}

}  // namespace verify
