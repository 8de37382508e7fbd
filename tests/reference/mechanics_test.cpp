// What the input reference and the README say the elements model, against closed-form mechanics:
// the Poisson ratio of a shell material's pair is the major one, whichever axis is the stiffer, and
// the ratios of the pairs through the thickness do not reach a plate's bending; a frame section's
// shear stiffness is G times the whole area; a stage with gama = 1 is static whatever its density
// and time step. Loads are small (deflections below 1e-3 of the span), so that the geometrically
// nonlinear analysis stays within 1e-6 of the linear formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.hpp"
#include "test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

namespace fs = std::filesystem;
using verify::ShellMaterial;
using verify::Vec3;

// Runs solver in dir and returns the last position dump of its nnos nodes.
verify::Dump last_dump(const fs::path& dir, int nnos) {
    const auto end = testfiles::run_child(dir, SOLVER_EXE);
    EXPECT_EQ(end.status, 0) << testfiles::read_text(dir / "console.out") << testfiles::read_text(dir / "console.err");
    const auto dumps = verify::read_dumps(dir / "saida", nnos);
    if (dumps.empty()) throw std::runtime_error("no position dump in " + (dir / "saida").string());
    return dumps.back();
}

// Cantilever strip in cylindrical bending: span L along x, width b along y (4 x 1 cells), thickness
// h, clamped at x = 0, a line force p per unit width at x = L along z; every node held along y and
// in its director's y component, so the strip bends as a wide plate (no strain and no curvature
// along y). One static step (gama = 1) of a short dt with a dense material: inertia, were it
// there, would hold the strip almost still. Returns the tip deflection.
constexpr double kL = 1.0, kB = 0.25, kH = 0.01, kP = 10.0;

double strip_tip_deflection(const ShellMaterial& mat) {
    const verify::Lattice lat{4, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [](double s, double t) { return Vec3{s * kL, t * kB, 0.0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.tol = 1e-9;
    verify::Stage st;
    st.beta = 0.25;
    st.gama = 1.0;
    st.dt = 1e-4;
    st.ccarga[0] = 1.0;
    for (int j = 0; j < lat.nj(); ++j)
        for (int i = 0; i < lat.ni(); ++i)
            st.shell_fix[lat.node(i, j)] = i == 0 ? std::vector<int>{1, 1, 1, 0, 1, 1, 1}
                                                  : std::vector<int>{0, 1, 0, 0, 0, 1, 0};
    // The line force on the four nodes of the cubic tip edge: 1/8, 3/8, 3/8, 1/8 of p b.
    const double share[4] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
    for (int j = 0; j < lat.nj(); ++j) {
        std::vector<double> load(m.ndofp, 0.0);
        load[2] = kP * kB * share[j];
        st.loads[lat.node(lat.ni() - 1, j)] = load;
    }
    m.stages.push_back(st);
    verify::ShellSections sec;
    sec.types = {{verify::ShellLayer{kH, 0.0, 1}}};
    sec.materials = {mat};
    testfiles::TempDir dir("reference_strip");
    verify::write_model(dir.p, m);
    verify::write_shell_sections(dir.p, sec);
    const auto d = last_dump(dir.p, (int)m.nodes.size());
    double w = 0;
    for (int j = 0; j < lat.nj(); ++j) w += d.values.at(lat.node(lat.ni() - 1, j) - 1).at(2) / lat.nj();
    return w;
}

// A ply of E1 = 100, E2 = E3 = 50, G = 20 GPa with nu12 = 0.3 (the major ratio) and other ratios
// through the thickness, written four ways. Wide-plate theory: the tip deflection is
// p L^3 / (3 D) + p L / (5/6 G13 h) with D = E1 h^3 / (12 (1 - nu12 nu21)) and nu21 = nu12 E2 / E1,
// the ply's in-plane stiffness in plane stress being Q11 = E1 / (1 - nu12 nu21).
TEST(DocumentedMechanics, ShellRatioIsTheMajorOneOfItsPairAndThicknessRatiosDoNotBend) {
    const double E1 = 100e9, E2 = 50e9, G = 20e9, density = 7850;
    const auto theory = [&](double nu12) {
        const double nu21 = nu12 * E2 / E1;
        const double D = E1 * kH * kH * kH / (12 * (1 - nu12 * nu21));
        return kP * kL * kL * kL / (3 * D) + kP * kL / (5.0 / 6.0 * G * kH);
    };
    struct Case {
        const char* what;
        ShellMaterial mat;
        double nu12;  // the major ratio the deflection must show
    };
    // x along the span: mix = nu_xy = 0.3, miy (y-z) 0.2, miz (x-z) 0.25.
    const ShellMaterial along{E1, E2, E2, 0.3, 0.25, 0.2, density, G, G, G, Vec3{1, 0, 0}};
    // The same ply with its axis x across the span: Ex and Ey exchanged (and the shear moduli of
    // the planes through the thickness, here equal), the direction turned; the ratio of the pair
    // x-y is still the major one, 0.3, now nu_yx.
    ShellMaterial across = along;
    across.ex = E2, across.ey = E1, across.dir = Vec3{0, 1, 0};
    across.nyz = 0.25, across.nxz = 0.2;  // the pairs through the thickness follow their axes
    ShellMaterial no_thickness_ratios = along;
    no_thickness_ratios.nyz = no_thickness_ratios.nxz = 0.0;
    // The minor ratio nu21 = 0.15 entered for nu12 is read as the major one of a weaker coupling.
    ShellMaterial minor_entered = along;
    minor_entered.nxy = 0.15;
    const std::vector<Case> cases = {
        {"x along the span", along, 0.3},
        {"x across the span, constants exchanged", across, 0.3},
        {"ratios of y-z and x-z 0", no_thickness_ratios, 0.3},
        {"minor ratio entered", minor_entered, 0.15},
    };
    const double w_along = strip_tip_deflection(along);
    for (const auto& c : cases) {
        const double w = strip_tip_deflection(c.mat);
        // Positions are printed with nine decimals, 3e-6 of the deflection.
        EXPECT_NEAR(w, theory(c.nu12), 1e-5 * theory(c.nu12)) << c.what;
        if (c.nu12 == 0.3) {
            EXPECT_NEAR(w, w_along, 1e-5 * w_along) << c.what;
        }
    }
    // The two ratios lie 3.5 % apart in the deflection: the cases above tell them apart.
    ASSERT_GT(theory(0.15) / theory(0.3) - 1, 0.01);
}

// An I-section cantilever from sectionprep (0.4 m deep, flanges 0.2 x 0.02, web 0.36 x 0.01,
// steel), 2 m long, one cubic element, an end force P across the depth: Timoshenko's beam with the
// whole area as shear area, P L^3 / (3 E I) + P L / (G A), exactly when the section's quadratic
// stretch terms a1, a2 are held along the member; free, they let the shear strain vary a little
// over the depth, and the deflection is at most 0.1 % above. With the web area 0.4 x 0.01 as shear
// area a hand calculation gives 10 % more.
TEST(DocumentedMechanics, FrameShearStiffnessIsGTimesTheWholeArea) {
    const double d = 0.4, bf = 0.2, hw = 0.36, tw = 0.01, E = 2.1e11, G = 8.0769230769230769e10, L = 2.0,
                 P = 1e4;
    testfiles::TempDir dir("reference_frame_shear");
    testfiles::write_lines(dir.p / "arqbarra.txt",
                           {"ntsec nmatb", "1 1", "shape ndiv", "8 1", "d1 d2 d3 d4", "0.4 0.2 0.36 0.01",
                            "reference point", "0 0.0 0.0", "material", "1", "materials", "mate E nu G",
                            "1 2.1e11 0.3 8.0769230769230769e10"});
    ASSERT_EQ(testfiles::run_child(dir.p, SECTIONPREP_EXE).status, 0) << testfiles::read_text(dir.p / "console.err");
    fs::rename(dir.p / "secaobarras.txt", dir.p / "sec_portico.txt");
    fs::remove(dir.p / "arqbarra.txt");
    verify::Model m;
    m.ndofp = 12;
    for (int k = 0; k < 4; ++k) m.nodes.push_back(Vec3{k * L / 3, 0.0, 0.0});
    // Key node above the axis, code 0: x1 along z, x2 (the depth) along -y.
    m.keys = {Vec3{0.0, 0.0, 1.0}};
    verify::FrameElement f;
    f.nodes = {1, 2, 3, 4};
    m.frames = {f};
    m.tol = 1e-9;
    verify::Stage st;
    st.ccarga[0] = 1.0;
    st.frame_fix[1] = std::vector<int>(12, 1);
    st.loads[4] = std::vector<double>(12, 0.0);
    st.loads[4][1] = P;  // along y
    m.stages.push_back(st);
    verify::write_springs(dir.p, {verify::Spring{1e9}});
    const double A = bf * d - (bf - tw) * hw, I = (bf * d * d * d - (bf - tw) * hw * hw * hw) / 12;
    const double expected = P * L * L * L / (3 * E * I) + P * L / (G * A);
    for (const bool held : {true, false}) {
        if (held)
            for (int n = 2; n <= 4; ++n) {
                std::vector<int> codes(12, 0);
                codes[3] = codes[7] = 1;  // a1, a2
                m.stages[0].frame_fix[n] = codes;
            }
        else
            for (int n = 2; n <= 4; ++n) m.stages[0].frame_fix.erase(n);
        verify::write_model(dir.p, m);
        const double w = last_dump(dir.p, 4).values.at(3).at(1);
        // Print resolution: 1e-9 m of 4e-4 m.
        if (held) {
            EXPECT_NEAR(w, expected, 1e-5 * expected);
        } else {
            EXPECT_GT(w, expected);
            EXPECT_LT(w, 1.001 * expected);
        }
    }
}

}  // namespace
