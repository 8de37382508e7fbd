// A plate strip in plane strain (nu = 0.3, 5 layers of 3 points) bent by an end moment to 1.3
// times its plastic moment and back, with 1 to 40 load steps a leg: Newton converges in a few
// iterations in every step, none at the iteration limit, and the curvature at the peak and the set
// approach those of a run of 40 steps a leg as the step shrinks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "materials/tests/plastic_runs.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

using verify::Vec3;

const double E = 2e11, NU = 0.3, SY = 2e7, ET = E / 20, H = 0.01, L = 0.1, B = 0.02;
// Plastic moment per unit width of the plane-strain section (von Mises: yield at 2 / sqrt(3) SY).
const double M0 = 2 / std::sqrt(3.0) * SY * H * H / 4, PEAK = 1.3;

struct StripSteps {
    double peak = NAN, set = NAN;  // curvature at the peak and after unloading
    std::vector<int> iterations;
    bool limit = false;  // a step reached the iteration limit (and was cut back)
};

// The strip x in [0, L] of symmetry plane x = 0 (held along x, its mid-surface in z), every node
// held across (y and the director's y component: plane strain), the end moment at x = L as
// director couples; n steps to the peak, n back to zero.
StripSteps run_plane_strain_strip(int n, const std::string& name) {
    const verify::Lattice lat{10, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * L, t * B, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.cube_half = 1e6;
    m.tol = 1e-7;
    m.ng3 = 3;
    verify::Stage up;
    up.npt = n;
    up.ccarga[0] = 0.0;
    up.ccarga[1] = PEAK / n;
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i) verify::add_fix(up.shell_fix, lat.node(i, j), verify::held_slots({2, 6}));
    for (int j = 0; j < lat.nj(); ++j) verify::add_fix(up.shell_fix, lat.node(0, j), verify::held_slots({1, 3, 5}));
    const double w[4] = {B / 8, 3 * B / 8, 3 * B / 8, B / 8};
    for (int j = 0; j < lat.nj(); ++j) {
        std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
        v[4] = -M0 * w[j];
        up.loads[lat.node(lat.ni() - 1, j)] = v;
    }
    verify::Stage down = up;
    down.shell_fix.clear();
    down.ccarga[0] = PEAK;
    down.ccarga[1] = -PEAK / n;
    m.stages = {up, down};
    verify::ShellSections sec;
    auto mat = verify::isotropic_shell(E, NU);
    const double ey = SY / E;
    mat.curve = {{SY, ey}, {SY + ET * (0.1 - ey), 0.1}};
    sec.materials = {mat};
    std::vector<verify::ShellLayer> ls;
    for (int k = 0; k < 5; ++k) ls.push_back({H / 5, -H / 2 + H / 5 * (k + 0.5), 1});
    sec.types = {ls};
    testfiles::TempDir tmp(name);
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    plasticruns::run(tmp.p);
    StripSteps r;
    r.iterations = plasticruns::iterations(tmp.p / "console.txt");
    for (int it : r.iterations) r.limit = r.limit || it >= m.itmax;
    // A step that reaches the limit is cut back into sub-steps, each of which prints its count.
    for (const auto& l : testfiles::read_lines(tmp.p / "console.txt")) r.limit = r.limit || l.find("cut back") != std::string::npos;
    const auto dumps = verify::read_dumps(tmp.p / "saida", static_cast<int>(m.nodes.size()));
    auto kappa = [&](int step) {
        for (const auto& d : dumps) {
            if (d.step != step) continue;
            auto wm = [&](int i) {
                double s = 0;
                for (int j = 0; j < lat.nj(); ++j) s += d.values.at(static_cast<std::size_t>(lat.node(i, j) - 1)).at(2);
                return s / lat.nj();
            };
            // The parabola through the mid-line deflections at x = 0.2, 0.5 and 0.8 L.
            const int i1 = (lat.ni() - 1) / 5, i2 = (lat.ni() - 1) / 2, i3 = 4 * (lat.ni() - 1) / 5;
            const double x1 = 0.2 * L, x2 = 0.5 * L, x3 = 0.8 * L;
            return std::fabs(2 * ((wm(i3) - wm(i1)) / (x3 - x1) - (wm(i2) - wm(i1)) / (x2 - x1)) / (x3 - x2));
        }
        return double(NAN);
    };
    r.peak = kappa(n);
    r.set = kappa(2 * n);
    return r;
}

// Before points that had yielded took the plane-stress path in their elastic steps, 40 steps a
// leg did not converge (most steps at the iteration limit, the error stuck at 1.3e-5): a yielded
// point's stress jumped where it crossed between elastic and plastic. The first unloading step
// converges because its first iteration takes the elastic tangent at points on the surface. The
// deflections of the dumps carry about 6 digits.
TEST(ShellPlasticSteps, PlaneStrainStripConvergesWithAnyStepCount) {
    // The run of 40 steps a leg: every step converges in a few iterations, and its answers are the
    // reference of the coarser runs (80 steps a leg move them by 0.014 % and 0.019 %).
    const auto fine = run_plane_strain_strip(40, "shell_plastic_steps_40");
    ASSERT_EQ(fine.iterations.size(), 80u);
    EXPECT_FALSE(fine.limit);
    for (std::size_t k = 0; k < fine.iterations.size(); ++k) EXPECT_LE(fine.iterations[k], 6) << "40 steps a leg, step " << k + 1;
    struct Row {
        int n;          // steps a leg
        int most;       // most Newton iterations allowed in a step
        double within;  // peak curvature and set within this fraction of 40 steps a leg
    };
    // The step that spreads the plastic zone from none to most of the depth softens the section
    // many times over: Newton's corrections from the elastic tangent fall short (7 iterations at
    // 1 and 2 steps a leg without the line search); the line search scales them.
    // The points return a step in parts (each overshooting the surface by a small fraction of the
    // yield stress), so the step error of the turning stress path is gone: 0.05 % at any count.
    const Row rows[] = {{1, 6, 5e-4}, {2, 6, 5e-4}, {5, 6, 5e-4}, {10, 6, 5e-4}};
    for (const auto& row : rows) {
        const auto r = run_plane_strain_strip(row.n, "shell_plastic_steps_" + std::to_string(row.n));
        std::string its;
        for (int it : r.iterations) its += std::to_string(it) + " ";
        std::printf("%d steps a leg: peak %.6e (%+.4f %%), set %.6e (%+.4f %%), iterations %s\n", row.n, r.peak,
                    100 * (r.peak / fine.peak - 1), r.set, 100 * (r.set / fine.set - 1), its.c_str());
        ASSERT_EQ(r.iterations.size(), static_cast<std::size_t>(2 * row.n)) << row.n << " steps a leg";
        EXPECT_FALSE(r.limit) << row.n << " steps a leg";
        for (std::size_t k = 0; k < r.iterations.size(); ++k)
            EXPECT_LE(r.iterations[k], row.most) << row.n << " steps a leg, step " << k + 1;
        EXPECT_NEAR(r.peak, fine.peak, row.within * fine.peak) << row.n << " steps a leg";
        EXPECT_NEAR(r.set, fine.set, row.within * fine.set) << row.n << " steps a leg";
    }
}

}  // namespace
