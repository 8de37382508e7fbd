// Arc-length control of a static stage in whole runs of the built program: the shallow two-bar
// (von Mises) truss of frame elements, followed through its limit point and its snap to the
// mirrored state, against the closed form of a bar whose material is linear in the Green strain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

#ifdef SOLVER_EXE
namespace {

namespace fs = std::filesystem;
using namespace verify;

// Half of the symmetric truss: one bar from the support (-a, 0, 0) to the apex (0, 0, h), in two
// cubic frame elements, a solid b x b square of modulus E and nu = 0. Every node keeps its
// out-of-plane position and its out-of-plane section vector (slots 2 and 5 to 7): a plane frame.
// The support holds its position, the apex its x (the symmetry plane); both ends turn freely, so
// the bar stays straight and carries its axial force alone. The apex takes half the load.
//
// Closed form: with y = h - w the apex height after a deflection w and L0 = sqrt(a^2 + h^2), the
// Green strain of the bar is (y^2 - h^2) / (2 L0^2), its second Piola-Kirchhoff stress E times
// that, its force in the current length l the stress times A l / L0, and the vertical balance of
// the apex gives the whole truss's load P = E A y (h^2 - y^2) / L0^3: a limit point at
// y = h / sqrt(3), P_max = 2 E A h^3 / (3 sqrt(3) L0^3), zero at the flat state y = 0, the mirrored
// limit -P_max at y = -h / sqrt(3), and zero again at the mirrored state y = -h.
constexpr double a = 100.0, h = 10.0, b = 10.0, E = 1e6, A = b * b;
const double L0 = std::sqrt(a * a + h * h);
double closed_form(double w) {
    const double y = h - w;
    return E * A * y * (h * h - y * y) / (L0 * L0 * L0);
}
const double Pmax = 2 * E * A * h * h * h / (3 * std::sqrt(3.0) * L0 * L0 * L0);

struct Path {
    std::vector<double> w, P;
    int status = -1;
    std::string console;
};

Path run_truss(const fs::path& dir, const std::string& control, double pref_half) {
    Model m;
    m.ndofp = 12;
    m.itmax = 30;
    m.tol = 1e-8;
    const int ne = 2, nn = 3 * ne + 1;
    for (int i = 0; i < nn; ++i) {
        const double s = double(i) / (nn - 1);
        m.nodes.push_back(Vec3{-a + a * s, 0, h * s});
    }
    m.keys = {Vec3{-a / 2, 0, h / 2 + 50}};  // in the plane above the bar: x1 in the plane, x2 along y
    for (int e = 0; e < ne; ++e) {
        FrameElement f;
        f.nodes = {3 * e + 1, 3 * e + 2, 3 * e + 3, 3 * e + 4};
        f.key = 1;
        f.ends = {1, 1, 0, 0};
        m.frames.push_back(f);
    }
    Stage s;
    s.npt = 400;
    s.gama = 1.0;
    for (int n = 1; n <= nn; ++n) s.frame_fix[n] = held_slots({2, 5, 6, 7}, m.ndofp);
    s.frame_fix[1] = held_slots({1, 2, 3, 5, 6, 7}, m.ndofp);
    s.frame_fix[nn] = held_slots({1, 2, 5, 6, 7}, m.ndofp);
    std::vector<double> load(m.ndofp, 0.0);
    load[2] = -pref_half;
    s.loads[nn] = load;
    s.ccarga = {0.0, 1.0 / s.npt, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // f(t) = t / T: 1 at the stage's end
    m.stages.push_back(s);
    m.cube_half = 1e6;
    write_model(dir, m);
    write_frame_sections(dir, {FrameSection{b, b, 1, 2, E, 0.0}});
    write_springs(dir, {});
    testfiles::write_lines(dir / "controle.txt", {control});
    const RunOutcome o = run_solver(SOLVER_EXE, dir);
    Path p;
    p.status = o.status;
    p.console = o.console;
    // caminho.txt: stage, increment, load factor, displacement of the followed parameter (the
    // apex's z); the whole truss's load is twice the half model's.
    std::ifstream f(dir / "caminho.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        int stage = 0, inc = 0;
        double lf = 0, u = 0;
        if (is >> stage >> inc >> lf >> u) {
            p.w.push_back(-u);
            p.P.push_back(2 * pref_half * lf);
        }
    }
    return p;
}

}  // namespace

// The path from the unloaded truss through its limit point, the flat state, the mirrored limit
// point and on to the mirrored state: every increment's load against the closed form at its
// deflection, the largest load against P_max, and the path passes the mirrored state (w = 2h),
// which load control, ending at the limit point, cannot reach.
TEST(ArcLength, VonMisesTrussThroughItsSnapAgainstTheClosedForm) {
    const testfiles::TempDir d("path_control_test");
    const Path p = run_truss(d.p, "arclength 1 0.5 increments 400 node 7 3 value -25 largest 0.5", Pmax / 2);
    ASSERT_EQ(p.status, 0) << p.console.substr(p.console.size() > 3000 ? p.console.size() - 3000 : 0);
    ASSERT_GT(p.w.size(), 10u);
    if (std::getenv("PATH_TEST_PRINT"))
        for (std::size_t k = 0; k < p.w.size(); ++k) std::printf("%g %g %g\n", p.w[k], p.P[k], closed_form(p.w[k]));
    std::size_t top = 0, bottom = 0;
    for (std::size_t k = 0; k < p.w.size(); ++k) {
        EXPECT_NEAR(p.P[k], closed_form(p.w[k]), 0.005 * Pmax) << "increment " << k + 1 << ", w = " << p.w[k];
        if (p.w[k] > 2 * h) continue;
        if (p.P[k] > p.P[top]) top = k;
        if (p.P[k] < p.P[bottom]) bottom = k;
    }
    // The limit loads: the extreme of the parabola through the largest (smallest) increment and
    // its two neighbours, in the load against the deflection.
    auto vertex = [&](std::size_t k) {
        const double x0 = p.w[k - 1], x1 = p.w[k], x2 = p.w[k + 1], y0 = p.P[k - 1], y1 = p.P[k], y2 = p.P[k + 1];
        const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1), c2 = (d12 - d01) / (x2 - x0);
        const double c1 = d01 - c2 * (x0 + x1), c0 = y0 - c1 * x0 - c2 * x0 * x0;
        const double xv = -c1 / (2 * c2);
        return c0 + c1 * xv + c2 * xv * xv;
    };
    ASSERT_GT(top, 0u);
    ASSERT_GT(bottom, top);
    EXPECT_NEAR(vertex(top), Pmax, 0.005 * Pmax);
    EXPECT_NEAR(vertex(bottom), -Pmax, 0.005 * Pmax);
    // Past the mirrored state w = 2h, where the load is zero again and grows.
    EXPECT_GE(p.w.back(), 25.0);
}

#endif
