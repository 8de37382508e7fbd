// An imperfection seeded from a mode as a stress-free change of the geometry: the imperfect Euler
// column against the closed form of its lateral deflection under an axial load, and the unloaded
// imperfect column and plate, which stay where they start.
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
    TempDir() : testfiles::TempDir("imperfection_test") {}
};

using eigentest::run;

// A pinned column of 8 cubic frame elements along z, L = 10, section 0.1 (x1) by 0.3, E = 1e7,
// nu = 0: positions held at the base (and its twist), the lateral positions at the top. One static
// stage of `steps` steps whose dead load along -z at the top grows linearly from `start` (at t = 0)
// to `factor` times the Euler load Pe = pi^2 E I1 / L^2 of the weak plane. Its 25 nodes are
// numbered from the base; node 13 is at mid-height. The twist is held at the base by the component
// of each section vector along the other (parameters 5 and 10: the vectors lie along y and x),
// which leaves the section free to turn in either bending plane by any angle; holding both
// horizontal components of both vectors would stretch them as the section turns, a stiffening of
// the order of the squared end rotation (0.7 % at 0.8 Pe here).
struct Column {
    double L = 10, b = 0.1, d = 0.3, E = 1e7;
    double Pe() const { return kPi * kPi * E * (d * b * b * b / 12) / (L * L); }
};
constexpr int kMid = 13;

void write_column(const fs::path& dir, const Column& col, double factor, int steps, double start = 0.0) {
    verify::Model m;
    m.ndofp = 12;
    m.itmax = 40;
    m.tol = 1e-10;
    m.keys = {verify::Vec3{10, 0, 5}};
    const auto mem = eigentest::straight_member(m, verify::Vec3{0, 0, 0}, verify::Vec3{0, 0, col.L}, 8, 1);
    verify::Stage s = eigentest::static_ramp(steps, factor - start);
    s.ccarga[0] = start;
    s.frame_fix[mem.front()] = eigentest::held({1, 2, 3, 5, 10}, 12);
    s.frame_fix[mem.back()] = eigentest::held({1, 2}, 12);
    s.loads[mem.back()] = std::vector<double>(12, 0.0);
    s.loads[mem.back()][2] = -col.Pe();
    m.stages.push_back(s);
    m.cube_half = 1e3;
    verify::write_model(dir, m);
    verify::write_frame_sections(dir, {verify::FrameSection{col.b, col.d, 1, 2, col.E, 0.0, 1.0}});
    verify::write_springs(dir, {});
}

// Lateral distance of a node from the column's axis (the line x = y = 0) in a dump.
double lateral(const verify::Dump& dp, int node) {
    const auto& v = dp.values[static_cast<std::size_t>(node - 1)];
    return std::hypot(v[0], v[1]);
}

}  // namespace

// A pinned column with an initial crookedness of the shape of its first buckling mode, of amplitude
// w0 = L / 1000 at mid-height, carries an axial force P: its deflection grows to w0 / (1 - P / Pcr),
// the added part w0 (P / Pcr) / (1 - P / Pcr) (Timoshenko and Gere, Theory of Elastic Stability,
// 1961, sec. 1.12; the shape is the sine, the amplification exact for it). The crookedness is
// stress-free, so the column takes its load from the imperfect shape: added deflections of w0 at
// P = 0.5 Pcr and 4 w0 at 0.8 Pcr, within 1 %. The discrete Pcr is within 0.03 % of Pe (see
// Buckling.EulerColumns), which moves 1 / (1 - P / Pcr) by 0.12 % at most here.
TEST(Imperfection, CrookedColumnAgainstTheAmplificationFactor) {
    const Column col;
    const double w0 = col.L / 1000;
    for (const double alpha : {0.5, 0.8}) {
        TempDir d;
        write_column(d.p, col, alpha, 8);
        write_control(d.p, "buckling 1\nimperfection 1 buckling 1 " + std::to_string(w0) + "\n");
        run(d.p);
        const auto modes = read_modes(d.p / "buckling_1.txt");
        ASSERT_EQ(modes.size(), 1u);
        const auto dumps = verify::read_dumps(d.p / "saida", 25);
        ASSERT_EQ(dumps.size(), 8u) << alpha;
        const double w = lateral(dumps.back(), kMid);
        EXPECT_NEAR((w - w0) / (w0 * alpha / (1 - alpha)), 1.0, 0.01) << alpha;
        EXPECT_NEAR(w / (w0 / (1 - alpha)), 1.0, 0.01) << alpha;
    }
}

// Without load the imperfect column is in equilibrium where it starts: its first step's residual
// is zero, so every node stays at its imperfect position (mid-height at w0) to rounding. Displaced
// from the unchanged straight geometry instead ('displaced'), the same start is stressed and the
// step brings the column back to straight. The stage's load is 0 at its first step and 0.05 Pe at
// its second (the buckling analysis takes its pattern from the last step).
TEST(Imperfection, UnloadedCrookedColumnIsStressFree) {
    const Column col;
    const double w0 = col.L / 1000;
    struct Case {
        const char* start;
        double mid;  // expected lateral position at mid-height after the step
        double tol;  // rounding for the stress-free start; the iterations' tolerance otherwise
    };
    for (const Case& tc : {Case{"", w0, 1e-9 * w0}, Case{" displaced", 0.0, 1e-6 * w0}}) {
        TempDir d;
        write_column(d.p, col, 0.05, 2, -0.05);
        write_control(d.p, "buckling 1\nimperfection 1 buckling 1 " + std::to_string(w0) + tc.start + "\n");
        run(d.p);
        const auto dumps = verify::read_dumps(d.p / "saida", 25);
        ASSERT_EQ(dumps.size(), 2u) << tc.start;
        EXPECT_NEAR(lateral(dumps[0], kMid), tc.mid, tc.tol) << tc.start;
        // The crooked shape is the mode: the sine over the length, at every node.
        if (tc.mid > 0)
            for (int n = 1; n <= 25; ++n) {
                const double z = col.L * (n - 1) / 24.0;
                EXPECT_NEAR(lateral(dumps[0], n), w0 * std::sin(kPi * z / col.L), 0.002 * w0) << n;
            }
    }
}

// The same for a shell: a simply supported square plate on 6 x 6 cells with the imperfection of its
// first vibration mode (amplitude h / 10 at the centre), one static step without load. The moved
// directors go with the moved surface, so the plate has no transverse shear there either: it stays
// at its imperfect shape; displaced from the flat plate it comes back flat.
TEST(Imperfection, UnloadedImperfectPlateIsStressFree) {
    const double a = 10, h = 0.05, E = 200e9, nu = 0.3, rho = 8000, amp = 0.1 * h;
    const int cells = 6;
    for (const bool displaced : {false, true}) {
        TempDir d;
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
        m.tol = 1e-10;
        m.itmax = 20;
        verify::write_model(d.p, m);
        verify::write_shell_sections(d.p, verify::ShellSections{{{verify::ShellLayer{h, 0.0, 1}}},
                                                                {verify::isotropic_shell(E, nu, rho)}});
        write_control(d.p, "frequencies 1\nimperfection 1 frequencies 1 " + std::to_string(amp) +
                               (displaced ? " displaced" : "") + "\n");
        run(d.p);
        const auto dumps = verify::read_dumps(d.p / "saida", (int)m.nodes.size());
        ASSERT_EQ(dumps.size(), 1u);
        const int centre = lat.node(lat.ni() / 2, lat.nj() / 2);
        const double w = dumps[0].values[static_cast<std::size_t>(centre - 1)][2];
        EXPECT_NEAR(w, displaced ? 0.0 : amp, (displaced ? 1e-6 : 1e-9) * amp) << displaced;
    }
}

// An imperfect simply supported square plate under uniaxial compression N: with the crookedness
// of its first buckling mode (amplitude w0 at the centre) its centre deflects w0 / (1 - N / Ncr),
// the plate's counterpart of the column's amplification (Timoshenko and Gere, sec. 9.2), with Ncr
// from the buckling analysis of the same run. The quarter plate a / 2 on 6 x 6 cells, a = 50 h: deflection, thickness parameter
// and normal director component held along the two real edges, the symmetry conditions along the
// centre lines; the load on the edge x = 0 in the consistent shares of the cubic element sides,
// growing to alpha times the Kirchhoff plate's 4 pi^2 D / a^2 in 8 static steps. w0 = h / 1000 keeps the membrane
// stretching of the deflection (of the order (w / h)^2) out of the comparison. Both the moved
// directors and the masses and load integrals formed again take part here.
TEST(Imperfection, CompressedImperfectPlateAgainstTheAmplificationFactor) {
    const double a = 10, h = 0.2, E = 1e7, nu = 0.3, w0 = h / 1000;
    const double D = E * h * h * h / (12 * (1 - nu * nu)), Nk = 4 * kPi * kPi * D / (a * a);
    const int cells = 6;
    for (const double alpha : {0.5, 0.8}) {
        TempDir d;
        const verify::Lattice lat{cells, cells};
        verify::Model m = eigentest::lattice_shell_model(
            lat, verify::lattice_nodes(lat, [&](double s, double t) { return verify::Vec3{s * a / 2, t * a / 2, 0}; }));
        m.tol = 1e-10;
        m.itmax = 40;
        verify::Stage s = eigentest::static_ramp(8, alpha);
        for (int k = 0; k < lat.ni(); ++k) {
            verify::add_fix(s.shell_fix, lat.node(0, k), eigentest::held({3, 4, 7}, 7));
            verify::add_fix(s.shell_fix, lat.node(k, 0), eigentest::held({3, 4, 7}, 7));
            verify::add_fix(s.shell_fix, lat.node(lat.ni() - 1, k), eigentest::held({1, 5}, 7));
            verify::add_fix(s.shell_fix, lat.node(k, lat.nj() - 1), eigentest::held({2, 6}, 7));
        }
        const double side = a / 2 / cells;  // one element side along the loaded edge
        for (int j = 0; j < lat.nj(); ++j) {
            const int r = j % 3;
            const double share = r == 0 ? (j == 0 || j == lat.nj() - 1 ? 1.0 / 8 : 2.0 / 8) : 3.0 / 8;
            s.loads[lat.node(0, j)] = std::vector<double>(static_cast<std::size_t>(m.ndofp), 0.0);
            s.loads[lat.node(0, j)][0] = Nk * share * side;
        }
        m.stages.push_back(s);
        verify::write_model(d.p, m);
        verify::write_shell_sections(d.p, verify::ShellSections{{{verify::ShellLayer{h, 0.0, 1}}},
                                                                {verify::isotropic_shell(E, nu, 1.0)}});
        write_control(d.p, "buckling 1\nimperfection 1 buckling 1 " + std::to_string(w0) + "\n");
        run(d.p);
        const auto modes = read_modes(d.p / "buckling_1.txt");
        ASSERT_EQ(modes.size(), 1u);
        const double ratio = 1.0 / modes[0].load_factor;  // N / Ncr at the last step
        const auto dumps = verify::read_dumps(d.p / "saida", (int)m.nodes.size());
        ASSERT_EQ(dumps.size(), 8u) << alpha;
        const int centre = lat.node(lat.ni() - 1, lat.nj() - 1);
        const double w = std::fabs(dumps.back().values[static_cast<std::size_t>(centre - 1)][2]);
        EXPECT_NEAR(w / (w0 / (1 - ratio)), 1.0, 0.01) << alpha;
        EXPECT_NEAR((w - w0) / (w0 * ratio / (1 - ratio)), 1.0, 0.01) << alpha;
    }
}
