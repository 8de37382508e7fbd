// Buckling load factors with follower loads: the load stiffness of a pressure that follows the
// deformed surface takes part in the buckling problem. A long cylinder (a ring slice in plane
// strain) under external pressure buckles in its ovalisation mode at
//   p_cr = 3 EI / R^3   when the pressure stays normal to the deformed surface (hydrostatic),
//   p_cr = 4 EI / R^3   when each load keeps its reference direction,
// EI = E h^3 / 12 per unit length (nu = 0): Timoshenko and Gere, Theory of Elastic Stability (1961),
// 7.4; Simitses, An Introduction to the Elastic Stability of Structures (1976), 6.3.
#include <gtest/gtest.h>

#include <array>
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
    TempDir() : testfiles::TempDir("follower_buckling_test") {}
};

struct Ring {
    double R = 1.0, h = 0.01, E = 1e7, b = 0.05;
    int nc = 48;  // cells around
    double EI() const { return E * h * h * h / 12; }
    int ni() const { return 3 * nc; }  // lattice points around, the seam closed
    // Node of lattice point i around (taken modulo ni) and j = 0..3 along the axis.
    int node(int i, int j) const { return j * ni() + (i % ni()) + 1; }
};

// The ring slice: nc cells of two cubic triangles around a circle of radius R, one cell of length b
// along z, directors outwards. Plane strain: axial motion and the directors' axial parts held at
// every node; y held at 0 and 180 degrees, x at 90 and 270 (the rigid motions, leaving the
// ovalisation free). One static step to the pressure p (law f = t): along the current surface
// (follower) or radial at the reference and of fixed direction.
void write_ring(const fs::path& dir, const Ring& r, double p, bool follower, double rho = 0.0) {
    verify::Model m;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < r.ni(); ++i) {
            const double th = 2 * kPi * i / r.ni();
            m.nodes.push_back(verify::Vec3{r.R * std::cos(th), r.R * std::sin(th), r.b * j / 3});
        }
    const verify::Lattice lat{r.nc, 1};
    for (auto t : lat.triangles()) {
        for (int& n : t) n = r.node((n - 1) % lat.ni(), (n - 1) / lat.ni());
        m.shells.push_back(t);
    }
    m.shell_section.assign(m.shells.size(), 1);
    m.cube_half = 1e6;
    m.itmax = 40;
    verify::Stage s;
    s.npt = 1;
    s.gama = 1.0;
    s.dt = 1.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < r.ni(); ++i) {
            std::vector<int> codes(7, 0);
            codes[2] = codes[6] = 1;
            if (i == 0 || i == r.ni() / 2) codes[1] = 1;
            if (i == r.ni() / 4 || i == 3 * r.ni() / 4) codes[0] = 1;
            s.shell_fix[r.node(i, j)] = codes;
        }
    for (int e = 1; e <= static_cast<int>(m.shells.size()); ++e) {
        if (follower) {
            s.shell_followers[e] = {-p, -p, -p};  // against the outward directors
        } else {
            // Inwards along the reference radius, per unit area of the mid-surface: the loads of
            // fixed direction act on the outer face, larger by 1 + h / 2R.
            const auto& t = m.shells[static_cast<std::size_t>(e - 1)];
            std::array<double, 9> q{};
            const int corner[3] = {t[0], t[3], t[9]};
            for (int k = 0; k < 3; ++k) {
                const verify::Vec3& x = m.nodes[static_cast<std::size_t>(corner[k] - 1)];
                const double th = std::atan2(x.y, x.x), scale = 1.0 / (1.0 + r.h / (2 * r.R));
                q[k] = -p * scale * std::cos(th);
                q[3 + k] = -p * scale * std::sin(th);
            }
            s.shell_dist[e] = q;
        }
    }
    (follower ? s.cdistnc : s.cdist)[1] = 1.0;
    m.stages.push_back(s);
    verify::write_model(dir, m);
    verify::write_shell_sections(dir, verify::ShellSections{{{verify::ShellLayer{r.h, 0.0, 1}}},
                                                            {verify::isotropic_shell(r.E, 0.0, rho)}});
}

}  // namespace

// The stage carries p = 0.2 EI / R^3: the load factors are p_cr / p = 15 (follower) and 20 (fixed
// direction), at the reference positions and at the end of the stage (the state already under p,
// its factors counted from the start of the stage), within 1 %. The mode is the ovalisation: the
// radial displacements at 0 and 90 degrees equal and opposite.
TEST(FollowerBuckling, RingUnderExternalPressure) {
    const Ring ring;
    const double p = 0.2 * ring.EI() / (ring.R * ring.R * ring.R);
    struct Case {
        const char* name;
        bool follower;
        double factor;
    };
    for (const Case& tc : {Case{"follower", true, 15.0}, Case{"fixed direction", false, 20.0}}) {
        TempDir d;
        write_ring(d.p, ring, p, tc.follower);
        write_control(d.p, "buckling 1\nbuckling 1 end 1\n");
        const verify::RunOutcome o = verify::run_solver(SOLVER_EXE, d.p);
        ASSERT_EQ(o.status, 0) << o.console;
        for (const char* file : {"buckling_1.txt", "buckling_end_1.txt"}) {
            const auto modes = read_modes(d.p / file);
            ASSERT_EQ(modes.size(), 1u) << tc.name << " " << file;
            EXPECT_NEAR(modes[0].load_factor / tc.factor, 1.0, 0.01) << tc.name << " " << file << ": " << modes[0].load_factor;
            const auto& n0 = modes[0].nodes[static_cast<std::size_t>(ring.node(0, 0) - 1)];
            const auto& n90 = modes[0].nodes[static_cast<std::size_t>(ring.node(ring.ni() / 4, 0) - 1)];
            ASSERT_GE(n0.size(), 3u);
            ASSERT_GE(n90.size(), 3u);
            EXPECT_GT(std::fabs(n0[0]), 0.5) << tc.name << " " << file;
            EXPECT_NEAR(n90[1] / n0[0], -1.0, 0.02) << tc.name << " " << file;
        }
    }
}

// The frequencies of the loaded ring: its ovalisation mode (n = 2) vibrates at omega_0^2 = EI n^2
// (n^2 - 1)^2 / (rho h R^4 (n^2 + 1)) = 7.2 EI / (rho h R^4) unloaded (the inextensional ring, with
// its tangential inertia: Love, Mathematical Theory of Elasticity, 1927, art. 293), and under the
// pressure p at omega^2 = omega_0^2 (1 - p / p_cr), falling to 0 at the buckling load of its kind
// (the stiffness of the mode less p times its geometric term, which vanish together at p_cr). At
// p = 1.5 EI / R^3: 0.5 of omega_0^2 (follower, p_cr = 3 EI / R^3), 0.625 (fixed direction, 4 EI /
// R^3). The tangent of the loaded state holds the follower load's stiffness at the stage's last
// step, and the mass does not.
TEST(FollowerBuckling, LoadedRingFrequencies) {
    const Ring ring;
    const double rho = 1000, p = 1.5 * ring.EI() / (ring.R * ring.R * ring.R);
    const double w0 = 7.2 * ring.EI() / (rho * ring.h * std::pow(ring.R, 4));
    struct Case {
        const char* name;
        bool follower;
        double ratio;
    };
    for (const Case& tc : {Case{"follower", true, 0.5}, Case{"fixed direction", false, 0.625}}) {
        TempDir d;
        write_ring(d.p, ring, p, tc.follower, rho);
        write_control(d.p, "frequencies 1\nfrequencies 1 end 1\n");
        const verify::RunOutcome o = verify::run_solver(SOLVER_EXE, d.p);
        ASSERT_EQ(o.status, 0) << o.console;
        const auto unloaded = read_modes(d.p / "modes.txt");
        const auto loaded = read_modes(d.p / "modes_end_1.txt");
        ASSERT_EQ(unloaded.size(), 1u) << tc.name;
        ASSERT_EQ(loaded.size(), 1u) << tc.name;
        EXPECT_NEAR(unloaded[0].omega2 / w0, 1.0, 0.01) << tc.name << ": " << unloaded[0].omega2 / w0;
        EXPECT_NEAR(loaded[0].omega2 / unloaded[0].omega2 / tc.ratio, 1.0, 0.01)
            << tc.name << ": " << loaded[0].omega2 / unloaded[0].omega2;
    }
}

namespace {

// A ring of ne cubic frame elements around a circle of radius R in the x-y plane, the key point at
// the centre: the section vector vm points to the centre, vn along z. Section b (radial, along vm)
// by d (along z). Kept in its plane: z, the x and y parts of vn and the z part of vm held at every
// node; y held at 0 and 180 degrees, x at 90 and 270. One static step: the follower load q per unit
// length along the current vm of every element (control records frame_pressure, law cncons = t).
struct FrameRing {
    double R = 1.0, b = 0.01, d = 0.05, E = 1e7;
    int ne = 16;
    double EI() const { return E * d * b * b * b / 12; }
};

void write_frame_ring(const fs::path& dir, const FrameRing& r, double q) {
    verify::Model m;
    m.ndofp = 12;
    m.itmax = 40;
    m.keys = {verify::Vec3{0, 0, 0}};
    const int nn = 3 * r.ne;
    for (int i = 0; i < nn; ++i) {
        const double th = 2 * kPi * i / nn;
        m.nodes.push_back(verify::Vec3{r.R * std::cos(th), r.R * std::sin(th), 0});
    }
    for (int e = 0; e < r.ne; ++e) {
        verify::FrameElement f;
        for (int a = 0; a < 4; ++a) f.nodes[static_cast<std::size_t>(a)] = (3 * e + a) % nn + 1;
        m.frames.push_back(f);
    }
    verify::Stage s = eigentest::static_ramp(1, 1.0);
    for (int i = 0; i < nn; ++i) {
        std::vector<int> slots = {3, 5, 6, 11};
        if (i == 0 || i == nn / 2) slots.push_back(2);
        if (i == nn / 4 || i == 3 * nn / 4) slots.push_back(1);
        std::vector<int> codes(12, 0);
        for (int k : slots) codes[static_cast<std::size_t>(k - 1)] = 1;
        s.frame_fix[i + 1] = codes;
    }
    s.cncons[1] = 1.0;
    m.stages.push_back(s);
    m.cube_half = 1e3;
    verify::write_model(dir, m);
    verify::write_frame_sections(dir, {verify::FrameSection{r.b, r.d, 1, 2, r.E, 0.0}});
    verify::write_springs(dir, {});
    std::ostringstream c;
    c.precision(17);
    for (int e = 1; e <= r.ne; ++e) c << "frame_pressure 1 " << e << " vm " << q << " " << q << "\n";
    c << "buckling 1\nbuckling 1 end 1\n";
    write_control(dir, c.str());
}

}  // namespace

// A ring of frame elements under a load that stays normal to its deformed axis: the same 3 EI / R^3.
// The stage carries q = 0.2 EI / R^3: factor 15 within 1 %, at the reference and at the end.
TEST(FollowerBuckling, FrameRingUnderFollowerLoad) {
    const FrameRing ring;
    const double q = 0.2 * ring.EI() / (ring.R * ring.R * ring.R);
    TempDir d;
    write_frame_ring(d.p, ring, q);
    const verify::RunOutcome o = verify::run_solver(SOLVER_EXE, d.p);
    ASSERT_EQ(o.status, 0) << o.console;
    for (const char* file : {"buckling_1.txt", "buckling_end_1.txt"}) {
        const auto modes = read_modes(d.p / file);
        ASSERT_EQ(modes.size(), 1u) << file;
        EXPECT_NEAR(modes[0].load_factor / 15.0, 1.0, 0.01) << file << ": " << modes[0].load_factor;
    }
}
