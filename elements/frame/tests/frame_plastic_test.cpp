// A frame cantilever of a bilinear material loaded at its tip past its collapse load and unloaded:
// tip deflection and set against the closed form of the rectangular section, the moment lists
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

// Cantilever along z, L = 2, section 0.1 (x1, along global x) by 0.05 (x2), 8 cubic elements,
// clamped at z = 0, a tip load along x to 1.15 Pc in n steps and back to zero in n steps.
// E = 2e11, nu = 0, yield 2e7, tangent modulus E / 20. Pc = Mp / L, Mp = sy d b^2 / 4.
struct CantileverRun {
    std::vector<verify::Dump> dumps;
    plasticruns::ViewerFile moments;
    std::vector<int> iterations;
    int tip = 0;
};

const double L = 2.0, B = 0.1, D = 0.05, E = 2e11, SY = 2e7, ET = E / 20;
const double MP = SY * D * B * B / 4, PC = MP / L, PEAK = 1.15 * PC;

CantileverRun run_cantilever(int n, const std::string& name) {
    verify::Model m;
    m.ndofp = 12;
    m.itmax = 30;
    m.tol = 1e-8;
    m.keys = {Vec3{10, 0, 1}};
    const int ne = 8;
    for (int k = 0; k <= 3 * ne; ++k) m.nodes.push_back(Vec3{0, 0, L * k / (3 * ne)});
    for (int e = 0; e < ne; ++e) {
        verify::FrameElement f;
        for (int a = 0; a < 4; ++a) f.nodes[static_cast<std::size_t>(a)] = 3 * e + a + 1;
        m.frames.push_back(f);
    }
    const int tip = 3 * ne + 1;
    m.cube_half = 1e3;
    verify::Stage up;
    up.npt = n;
    up.ccarga[0] = 0.0;
    up.ccarga[1] = 1.15 / n;
    up.frame_fix[1] = verify::held_slots({1, 2, 3, 5, 6, 7, 9, 10, 11}, m.ndofp);
    std::vector<double> row(static_cast<std::size_t>(m.ndofp), 0.0);
    row[0] = PC;
    up.loads[tip] = row;
    verify::Stage down = up;
    down.frame_fix.clear();
    down.ccarga[0] = 1.15;
    down.ccarga[1] = -1.15 / n;
    m.stages = {up, down};
    testfiles::TempDir tmp(name);
    verify::write_model(tmp.p, m);
    const double ey = SY / E;
    verify::FrameSection s{B, D, 8, 1, E, 0.0};
    s.curve = {{SY, ey}, {SY + ET * (0.1 - ey), 0.1}};
    verify::write_frame_sections(tmp.p, {s});
    verify::write_springs(tmp.p, {});
    plasticruns::run(tmp.p);
    CantileverRun r;
    r.tip = tip;
    r.dumps = verify::read_dumps(tmp.p / "saida", static_cast<int>(m.nodes.size()));
    r.moments = plasticruns::read_viewer(tmp.p / "esfport2.txt");
    r.iterations = plasticruns::iterations(tmp.p / "console.txt");
    return r;
}

// Tip deflection of the closed form at load P (monotonic): the curvature of the section at
// M = P (L - z), integrated against the unit-load moment (L - z), plus the elastic shear
// deflection P L / (5/6 G A).
double closed_form_tip(double P) {
    const plasticruns::Bilinear mat{E, SY, ET};
    const int N = 2000;
    double s = 0;
    for (int k = 0; k <= N; ++k) {
        const double z = L * k / N, a = L - z;
        const double w = (k == 0 || k == N) ? 1 : (k % 2 ? 4 : 2);
        // Moment per unit width of the section (width D along x2).
        s += w * mat.curvature(B, P * a / D) * a;
    }
    return s * L / N / 3 + P * L / (5.0 / 6.0 * (E / 2) * B * D);
}

double value_at(const verify::Dump& d, int node, int slot) { return d.values.at(static_cast<std::size_t>(node - 1)).at(static_cast<std::size_t>(slot - 1)); }

TEST(FramePlastic, CantileverPastCollapseFollowsTheClosedFormAndItsListsHoldItsForces) {
    const int n = 5;
    const auto r = run_cantilever(n, "frame_plastic_cantilever");
    ASSERT_GE(r.dumps.size(), static_cast<std::size_t>(2 * n));
    const verify::Dump* peak = nullptr;
    const verify::Dump* end = nullptr;
    for (const auto& d : r.dumps) {
        if (d.step == n) peak = &d;
        if (d.step == 2 * n) end = &d;
    }
    ASSERT_TRUE(peak && end);
    const double tip = std::fabs(value_at(*peak, r.tip, 1));
    const double want = closed_form_tip(PEAK);
    EXPECT_NEAR(tip, want, 0.005 * want);
    // Elastic unloading: the set is the peak deflection less the elastic one.
    const double I = D * B * B * B / 12;
    const double set_want = want - (PEAK * L * L * L / (3 * E * I) + PEAK * L / (5.0 / 6.0 * (E / 2) * B * D));
    EXPECT_NEAR(std::fabs(value_at(*end, r.tip, 1)), set_want, 0.005 * set_want);

    // Moment lists: statics at the peak, zero after unloading, at every node.
    const auto mp = r.moments.list("fletor1", n);
    const auto m0 = r.moments.list("fletor1", 2 * n);
    ASSERT_EQ(mp.size(), r.moments.nodes.size());
    ASSERT_EQ(m0.size(), r.moments.nodes.size());
    for (std::size_t k = 0; k < mp.size(); ++k) {
        const double statics = PEAK * (L - r.moments.nodes[k][2]);
        EXPECT_NEAR(std::fabs(mp[k]), statics, 0.01 * statics + 1e-3 * PEAK * L) << "node at z = " << r.moments.nodes[k][2];
        EXPECT_NEAR(m0[k], 0.0, 0.005 * PEAK * L) << "node at z = " << r.moments.nodes[k][2];
    }
    // Newton: quadratic convergence from the first iteration, no step at the limit.
    ASSERT_EQ(r.iterations.size(), static_cast<std::size_t>(2 * n));
    for (std::size_t k = 0; k < r.iterations.size(); ++k) EXPECT_LE(r.iterations[k], 6) << "step " << k + 1;
}

}  // namespace
