// The shallow two-bar (von Mises) truss of frame elements for whole runs of the built program,
// and its closed form: the half model, one bar from the support to the apex.
#pragma once
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace truss_fixture {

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
inline constexpr double a = 100.0, h = 10.0, b = 10.0, E = 1e6, A = b * b;
inline const double L0 = std::sqrt(a * a + h * h);
inline double closed_form(double w) {
    const double y = h - w;
    return E * A * y * (h * h - y * y) / (L0 * L0 * L0);
}
inline const double Pmax = 2 * E * A * h * h * h / (3 * std::sqrt(3.0) * L0 * L0 * L0);

struct Path {
    std::vector<double> w, P;
    int status = -1;
    std::string console;
    double last_w = 0;  // the apex's deflection in the last position dump of saida
};

// The stage: npt steps under the load law (f(t) = t / T, T = npt dt, unless given), static unless
// gama is not 1; rho the bars' density.
struct TrussStage {
    int npt = 400, itmax = 30;
    double beta = 0.25, gama = 1.0, dt = 1.0, rho = 0.0;
    std::array<double, 11> law{};
    bool own_law = false;
    // first_npt > 0: a static stage of first_npt steps of 1 before this one, under the same loads
    // with the law first_end t / first_npt (first_end of them at its end).
    int first_npt = 0;
    double first_end = 0;
};

inline Path run_truss(const fs::path& dir, const std::string& control, double pref_half, TrussStage ts = {}) {
    Model m;
    m.ndofp = 12;
    m.itmax = ts.itmax;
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
    s.npt = ts.npt;
    s.beta = ts.beta;
    s.gama = ts.gama;
    s.dt = ts.dt;
    for (int n = 1; n <= nn; ++n) s.frame_fix[n] = held_slots({2, 5, 6, 7}, m.ndofp);
    s.frame_fix[1] = held_slots({1, 2, 3, 5, 6, 7}, m.ndofp);
    s.frame_fix[nn] = held_slots({1, 2, 5, 6, 7}, m.ndofp);
    std::vector<double> load(m.ndofp, 0.0);
    load[2] = -pref_half;
    s.loads[nn] = load;
    s.ccarga = {0.0, 1.0 / (s.npt * s.dt), 0, 0, 0, 0, 0, 0, 0, 0, 0};  // f(t) = t / T: 1 at the stage's end
    if (ts.own_law) s.ccarga = ts.law;
    if (ts.first_npt > 0) {
        Stage first = s;
        first.npt = ts.first_npt;
        first.beta = 0.25;
        first.gama = 1.0;
        first.dt = 1.0;
        first.ccarga = {0.0, ts.first_end / ts.first_npt, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        m.stages.push_back(first);
    }
    m.stages.push_back(s);
    m.cube_half = 1e6;
    write_model(dir, m);
    write_frame_sections(dir, {FrameSection{b, b, 1, 2, E, 0.0, ts.rho}});
    write_springs(dir, {});
    if (!control.empty()) testfiles::write_lines(dir / "controle.txt", {control});
    const RunOutcome o = run_solver(SOLVER_EXE, dir);
    Path p;
    p.status = o.status;
    p.console = o.console;
    // caminho.txt: stage, increment, load factor, displacement of the followed parameter (the
    // apex's z); the whole truss's load is twice the half model's.
    for (const auto& row : read_path_file(dir / "caminho.txt")) {
        p.w.push_back(-row.u);
        p.P.push_back(2 * pref_half * row.factor);
    }
    if (fs::exists(dir / "saida")) {
        const auto dumps = read_dumps(dir / "saida", nn);
        if (!dumps.empty()) p.last_w = -(dumps.back().values[nn - 1][2] - h);
    }
    return p;
}

}  // namespace truss_fixture
