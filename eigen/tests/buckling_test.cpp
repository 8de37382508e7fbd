// Buckling load factors of whole runs against Euler's column, and the frequencies of a loaded
// column against the closed form of the beam under an axial force.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eigen/tests/eigen_runs.hpp"


namespace fs = std::filesystem;
using eigentest::read_modes;
using eigentest::write_control;
constexpr double kPi = 3.14159265358979323846;

namespace {

struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("buckling_test") {}
};

using eigentest::run;

// A column of 8 cubic frame elements along z, L = 10, section 0.1 (x1) by 0.3, E = 1e7, under a dead
// load along -z at its top of `factor` times Pe = pi^2 E I1 / L^2 (I1 the weak moment of area) at
// the end of one static stage of `steps` steps.
struct Column {
    double L = 10, b = 0.1, d = 0.3, E = 1e7, rho = 1.0;
    double I1() const { return d * b * b * b / 12; }
    double Pe() const { return kPi * kPi * E * I1() / (L * L); }
};

int write_column(const fs::path& dir, const Column& col, const std::vector<int>& base, const std::vector<int>& top,
                 double factor, int steps) {
    verify::Model m;
    m.ndofp = 12;
    m.itmax = 40;
    m.keys = {verify::Vec3{10, 0, 5}};
    const auto mem = eigentest::straight_member(m, verify::Vec3{0, 0, 0}, verify::Vec3{0, 0, col.L}, 8, 1);
    verify::Stage s = eigentest::static_ramp(steps, factor);
    auto held = [&](const std::vector<int>& slots) {
        std::vector<int> codes(12, 0);
        for (int k : slots) codes[static_cast<std::size_t>(k - 1)] = 1;
        return codes;
    };
    s.frame_fix[mem.front()] = held(base);
    if (!top.empty()) s.frame_fix[mem.back()] = held(top);
    s.loads[mem.back()] = std::vector<double>(12, 0.0);
    s.loads[mem.back()][2] = -col.Pe();
    m.stages.push_back(s);
    m.cube_half = 1e3;
    verify::write_model(dir, m);
    verify::write_frame_sections(dir, {verify::FrameSection{col.b, col.d, 1, 2, col.E, 0.0, col.rho}});
    verify::write_springs(dir, {});
    return (int)m.nodes.size();
}

struct EulerCase {
    const char* name;
    double K;  // effective length factor
    std::vector<int> base, top;
};

const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

// Euler: P_cr = pi^2 E I / (K L)^2 with K = 2 (cantilever), 1 (pinned: positions held at both ends,
// the twist at the base) and 0.5 (both ends clamped, the top free to move along the axis). The
// stage carries 0.1 Pe: the factor of its load is P_cr / (0.1 Pe) = 10 / K^2. At the end of the
// stage (the column already carries 0.1 Pe) the factor over the same load is the same.
TEST(Buckling, EulerColumns) {
    const EulerCase cases[] = {
        {"cantilever", 2.0, kAll, {}},
        {"pinned", 1.0, {1, 2, 3, 5, 6, 9, 10}, {1, 2}},
        {"clamped", 0.5, kAll, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& tc : cases) {
        TempDir d;
        const Column col;
        write_column(d.p, col, tc.base, tc.top, 0.1, 1);
        write_control(d.p, "buckling 2\nbuckling 1 end 1\n");
        run(d.p);
        const auto ref = read_modes(d.p / "buckling_1.txt");
        const auto end = read_modes(d.p / "buckling_end_1.txt");
        ASSERT_GE(ref.size(), 1u) << tc.name;
        ASSERT_EQ(end.size(), 1u) << tc.name;
        const double want = 10.0 / (tc.K * tc.K);
        EXPECT_NEAR(ref[0].load_factor / want, 1.0, 0.005) << tc.name;
        EXPECT_NEAR(end[0].load_factor / want, 1.0, 0.005) << tc.name;
        // The mode is a lateral deflection, normalised to a largest translation of 1.
        double big = 0;
        for (const auto& n : ref[0].nodes) big = std::max({big, std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])});
        EXPECT_NEAR(big, 1.0, 1e-12) << tc.name;
    }
}

// A pinned column under an axial force P: omega_1^2 = omega_10^2 (1 - P / Pe), omega_10 = (pi / L)^2
// sqrt(E I / (rho A)) (the beam under an axial force, Timoshenko and Young, Vibration Problems in
// Engineering). The frequency falls toward 0 as P approaches the Euler load.
TEST(Buckling, LoadedColumnFrequencyFallsTowardEulerLoad) {
    const Column col;
    const double A = col.b * col.d;
    const double f10 = kPi / (2 * col.L * col.L) * std::sqrt(col.E * col.I1() / (col.rho * A));
    for (const double alpha : {0.5, 0.9, 0.99}) {
        TempDir d;
        write_column(d.p, col, {1, 2, 3, 5, 6, 9, 10}, {1, 2}, alpha, 4);
        write_control(d.p, "frequencies 2\nfrequencies 2 end 1\n");
        run(d.p);
        const auto unloaded = read_modes(d.p / "modes.txt");
        const auto loaded = read_modes(d.p / "modes_end_1.txt");
        ASSERT_GE(unloaded.size(), 1u);
        ASSERT_GE(loaded.size(), 1u);
        EXPECT_NEAR(unloaded[0].frequency / f10, 1.0, 0.002) << alpha;
        const double want = f10 * std::sqrt(1 - alpha);
        EXPECT_NEAR(loaded[0].frequency / want, 1.0, alpha < 0.95 ? 0.005 : 0.03) << alpha;
    }
}

// Past the Euler load the straight column is unstable: its first omega^2 is negative, omega_10^2
// (1 - P / Pe), found through the symmetric indefinite factorisation and written as a negative
// frequency, -f_10 sqrt(P / Pe - 1).
TEST(Buckling, ColumnPastTheEulerLoadHasANegativeOmegaSquared) {
    const Column col;
    const double A = col.b * col.d;
    const double f10 = kPi / (2 * col.L * col.L) * std::sqrt(col.E * col.I1() / (col.rho * A));
    TempDir d;
    write_column(d.p, col, {1, 2, 3, 5, 6, 9, 10}, {1, 2}, 1.2, 4);
    write_control(d.p, "frequencies 1 end 1\n");
    run(d.p);
    const auto loaded = read_modes(d.p / "modes_end_1.txt");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_LT(loaded[0].omega2, 0.0);
    EXPECT_NEAR(loaded[0].frequency / (-f10 * std::sqrt(0.2)), 1.0, 0.01);
}
