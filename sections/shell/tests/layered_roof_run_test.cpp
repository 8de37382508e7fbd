// Whole runs of a laminated cylindrical roof: the answer must not depend on the unit system in
// which the model is written, nor on whether a 90-degree ply is written with its material turned
// by the orientation direction or with the constants of its axes x and y exchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/analise.hpp"
#include "model/context.hpp"
#include "sections/shell/tests/shell_fixture.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

namespace fs = std::filesystem;
using verify::Lattice;
using verify::Model;
using verify::ShellLayer;
using verify::ShellMaterial;
using verify::ShellSections;
using verify::Vec3;

// How the plies are written.
enum class Plies { turned, exchanged, homogeneous };

// A quarter of a shallow cylindrical roof (radius 2540 mm, length 508 mm, half-angle 0.1 rad,
// thickness 12.7 mm, hinged straight edges, free curved edges, a point load at the centre) of the
// cross-ply 0/90/0 (E1 = 3300, E2 = E3 = 1100, G = 660 MPa, nu = 0.25; fibres of the 0-degree plies
// along the axis), written with lengths in units of `length` millimetres and moduli in units of
// `modulus` megapascals; forces always in newtons. 4 x 4 cells, four load steps to 600 N.
struct RoofRun {
    int nnos = 0, centre = 0;
    std::vector<verify::Dump> dumps;  // every step
    std::vector<double> final_positions;  // positions 1-3 of every node at the end, full precision
    std::vector<double> initial_positions;
};

RoofRun run_roof(Plies plies, double length, double modulus) {
    const double R = 2540 / length, L = 508 / length, h = 12.7 / length, phi = 0.1;
    const Lattice lat{4, 4};
    Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) {
        return Vec3{s * L / 2, R * std::sin(t * phi), R * std::cos(t * phi)};
    });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.itmax = 30;
    m.tol = 1e-8;
    verify::Stage st;
    st.npt = 4;
    st.ccarga[0] = 0;
    st.ccarga[1] = 0.25;  // four equal steps to the full load
    auto fix = [&](int node, std::initializer_list<int> slots) {
        auto& v = st.shell_fix[node];
        if (v.empty()) v.assign(7, 0);
        for (int a : slots) v[a - 1] = 1;
    };
    for (int j = 0; j < lat.nj(); ++j) fix(lat.node(0, j), {1, 5});             // plane x = 0
    for (int i = 0; i < lat.ni(); ++i) fix(lat.node(i, 0), {2, 6});             // plane y = 0
    for (int i = 0; i < lat.ni(); ++i) fix(lat.node(i, lat.nj() - 1), {1, 2, 3});  // hinged edge
    const int centre = lat.node(0, 0);
    std::vector<double> load(m.ndofp, 0.0);
    load[2] = -600.0 / 4;  // a quarter of the force on the quarter
    st.loads[centre] = load;
    m.stages.push_back(st);

    const double E1 = 3300 / modulus, E2 = 1100 / modulus, G = 660 / modulus, nu = 0.25;
    ShellSections sec;
    const ShellMaterial zero{E1, E2, E2, nu, nu, nu, 0.0, G, G, G, Vec3{1, 0, 0}};
    ShellMaterial ninety = zero;
    if (plies == Plies::turned) ninety.dir = Vec3{0, 1, 0};
    if (plies == Plies::exchanged) std::swap(ninety.ex, ninety.ey);
    sec.materials = {zero, ninety};
    const int inner = plies == Plies::homogeneous ? 1 : 2;
    sec.types = {{ShellLayer{h / 3, -h / 3, 1}, ShellLayer{h / 3, 0.0, inner}, ShellLayer{h / 3, h / 3, 1}}};

    shelltest::Scratch tmp;
    verify::write_model(tmp.dir, m);
    verify::write_shell_sections(tmp.dir, sec);
    RoofRun out;
    out.nnos = (int)m.nodes.size();
    out.centre = centre;
    {
        auto c = std::make_unique<Ctx>();
        c->io.set_folder(tmp.dir.string());
        c->io.capture_console((tmp.dir / "console.txt").string());
        driver::analise(*c);
        c->io.flush_all();
        for (int n = 1; n <= out.nnos; ++n)
            for (int a = 1; a <= 3; ++a) out.final_positions.push_back(c->drv.qcur(c->mdl.dof(n, a)));
    }
    for (const auto& p : m.nodes) out.initial_positions.insert(out.initial_positions.end(), {p.x, p.y, p.z});
    out.dumps = verify::read_dumps(tmp.dir / "saida", out.nnos);
    return out;
}

// Deflection of the loaded point at each step, in millimetres.
std::vector<double> centre_path(const RoofRun& r, double length) {
    std::vector<double> w;
    for (const auto& d : r.dumps) w.push_back((r.initial_positions[3 * (r.centre - 1) + 2] - d.values.at(r.centre - 1)[2]) * length);
    return w;
}

std::vector<int> iterations(const RoofRun& r) {
    std::vector<int> v;
    for (const auto& d : r.dumps) v.push_back(d.iterations);
    return v;
}

}  // namespace

TEST(LayeredShellRun, SameAnswerInMetresAndInMillimetres) {
    // The plies with exchanged constants (the layers differ in stiffness) in (mm, N, MPa), in
    // (m, N, Pa) and in a unit of length of 1/0.3 mm with its consistent stress unit (the roof
    // written at 0.3 of its size): every displacement equal to 1e-9 of the largest, the same
    // Newton iterations.
    const RoofRun mm = run_roof(Plies::exchanged, 1, 1);
    ASSERT_EQ(mm.dumps.size(), 4u);
    double umax = 0;
    for (std::size_t k = 0; k < mm.final_positions.size(); ++k)
        umax = std::max(umax, std::fabs(mm.final_positions[k] - mm.initial_positions[k]));
    ASSERT_GT(umax, 0.1);
    const double units[][2] = {{1000, 1e-6}, {1 / 0.3, 0.09}};
    for (const auto& u : units) {
        SCOPED_TRACE("unit of length " + std::to_string(u[0]) + " mm");
        const RoofRun other = run_roof(Plies::exchanged, u[0], u[1]);
        ASSERT_EQ(other.dumps.size(), 4u);
        EXPECT_EQ(iterations(mm), iterations(other));
        for (std::size_t k = 0; k < mm.final_positions.size(); ++k) {
            const double u_mm = mm.final_positions[k] - mm.initial_positions[k];
            const double u_other = other.final_positions[k] - other.initial_positions[k];
            EXPECT_NEAR(u_other * u[0], u_mm, 1e-9 * umax) << "node " << k / 3 + 1 << ", component " << k % 3 + 1;
        }
    }
}

TEST(LayeredShellRun, TurnedAndExchangedPliesFollowOnePath) {
    // A thin roof (R / h = 200): the two ways of writing the 90-degree ply give every layer the
    // same through-thickness shear profile, and the same path within 0.1 %,
    // and each converges like the roof of one homogeneous material does: no step at the iteration
    // limit, and at most one iteration more than the homogeneous roof in any step.
    const RoofRun turned = run_roof(Plies::turned, 1, 1);
    const RoofRun exch = run_roof(Plies::exchanged, 1, 1);
    const RoofRun homog = run_roof(Plies::homogeneous, 1, 1);
    const auto wt = centre_path(turned, 1), we = centre_path(exch, 1);
    ASSERT_EQ(wt.size(), 4u);
    ASSERT_EQ(we.size(), 4u);
    for (std::size_t k = 0; k < wt.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_GT(wt[k], 0.0);
        EXPECT_NEAR(we[k], wt[k], 1e-3 * wt[k]);
    }
    const auto it = iterations(turned), ie = iterations(exch), ih = iterations(homog);
    ASSERT_EQ(ih.size(), 4u);
    for (std::size_t k = 0; k < ih.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_LT(ih[k], 30);
        EXPECT_LE(it[k], ih[k] + 1);
        EXPECT_LE(ie[k], ih[k] + 1);
    }
}
