// The shell force and moment files of a simply supported cross-ply plate against the Navier
// solution of first-order shear deformation theory (verification/laminate_theory): every layer is
// summed in the axes of the section, whichever direction its material is turned by.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/analise.hpp"
#include "model/context.hpp"
#include "verification/laminate_theory.hpp"
#include "verification/model_files.hpp"

namespace {

using verify::Lattice;
using verify::ShellLayer;
using verify::ShellMaterial;
using verify::ShellSections;
using verify::Vec3;

// ---- the plate run

// The value at output node `node` of the last list titled `title` in a viewer file.
double list_value(const std::filesystem::path& file, const std::string& title, int node) {
    const auto lines = testfiles::read_lines(file);
    double v = NAN;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream head(lines[i]);
        std::string t;
        if (!(head >> t) || t != title) continue;
        std::istringstream row(lines.at(i + static_cast<std::size_t>(node)));
        double x[4];
        if (row >> x[0] >> x[1] >> x[2] >> x[3]) v = x[3];
    }
    return v;
}

struct PlateFiles {
    double normalx_c, mxz_c, myz_c;  // centre: normalx, momentoxz, momentoyz
    double qxz_q;                    // (a/4, a/2): cortantexz
    double qxz_e, qyz_e;             // middle of the edge x = 0: cortantexz, cortanteyz
};

// The plate [0, 1]^2, h = 0.05, [0/90/0] in equal plies (E1 / E2 = 25, G12 = G13 = 0.5 E2,
// G23 = 0.2 E2, ratios 0.25), 2 kPa downwards as consistent nodal forces, cells x cells of two
// cubic triangles each. The 90-degree ply is the same material turned by its direction, or
// written with the constants of its axes exchanged (every layer then shares the direction x).
PlateFiles run_plate(bool turned, int cells) {
    const double E2 = 1e10, E1 = 25 * E2, G12 = 0.5 * E2, G23 = 0.2 * E2, nu = 0.25, a = 1.0, h = 0.05, q = 2000;
    const Lattice lat{cells, cells};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [&](double s, double t) { return Vec3{s * a, t * a, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.tol = 1e-10;
    verify::Stage st;
    st.ccarga[0] = 0;
    st.ccarga[1] = 1.0;
    auto hold = [&](int node, std::initializer_list<int> slots) {
        verify::add_fix(st.shell_fix, node, verify::held_slots(slots));
    };
    const int last = lat.ni() - 1;
    for (int j = 0; j <= last; ++j) {
        // x = 0, a: deflection, displacement along y, the thickness parameter and the director's y
        // and z components held (the whole section supported).
        for (int i : {0, last}) hold(lat.node(i, j), {2, 3, 4, 6, 7});
        // y = 0, a: the same with the displacement along x and the director's x component.
        for (int i : {0, last}) hold(lat.node(j, i), {1, 3, 4, 5, 7});
    }
    verify::add_uniform_pressure(m, st, q);
    m.stages.push_back(st);

    ShellSections sec;
    const ShellMaterial zero{E1, E2, E2, nu, nu, nu, 0.0, G12, G12, G23, Vec3{1, 0, 0}};
    ShellMaterial ninety = zero;
    if (turned)
        ninety.dir = Vec3{0, 1, 0};
    else
        ninety = ShellMaterial{E2, E1, E2, nu, nu, nu, 0.0, G12, G23, G12, Vec3{1, 0, 0}};
    sec.materials = {zero, ninety};
    sec.types = {{ShellLayer{h / 3, -h / 3, 1}, ShellLayer{h / 3, 0.0, 2}, ShellLayer{h / 3, h / 3, 1}}};

    testfiles::TempDir tmp("shell_force_files");
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    auto c = std::make_unique<Ctx>();
    c->io.set_folder(tmp.p.string());
    c->io.capture_console((tmp.p / "console.txt").string());
    driver::analise(*c);
    c->io.flush_all();
    const int centre = lat.node(last / 2, last / 2), quarter = lat.node(last / 4, last / 2), edge = lat.node(0, last / 2);
    const auto f1 = tmp.p / "esforcos1.txt", f2 = tmp.p / "esforcos2.txt";
    return {list_value(f1, "normalx", centre), list_value(f2, "momentoxz", centre), list_value(f2, "momentoyz", centre),
            list_value(f1, "cortantexz", quarter), list_value(f1, "cortantexz", edge), list_value(f1, "cortanteyz", edge)};
}

// The files hold the plate's resultants in the axes of the section's first layer (here x, y, z):
// at the centre momentoxz = Mx, momentoyz = My, at (a/4, a/2) and at the middle of the edge x = 0
// cortantexz = Qx and there cortanteyz = Qy = 0 by symmetry, whichever way the middle ply is
// written. Summing each layer in its own axes put the turned ply's sigma_yy into the list of
// sigma_xx (and its -sigma_xz into that of sigma_yz): the turned plate wrote Mx 3 % too large, My
// 40 % too small, and at the edge half of Qx under cortanteyz.
//
// The edges hold the whole section, whose shear at the edge converges to that of the plate. With
// the reference surface's deflection held alone the section is free to stretch across its
// thickness at the edge, and the edge node's cortantexz tends with the mesh to another value: 9.4,
// 16.6, 22.3 and 25.2 % below Navier's Qx on 8, 16, 32 and 64 cells, where 3D elasticity on that
// support (20-node bricks, four through each ply, the deflection held on the mid-plane line of each
// edge face) gives 0.34 % below it, with no layer at the edge; the shell's departure keeps to the
// cells at the edge (2 to 3 % one cell in, within 0.3 % two cells in). With the section held, the
// edge's Qx is +0.08, -0.18, -0.27 and -0.31 % from Navier's on 8 to 64 cells, and 3D elasticity
// (the deflection held over the edge faces) -0.01 %. The centre's Mx and My and Qx at (a/4, a/2)
// are within 0.3 % of Navier's on 8 cells, and within 0.2 % on 16 to 64.
TEST(ShellForceFiles, CrossPlyPlateResultantsInTheSectionAxes) {
    const double E2 = 1e10, E1 = 25 * E2, G12 = 0.5 * E2, G23 = 0.2 * E2, nu = 0.25, h = 0.05;
    const verify::laminate::Ply zero{h / 3, E1, E2, G12, G12, G23, nu}, ninety{h / 3, E1, E2, G12, G12, G23, nu, true};
    const auto stack = verify::laminate::cross_ply_stiffness({zero, ninety, zero});
    // The load along -z, as the run has it: Mx, My at the centre, Qx at (a/4, a/2) and at the middle
    // of the edge x = 0.
    const auto at = verify::laminate::navier_uniform(stack, 1.0, 1.0, -2000.0, {{0.5, 0.5}, {0.25, 0.5}, {0.0, 0.5}});
    const auto &centre = at[0], &quarter = at[1], &edge = at[2];
    ASSERT_LT(centre.Mx, 0.0);
    ASSERT_LT(centre.My, 0.0);
    ASSERT_LT(quarter.Qx, 0.0);
    ASSERT_LT(edge.Qx, 0.0);
    PlateFiles got[2];
    for (bool turned : {true, false}) {
        SCOPED_TRACE(turned ? "middle ply turned by its direction" : "middle ply with exchanged constants");
        const PlateFiles f = got[turned ? 0 : 1] = run_plate(turned, 8);
        EXPECT_NEAR(f.mxz_c, centre.Mx, 0.005 * std::fabs(centre.Mx));
        EXPECT_NEAR(f.myz_c, centre.My, 0.005 * std::fabs(centre.My));
        EXPECT_NEAR(f.qxz_q, quarter.Qx, 0.005 * std::fabs(quarter.Qx));
        EXPECT_NEAR(f.qxz_e, edge.Qx, 0.005 * std::fabs(edge.Qx));
        EXPECT_NEAR(f.qyz_e, 0.0, 0.02 * std::fabs(edge.Qx));
        // No membrane force in a symmetric plate's bending.
        EXPECT_NEAR(f.normalx_c, 0.0, 1e-3 * std::fabs(edge.Qx));
    }
    // The two ways of writing the section give one result.
    EXPECT_NEAR(got[0].mxz_c, got[1].mxz_c, 1e-3 * std::fabs(centre.Mx));
    EXPECT_NEAR(got[0].myz_c, got[1].myz_c, 1e-3 * std::fabs(centre.Mx));
    EXPECT_NEAR(got[0].qxz_q, got[1].qxz_q, 1e-3 * std::fabs(edge.Qx));
    EXPECT_NEAR(got[0].qxz_e, got[1].qxz_e, 1e-3 * std::fabs(edge.Qx));
    EXPECT_NEAR(got[0].qyz_e, got[1].qyz_e, 1e-3 * std::fabs(edge.Qx));
}

}  // namespace
