// Whole runs of the analysis program on small frame members, against closed-form mechanics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "common/fatal.hpp"
#include "frame_fixture.hpp"

using frametest::FrameRun;
using frametest::Member;
using frametest::printed_jt;
using frametest::stretch_for;
using frametest::Vec3;

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

// A bar without Poisson contraction under an axial end load: u = L (lambda - 1) with the stretch of
// a uniaxial Saint Venant-Kirchhoff bar, P L / (E A) to first order.
TEST(FrameRuns, AxialBar) {
    const double A = 0.2 * 0.4, P = 1e-4;
    Member s = frametest::axial_bar(P);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const double want = s.length * (stretch_for(P / A, s.E) - 1.0);
    EXPECT_NEAR(want, P * s.length / (s.E * A), 1e-5 * want);
    EXPECT_NEAR(r.u(s.nnodes(), 1), want, 1e-9 * want);
    EXPECT_NEAR(r.u(s.nnodes(), 2), 0.0, 1e-12);
    EXPECT_NEAR(r.u(s.nnodes(), 3), 0.0, 1e-12);
}

// Cantilever with a transverse tip load in either bending plane, with either orientation code:
// the tip deflection is P L^3 / (3 E I) with I about the axis of bending (shear adds about 0.6 %).
TEST(FrameRuns, CantileverTipLoad) {
    const double b = 0.2, h = 0.4;  // extent along x1 and along x2
    struct Case {
        int pb, dir;  // orientation code, global direction of the load (2 = y, 3 = z)
        double I;
    };
    // pb 0: x1 along z, x2 along -y; pb 1: x1 along -y, x2 along -z (key node above the axis).
    const Case cases[] = {{0, 3, h * b * b * b / 12}, {0, 2, b * h * h * h / 12},
                          {1, 3, b * h * h * h / 12}, {1, 2, h * b * b * b / 12}};
    for (const auto& tc : cases) {
        Member s;
        s.mesh = frametest::rectangle(b, h);
        s.nu = 0.0;
        s.length = 4.0;
        s.nelp = 4;
        s.ng1 = 3;
        s.pb = tc.pb;
        const double P = 1e-6;
        s.fix(1);
        s.load(s.nnodes(), tc.dir, P);
        FrameRun r;
        ASSERT_EQ(r.run(s), 0) << r.console();
        const double want = P * std::pow(s.length, 3) / (3 * s.E * tc.I);
        EXPECT_NEAR(r.u(s.nnodes(), tc.dir), want, 0.02 * want) << "pb " << tc.pb << " dir " << tc.dir;
        EXPECT_NEAR(r.u(s.nnodes(), 5 - tc.dir), 0.0, 1e-6 * want);
    }
}

namespace {

// A regular polygon of n sides and circumradius R, meshed as a fan of anticlockwise triangles.
sectest::Mesh polygon(double R, int n) {
    sectest::Mesh m;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        m.triangle({R * std::cos(a0), R * std::sin(a0)}, {R * std::cos(a1), R * std::sin(a1)}, {0.0, 0.0}, 1);
    }
    return m;
}

}  // namespace

// A shaft whose section is a 24-sided polygon, twisted by an end torque applied as a couple on the
// two section vectors: phi = T L / (G J) with the J the section solver computed.
TEST(FrameRuns, TorsionOfNearCircularShaft) {
    Member s;
    s.mesh = polygon(0.1, 24);
    s.length = 2.0;
    s.nelp = 2;
    s.ng1 = 3;
    const double T = 1e-6, G = s.E / (2 * (1 + s.nu));
    s.fix(1);
    s.torque(s.nnodes(), T);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const double J = printed_jt(r.console());
    ASSERT_GT(J, 0.0);
    EXPECT_NEAR(J, kPi * std::pow(0.1, 4) / 2, 0.05 * kPi * std::pow(0.1, 4) / 2);  // close to the circle's
    const int n = s.nnodes();
    const double phi = std::atan2(-r.u(n, 10), 1.0 + r.u(n, 11));
    const double want = T * s.length / (G * J);
    EXPECT_NEAR(phi, want, 0.02 * want);
}

// A free member under a uniform temperature rise takes the stress-free state: every Green strain
// equals the thermal strain theta, so lengths grow by sqrt(1 + 2 theta); its resultants are zero.
TEST(FrameRuns, FreeThermalExpansionIsStressFree) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4);
    s.length = 2.0;
    s.nelp = 2;
    s.dil = 1e-3;
    s.itport = 1;
    s.tmax = 100.0;
    s.tmin = 0.0;
    s.temps = {80.0};
    // node 1 held in position and against the three rigid rotations (g1 = -y, g2 = z)
    std::vector<int> k(s.ndofp(), 0);
    for (int a : {1, 2, 3, 5, 7, 9}) k[a - 1] = 1;
    s.restraints.push_back({1, k});
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const double lam = std::sqrt(1 + 2 * 1e-3 * 30.0);
    const int n = s.nnodes();
    EXPECT_NEAR(r.u(n, 1), s.length * (lam - 1), 1e-9);
    EXPECT_NEAR(-1.0 + r.u(n, 6), -lam, 1e-9);  // g1 = -y stretched
    EXPECT_NEAR(1.0 + r.u(n, 11), lam, 1e-9);   // g2 = z stretched
    for (int e = 1; e <= s.nelp; ++e)
        for (int st = 1; st <= s.notp; ++st)
            for (int comp = 1; comp <= 6; ++comp) EXPECT_NEAR(r.c->out.esfp(e, st, comp), 0.0, 1e-9) << e << " " << st << " " << comp;
}

namespace {

std::vector<double> g_tip;  // tip displacement along x at every output step
int g_tip_node = 0;
void record_tip(Ctx& c) { g_tip.push_back(c.drv.qcur(c.mdl.dof(g_tip_node, 1)) - c.mdl.q0(c.mdl.dof(g_tip_node, 1))); }

}  // namespace

// Axial free vibration of a fixed-free bar started with the velocity shape of its first mode,
// omega = (pi / 2L) sqrt(E / rho), without and with mass-proportional damping c: the tip crosses
// zero after half the damped period pi / omega_d, omega_d = sqrt(omega^2 - c^2 / 4), and each
// extreme is exp(-c pi / (2 omega_d)) times the one before.
TEST(FrameRuns, AxialVibrationPeriodAndDamping) {
    for (double zeta : {0.0, 0.05}) {
        Member s;
        s.mesh = frametest::rectangle(0.05, 0.05, 1, 1);
        s.nu = 0.0;
        s.length = 1.0;
        s.nelp = 4;
        s.ng1 = 4;
        const double omega = kPi / (2 * s.length) * std::sqrt(s.E / s.rho), c = 2 * zeta * omega;
        const double omega_d = std::sqrt(omega * omega - c * c / 4), period = 2 * kPi / omega_d;
        s.damp = c;
        s.gama = 0.5;
        s.beta = 0.25;
        s.dt = period / 80;
        s.npt = 90;
        s.fix(1);
        for (int n = 2; n <= s.nnodes(); ++n) {
            std::vector<double> v(s.ndofp(), 0.0);
            v[0] = 1e-4 * std::sin(kPi * s.node_xyz(n)[0] / (2 * s.length));
            s.velocities.push_back({n, v});
        }
        FrameRun r;
        g_tip.clear();
        g_tip_node = s.nnodes();
        r.c->drv.rt.output_step = record_tip;
        ASSERT_EQ(r.run(s), 0) << r.console();
        ASSERT_EQ(static_cast<int>(g_tip.size()), s.npt);
        double half = 0;
        std::size_t kc = 0;
        for (std::size_t k = 1; k < g_tip.size(); ++k)
            if (g_tip[k - 1] > 0 && g_tip[k] <= 0) {
                const double t0 = k * s.dt, t1 = (k + 1) * s.dt;
                half = t0 + (t1 - t0) * g_tip[k - 1] / (g_tip[k - 1] - g_tip[k]);
                kc = k;
                break;
            }
        EXPECT_NEAR(2 * half, period, 0.02 * period) << "zeta " << zeta;
        ASSERT_GT(kc, 0u);
        double up = 0, down = 0;
        for (std::size_t k = 0; k < g_tip.size(); ++k) {
            if (k < kc) up = std::max(up, g_tip[k]);
            if (k >= kc && k < kc + 40) down = std::min(down, g_tip[k]);
        }
        const double want = std::exp(-c * kPi / (2 * omega_d));
        EXPECT_NEAR(-down / up, want, 0.02 * want) << "zeta " << zeta;
    }
}

// A cantilever under a small tip load P along z (orientation code 0: section axis 1 along z):
// at every station x the resultants are normal force 0, shear P along axis 1 and bending moment
// -P (L - x) from section coordinate 1 (statics of the part beyond the cut), the rest zero.
TEST(FrameRuns, RecoveredResultantsOfCantilever) {
    // as many axial Gauss points as nodes, and fewer (every station still recovered)
    for (int ng1 : {4, 3}) {
        Member s;
        s.mesh = frametest::rectangle(0.2, 0.4);
        s.nu = 0.0;
        s.length = 4.0;
        s.nelp = 8;
        s.ng1 = ng1;
        const double I = 0.4 * std::pow(0.2, 3) / 12;
        const double P = 1e-8 * s.E * I / (s.length * s.length);
        s.fix(1);
        s.load(s.nnodes(), 3, P);
        FrameRun r;
        ASSERT_EQ(r.run(s), 0) << r.console();
        const auto& esfp = r.c->out.esfp;
        const double le = s.length / s.nelp;
        for (int e = 1; e <= s.nelp; ++e)
            for (int k = 1; k <= s.notp; ++k) {
                const double x = (e - 1) * le + (k - 1) * le / (s.notp - 1);
                const std::string at = "ng1 " + std::to_string(ng1) + " element " + std::to_string(e) + " station " +
                                       std::to_string(k);
                EXPECT_NEAR(esfp(e, k, 1), 0.0, 1e-3 * P) << at;
                EXPECT_NEAR(esfp(e, k, 2), P, 0.01 * P) << at;
                EXPECT_NEAR(esfp(e, k, 3), 0.0, 1e-6 * P) << at;
                EXPECT_NEAR(esfp(e, k, 4), -P * (s.length - x), 0.01 * P * s.length) << at;
                EXPECT_NEAR(esfp(e, k, 5), 0.0, 1e-6 * P * s.length) << at;
                EXPECT_NEAR(esfp(e, k, 6), 0.0, 1e-6 * P * s.length) << at;
            }
    }
}

// A bar loaded step by step past the first point of its stress-strain curve ends in the same state,
// positions and point histories alike, whether results are written at every step or every third:
// the recovery of an output step leaves the material history as it found it.
TEST(FrameRuns, OutputIntervalDoesNotChangeTheAnalysis) {
    auto state = [](int nprint) {
        Member s;
        s.mesh = frametest::rectangle(0.2, 0.4, 1, 1);
        s.length = 2.0;
        s.nelp = 1;
        s.yield = 1.0;  // first curve point: stress 1 at strain 1e-3
        s.npt = 6;
        s.nprint = nprint;
        s.law = {0, 1.0 / 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        s.fix(1);
        s.load(s.nnodes(), 1, 1.5 * 0.2 * 0.4);
        FrameRun r;
        // Past the yield point some steps end at the iteration limit: a complete run, status 3.
        EXPECT_EQ(r.run(s), fort::unconverged_exit_status) << r.console();
        const auto& m = r.c->mat;
        const auto& d = r.c->drv;
        std::vector<double> v(m.eref_p.raw());
        for (const auto* a : {&m.hisp1.raw(), &m.hisp2.raw(), &d.qcur.raw()}) v.insert(v.end(), a->begin(), a->end());
        return std::make_pair(v, m.eref_p.size());
    };
    const auto a = state(1), b = state(3);
    ASSERT_EQ(a.first.size(), b.first.size());
    EXPECT_TRUE(a.first == b.first);
    // the load went past the first curve point: some reference strain is not zero
    double er = 0;
    for (std::size_t k = 0; k < a.second; ++k) er = std::max(er, std::fabs(a.first[k]));
    EXPECT_GT(er, 1e-4);
}

// A section meshed clockwise in (x1, x2) stops at the reference Jacobian; a member whose first
// section vector is turned over stops at the current Jacobian. Both end the run with a non-zero
// status and the message on the console.
TEST(FrameRuns, BadGeometryStops) {
    {
        Member s;
        s.mesh = frametest::rectangle(0.2, 0.4);
        for (auto& p : s.mesh.xy) std::swap(p[0], p[1]);  // a mirror: every triangle clockwise
        s.fix(1);
        FrameRun r;
        EXPECT_NE(r.run(s), 0);
        const std::string con = r.console();
        EXPECT_NE(con.find("jac negativo A0p - verifique dimensão da ligação entre elementos ou linta de tipo de elemento"),
                  std::string::npos)
            << con;
        // the stop in saida names the element, its triangle, its node lines and the cause
        const std::string saida = testfiles::read_text(r.dir.p / "saida");
        EXPECT_NE(saida.find("jac negativo A0p - verifique dimensão da ligação entre elementos ou linta de tipo de "
                             "elemento: frame element 1, section triangle 1 of section type 1, "),
                  std::string::npos)
            << saida;
        EXPECT_NE(saida.find("likely cause: the section triangle's own area map is not positive"), std::string::npos)
            << saida;
    }
    {
        Member s;
        s.mesh = frametest::rectangle(0.2, 0.4);
        s.fix(1);
        // g1 = -y at every node prescribed to +y
        for (int n = 2; n <= s.nnodes(); ++n) {
            std::vector<int> k(s.ndofp(), 0);
            k[4] = k[5] = k[6] = 1;
            std::vector<double> u(s.ndofp(), 0.0);
            u[5] = 2.0;
            s.restraints.push_back({n, k});
            s.settlements.resize(s.restraints.size() - 1, std::vector<double>(s.ndofp(), 0.0));
            s.settlements.push_back(u);
        }
        FrameRun r;
        EXPECT_NE(r.run(s), 0);
        const std::string con = r.console();
        EXPECT_NE(con.find("jacb negativo afp"), std::string::npos) << con;
    }
    {
        // The model reader refuses a key node on the axis; the element's own basis stops as well
        // should it meet one.
        Member s;
        s.mesh = frametest::rectangle(0.2, 0.4);
        FrameRun r;
        ASSERT_EQ(r.setup(s), 0) << r.console();
        auto& m = r.c->mdl;
        m.xkey(1) = 5.0, m.xkey(2) = 0.0, m.xkey(3) = 0.0;
        r.c->pw().iel = 1;
        frameel::axial_point(*r.c, 0.5);
        std::string got;
        try {
            frameel::axial_frame(*r.c);
        } catch (const fort::FatalStop& e) {
            got = e.what();
        }
        EXPECT_NE(got.find("frame element 1: key node 1 lies on the element's axis"), std::string::npos) << got;
    }
}

// One frame element on a circular arc of radius 1 in the x-y plane (key node above the plane),
// clamped at its first node, a small load along x at its last: arcs of 200 degrees and a
// quarter, nodes equally spaced, run (the cubic through the nodes bends with radius 0.77 or more,
// against the section's half depths 0.1 and 0.2). The quarter arc with nodes at 0, 10, 45 and 90
// degrees keeps its speed along the axis (the model reads), but the cubic through the nodes bends
// there with radius 0.0026 at the first Gauss point (xi = -0.861): the section, deeper than that,
// folds, and the run stops at the reference Jacobian naming the element, its section triangle, the
// lines of its nodes and the bend.
TEST(FrameRuns, CurvedElementsRunOrStopNamingTheBend) {
    struct Case {
        const char* name;
        std::array<double, 4> deg;  // angles of the nodes along the arc
        bool runs;
    };
    const Case cases[] = {
        {"200 degrees", {0, 200.0 / 3, 400.0 / 3, 200}, true},
        {"quarter arc, nodes equally spaced", {0, 30, 60, 90}, true},
        {"quarter arc, nodes at 0, 10, 45 and 90 degrees", {0, 10, 45, 90}, false},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        Member s;
        s.mesh = frametest::rectangle(0.2, 0.4);
        for (double a : cs.deg) s.coords.push_back({std::cos(a * M_PI / 180), std::sin(a * M_PI / 180), 0.0});
        s.fix(1);
        s.load(4, 1, 1e-6);
        FrameRun r;
        const int status = r.run(s);
        const std::string saida = testfiles::read_text(r.dir.p / "saida");
        if (cs.runs) {
            EXPECT_EQ(status, 0) << saida;
            continue;
        }
        EXPECT_NE(status, 0);
        // node coordinates: the two lines after the caption "node coordinates"
        const testfiles::Lines pav = testfiles::read_lines(r.dir.p / "pavimento.txt");
        const auto at = std::find(pav.begin(), pav.end(), "node coordinates");
        ASSERT_NE(at, pav.end());
        const long first = (at - pav.begin()) + 3;
        const std::string lines = std::to_string(first) + ", " + std::to_string(first + 1) + ", " +
                                  std::to_string(first + 2) + " and " + std::to_string(first + 3);
        EXPECT_NE(saida.find("jac negativo A0p - verifique dimensão da ligação entre elementos ou linta de tipo de "
                             "elemento: frame element 1, section triangle "),
                  std::string::npos)
            << saida;
        EXPECT_NE(saida.find("; pavimento.txt, lines " + lines + " (the coordinates of nodes 1, 2, 3 and 4); likely "
                             "cause: the section is deeper than the curvature of the element's axis allows"),
                  std::string::npos)
            << saida;
    }
}

// An L-frame: a clamped column up the z axis and a beam along x from its top, joined at the corner
// by springs (the beam's vectors have their own parameters there). A small load P down at the
// beam's tip: by statics the column carries N = -P and the moment P Lb about y at every station,
// the beam at the corner the shear -P along z and the same moment. Both members have section axis
// 1 along y (key node beside the frame), so the moment is resultant 5.
TEST(FrameRuns, CornerResultantsBalanceTheLoad) {
    {
        Ctx probe;
        driver::install_program_routines(probe);
        ASSERT_NE(probe.drv.rt.joints.ligang, nullptr) << "the joint routines are not installed";
    }
    const double H = 3.0, Lb = 2.0;
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4);
    s.nu = 0.0;
    s.nelp = 2;
    s.ng1 = 3;
    for (int k = 0; k < 4; ++k) s.coords.push_back({0.0, 0.0, H * k / 3});
    for (int k = 1; k < 4; ++k) s.coords.push_back({Lb * k / 3, 0.0, H});
    s.key = {0.0, 10.0, H};
    s.ends = {{1, 1, 0, 1}, {2, 1, 1, 0}};
    s.springs =
        "number of spring materials\n1\nstiffness of each spring material\ntype, stiffness\n1 1.0e4\n"
        "material, number of segments\n1 2\npoint, moment, rotation\n1 0.0 0.0\n2 1.0e3 0.1\n3 2.0e3 10.0\n";
    const double P = 1e-6;
    s.fix(1);
    s.load(7, 3, -P);
    FrameRun r;
    ASSERT_EQ(r.run(s), 0) << r.console();
    const auto& esfp = r.c->out.esfp;
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(esfp(1, k, 1), -P, 0.01 * P) << "column station " << k;
        EXPECT_NEAR(esfp(1, k, 3), 0.0, 0.01 * P) << "column station " << k;
        EXPECT_NEAR(esfp(1, k, 5), P * Lb, 0.01 * P * Lb) << "column station " << k;
        EXPECT_NEAR(esfp(1, k, 4), 0.0, 0.01 * P * Lb) << "column station " << k;
    }
    EXPECT_NEAR(esfp(2, 1, 1), 0.0, 0.01 * P);
    EXPECT_NEAR(esfp(2, 1, 3), -P, 0.01 * P);
    EXPECT_NEAR(esfp(2, 1, 5), P * Lb, 0.01 * P * Lb);
}

namespace {

// Spring material 1 of mola.txt: a spring of stiffness 0.01, elastic up to 0.01.
const char* const kSoftSpring =
    "number of spring materials\n1\nstiffness of each spring material\ntype, stiffness\n1 0.01\n"
    "material, number of segments\n1 1\npoint, moment, rotation\n1 0.0 0.0\n2 0.01 1.0\n";

// A circular arch of radius R over phi radians in the plane of the unit vectors e1, e2 (centre at
// the origin, first node on e1), in nelp elements with code 1 at every end and spring
// material 1 named there (a spring as soft as the arch's EI over R / 10, so that a joint would
// show), clamped at its first node and loaded at its last by P along the plane's
// normal e1 x e2. The key node lies on the arch's axis at R from the centre, so that the section
// axes are turned 45 degrees from the plane and both section vectors follow the tangent; the
// section is a square b by b (the same I about every axis), without Poisson contraction.
// The elements have notp nodes, evenly spaced along the arc, or (inner) each element's interior
// nodes at those fractions of the element's turn, or (horizontal) all nodes evenly spaced along
// the chord of the whole arch (phi up to pi).
struct Arch {
    double phi, R = 10.0, b = 0.2, P = 1e-7;
    int nelp;
    Vec3 e1, e2;
    std::vector<double> inner = {};
    bool horizontal = false;
    int notp = 4;
    // Angle from e1 of node k (0 .. n - 1).
    double node_angle(int k) const {
        const int spans = (notp - 1) * nelp;
        if (horizontal) return phi / 2 + std::asin(std::sin(phi / 2) * (2.0 * k / spans - 1));
        if (inner.empty()) return phi * k / spans;
        const int e = std::min(k / (notp - 1), nelp - 1), j = k - e * (notp - 1);
        const double f = j == 0 ? 0.0 : j == notp - 1 ? 1.0 : inner[static_cast<std::size_t>(j - 1)];
        return phi * (e + f) / nelp;
    }
    Vec3 normal() const {
        return {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    }
    Member member() const {
        Member s;
        s.mesh = frametest::rectangle(b, b);
        s.nu = 0.0;
        s.nelp = nelp;
        s.notp = notp;
        s.ng1 = 3;
        const int n = (notp - 1) * nelp + 1;
        for (int k = 0; k < n; ++k) {
            const double a = node_angle(k);
            Vec3 x;
            for (int r = 0; r < 3; ++r) x[r] = R * (std::cos(a) * e1[r] + std::sin(a) * e2[r]);
            s.coords.push_back(x);
        }
        const Vec3 nz = normal();
        s.key = {R * nz[0], R * nz[1], R * nz[2]};
        s.ends.assign(static_cast<std::size_t>(nelp), {1, 1, 1, 1});
        s.springs = kSoftSpring;
        s.fix(1);
        std::vector<double> f(s.ndofp(), 0.0);
        for (int r = 0; r < 3; ++r) f[r] = P * nz[r];
        s.loads.push_back({n, f});
        return s;
    }
    // Castigliano on the curved bar (bending E I, torsion G J; shear and the axial force are
    // (b/R)^2 smaller): at the angle t from the tip the bending moment is P R sin t and the torque
    // P R (1 - cos t), so the tip deflection is P R^3 [ (phi/2 - sin 2phi/4) / EI
    // + (3 phi/2 - 2 sin phi + sin 2phi/4) / GJ ]. J of the square: 0.1406 b^4 (Saint-Venant).
    double closed_form(double E) const {
        const double I = std::pow(b, 4) / 12, J = 0.1406 * std::pow(b, 4), G = E / 2;
        return P * std::pow(R, 3) *
               ((phi / 2 - std::sin(2 * phi) / 4) / (E * I) +
                (1.5 * phi - 2 * std::sin(phi) + std::sin(2 * phi) / 4) / (G * J));
    }
};

// Tip deflection of the arch along its plane's normal.
double arch_tip(const Arch& a, int nelp, int* joint_items = nullptr) {
    Arch x = a;
    x.nelp = nelp;
    const Member s = x.member();
    FrameRun r;
    EXPECT_EQ(r.run(s), 0) << r.console();
    const Vec3 nz = x.normal();
    const int n = s.nnodes();
    if (joint_items) {
        *joint_items = 0;
        for (int i = 1; i <= r.c->mdl.nnos; ++i) *joint_items += r.c->mdl.nitem(i);
    }
    return r.u(n, 1) * nz[0] + r.u(n, 2) * nz[1] + r.u(n, 3) * nz[2];
}

}  // namespace

// Arches of a few curved elements joined with connection code 1: every junction continues one
// smooth member and is rigid (no joint item), however far the elements turn, so the tip deflection
// under an out-of-plane load agrees with the same arch in 24 elements and with the closed form of
// the curved bar. The planes are tilted against the global axes.
TEST(FrameRuns, ArchOfCurvedElementsIsContinuousAtItsJunctions) {
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double q = 1.0 / std::sqrt(3.0);
    struct Case {
        double deg;
        int nelp;
        Vec3 e1, e2;
    };
    const Case cases[] = {
        {90, 2, {1, 0, 0}, {0, 1, 0}},
        {90, 3, {c, 0, -s}, {0, 1, 0}},
        {180, 4, {0, c, s}, {0, -s, c}},
        {240, 5, {q, q, q}, {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0}},
        {300, 6, {1, 0, 0}, {0, c, s}},
        {300, 8, {0, 0, 1}, {c, s, 0}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::to_string(cs.deg) + " degrees in " + std::to_string(cs.nelp) + " elements");
        Arch a{cs.deg * kPi / 180, 10.0, 0.2, 1e-7, cs.nelp, cs.e1, cs.e2};
        int items = -1;
        const double coarse = arch_tip(a, cs.nelp, &items);
        const double fine = arch_tip(a, 24);
        const double want = a.closed_form(1000.0);
        EXPECT_EQ(items, 0);
        EXPECT_NEAR(fine, want, 0.02 * want);
        EXPECT_NEAR(coarse, fine, 0.01 * std::fabs(fine));
    }
}

// Arches of 4-node elements whose nodes lie on the circle at uneven spacing are continuous at every
// junction, however their interior nodes are placed: each element's interior nodes at 1/4 and 1/2,
// 0.3 and 0.5, or 0.45 and 0.55 of its turn, or all nodes at equal spacing along the chord of the
// arch. No junction gets a joint (soft joints made these arches 1.4 to 5.6 times too flexible), and
// no arch is more flexible than the same arch in 16 evenly spaced elements. Unevenly spaced
// elements are stiffer on their own, without any junction (one element of 45 degrees with its
// interior nodes at 0.45 and 0.55 of its turn: 21 % less deflection than the even arch), so the tip
// deflection is within 2 % of the even arch where the elements turn up to 34 degrees with interior
// nodes at 1/4 and 1/2 of their turn or at equal spacing along the chord, and up to 17 degrees with
// any of the spacings. Arches of 3-node elements get no joint either; they are stiffer than their
// refinement on their own, and never more flexible than it.
TEST(FrameRuns, ArchOfUnevenlySpacedElementsIsContinuousAtItsJunctions) {
    const double c = std::cos(0.3), s = std::sin(0.3);
    const Vec3 e1{c, 0, -s}, e2{0, 1, 0};
    struct Spacing {
        const char* name;
        std::vector<double> inner;
        bool horizontal, mild;
    };
    const Spacing spacings[] = {
        {"interior nodes at 1/4 and 1/2 of each element's turn", {0.25, 0.5}, false, true},
        {"interior nodes at 0.3 and 0.5 of each element's turn", {0.3, 0.5}, false, false},
        {"interior nodes at 0.45 and 0.55 of each element's turn", {0.45, 0.55}, false, false},
        {"equal spacing along the chord", {}, true, true},
    };
    for (double deg : {90.0, 135.0, 180.0}) {
        const Arch even{deg * kPi / 180, 10.0, 0.2, 1e-7, 16, e1, e2};
        const double fine = arch_tip(even, 16);
        for (const auto& sp : spacings)
            for (int nelp : {2, 4, 8}) {
                SCOPED_TRACE(std::to_string(deg) + " degrees in " + std::to_string(nelp) + " elements, " + sp.name);
                Arch a = even;
                a.inner = sp.inner;
                a.horizontal = sp.horizontal;
                int items = -1;
                const double tip = arch_tip(a, nelp, &items);
                EXPECT_EQ(items, 0);
                EXPECT_LT(tip, 1.001 * fine);
                const double turn = deg / nelp;
                if ((sp.mild && turn <= 34) || turn <= 17) {
                    EXPECT_NEAR(tip, fine, 0.02 * fine);
                }
            }
    }
    for (const auto& inner : {std::vector<double>{}, std::vector<double>{0.3}})
        for (bool horizontal : {false, true}) {
            if (horizontal && !inner.empty()) continue;
            Arch a{kPi / 2, 10.0, 0.2, 1e-7, 16, e1, e2, inner, horizontal, 3};
            const double own = arch_tip(a, 16);
            for (int nelp : {2, 4, 8}) {
                SCOPED_TRACE("3-node elements over 90 degrees, " + std::to_string(nelp) +
                             (horizontal ? ", equal spacing along the chord"
                                         : inner.empty() ? ", evenly spaced" : ", interior node at 0.3"));
                int items = -1;
                const double tip = arch_tip(a, nelp, &items);
                EXPECT_EQ(items, 0);
                EXPECT_LT(tip, 1.001 * own);
            }
        }
}

namespace {

// A member of four 4-node elements (nodes 1-13 at the points `along`) carried by three posts of
// one 4-node element each, from the member's junction nodes 4, 7 and 10 straight down to z = `base`
// (nodes 14-22), listed before or after the member's elements. Code 1 and the soft spring material
// 1 at every end; the member is clamped at node 1, each post at its foot, and the member's last
// node carries P along y and along z. The member's key node is `key`; each post's lies 10 along y
// from its middle, so that its second vector is y and its first is x.
Member member_on_posts(const std::vector<Vec3>& along, const Vec3& key, double base, bool posts_first) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.2);
    s.nu = 0.0;
    s.nelp = 7;
    s.ng1 = 3;
    s.coords = along;
    s.keys = {key};
    std::vector<std::vector<int>> posts, member;
    for (int p = 0; p < 3; ++p) {
        const int top = 4 + 3 * p;
        const Vec3 x = along[static_cast<std::size_t>(top - 1)];
        std::vector<int> nodes{top};
        for (int k = 1; k <= 3; ++k) {
            s.coords.push_back({x[0], x[1], x[2] + (base - x[2]) * k / 3});
            nodes.push_back(static_cast<int>(s.coords.size()));
        }
        posts.push_back(nodes);
        s.keys.push_back({x[0], 10.0, (x[2] + base) / 2});
    }
    for (int e = 0; e < 4; ++e) member.push_back({3 * e + 1, 3 * e + 2, 3 * e + 3, 3 * e + 4});
    for (int part = 0; part < 2; ++part)
        if ((part == 0) == posts_first)
            for (int p = 0; p < 3; ++p) {
                s.incid.push_back(posts[static_cast<std::size_t>(p)]);
                s.key_of.push_back(2 + p);
            }
        else
            for (const auto& e : member) {
                s.incid.push_back(e);
                s.key_of.push_back(1);
            }
    s.ends.assign(7, {1, 1, 1, 1});
    s.springs = kSoftSpring;
    s.fix(1);
    for (int foot : {16, 19, 22}) s.fix(foot);
    std::vector<double> f(s.ndofp(), 0.0);
    f[1] = f[2] = 1e-7;
    s.loads.push_back({13, f});
    return s;
}

// Displacements of every node (positions 1-3) of a run of the member.
std::vector<double> displacements(const Member& s) {
    FrameRun r;
    EXPECT_EQ(r.run(s), 0) << r.console();
    std::vector<double> u;
    for (int n = 1; n <= s.nnodes(); ++n)
        for (int a = 1; a <= 3; ++a) u.push_back(r.u(n, a));
    return u;
}

}  // namespace

// A member continuing through nodes where posts meet it is the same whether the posts' elements
// are listed before the member's or after them: its elements share both vectors at each junction
// and each post is joined to the member by the same springs. A straight beam of four elements and
// a semicircle (R = 10, in the x-z plane) of four 45-degree elements, on three posts each; every
// displacement agrees within 1e-6 of the largest.
TEST(FrameRuns, MemberOnPostsIsTheSameWhicheverElementsAreListedFirst) {
    std::vector<Vec3> beam, arc;
    for (int k = 0; k <= 12; ++k) {
        beam.push_back({k / 3.0, 0.0, 0.0});
        const double a = kPi * k / 12;
        arc.push_back({10 * std::cos(a), 0.0, 10 * std::sin(a)});
    }
    struct Case {
        const char* name;
        std::vector<Vec3> along;
        Vec3 key;
        double base;
    };
    const Case cases[] = {
        {"straight beam", beam, {2.0, 10.0, 0.0}, -1.0},
        {"semicircle", arc, {0.0, 10.0, 0.0}, 0.0},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        const auto last = displacements(member_on_posts(cs.along, cs.key, cs.base, false));
        const auto first = displacements(member_on_posts(cs.along, cs.key, cs.base, true));
        double big = 0.0;
        for (double v : last) big = std::max(big, std::fabs(v));
        ASSERT_GT(big, 0.0);
        for (std::size_t k = 0; k < last.size(); ++k)
            EXPECT_NEAR(first[k], last[k], 1e-6 * big) << "node " << k / 3 + 1 << ", direction " << k % 3 + 1;
    }
}

namespace {

// A cantilever 10 long along x of a 0.2 (along y) by 0.4 (along z) rectangle without Poisson
// contraction, in nelp elements of notp nodes integrated at ng1 axial points, clamped at node 1 and
// loaded by P along z at its tip (key node far along y: section axis x1 along y, x2 along z).
// Element e has its interior nodes at the fractions inner(e) of its length (empty: evenly spaced).
// The words of the warning on frame elements integrated at as many points as nodes.
const std::string kPointsWarning = "integrated at ng1 = ";

template <class Inner>
Member cantilever_of(int notp, int ng1, int nelp, Inner inner) {
    Member s;
    s.mesh = frametest::rectangle(0.2, 0.4);
    s.nu = 0.0;
    s.length = 10.0;
    s.notp = notp;
    s.ng1 = ng1;
    s.nelp = nelp;
    s.key = {0.0, 1e6, 0.0};
    const double le = s.length / nelp;
    s.coords.push_back({0.0, 0.0, 0.0});
    for (int e = 1; e <= nelp; ++e) {
        const std::vector<double> f = inner(e);
        for (int k = 2; k <= notp; ++k) {
            const double t = k == notp || f.empty() ? (k - 1.0) / (notp - 1) : f[static_cast<std::size_t>(k - 2)];
            s.coords.push_back({le * (e - 1 + t), 0.0, 0.0});
        }
    }
    s.fix(1);
    s.load(s.nnodes(), 3, 1e-6);
    return s;
}

}  // namespace

// Integrated at one point fewer than their nodes, elements bend freely however their interior nodes
// sit: the cantilever in 4 elements deflects P L^3 / (3 E I) + P L / (G A) within 1 % (E I and G A
// of the rectangle, G = E / 2), with cubic elements evenly spaced or with interior nodes at 1/4 and
// 1/2 or at 0.45 and 0.55 of each element, and with quadratic ones evenly spaced or with the middle
// node at 0.3 or 0.4 (at as many points as nodes these deflect 21 to 92 % too little).
TEST(FrameRuns, CantileverAtOnePointFewerThanNodesBendsHoweverItsNodesSit) {
    const double E = 1000.0, I = 0.2 * std::pow(0.4, 3) / 12, GA = E / 2 * 0.2 * 0.4, L = 10.0, P = 1e-6;
    const double want = P * L * L * L / (3 * E * I) + P * L / GA;
    const std::vector<std::vector<double>> cubic = {{}, {0.25, 0.5}, {0.45, 0.55}}, quadratic = {{}, {0.3}, {0.4}};
    for (int notp : {4, 3})
        for (const auto& inner : notp == 4 ? cubic : quadratic) {
            SCOPED_TRACE("notp " + std::to_string(notp) + ", interior nodes at " +
                         (inner.empty() ? std::string("even spacing") : std::to_string(inner[0]) + " ..."));
            const Member s = cantilever_of(notp, notp - 1, 4, [&](int) { return inner; });
            FrameRun r;
            ASSERT_EQ(r.run(s), 0) << r.console();
            EXPECT_NEAR(r.u(s.nnodes(), 3), want, 0.01 * want);
            EXPECT_EQ(r.console().find(kPointsWarning), std::string::npos) << r.console();
        }
}

// Frame elements integrated at as many points as nodes are named in one warning, on the console and
// in saida, where that stiffens their bending much: elements of 3 nodes or fewer, and elements whose
// interior nodes lie off even spacing by more than 0.005 of their length. Evenly spaced cubic
// elements, cubic ones within that offset and every element at notp - 1 points get none.
TEST(FrameRuns, WarningNamesElementsThatAsManyPointsAsNodesStiffen) {
    const std::vector<double> even = {}, quarter = {0.25, 0.5}, near = {1.0 / 3 - 0.004, 2.0 / 3};
    struct Case {
        int notp, ng1, nelp;
        std::vector<double> inner;  // interior nodes of the elements in `uneven` (the others even)
        std::vector<int> uneven;
        const char* named;  // the elements the warning names, empty: no warning
    };
    const Case cases[] = {
        {4, 4, 4, even, {}, ""},
        {4, 4, 4, near, {1, 2, 3, 4}, ""},
        {4, 3, 4, quarter, {1, 2, 3, 4}, ""},
        {3, 2, 4, even, {}, ""},
        {4, 4, 4, quarter, {1, 2, 3, 4}, "all 4 frame elements (1-4)"},
        {4, 4, 9, quarter, {2, 3, 5, 7, 8, 9}, "6 of the 9 frame elements (2-3, 5 and 7-9)"},
        {3, 3, 4, even, {}, "all 4 frame elements (1-4)"},
        {2, 2, 2, even, {}, "both frame elements (1-2)"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("notp " + std::to_string(tc.notp) + ", ng1 " + std::to_string(tc.ng1) + ", " +
                     std::to_string(tc.uneven.size()) + " elements unevenly spaced");
        const Member s = cantilever_of(tc.notp, tc.ng1, tc.nelp, [&](int e) {
            return std::find(tc.uneven.begin(), tc.uneven.end(), e) != tc.uneven.end() ? tc.inner : even;
        });
        FrameRun r;
        ASSERT_EQ(r.run(s, 0), 0) << r.console();
        const std::string console = r.console(), saida = testfiles::read_text(r.dir.p / "saida");
        const std::string named = tc.named;
        if (named.empty()) {
            EXPECT_EQ(console.find(kPointsWarning), std::string::npos) << console;
            continue;
        }
        const std::string advice = "give ng1 = " + std::to_string(tc.notp - 1) + " (notp - 1)";
        for (const std::string* log : {&console, &saida}) {
            const std::size_t at = log->find("warning: " + named + " are " + kPointsWarning + std::to_string(tc.ng1));
            ASSERT_NE(at, std::string::npos) << *log;
            EXPECT_NE(log->find(advice, at), std::string::npos) << *log;
            EXPECT_EQ(log->find(kPointsWarning, log->find(kPointsWarning) + 1), std::string::npos)
                << "given twice:\n" << *log;
        }
    }
}
