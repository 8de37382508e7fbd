// A shell strip of a bilinear material bent by an end moment past its plastic moment and
// unloaded: curvature and set against the closed form of the rectangular section, the moment lists
// against statics at the peak and zero after unloading, and Newton converging in a few iterations
// in every plastic step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "materials/tests/plastic_runs.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

using verify::Vec3;

const double E = 2e11, SY = 2e7, ET = E / 20, H = 0.01;
const double L = 0.1, B = 0.02;
const double MP = SY * H * H / 4;  // per unit width

struct StripRun {
    std::vector<verify::Dump> dumps;
    plasticruns::ViewerFile moments;
    std::vector<int> iterations;
    std::vector<int> tip_nodes;
    std::vector<std::string> console;
};

// Cantilever strip along x, clamped at x = 0, end moment (per unit width) m at x = L as director
// couples, to the peak in n steps and back to zero in n steps; nu = 0, layers of ng3 = 3 points.
StripRun run_strip(int n, int layers, double peak, const std::string& name) {
    const verify::Lattice lat{4, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * L, t * B, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.tol = 1e-7;
    m.ng3 = 3;
    verify::Stage up;
    up.npt = n;
    up.ccarga[0] = 0.0;
    up.ccarga[1] = peak / n;
    StripRun r;
    // The clamped end held along x and z and in its director's direction (x and y components);
    // across (y) only at one node, and the director's length (the thickness) free, so that the
    // plastic flow, which keeps the volume, is not held at the clamp.
    for (int j = 0; j < lat.nj(); ++j) verify::add_fix(up.shell_fix, lat.node(0, j), {1, j == 0 ? 1 : 0, 1, 0, 1, 1, 0});
    // Edge shares of the moment along the end (1/8, 3/8, 3/8, 1/8 of the width).
    const double w[4] = {B / 8, 3 * B / 8, 3 * B / 8, B / 8};
    for (int j = 0; j < lat.nj(); ++j) {
        std::vector<double> v(static_cast<std::size_t>(m.ndofp), 0.0);
        v[4] = -MP * w[j];
        up.loads[lat.node(lat.ni() - 1, j)] = v;
        r.tip_nodes.push_back(lat.node(lat.ni() - 1, j));
    }
    verify::Stage down = up;
    down.shell_fix.clear();
    down.ccarga[0] = peak;
    down.ccarga[1] = -peak / n;
    m.stages = {up, down};
    verify::ShellSections sec;
    auto mat = verify::isotropic_shell(E, 0.0);
    const double ey = SY / E;
    mat.curve = {{SY, ey}, {SY + ET * (0.1 - ey), 0.1}};
    sec.materials = {mat};
    std::vector<verify::ShellLayer> ls;
    for (int k = 0; k < layers; ++k) ls.push_back({H / layers, -H / 2 + H / layers * (k + 0.5), 1});
    sec.types = {ls};
    testfiles::TempDir tmp(name);
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    plasticruns::run(tmp.p);
    r.console = testfiles::read_lines(tmp.p / "console.txt");
    r.dumps = verify::read_dumps(tmp.p / "saida", static_cast<int>(m.nodes.size()));
    r.moments = plasticruns::read_viewer(tmp.p / "esforcos2.txt");
    r.iterations = plasticruns::iterations(tmp.p / "console.txt");
    return r;
}

// Curvature of the strip from the mean deflections w1, w2, w3 of three cross lines at x1, x2, x3
// (the parabola through them; rotations of a few hundredths).
double curvature_of(double x1, double w1, double x2, double w2, double x3, double w3) {
    return 2 * ((w3 - w1) / (x3 - x1) - (w2 - w1) / (x2 - x1)) / (x3 - x2);
}

TEST(ShellPlastic, StripPastItsPlasticMomentFollowsTheSectionAndItsListsHoldItsMoment) {
    const int n = 5;
    const double peak = 1.3;
    const auto r = run_strip(n, 5, peak, "shell_plastic_strip");
    const verify::Dump* top = nullptr;
    const verify::Dump* end = nullptr;
    for (const auto& d : r.dumps) {
        if (d.step == n) top = &d;
        if (d.step == 2 * n) end = &d;
    }
    ASSERT_TRUE(top && end);
    // Deflection of the cross line i (x = i L / 12), mean over the width.
    const verify::Lattice lat{4, 1};
    auto w_at = [&](const verify::Dump& d, int i) {
        double w = 0;
        for (int j = 0; j < lat.nj(); ++j) w += d.values.at(static_cast<std::size_t>(lat.node(i, j) - 1)).at(2);
        return w / lat.nj();
    };
    // Away from the clamped element (x >= L / 4), whose clamp holds the section's plastic flow.
    auto kappa = [&](const verify::Dump& d) {
        return std::fabs(curvature_of(3 * L / 12, w_at(d, 3), 7 * L / 12, w_at(d, 7), L, w_at(d, 12)));
    };
    const plasticruns::Bilinear mat{E, SY, ET};
    const double k_peak = mat.curvature(H, peak * MP);
    const double k_set = k_peak - peak * MP / (E * H * H * H / 12);
    EXPECT_NEAR(kappa(*top), k_peak, 0.01 * k_peak);
    EXPECT_NEAR(kappa(*end), k_set, 0.01 * k_set);

    const auto mp = r.moments.list("momentoxz", n);
    const auto m0 = r.moments.list("momentoxz", 2 * n);
    ASSERT_EQ(mp.size(), r.moments.nodes.size());
    ASSERT_EQ(m0.size(), r.moments.nodes.size());
    // Every node of the outer half: at the clamp, which holds the director's turn across the
    // strip, the plastic flow's anticlastic bending is held and the moment spreads unevenly across
    // the width (up to 8 % at the edges in the clamped element, its mean still the applied
    // moment); that dies out within about two widths (0.55 % of the peak after unloading in the
    // second element, under 0.1 % beyond).
    for (std::size_t k = 0; k < mp.size(); ++k) {
        if (r.moments.nodes[k][0] < L / 2 - 1e-9) continue;
        EXPECT_NEAR(std::fabs(mp[k]), peak * MP, 0.01 * peak * MP) << "node " << k + 1 << " at x = " << r.moments.nodes[k][0];
        EXPECT_NEAR(m0[k], 0.0, 0.005 * peak * MP) << "node " << k + 1 << " at x = " << r.moments.nodes[k][0];
    }
    ASSERT_EQ(r.iterations.size(), static_cast<std::size_t>(2 * n));
    for (std::size_t k = 0; k < r.iterations.size(); ++k) EXPECT_LE(r.iterations[k], 6) << "step " << k + 1;
}

}  // namespace

namespace {

// One layer of 3 points carries 86 % of the plastic moment: the first yield of the run names the
// section type and the counts that bring it within 1 %; five layers of 3 points need no warning.
TEST(ShellPlastic, TooFewThicknessPointsAreNamedOnceAtFirstYield) {
    const auto r1 = run_strip(2, 1, 1.0, "shell_plastic_thin");
    int warnings = 0;
    for (const auto& l : r1.console)
        if (l.find("warning: shell section type 1 yields with 1 layer of 3 Gauss points each") != std::string::npos) {
            ++warnings;
            EXPECT_NE(l.find("86.1 %"), std::string::npos) << l;
            EXPECT_NE(l.find("use ng3 = 10, or each layer split into 2 equal layers"), std::string::npos) << l;
        }
    EXPECT_EQ(warnings, 1);
    const auto r5 = run_strip(2, 5, 1.0, "shell_plastic_thick");
    for (const auto& l : r5.console) EXPECT_EQ(l.find("warning: shell section type"), std::string::npos) << l;
}

}  // namespace
