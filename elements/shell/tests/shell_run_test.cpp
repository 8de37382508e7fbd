// Whole runs of small shell models through the load stages: membrane patch, cantilever under a
// tip load, rolling up by an end rotation, free thermal expansion, free vibration, and results
// that do not depend on the output interval.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/shell/tests/shell_model.hpp"

using namespace shelltest;

namespace {

// Grid node of a plate_mesh with (3 nx + 1) nodes per row.
int grid_node(int nx, int i, int j) { return j * (3 * nx + 1) + i + 1; }

// Nodes of a plate_mesh on the edge x = const (grid column i).
std::vector<int> column(int nx, int ny, int i) {
    std::vector<int> v;
    for (int j = 0; j <= 3 * ny; ++j) v.push_back(grid_node(nx, i, j));
    return v;
}

constexpr std::array<int, 7> free7 = {0, 0, 0, 0, 0, 0, 0};

// What a test hook keeps of every output step.
struct Track {
    int node = 0, comp = 3;
    std::vector<double> values;
    std::vector<std::array<double, 3>> tip;
};
Track* track = nullptr;
void record(Ctx& c) {
    track->values.push_back(q(c, track->node, track->comp));
    track->tip.push_back({q(c, track->node, 1), q(c, track->node, 2), q(c, track->node, 3)});
}

std::unique_ptr<Run> run_tracked(const Model& md, Track& t) {
    auto r = std::make_unique<Run>();
    write_model(md, r->dir.p);
    r->c->io.set_folder(r->dir.p.string());
    r->c->io.capture_console((r->dir.p / "console").string());
    track = &t;
    r->c->drv.hooks.output_step = record;
    r->status = driver::run_program(*r->c);
    r->c->io.flush_all();
    r->console = testfiles::read_text(r->dir.p / "console");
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
    for (int n : column(1, 1, 3)) reaction += c.mdl.fint(c.mdl.dof(n, 1));
    EXPECT_NEAR(reaction, l1 * S11 * B * h, 1e-6 * l1 * S11 * B * h);
    const double sig = l1 * S11 / l2;
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 10; ++k) {
            EXPECT_NEAR(c.mdl.forc4(e, k), h * sig, 1e-6 * h * sig) << e << " " << k;
            EXPECT_NEAR(c.mdl.forc3(e, k), 0.0, 1e-6 * h * sig);
            EXPECT_NEAR(c.mdl.momc3(e, k), 0.0, 1e-6 * h * sig * h);
        }
}

// A thin strip (L/h = 100, nu = 0) clamped at x = 0 with a small tip load: the tip deflection is
// P L^3 / (3 E I) within 2 %.
TEST(ShellRun, CantileverTipLoadDeflection) {
    const double L = 10.0, B = 1.0, h = 0.1, E = 1.0e7;
    const int nx = 6;
    Model md;
    plate_mesh(md, L, B, nx, 1);
    md.layers = {Layer{h, 0.0, 1}};
    md.mats[0].E = E;
    md.mats[0].nu = 0.0;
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
