// Natural frequencies, modal masses and mode shapes of whole runs against plate and beam theory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "eigen/tests/eigen_runs.hpp"


namespace fs = std::filesystem;
using eigentest::Mode;
using eigentest::read_modes;
using eigentest::write_control;
constexpr double kPi = 3.14159265358979323846;

namespace {

struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("eigen_test") {}
};

using eigentest::run;

// The computed frequency nearest f.
double nearest(const std::vector<Mode>& modes, double f) {
    double best = NAN;
    for (const auto& m : modes)
        if (std::isnan(best) || std::fabs(m.frequency - f) < std::fabs(best - f)) best = m.frequency;
    return best;
}

// A simply supported square steel plate of side a on cells x cells cells (its thickness is the
// section's): deflection and in-plane displacements held along the four edges; one static stage
// without load.
verify::Model ss_plate(int cells, double a) {
    const verify::Lattice lat{cells, cells};
    verify::Model m = eigentest::lattice_shell_model(
        lat, verify::lattice_nodes(lat, [&](double s, double t) { return verify::Vec3{s * a, t * a, 0}; }));
    verify::Stage s;
    s.npt = 1;
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i)
            if (i == 0 || j == 0 || i == lat.ni() - 1 || j == lat.nj() - 1)
                s.shell_fix[lat.node(i, j)] = eigentest::held({1, 2, 3}, 7);
    m.stages.push_back(s);
    return m;
}

}  // namespace

// Kirchhoff plate theory (Leissa, Vibration of Plates, 1969): f_mn = (pi / 2) (m^2 + n^2) / a^2
// sqrt(D / (rho h)); f_11 = 2.377 Hz for this plate. The first ten: (1,1), (1,2) twice, (2,2),
// (1,3) twice, (2,3) twice, (1,4) twice, each within 0.5 % on 12 x 12 cells. Effective modal mass of mode (1,1) along z: 64 / pi^4 of
// the plate's mass (the integral of sin sin over the plate, squared, over that of its square).
TEST(Frequencies, SimplySupportedPlateAgainstDoubleSeries) {
    TempDir d;
    const double a = 10, h = 0.05, E = 200e9, nu = 0.3, rho = 8000;
    const double D = E * h * h * h / (12 * (1 - nu * nu));
    const double f11 = kPi / (a * a) * std::sqrt(D / (rho * h));
    ASSERT_NEAR(f11, 2.377, 0.001);
    const verify::Model m = ss_plate(12, a);
    verify::write_model(d.p, m);
    verify::write_shell_sections(d.p, verify::ShellSections{{{verify::ShellLayer{h, 0.0, 1}}},
                                                            {verify::isotropic_shell(E, nu, rho)}});
    write_control(d.p, "# the ten lowest\nfrequencies 10\n");
    run(d.p);
    const auto modes = read_modes(d.p / "modes.txt");
    ASSERT_EQ(modes.size(), 10u);
    const int mn[10][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 3}, {3, 1}, {2, 3}, {3, 2}, {1, 4}, {4, 1}};
    EXPECT_NEAR(modes[0].frequency / f11, 1.0, 0.005);
    for (int k = 0; k < 10; ++k) {
        const double ref = f11 * (mn[k][0] * mn[k][0] + mn[k][1] * mn[k][1]) / 2.0;
        EXPECT_NEAR(modes[k].frequency / ref, 1.0, 0.005) << "mode " << k + 1;
        EXPECT_NEAR(modes[k].period * modes[k].frequency, 1.0, 1e-12);
    }
    const double mass = rho * h * a * a;
    EXPECT_NEAR(modes[0].modal_mass[2] / mass, 64 / std::pow(kPi, 4), 0.01 * 64 / std::pow(kPi, 4));
    EXPECT_LT(modes[0].modal_mass[0], 1e-12 * mass);
    // The shape: unit modal mass makes the centre deflection of mode (1,1) 2 / sqrt(rho h a^2).
    const int centre = (3 * 12 + 1) * (3 * 6) + 3 * 6 + 1;
    ASSERT_EQ((int)modes[0].nodes.size(), (int)m.nodes.size());
    EXPECT_NEAR(std::fabs(modes[0].nodes[centre - 1][2]) * std::sqrt(mass) / 2.0, 1.0, 0.01);
}

// The same plate asked for the four modes nearest 12 Hz: (1,3) twice at 11.9 Hz, (2,3) twice at
// 15.5 Hz or (2,2) at 9.5 Hz; and in the two orders of the file.
TEST(Frequencies, NearestAGivenFrequency) {
    TempDir d;
    const double a = 10, h = 0.05, E = 200e9, nu = 0.3, rho = 8000;
    const double f11 = kPi / (a * a) * std::sqrt(E * h * h * h / (12 * (1 - nu * nu)) / (rho * h));
    verify::write_model(d.p, ss_plate(8, a));
    verify::write_shell_sections(d.p, verify::ShellSections{{{verify::ShellLayer{h, 0.0, 1}}},
                                                            {verify::isotropic_shell(E, nu, rho)}});
    write_control(d.p, "frequencies 3 near 12\n");
    run(d.p);
    const auto modes = read_modes(d.p / "modes.txt");
    ASSERT_EQ(modes.size(), 3u);
    // f / f11 = 4 (2,2), 5 (1,3) twice: the three nearest 12 Hz = 5.05 f11.
    EXPECT_NEAR(modes[0].frequency / (4 * f11), 1.0, 0.01);
    EXPECT_NEAR(modes[1].frequency / (5 * f11), 1.0, 0.01);
    EXPECT_NEAR(modes[2].frequency / (5 * f11), 1.0, 0.01);
}

// A cantilever of rectangular section b x d (b along x1), clamped at its base: the first four
// bending frequencies in each plane against Euler-Bernoulli, f = (beta L)^2 / (2 pi L^2)
// sqrt(EI / (rho A)), beta L = 1.875104, 4.694091, 7.854757, 10.995541 (Timoshenko's rotary
// inertia and shear lower the strong plane's fourth by about 0.2 % at d / L = 0.01); the first
// torsional one, f = sqrt(G J / (rho Ip)) / (4 L), J of the rectangle from Saint-Venant's series;
// the effective modal masses of the first two bending modes, 0.6131 and 0.1883 of rho A L.
TEST(Frequencies, CantileverMemberAgainstBeamTheory) {
    TempDir d;
    const double L = 10, b = 0.05, dd = 0.1, E = 2.1e11, nu = 0.0, rho = 7850, G = E / (2 * (1 + nu));
    verify::Model m;
    m.ndofp = 12;
    m.keys = {verify::Vec3{10, 0, 5}};
    const auto col = eigentest::straight_member(m, verify::Vec3{0, 0, 0}, verify::Vec3{0, 0, L}, 10, 1);
    verify::Stage s;
    s.npt = 1;
    s.frame_fix[col.front()] = eigentest::held({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, m.ndofp);
    m.stages.push_back(s);
    verify::write_model(d.p, m);
    verify::write_frame_sections(d.p, {verify::FrameSection{b, dd, 2, 4, E, nu, rho}});
    verify::write_springs(d.p, {});
    write_control(d.p, "frequencies 14\n");
    run(d.p);
    const auto modes = read_modes(d.p / "modes.txt");
    ASSERT_EQ(modes.size(), 14u);
    const double A = b * dd, mL = rho * A * L;
    const double beta[4] = {1.875104069, 4.694091133, 7.854757438, 10.99554073};
    for (const double I : {dd * b * b * b / 12, b * dd * dd * dd / 12})
        for (int k = 0; k < 4; ++k) {
            const double f = beta[k] * beta[k] / (2 * kPi * L * L) * std::sqrt(E * I / (rho * A));
            EXPECT_NEAR(nearest(modes, f) / f, 1.0, 0.005) << "I " << I << " mode " << k + 1;
        }
    // Saint-Venant: J = b^3 d / 3 (1 - 192 b / (pi^5 d) sum over odd n of tanh(n pi d / (2 b)) / n^5).
    double sum = 0;
    for (int n = 1; n < 60; n += 2) sum += std::tanh(n * kPi * dd / (2 * b)) / std::pow(n, 5);
    const double J = b * b * b * dd / 3 * (1 - 192 * b / (std::pow(kPi, 5) * dd) * sum);
    const double Ip = b * dd * (b * b + dd * dd) / 12;
    const double ft = std::sqrt(G * J / (rho * Ip)) / (4 * L);
    EXPECT_NEAR(nearest(modes, ft) / ft, 1.0, 0.01);
    // The first mode bends about the weak axis: along x or y, whichever x1 is, all of it in one.
    const double m1 = std::max(modes[0].modal_mass[0], modes[0].modal_mass[1]);
    const double m2 = std::max(modes[1].modal_mass[0], modes[1].modal_mass[1]);
    EXPECT_NEAR(m1 / mL, 0.6131, 0.01 * 0.6131);
    EXPECT_NEAR(m2 / mL, 0.6131, 0.01 * 0.6131);  // the strong plane's first
    EXPECT_NEAR(modes[0].modal_mass[2] / mL, 0.0, 1e-9);
    const double f2 = beta[1] * beta[1] / (2 * kPi * L * L) * std::sqrt(E * dd * b * b * b / 12 / (rho * A));
    for (const auto& md : modes) {
        if (std::fabs(md.frequency / f2 - 1) < 0.005) {
            EXPECT_NEAR(std::max(md.modal_mass[0], md.modal_mass[1]) / mL, 0.1883, 0.01 * 0.1883);
        }
    }
}

// A stage that starts displaced by the first vibration mode (`imperfection ... displaced`: from the
// unchanged geometry, so stressed) and runs without load
// oscillates in that mode at its frequency: the centre of the plate starts at the amplitude and
// crosses zero at the quarter periods of the computed frequency, the trapezoidal rule's period
// elongation removed (w' dt / 2 = atan(w dt / 2)).
TEST(Frequencies, FreeVibrationFromTheFirstMode) {
    TempDir d;
    const double a = 10, h = 0.05, E = 200e9, nu = 0.3, rho = 8000, amp = 1e-3 * h;
    verify::Model m = ss_plate(6, a);
    const double f11 = kPi / (a * a) * std::sqrt(E * h * h * h / (12 * (1 - nu * nu)) / (rho * h));
    const int per = 40;
    const double dt = 1.0 / f11 / per;
    m.stages[0].npt = 2 * per + 4;
    m.stages[0].beta = 0.25;
    m.stages[0].gama = 0.5;
    m.stages[0].dt = dt;
    m.tol = 1e-10;
    m.itmax = 20;
    verify::write_model(d.p, m);
    verify::write_shell_sections(d.p, verify::ShellSections{{{verify::ShellLayer{h, 0.0, 1}}},
                                                            {verify::isotropic_shell(E, nu, rho)}});
    write_control(d.p, "frequencies 1\nimperfection 1 frequencies 1 " + std::to_string(amp) + " displaced\n");
    run(d.p);
    const auto modes = read_modes(d.p / "modes.txt");
    ASSERT_EQ(modes.size(), 1u);
    const double f1 = modes[0].frequency;
    const auto dumps = verify::read_dumps(d.p / "saida", (int)m.nodes.size());
    ASSERT_EQ((int)dumps.size(), 2 * per + 4);
    const int centre = (3 * 6 + 1) * (3 * 3) + 3 * 3 + 1;
    std::vector<double> t{0.0}, w{amp};
    for (const auto& dp : dumps) {
        t.push_back(dp.step * dt);
        w.push_back(dp.values[centre - 1][2]);
    }
    // Zero crossings at T/4 and 3T/4 of the discrete motion (linear interpolation between steps).
    std::vector<double> cross;
    for (std::size_t k = 1; k < w.size(); ++k)
        if ((w[k - 1] > 0) != (w[k] > 0)) cross.push_back(t[k - 1] + (t[k] - t[k - 1]) * w[k - 1] / (w[k - 1] - w[k]));
    ASSERT_GE(cross.size(), 3u);
    const double T = cross[2] - cross[0];
    const double wc = 2 * kPi / T, wtrue = 2.0 / dt * std::tan(wc * dt / 2);
    EXPECT_NEAR(wtrue / (2 * kPi) / f1, 1.0, 0.002);
    // Each half period the centre comes back to the amplitude (no other mode takes part).
    double low = 0;
    for (double v : w) low = std::min(low, v);
    EXPECT_NEAR(low / amp, -1.0, 0.01);
}
