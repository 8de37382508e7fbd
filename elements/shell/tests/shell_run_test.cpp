// Whole runs of small shell models through the load stages: membrane patch, cantilever under a
// tip load, rolling up by an end rotation, free thermal expansion, free vibration, and results
// that do not depend on the output interval.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/shell/tests/shell_model.hpp"

using namespace shelltest;

namespace {

// What a test hook keeps of every output step.
struct Track {
    int node = 0, comp = 3;
    std::vector<double> values;
    std::vector<std::array<double, 3>> tip;
    // Moment about y of the director forces of these nodes (reference director +z): sum g x f.
    std::vector<int> moment_nodes;
    std::vector<double> moments;
};
Track* track = nullptr;
void record(Ctx& c) {
    track->values.push_back(q(c, track->node, track->comp));
    track->tip.push_back({q(c, track->node, 1), q(c, track->node, 2), q(c, track->node, 3)});
    double my = 0;
    for (int n : track->moment_nodes) {
        const double gx = q(c, n, 5), gz = 1.0 + q(c, n, 7);
        my += gz * c.drv.fint(c.mdl.dof(n, 5)) - gx * c.drv.fint(c.mdl.dof(n, 7));
    }
    track->moments.push_back(my);
}

std::unique_ptr<Run> run_tracked(const Model& md, Track& t) {
    track = &t;
    auto r = run(md, record);
    track = nullptr;
    return r;
}

}  // namespace

// Two elements stretched along x by a prescribed end displacement, y and z free to contract
// (z held only against rigid motion): the stretch is uniform, E22 = -nu E11, the end reaction is
// F11 S11 b h with S11 = E E11, and the recovered force per width is h times the Cauchy stress
// F11 S11 / F22 at every node of both elements.
TEST(ShellRun, MembranePatchUnderUniaxialStretch) {
    const double L = 2.0, B = 1.0, h = 0.01, E = 2.0e11, nu = 0.3, d = 0.02;
    Model md;
    plate_mesh(md, L, B, 1, 1);
    md.layers = {Layer{h, 0.0, 1}};
    md.mats[0].E = E;
    md.mats[0].nu = nu;
    Stage s;
    for (int n : column(1, 1, 0)) s.fix[n] = {1, 0, 1, 0, 0, 0, 0};
    s.fix[grid_node(1, 0, 0)] = {1, 1, 1, 0, 0, 0, 0};
    for (int n : column(1, 1, 3)) {
        s.fix[n] = {1, 0, 1, 0, 0, 0, 0};
        s.settle[n] = {d, 0, 0, 0, 0, 0, 0};
    }
    md.stages = {s};
    md.nprint = 1;
    auto r = run(md);
    ASSERT_EQ(r->status, 0) << r->console;
    const Ctx& c = *r->c;
    const double l1 = 1 + d / L, E11 = (l1 * l1 - 1) / 2, S11 = E * E11;
    const double l2 = std::sqrt(1 - 2 * nu * E11);
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i) {
            const int n = grid_node(1, i, j);
            EXPECT_NEAR(q(c, n, 1), l1 * L * i / 3, 1e-9) << n;
            EXPECT_NEAR(q(c, n, 2), l2 * B * j / 3, 1e-9) << n;
        }
    double reaction = 0;
    for (int n : column(1, 1, 3)) reaction += c.drv.fint(c.mdl.dof(n, 1));
    EXPECT_NEAR(reaction, l1 * S11 * B * h, 1e-6 * l1 * S11 * B * h);
    const double sig = l1 * S11 / l2;
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 10; ++k) {
            EXPECT_NEAR(c.out.forc4(e, k), h * sig, 1e-6 * h * sig) << e << " " << k;
            EXPECT_NEAR(c.out.forc3(e, k), 0.0, 1e-6 * h * sig);
            EXPECT_NEAR(c.out.momc3(e, k), 0.0, 1e-6 * h * sig * h);
        }
}

// A thin strip (L/h = 100, nu = 0) clamped at x = 0 with a small tip load: the tip deflection is
// P L^3 / (3 E I) within 2 %.
TEST(ShellRun, CantileverTipLoadDeflection) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7;
    const int nx = 6;
    Model md = strip(L, B, nx, h, E, 0.0);
    const double I = B * h * h * h / 12, want = 1e-4 * L, P = 3 * E * I * want / (L * L * L);
    Stage s;
    for (int n : column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
    const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    const auto tip = column(nx, 1, 3 * nx);
    for (int j = 0; j < 4; ++j) s.load[tip[j]] = {0, 0, P * share[j], 0, 0, 0, 0};
    md.stages = {s};
    auto r = run(md);
    ASSERT_EQ(r->status, 0) << r->console;
    double w = 0;
    for (int n : tip) w += q(*r->c, n, 3) / 4;
    EXPECT_NEAR(w, want, 0.02 * want);
}

// A strip clamped at x = 0 rolled up by turning the directors of its free end about y, the end
// position left free (so the end carries a pure moment; a conservative load of fixed direction
// cannot keep a moment constant over a full turn). At a half turn the tip is 2L/pi above the
// root, at a full turn back at the root, within 1 % of L; the end moment is E I theta / L, so
// M = pi E I / L and M = 2 pi E I / L give these shapes.
TEST(ShellRun, EndRotationRollsTheStripUp) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7;
    const int nx = 8, nstage = 32;
    Model md = strip(L, B, nx, h, E, 0.0);
    md.nprint = 1;
    md.itmax = 60;
    const auto root = column(nx, 1, 0), tip = column(nx, 1, 3 * nx);
    for (int k = 1; k <= nstage; ++k) {
        const double t = 2 * M_PI * k / nstage;
        Stage s;
        for (int n : root) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
        for (int n : tip) {
            s.fix[n] = {0, 0, 0, 0, 1, 1, 1};
            s.settle[n] = {0, 0, 0, 0, -std::sin(t), 0, std::cos(t) - 1};
        }
        md.stages.push_back(s);
    }
    Track tr;
    tr.node = tip[1];
    tr.moment_nodes = tip;
    auto r = run_tracked(md, tr);
    ASSERT_EQ(r->status, 0) << r->console;
    ASSERT_EQ(tr.tip.size(), static_cast<std::size_t>(nstage));
    const auto& half = tr.tip[nstage / 2 - 1];
    EXPECT_NEAR(half[0], 0.0, 0.01 * L);
    EXPECT_NEAR(half[2], 2 * L / M_PI, 0.01 * L);
    const auto& full = tr.tip[nstage - 1];
    EXPECT_NEAR(full[0], 0.0, 0.01 * L);
    EXPECT_NEAR(full[2], 0.0, 0.01 * L);
    // The end moment from the director forces of the end nodes: E I theta / L.
    const double EI = E * B * h * h * h / 12;
    EXPECT_NEAR(std::fabs(tr.moments[nstage / 2 - 1]), M_PI * EI / L, 0.02 * M_PI * EI / L);
    EXPECT_NEAR(std::fabs(tr.moments[nstage - 1]), 2 * M_PI * EI / L, 0.02 * 2 * M_PI * EI / L);
}

// A free plate (held only against rigid motion) under a uniform temperature rise dT stays stress
// free and stretches in its plane by sqrt(1 + 2 alpha dT) (the thermal strain is taken off the
// Green strain). With no temperature file every point is at temperature 0, so the reference
// temperature (tmax + tmin)/2 = -dT gives the rise.
TEST(ShellRun, FreeThermalExpansionIsStressFree) {
    const double L = 2.0, B = 1.0, h = 0.05, E = 2.0e11, alpha = 1.2e-5, dT = 400.0;
    Model md;
    plate_mesh(md, L, B, 2, 1);
    md.layers = {Layer{h / 2, -h / 4, 1}, Layer{h / 2, h / 4, 1}};
    md.mats[0].E = E;
    md.mats[0].alpha = alpha;
    md.tmax = md.tmin = -dT;
    md.nprint = 1;
    Stage s;
    s.fix[grid_node(2, 0, 0)] = {1, 1, 1, 0, 0, 0, 0};
    s.fix[grid_node(2, 6, 0)] = {0, 1, 1, 0, 0, 0, 0};
    s.fix[grid_node(2, 0, 3)] = {0, 0, 1, 0, 0, 0, 0};
    md.stages = {s};
    auto r = run(md);
    ASSERT_EQ(r->status, 0) << r->console;
    const Ctx& c = *r->c;
    const double lam = std::sqrt(1 + 2 * alpha * dT);
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 6; ++i) {
            const int n = grid_node(2, i, j);
            EXPECT_NEAR(q(c, n, 1), lam * L * i / 6, 1e-10) << n;
            EXPECT_NEAR(q(c, n, 2), lam * B * j / 3, 1e-10) << n;
            EXPECT_NEAR(q(c, n, 3), 0.0, 1e-10) << n;
        }
    const double scale = E * alpha * dT * h;
    for (int e = 1; e <= 4; ++e)
        for (int k = 1; k <= 10; ++k)
            for (const auto* a : {&c.out.forc1, &c.out.forc2, &c.out.forc3, &c.out.forc4})
                EXPECT_NEAR((*a)(e, k), 0.0, 1e-8 * scale) << e << " " << k;
}

// A cantilever strip (nu = 0) started from rest position with the velocities of its first bending
// mode swings at the Euler-Bernoulli period lengthened by the trapezoidal rule's period error,
// 2 pi / w times (w dt/2) / atan(w dt/2), within 2 %, and keeps its amplitude.
TEST(ShellRun, FreeVibrationPeriodAndAmplitude) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7, rho = 1.0;
    const int nx = 6;
    const CantileverMode mode{L};
    const double w1 = mode.omega(E, h, rho);
    const double T = 2 * M_PI / w1, dt = T / 40;
    const double Tn = T * (w1 * dt / 2) / std::atan(w1 * dt / 2);
    Model md = strip(L, B, nx, h, E, 0.0);
    md.mats[0].rho = rho;
    md.nprint = 1;
    const double V0 = 1e-3 * L * w1;
    start_in_first_mode(md, mode, V0);
    Stage s;
    s.npt = 100;
    s.beta = 0.25;
    s.gama = 0.5;
    s.dt = dt;
    for (int n : column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
    md.stages = {s};
    Track tr;
    tr.node = grid_node(nx, 3 * nx, 1);
    auto r = run_tracked(md, tr);
    ASSERT_EQ(r->status, 0) << r->console;
    ASSERT_EQ(tr.values.size(), 100u);
    // Crossings of zero from above, by linear interpolation (sample k is at time (k + 1) dt).
    std::vector<double> down;
    for (std::size_t k = 1; k < tr.values.size(); ++k)
        if (tr.values[k - 1] > 0 && tr.values[k] <= 0)
            down.push_back((k + tr.values[k - 1] / (tr.values[k - 1] - tr.values[k])) * dt);
    ASSERT_GE(down.size(), 2u);
    const double period = (down.back() - down.front()) / (down.size() - 1);
    EXPECT_NEAR(period, Tn, 0.02 * Tn);
    double a1 = 0, a2 = 0;
    for (std::size_t k = 0; k < 40; ++k) a1 = std::max(a1, std::fabs(tr.values[k]));
    for (std::size_t k = 60; k < 100; ++k) a2 = std::max(a2, std::fabs(tr.values[k]));
    EXPECT_NEAR(a1, V0 / w1, 0.02 * V0 / w1);
    EXPECT_NEAR(a2, a1, 0.02 * a1);
}

// A cantilever strip loaded past yield gives the same final positions and material histories
// whether results are recovered at every step or every third step: the recovery of an output step
// works on a copy of the material history.
TEST(ShellRun, OutputIntervalDoesNotChangeTheAnalysis) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7, fy = 1.0e5;
    const int nx = 4;
    auto make = [&](int nprint) {
        Model md = strip(L, B, nx, h, E, 0.3);
        md.mats[0].fy = fy;
        md.mats[0].fu = 2 * fy;
        md.nprint = nprint;
        Stage s;
        s.npt = 6;
        s.law = {0, 1.0 / 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int n : column(nx, 1, 0)) s.fix[n] = {1, 1, 1, 0, 1, 1, 1};
        const double P = 2.5 * fy * (B * h * h / 6) / L;
        const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
        const auto tip = column(nx, 1, 3 * nx);
        for (int j = 0; j < 4; ++j) s.load[tip[j]] = {0, 0, P * share[j], 0, 0, 0, 0};
        md.stages = {s};
        return md;
    };
    auto r1 = run(make(1));
    auto r3 = run(make(3));
    ASSERT_EQ(r1->status, 0) << r1->console;
    ASSERT_EQ(r3->status, 0) << r3->console;
    EXPECT_EQ(r1->c->drv.qcur.raw(), r3->c->drv.qcur.raw());
    EXPECT_EQ(r1->c->mat.hisc1.raw(), r3->c->mat.hisc1.raw());
    EXPECT_EQ(r1->c->mat.hisc2.raw(), r3->c->mat.hisc2.raw());
    EXPECT_EQ(r1->c->mat.dano.raw(), r3->c->mat.dano.raw());
    EXPECT_EQ(r1->c->mat.eref_c.raw(), r3->c->mat.eref_c.raw());
    double plastic = 0;
    for (double v : r1->c->mat.eref_c.raw()) plastic = std::max(plastic, std::fabs(v));
    EXPECT_GT(plastic, 1e-4);  // the root has yielded
}

// A strip turned 30 degrees about z in its plane, pulled along its axis by an end load and held
// at its root by supports tied to the root side (normal to the side and, at one corner, along it:
// a roller in the strip's own axes): uniform uniaxial tension, nominal stress P/(B h) = l S11 with
// S11 = E (l^2 - 1)/2, contraction sqrt(1 - 2 nu E11), every node where the stretch puts it.
TEST(ShellRun, SkewSupportedStripUnderTension) {
    const double L = 2.0, B = 0.5, h = 0.02, E = 2.0e11, nu = 0.3, P = 4.0e7;
    const double phi = M_PI / 6, co = std::cos(phi), si = std::sin(phi);
    Model md = strip(L, B, 2, h, E, nu);
    for (auto& X : md.nodes) {
        const double x = X[0], y = X[1];
        X[0] = co * x - si * y;
        X[1] = si * x + co * y;
    }
    // Root side x' = 0 is side 3 of element 1 (local nodes 4, 7, 9, 10).
    for (int j = 0; j <= 3; ++j) md.sides.push_back({grid_node(2, 0, j), 1, 3});
    Stage s;
    for (int n = 1; n <= static_cast<int>(md.nodes.size()); ++n) s.fix[n] = {0, 0, 1, 0, 0, 0, 0};
    for (int j = 0; j <= 3; ++j) s.fix[grid_node(2, 0, j)] = {1, j == 0 ? 1 : 0, 1, 0, 0, 0, 0};
    const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    for (int j = 0; j <= 3; ++j) s.load[grid_node(2, 6, j)] = {P * share[j] * co, P * share[j] * si, 0, 0, 0, 0, 0};
    md.stages = {s};
    auto r = run(md);
    ASSERT_EQ(r->status, 0) << r->console;
    // l (l^2 - 1)/2 E = P / (B h), by Newton's method.
    const double sn = P / (B * h);
    double l = 1.0;
    for (int it = 0; it < 50; ++it) l -= (l * (l * l - 1) / 2 * E - sn) / ((3 * l * l - 1) / 2 * E);
    const double E11 = (l * l - 1) / 2, l2 = std::sqrt(1 - 2 * nu * E11);
    ASSERT_GT(l - 1, 1e-4);
    const Ctx& c = *r->c;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 6; ++i) {
            const int n = grid_node(2, i, j);
            const double xs = l * L * i / 6, ys = l2 * B * j / 3;
            EXPECT_NEAR(q(c, n, 1), co * xs - si * ys, 1e-9) << n;
            EXPECT_NEAR(q(c, n, 2), si * xs + co * ys, 1e-9) << n;
        }
}
