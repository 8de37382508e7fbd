// The axes of the shell force and moment files named in saida: each section type that an element
// uses gets one line with e1, its first layer's material direction projected on the surface, and
// the normal n where it is the same over the type.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

using verify::Lattice;
using verify::ShellLayer;
using verify::ShellMaterial;
using verify::ShellSections;
using verify::Vec3;

// The lines of saida that name a section type's axes, after reading a model of 2 x 2 cells
// mapped by `place` whose elements take the section types in turn, run by the solver without a
// load stage (the set-up only).
template <class F>
std::vector<std::string> axes_lines(F place, const ShellSections& sec, int types_used) {
    const Lattice lat{2, 2};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, place);
    m.shells = lat.triangles();
    for (std::size_t e = 0; e < m.shells.size(); ++e) m.shell_section.push_back(static_cast<int>(e) % types_used + 1);
    testfiles::TempDir tmp("section_axes");
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    const auto run = verify::run_solver(SOLVER_EXE, tmp.p);
    EXPECT_EQ(run.status, 0) << run.console;
    std::vector<std::string> out;
    for (const auto& l : testfiles::read_lines(tmp.p / "saida"))
        if (testfiles::has(l, "shell section type")) out.push_back(l);
    return out;
}

ShellMaterial ply(Vec3 dir) {
    const double E2 = 1e10;
    return ShellMaterial{25 * E2, E2, E2, 0.25, 0.25, 0.25, 0.0, 0.5 * E2, 0.5 * E2, 0.2 * E2, dir};
}

// A flat plate in z = 0 whose corners run counter-clockwise seen from +z: n = +z. A first layer at
// 90 degrees has e1 along global y, one at 45 degrees (0.7071, 0.7071, 0) however far its direction
// leans out of the plane (its projection counts); the layers above the first do not matter; a type
// that no element uses gets no line.
TEST(ShellSectionAxes, FlatPlateNamesEachTypesFirstLayerDirection) {
    ShellSections sec;
    sec.materials = {ply({1, 0, 0}), ply({0, 1, 0}), ply({1, 1, 2}), ply({-1, 1, 0})};
    const double h = 0.01;
    sec.types = {{ShellLayer{h, -h, 2}, ShellLayer{h, 0, 1}, ShellLayer{h, h, 2}},    // [90/0/90]
                 {ShellLayer{h, -1.5 * h, 3}, ShellLayer{h, -0.5 * h, 4}, ShellLayer{h, 0.5 * h, 4},
                  ShellLayer{h, 1.5 * h, 3}},                                          // [45/-45]s
                 {ShellLayer{h, 0, 1}}};                                              // used by none
    const auto lines = axes_lines([](double s, double t) { return Vec3{s, t, 0}; }, sec, 2);
    ASSERT_EQ(lines.size(), 2u);
    const struct {
        int type, material;
        const char* e1;
    } cases[] = {{1, 2, "(0.0000, 1.0000, 0.0000)"}, {2, 3, "(0.7071, 0.7071, 0.0000)"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& l = lines[i];
        SCOPED_TRACE(l);
        EXPECT_TRUE(testfiles::has(l, "shell section type " + std::to_string(cases[i].type) + ":"));
        EXPECT_TRUE(testfiles::has(l, "e1 = material " + std::to_string(cases[i].material) +
                                          "'s direction on the surface = " + cases[i].e1));
        EXPECT_TRUE(testfiles::has(l, "n = (0.0000, 0.0000, 1.0000), e2 = n x e1"));
    }
}

// A cylindrical patch about the x axis, radius 2, over 0.3 radians (17.19 degrees) from the top:
// fibres along the axis keep e1 = x while the normal turns; fibres along y project on the surface
// as the hoop direction (0, cos t, -sin t), which turns through the patch's whole angle.
TEST(ShellSectionAxes, CurvedSurfaceSaysWhereTheAxesTurn) {
    ShellSections sec;
    sec.materials = {ply({1, 0, 0}), ply({0, 1, 0})};
    sec.types = {{ShellLayer{0.01, 0, 1}}, {ShellLayer{0.01, 0, 2}}};
    const double R = 2.0, phi = 0.3;
    const auto lines =
        axes_lines([&](double s, double t) { return Vec3{s, R * std::sin(t * phi), R * std::cos(t * phi)}; }, sec, 2);
    ASSERT_EQ(lines.size(), 2u);
    SCOPED_TRACE(lines[0] + "\n" + lines[1]);
    EXPECT_TRUE(testfiles::has(lines[0], "on the surface = (1.0000, 0.0000, 0.0000), n the surface normal"));
    EXPECT_TRUE(testfiles::has(lines[1], "which varies over its elements (curved surface), turning through 17.2 degrees"));
    EXPECT_TRUE(testfiles::has(lines[1], "n the surface normal, e2 = n x e1"));
}

}  // namespace
