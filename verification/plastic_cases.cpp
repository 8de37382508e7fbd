// Elastic-plastic cases: a membrane patch in strain cycles and a frame bar in a reversed cycle
// against an independent integration of J2 plasticity with isotropic hardening, a frame cantilever
// past its collapse load and a shell strip past its plastic moment against the closed form of the
// rectangular section, both loaded and unloaded; Newton iteration counts for 1 to 10 load steps a
// leg, and the force and moment lists against statics.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "verification/case_helpers.hpp"
#include "verification/plane_stress_j2.hpp"
#include "verification/viewer_file.hpp"

namespace verify {

namespace {

const double kE = cantilever::E, kSy = cantilever::yield, kEt = cantilever::tangent;

// ---- the reference laws, integrated independently of the program's return mapping

// Moment per unit width of a rectangular section of depth h of the bilinear material at curvature
// k (monotonic), and its inverse.
double section_moment(double h, double k) {
    // With ey the yield strain and c the half depth, a curvature whose outer fibre strain k c
    // stays at or below ey leaves the whole section elastic, giving E k h^3 / 12.
    const double ey = kSy / kE, c = h / 2;
    if (k * c <= ey) return kE * k * h * h * h / 12;
    // ze is the depth of the elastic core. Each half adds E k z over the core (E k ze^3 / 3) and
    // the hardening stress (kSy - kEt ey) + kEt k z from ze to c. At k c = ey, ze equals c, and
    // the sum reduces to the elastic moment, so the law is continuous.
    const double ze = ey / k;
    return 2 * (kE * k * ze * ze * ze / 3 + (kSy - kEt * ey) * (c * c - ze * ze) / 2 + kEt * k * (c * c * c - ze * ze * ze) / 3);
}
// Inverts section_moment by bisection, which relies on the moment growing with curvature. hi is
// doubled from 1 until it brackets m. The 200 halvings then shrink the bracket below double
// resolution. For m = 0 the result tends to 0, because every midpoint moves hi down.
double section_curvature(double h, double m) {
    double lo = 0, hi = 1.0;
    while (section_moment(h, hi) < m) hi *= 2;
    for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        (section_moment(h, mid) < m ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Rows are (stress, strain): the yield point (kSy, kSy / kE), then a point at strain 0.1 on the
// tangent kEt. hardening_points turns them into plastic strains 0 and 0.1 - (kEt / kE)(0.1 - ey).
std::vector<CurveRow> bilinear_curve() {
    const double ey = kSy / kE;
    return {{kSy, ey}, {kSy + kEt * (0.1 - ey), 0.1}};
}

// The control file of a run folder: the return mapping of the material points.
void select_return_mapping(const std::filesystem::path& dir) {
    // The stream test comes after the write, so a file that cannot be opened or written raises
    // rather than leaving the run on its default plasticity.
    std::ofstream o(dir / "controle.txt");
    o << "plasticity return-mapping\n";
    if (!o) throw std::runtime_error("cannot write the control file in " + dir.string());
}

// Largest Newton iteration count of any step from from_step (counted from 1) onward. The result is
// 0 when no step reported any.
int most_iterations(const Analysis& a, int from_step = 1) {
    int m = 0;
    for (std::size_t k = static_cast<std::size_t>(from_step - 1); k < a.progress.iterations.size(); ++k)
        m = std::max(m, a.progress.iterations[k]);
    return m;
}

// The pointer points into a.dumps and stays valid only while that Analysis lives. nullptr leaves
// the caller's field at its default.
const Dump* dump_at(const Analysis& a, int step) {
    for (const auto& d : a.dumps)
        if (d.step == step) return &d;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Frame cantilever to 1.15 Pc and back.
const double cL = cantilever::L, cB = cantilever::depth, cD = cantilever::width;
// Mp is the fully plastic moment of the rectangle, sigma_y b d^2 / 4. A tip load hinges the root
// at Pc = Mp / L, and the load is taken to 1.15 times that.
const double cMp = kSy * cD * cB * cB / 4, cPc = cMp / cL, cPeak = 1.15 * cPc;

}  // namespace

// Pc is recomputed from width, so a different width scales the load with the section. The up stage
// ramps the factor 0 -> 1.15 over n steps and the down stage brings it back to 0. Step n therefore
// carries 1.15 Pc and step 2 n carries zero load.
CantileverOut cantilever_run(const Env& env, int n, CaseResult& r, double width) {
    const double Pc = kSy * width * cB * cB / 4 / cL, peak = 1.15 * Pc;
    Model m;
    m.ndofp = 12;
    m.itmax = 30;
    m.tol = 1e-8;
    m.keys = {Vec3{10, 0, 1}};
    const auto mem = add_member(m, 0, Vec3{0, 0, 0}, Vec3{0, 0, cL}, 8, 1, 0);
    const int tip = mem.nodes.back();
    m.cube_half = 1e3;
    Stage up = ramp_stage(n, 0.0, 1.15);
    // The member's first node is held in the listed slots. The tip carries Pc on slot 1, and the
    // stage factor scales it.
    up.frame_fix[mem.nodes.front()] = held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
    up.loads[tip] = load_row(m.ndofp, 1, Pc);
    Stage down = ramp_stage(n, 1.15, 0.0);
    m.stages = {up, down};
    FrameSection s{cB, width, 8, 1, kE, 0.0};
    s.curve = bilinear_curve();
    // A width other than the default gets its own suffix, so its run folder does not overwrite the
    // default-width run with the same n.
    const std::string other = width == cD ? "" : "-width-" + std::to_string(width);
    const Env sub{env.solver, env.out / ("steps-" + std::to_string(n) + other)};
    std::filesystem::create_directories(sub.out);
    write_model(sub.out, m);
    write_frame_sections(sub.out, {s});
    write_springs(sub.out, {});
    select_return_mapping(sub.out);
    CaseResult local;
    const auto a = analyse(sub, (int)m.nodes.size(), m.tol, local);
    CantileverOut o;
    o.seconds = a.seconds;
    o.unconverged = local.unconverged;
    o.most = most_iterations(a);
    // The tip's displacement along x1 at the peak (step n) and after unloading (step 2 n), the
    // latter being the permanent set.
    if (const auto* d = dump_at(a, n)) o.tip_peak = std::fabs(node_of(*d, tip)[0]);
    if (const auto* d = dump_at(a, 2 * n)) o.tip_end = std::fabs(node_of(*d, tip)[0]);
    const auto v = read_viewer(sub.out / "esfport2.txt");
    const auto mp = v.list("fletor1", n), m0 = v.list("fletor1", 2 * n);
    o.worst_peak_list = 0;
    o.worst_end_list = 0;
    for (std::size_t k = 0; k < mp.size() && k < v.nodes.size(); ++k) {
        // Statics of a tip load: moment peak (L - z) at height z. Near the tip that moment tends
        // to 0, so the error is divided by at least a tenth of the root moment. For example, with
        // L = 2, a node at z = 1.9 has 0.1 peak but is divided by 0.2 peak.
        const double statics = peak * (cL - v.nodes[k][2]);
        // Relative to the node's own moment, or to a tenth of the peak near the tip.
        o.worst_peak_list = std::max(o.worst_peak_list, std::fabs(std::fabs(mp[k]) - statics) / std::max(statics, 0.1 * peak * cL));
    }
    // After unloading every moment should vanish. The worst residual is measured against the peak
    // root moment.
    for (std::size_t k = 0; k < m0.size(); ++k) o.worst_end_list = std::max(o.worst_end_list, std::fabs(m0[k]) / (peak * cL));
    // A missing list gives NaN instead of the starting 0, so the checks on it cannot pass
    // silently.
    if (mp.empty() || m0.empty()) o.worst_peak_list = o.worst_end_list = NAN;
    (void)r;
    return o;
}

// Unit-load deflection integral of curvature(M(z)) (L - z) along the span, using Simpson's rule on
// 2000 intervals (weights 1, 4, 2, ..., 4, 1, times L / N / 3). The elastic shear term uses G = E
// / 2, which holds because nu = 0.
double cantilever_closed_form(double P) {
    const int N = 2000;
    double s = 0;
    for (int k = 0; k <= N; ++k) {
        const double z = cL * k / N, a = cL - z;
        const double w = (k == 0 || k == N) ? 1 : (k % 2 ? 4 : 2);
        // section_curvature works per unit width, so the moment P a is divided by the width cD.
        s += w * section_curvature(cB, P * a / cD) * a;
    }
    return s * cL / N / 3 + P * cL / (5.0 / 6.0 * (kE / 2) * cB * cD);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Membrane patch: 1 m square, 2 cubic triangles, h = 0.01, every node's in-plane displacement
// prescribed (homogeneous principal strains a11 e, a22 e with e 0 -> 1e-3 -> -1e-3 -> 0 in legs
// of n, 2 n and n steps), the plane stress of the shell from its free thickness parameter.
struct PatchOut {
    // Each entry is the mean over nodes of the list divided by the thickness, giving a stress, or
    // NaN where the list is missing.
    std::vector<double> s11, s22;  // per step: mean of the normalx and normaly lists over h
    double spread = 0;             // largest difference of a node from the mean, over all steps
    int most = 0, unconverged = 0;
    double seconds = 0;
};

const double pH = 0.01, pPeak = 1e-3;

// Example with n = 2: steps 1 to 8 give 0.5, 1, 0.5, 0, -0.5, -1, -0.5, 0. The cycle takes 4 n
// steps in all.
double patch_law(int step, int n) {
    // Strain factor at step k of the legs 0 -> 1 (n), 1 -> -1 (2 n), -1 -> 0 (n).
    if (step <= n) return double(step) / n;
    if (step <= 3 * n) return 1.0 - 2.0 * (step - n) / (2.0 * n);
    return -1.0 + double(step - 3 * n) / n;
}

PatchOut patch_run(const Env& env, const std::string& sub, double nu, double a11, double a22,
                   const std::vector<CurveRow>& curve, int n) {
    const Lattice lat{1, 1};
    Model m = shell_model(lat, lattice_nodes(lat, [](double x, double y) { return Vec3{x, y, 0}; }));
    m.tol = 1e-9;
    std::vector<Stage> legs(3);
    const int npts[3] = {n, 2 * n, n};
    // Each leg starts at 0, 1 or -1 times pPeak and changes by ±pPeak / n a step. The three legs
    // follow patch_law, over n, 2 n and n steps.
    const double c0[3] = {0, 1, -1}, c1[3] = {1.0 / n, -1.0 / n, 1.0 / n};
    for (int k = 0; k < 3; ++k) {
        legs[k].npt = npts[k];
        legs[k].gama = 1.0;
        legs[k].cbase[0] = c0[k] * pPeak;
        legs[k].cbase[1] = c1[k] * pPeak;
    }
    // Every node gets the displacement (a11 x, a22 y), a homogeneous strain field a11 e, a22 e
    // under the stage factor. Supports and settlements are set in the first leg only.
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i) {
            const int nd = lat.node(i, j);
            const auto& x = m.nodes[static_cast<std::size_t>(nd - 1)];
            add_fix(legs[0].shell_fix, nd, held_slots({1, 2, 3, 5, 6}));
            legs[0].shell_settle[nd] = {a11 * x.x, a22 * x.y, 0, 0, 0, 0, 0};
        }
    m.stages = legs;
    ShellSections sec;
    auto mat = isotropic_shell(kE, nu);
    mat.curve = curve;
    sec.materials = {mat};
    sec.types = {{ShellLayer{pH, 0.0, 1}}};
    const Env run = write_run_files(env, sub, m, sec);
    select_return_mapping(run.out);
    CaseResult local;
    const auto a = analyse(run, (int)m.nodes.size(), m.tol, local);
    PatchOut o;
    o.seconds = a.seconds;
    o.unconverged = local.unconverged;
    o.most = most_iterations(a);
    const auto v = read_viewer(run.out / "esforcos1.txt");
    for (int k = 1; k <= 4 * n; ++k) {
        const auto l1 = v.list("normalx", k), l2 = v.list("normaly", k);
        if (l1.empty() || l2.empty()) {
            o.s11.push_back(NAN);
            o.s22.push_back(NAN);
            continue;
        }
        double m1 = 0, m2 = 0;
        for (double x : l1) m1 += x;
        for (double x : l2) m2 += x;
        m1 /= l1.size();
        m2 /= l2.size();
        // The spread is measured against the mean of the same step, so it tests homogeneity rather
        // than accuracy.
        for (double x : l1) o.spread = std::max(o.spread, std::fabs(x - m1) / pH);
        for (double x : l2) o.spread = std::max(o.spread, std::fabs(x - m2) / pH);
        o.s11.push_back(m1 / pH);
        o.s22.push_back(m2 / pH);
    }
    return o;
}

// Rows (stress, strain), the third row extending the last slope to strain 0.1 beyond the knee.
std::vector<CurveRow> trilinear_curve() {
    // 2e7 at 1e-4, 2.4e7 at 5e-4, then slope 2e9.
    return {{2e7, 1e-4}, {2.4e7, 5e-4}, {2.4e7 + 2e9 * 0.1, 5e-4 + 0.1}};
}

}  // namespace

CaseResult plastic_membrane_patch(const Env& env) {
    CaseResult r = header("plastic-membrane-patch", "Membrane patch in uniaxial, equibiaxial and shear strain cycles",
                          "J2 plasticity with isotropic hardening in plane stress, integrated independently (forward "
                          "Euler on the continuum tangent, 20,000 substeps per step)",
                          "step", "sigma_11 / yield stress");
    struct Kind {
        const char* name;
        double a11, a22;
        bool tri;
    };
    // Proportional paths, on which the backward-Euler return is exact whatever the step, and
    // uniaxial strain, whose stress turns towards equibiaxial as the flow goes on: the return in
    // parts follows that turn at any step count.
    const Kind kinds[] = {{"equibiaxial strain", 1, 1, false},
                          {"pure shear (principal strains e, -e)", 1, -1, false},
                          {"equibiaxial strain, trilinear curve", 1, 1, true},
                          {"uniaxial strain", 1, 0, false}};
    double total = 0;
    int worst_iter = 0, unconverged = 0;
    for (double nu : {0.0, 0.3}) {
        for (const auto& k : kinds) {
            const auto curve = k.tri ? trilinear_curve() : bilinear_curve();
            std::vector<double> ep, sg;
            hardening_points(curve, ep, sg);
            const std::string tag = std::string(k.name) + ", nu = " + (nu == 0 ? "0" : "0.3");
            // Only uniaxial strain, whose stress path is not proportional, is run at 1 and 5 steps
            // a leg as well.
            const std::vector<int> counts = k.a22 == 0 ? std::vector<int>{1, 2, 5, 10} : std::vector<int>{2, 10};
            for (int n : counts) {
                // a22 + 1 maps equibiaxial, uniaxial and shear to 2, 1 and 0, and nu * 10 gives 0
                // or 3. For example, "bi-2-nu3-n10" is the bilinear equibiaxial run with nu = 0.3
                // and 10 steps a leg.
                const std::string sub = std::string(k.tri ? "tri" : "bi") + "-" + std::to_string(int(k.a22 + 1)) + "-nu" +
                                        std::to_string(int(nu * 10)) + "-n" + std::to_string(n);
                const auto o = patch_run(env, sub, nu, k.a11, k.a22, curve, n);
                total += o.seconds;
                worst_iter = std::max(worst_iter, o.most);
                unconverged += o.unconverged;
                // One reference per run, advanced step by step, because to() integrates from the
                // previous strain and the law is path dependent.
                PlaneStressJ2 ref{kE, nu, ep, sg};
                double worst = 0, peak = 0;
                Series c{tag + ", " + std::to_string(n) + " steps a leg", {}, {}}, rs{tag + " (J2)", {}, {}, Series::curve};
                for (int st = 1; st <= 4 * n; ++st) {
                    const double f = patch_law(st, n) * pPeak;
                    const auto want = ref.to(k.a11 * f, k.a22 * f);
                    peak = std::max(peak, std::fabs(want[0]));
                    worst = std::max({worst, std::fabs(o.s11[st - 1] - want[0]), std::fabs(o.s22[st - 1] - want[1])});
                    // The maximum above does not reliably keep a NaN, so a missing step is forced
                    // into the result here.
                    if (std::isnan(o.s11[st - 1])) worst = NAN;
                    // Plots only the equibiaxial bilinear run at nu = 0.3 and 10 steps, as the
                    // reference and computed pair.
                    if (n == 10 && nu > 0 && !k.tri && k.a22 > 0) {
                        c.x.push_back(st);
                        c.y.push_back(o.s11[st - 1] / kSy);
                        rs.x.push_back(st);
                        rs.y.push_back(want[0] / kSy);
                    }
                }
                if (!c.x.empty()) {
                    r.series.push_back(rs);
                    r.series.push_back(c);
                }
                r.checks.push_back(abs_check(tag + ", " + std::to_string(n) + " steps a leg: worst stress at any step / peak",
                                             0.0, worst / peak, 0.005, "0.5 % of the peak stress"));
                r.checks.push_back(abs_check(tag + ", " + std::to_string(n) + " steps a leg: worst node off the mean / peak",
                                             0.0, o.spread / peak, 0.001, "0.1 % of the peak stress"));
            }
        }
    }
    // Bounds check: any run needing more than 6 iterations in a step, or none at all, fails.
    Check it{"most Newton iterations in a step, every run", 6, double(worst_iter), 0, "at most 6"};
    it.kind = Check::bounds;
    it.lower = 1;
    it.upper = 6;
    r.checks.push_back(it);
    r.checks.push_back(abs_check("steps at the iteration limit, every run", 0, unconverged, 0, "none"));
    r.notes.push_back("E = 2e11, yield 2e7; bilinear with tangent modulus E / 20, or trilinear (2e7 at 1e-4, 2.4e7 "
                      "at 5e-4, then slope 2e9). Strain legs 0 -> 1e-3 -> -1e-3 -> 0 (10 yield strains). Lists "
                      "normalx and normaly over h: the Cauchy stress over the reference thickness (the reference is "
                      "small-strain: their difference is of the order of the strain, 0.1 %).");
    r.notes.push_back("Total analysis time of the runs: " + std::to_string(total) + " s.");
    return r;
}

CaseResult plastic_frame_cantilever(const Env& env) {
    CaseResult r = header("plastic-frame-cantilever", "Frame cantilever to 1.15 times its collapse load and back",
                          "Closed form: the moment-curvature law of the rectangular section of a bilinear material "
                          "integrated along the span (monotonic loading, elastic unloading), plus the elastic shear "
                          "deflection P L / (5/6 G A)",
                          "load steps a leg", "Newton iterations (most in a step)");
    const double want = cantilever_closed_form(cPeak);
    const double I = cD * cB * cB * cB / 12;
    // Unloading is elastic, so the set is the peak deflection less the elastic bending recovery P
    // L^3 / (3 E I) and the shear term.
    const double set_want = want - (cPeak * cL * cL * cL / (3 * kE * I) + cPeak * cL / (5.0 / 6.0 * (kE / 2) * cB * cD));
    Series it{"most iterations in a step", {}, {}};
    CantileverOut fine;
    double total = 0;
    std::vector<std::pair<int, CantileverOut>> runs;
    // 80 steps a leg is the fine run that the coarser step counts are compared against.
    for (int n : {1, 2, 5, 10, 80}) {
        const auto o = cantilever_run(env, n, r);
        total += o.seconds;
        runs.emplace_back(n, o);
        if (n == 80) fine = o;
        it.x.push_back(n);
        it.y.push_back(o.most);
    }
    r.series = {it};
    for (const auto& [n, o] : runs) {
        const std::string tag = " (" + std::to_string(n) + " steps a leg)";
        r.checks.push_back(rel_check("tip deflection at 1.15 Pc" + tag, want, o.tip_peak, 0.005));
        r.checks.push_back(rel_check("set after unloading" + tag, set_want, o.tip_end, 0.005));
        r.checks.push_back(abs_check("moment lists against statics at the peak, worst node" + tag, 0.0, o.worst_peak_list,
                                     0.01, "1 % of the node's moment"));
        r.checks.push_back(abs_check("moment lists after unloading, worst node / peak moment" + tag, 0.0,
                                     o.worst_end_list, 0.005, "0.5 % of the peak moment"));
        Check c{"most Newton iterations in a step" + tag, 6, static_cast<double>(o.most), 0, "at most 6"};
        c.kind = Check::bounds;
        c.lower = 1;
        // The fine run's iteration count is for information only, with the bound widened to the
        // iteration limit of 30.
        c.upper = n == 80 ? 30 : 6;
        if (n == 80) c.kind = Check::info;
        r.checks.push_back(c);
        r.checks.push_back(Check{"steps at the iteration limit" + tag, 0, static_cast<double>(o.unconverged), 0, "none"});
        if (n != 80) {
            // Step-count dependence: coarse runs must stay within 0.05 % of 80 steps a leg, ten
            // times tighter than against the closed form.
            r.checks.push_back(rel_check("tip deflection against 80 steps a leg" + tag, fine.tip_peak, o.tip_peak, 0.0005));
            r.checks.push_back(rel_check("set against 80 steps a leg" + tag, fine.tip_end, o.tip_end, 0.0005));
        }
    }
    r.notes.push_back("L = 2, section 0.1 (bending depth, along x1) x 0.05 meshed with 8 x 1 cells of two cubic "
                      "triangles, 8 cubic elements, ng1 = 3; E = 2e11, nu = 0, yield 2e7, tangent modulus E / 20; "
                      "Pc = Mp / L = " + std::to_string(cPc) + ". Tip load along x1 to 1.15 Pc in n steps, back to 0 in n steps; "
                      "controle.txt: plasticity return-mapping.");
    r.notes.push_back("The first iteration of a step takes the elastic tangent at points whose trial lies on the "
                      "surface within the last correction: the unloading leg is elastic from its first correction.");
    r.notes.push_back("Total analysis time of the runs: " + std::to_string(total) + " s.");
    return r;
}

}  // namespace verify
