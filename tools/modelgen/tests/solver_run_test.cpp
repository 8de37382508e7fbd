// A generated model run by the solver program through its generated load stage, with a frame
// section file made by the section generator: the response says what the storey description says.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <functional>
#include <string>

#include "mg_test_util.hpp"
#include "solver_results.hpp"

namespace {

namespace fs = std::filesystem;

// One storey 3 m high: a 3 x 3 m slab (2 x 2 cells) under 1000 N/m^2 downward on four walls
// (2 cells along, 1 over the height) given counter-clockwise, so that every wall faces outward
// and the box is the same after a half turn about its vertical centre line; apart from it a
// column of three elements at (6, 0) under 2000 N/m downward along its length.
const char* kBoxAndColumn =
    "c\n1\n"
    "c\n1\n"
    "c\n4 1 3.0\n"
    "c\n4\n"
    "c\n2 2 1 1 -1000.0\n"
    "c\n2 1 1 1 0.0\nc\n2 1 1 1 0.0\nc\n2 1 1 1 0.0\nc\n2 1 1 1 0.0\n"
    "c\n0 0 3 0 3 3 0 3\n"
    "c\n0 0 3 0\nc\n3 0 3 3\nc\n3 3 0 3\nc\n0 3 0 0\n"
    "c\nc\n1 3\n"
    "c\n1 3 0 0 1 -2000.0\n"
    "c\n1 6 0 -3 6 0 0 1 0\n"
    "c\nc\nc\n1 7 0 -1.5\n"
    "c\n0\n"
    "c\nc\n";

// Shell section type 1: the steel plate 0.1 m thick of the bundled plate example, with its material
// direction turned to (1, 1, 1), which lies in no element's normal.
std::string shell_section() {
    std::string t = testfiles::read_text(fs::path(SOURCE_DIR) / "examples" / "shell-plate" / "sec_casca.txt");
    const std::string along_x = "\n1 1.0 0.0 0.0\n";
    const auto at = t.find(along_x);
    if (at != std::string::npos) t.replace(at, along_x.size(), "\n1 1.0 1.0 1.0\n");
    return t;
}

// The same section with the layer thickness t (the bundled file's layer type line "1 0.1 0.0").
std::string shell_section(double t) {
    std::string s = shell_section();
    const std::string layer = "\n1 0.1 0.0\n";
    const auto at = s.find(layer);
    char line[64];
    std::snprintf(line, sizeof line, "\n1 %.17g 0.0\n", t);
    if (at != std::string::npos) s.replace(at, layer.size(), line);
    return s;
}

// Frame section type 1: a 0.4 x 0.2 m steel rectangle from the section generator.
const char* kRectangle =
    "sections, materials\n1 1\nshape, divisions\n1 2\nd1 d2 d3 d4\n0.4 0.2 0 0\n"
    "reference point\n0 0 0\nmaterial\n1\nmaterials\nmate E nu G\n1 2.1e11 0.3 8.076923076923077e10\n";

void write(const fs::path& f, const char* text) {
    std::ofstream o(f);
    o << text;
}

int run_program(const fs::path& dir, const std::string& exe) {
    const std::string cmd = "cd '" + dir.string() + "' && '" + exe + "' > console.out 2> console.err";
    return std::system(cmd.c_str());
}

// Generates the description in dir, makes the rectangle's section file with the section
// generator and places both and the shell section (layer thickness t) under the solver's names.
void prepare_run(const fs::path& dir, const char* description, double thickness) {
    write(dir / "arqgera.txt", description);
    std::string out, err;
    ASSERT_EQ(mgtest::run_in(dir.string(), out, err), 0) << err;
    write(dir / "arqbarra.txt", kRectangle);
    ASSERT_EQ(run_program(dir, SECTIONPREP_EXE), 0) << testfiles::read_text(dir / "console.err");
    fs::rename(dir / "saidamult.txt", dir / "pavimento.txt");
    fs::rename(dir / "secaobarras.txt", dir / "sec_portico.txt");
    const std::string shell = shell_section(thickness);
    ASSERT_NE(shell.find("\n1 1.0 1.0 1.0\n"), std::string::npos);
    write(dir / "sec_casca.txt", shell.c_str());
    write(dir / "mola.txt", "nmatmola\n0\nstiffness\ntype, k\nsegments\npoint\n");
}

// prepare_run, then the solver, and the nodes' displacements from its result file.
void generate_and_solve(const fs::path& dir, const char* description, std::vector<solverfiles::NodeResult>& nodes,
                        double thickness = 0.1) {
    prepare_run(dir, description, thickness);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(run_program(dir, SOLVER_EXE), 0)
        << testfiles::read_text(dir / "console.out") << testfiles::read_text(dir / "console.err");
    nodes = solverfiles::displacements(testfiles::read_lines(dir / "desnov.txt"));
}

// Checks that the node at image(x) moves by (s0 ux, s1 uy, s2 uz) for every node x of those
// (nodes outside the symmetric part are left out by keep), within 1e-4 of the largest
// displacement among them; returns the number of pairs found.
int expect_image_motion(const std::vector<solverfiles::NodeResult>& nodes,
                        const std::function<bool(const solverfiles::NodeResult&)>& keep,
                        const std::function<std::array<double, 3>(const double*)>& image, std::array<double, 3> s) {
    double umax = 0;
    for (const auto& n : nodes)
        if (keep(n)) umax = std::max({umax, std::abs(n.u[0]), std::abs(n.u[1]), std::abs(n.u[2])});
    int pairs = 0;
    for (const auto& n : nodes) {
        if (!keep(n)) continue;
        const auto y = image(n.x);
        for (const auto& m : nodes) {
            if (std::abs(m.x[0] - y[0]) > 1e-6 || std::abs(m.x[1] - y[1]) > 1e-6 || std::abs(m.x[2] - y[2]) > 1e-6)
                continue;
            ++pairs;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(m.u[k], s[k] * n.u[k], 1e-4 * umax)
                    << "component " << k + 1 << " at " << n.x[0] << " " << n.x[1] << " " << n.x[2];
        }
    }
    return pairs;
}

// A scratch folder and the nodes' displacements of the run made in it.
class ModelgenSolverRun : public ::testing::Test {
protected:
    testfiles::TempDir dir{"modelgen_solver"};
    std::vector<solverfiles::NodeResult> nodes;
    void solve(const char* description, double thickness = 0.1) { generate_and_solve(dir.p, description, nodes, thickness); }
};

}  // namespace

TEST_F(ModelgenSolverRun, StoreyOfABoxAndAColumnUnderItsGeneratedLoads) {
    solve(kBoxAndColumn);
    if (HasFatalFailure()) return;
    for (const char* f : {"saida", "desnov.txt", "esforcos1.txt", "esforcos2.txt", "esfport1.txt", "esfport2.txt"})
        EXPECT_GT(fs::file_size(dir.p / f), 0u) << f;

    // 49 slab, 4 x 28 wall and 10 column nodes, less 28 wall tops on the slab's edges and 12
    // nodes on the wall corners below the slab.
    ASSERT_EQ(nodes.size(), 131u);

    // Column: held at its foot, shortened by its load q along its length: at height s above the
    // foot u_z = q (L s - s^2 / 2) / (E A), q L^2 / (2 E A) at the top (cubic elements: exact).
    const double q = -2000.0, L = 3.0, ea = 2.1e11 * 0.4 * 0.2, tol = 1e-4 * std::abs(q) * L * L / (2 * ea);
    int column = 0;
    for (const auto& n : nodes) {
        if (std::abs(n.x[0] - 6.0) > 1e-9) continue;
        ++column;
        const double s = n.x[2] + L;
        EXPECT_NEAR(n.u[2], q * (L * s - s * s / 2) / ea, tol) << "s = " << s;
        EXPECT_NEAR(n.u[0], 0.0, tol);
        EXPECT_NEAR(n.u[1], 0.0, tol);
    }
    EXPECT_EQ(column, 10);

    // Box: a half turn about the line x = y = 1.5 maps the model and its load onto themselves, so
    // the node at (3 - x, 3 - y, z) moves by (-ux, -uy, uz).
    auto box = [](const solverfiles::NodeResult& n) { return n.x[0] < 4; };
    EXPECT_EQ(expect_image_motion(
                  nodes, box, [](const double* x) { return std::array<double, 3>{3 - x[0], 3 - x[1], x[2]}; },
                  {-1, -1, 1}),
              121);
    // The slab centre goes down as a plate of side a = 3 between its edges held by the walls:
    // between the clamped (0.00126 q a^4 / D) and the simply supported (0.00406 q a^4 / D) plate,
    // D = E t^3 / (12 (1 - nu^2)); the walls restrain the edge rotation only in part.
    const double d = 2.1e11 * 0.001 / (12 * (1 - 0.09)), qa4 = 1000.0 * 81;
    const auto centre = std::find_if(nodes.begin(), nodes.end(), [](const auto& n) {
        return std::abs(n.x[0] - 1.5) < 1e-6 && std::abs(n.x[1] - 1.5) < 1e-6;
    });
    ASSERT_NE(centre, nodes.end());
    EXPECT_LT(centre->u[2], -0.9 * 0.00126 * qa4 / d);
    EXPECT_GT(centre->u[2], -0.00406 * qa4 / d);
    EXPECT_NEAR(centre->u[0], 0.0, 1e-4 * std::abs(centre->u[2]));
    EXPECT_NEAR(centre->u[1], 0.0, 1e-4 * std::abs(centre->u[2]));
}

// A column of two storeys (one block repeated twice, 8 elements a storey, rigid where the storeys
// meet) whose load point carries nothing at the first repetition and (1000, 2000) N at the last:
// only the top is loaded, and it deflects as a 6 m cantilever, P L^3 / (3 E I) about each section
// axis (the key node lies along x: I = 0.4 0.2^3 / 12 for the x load; shear adds under 0.4 %).
TEST_F(ModelgenSolverRun, ColumnOfTwoStoreysLoadedAtItsTop) {
    const char* column =
        "c\n1\n"
        "c\n2\n"
        "c\n4 0 3.0\n"
        "c\n0\n"
        "c\nc\n1 3\n"
        "c\n1 8 1 1 1 0.0\n"
        "c\n1 6 0 -3 6 0 0 1 0\n"
        "c\nc\nc\n1 7 0 -1.5\n"
        "c\n1\n"
        "c\nc\n1 6 0 0 0 1000 2000\n";
    solve(column);
    if (HasFatalFailure()) return;
    ASSERT_EQ(nodes.size(), 49u);  // 2 x 25 less the one where the storeys meet
    const auto top = std::max_element(nodes.begin(), nodes.end(),
                                      [](const auto& a, const auto& b) { return a.x[2] < b.x[2]; });
    ASSERT_NEAR(top->x[2], 3.0, 1e-9);
    const double L3 = 6.0 * 6.0 * 6.0, E = 2.1e11;
    const double ux = 1000.0 * L3 / (3 * E * 0.4 * 0.008 / 12), uy = 2000.0 * L3 / (3 * E * 0.2 * 0.064 / 12);
    EXPECT_NEAR(top->u[0], ux, 0.02 * ux);
    EXPECT_NEAR(top->u[1], uy, 0.02 * uy);
}

// Two 3 x 3 slabs side by side, the left one split along one diagonal and the right one along the
// other, each carried by an outward-facing wall at its outer edge: the storey is its own mirror
// image across x = 3, so the node at (6 - x, y, z) moves by (-ux, uy, uz). The model has no frame
// elements: the generated restraint records of its base nodes, 20 codes each, read without a
// warning.
TEST_F(ModelgenSolverRun, SlabsOfBothDiagonalsMirrorEachOther) {
    const char* slabs =
        "c\n1\n"
        "c\n1\n"
        "c\n4 2 3.0\n"
        "c\n2\n"
        "c\n2 2 1 1 -1000.0\nc\n2 2 0 1 -1000.0\n"
        "c\n1 1 0 1 0.0\nc\n1 1 1 1 0.0\n"
        "c\n0 0 3 0 3 3 0 3\nc\n3 0 6 0 6 3 3 3\n"
        "c\n0 3 0 0\nc\n6 0 6 3\n"
        "c\nc\n0 3\n"
        "c\nc\nc\nc\nc\n"
        "c\n0\n"
        "c\nc\n";
    solve(slabs);
    if (HasFatalFailure()) return;
    const std::string saida = testfiles::read_text(dir.p / "saida");
    EXPECT_EQ(saida.find("warning"), std::string::npos) << saida.substr(saida.find("warning"), 200);
    EXPECT_EQ(testfiles::read_text(dir.p / "console.out").find("warning"), std::string::npos);
    // 2 x 49 slab and 2 x 16 wall nodes, less 7 on the slabs' shared edge and 8 wall tops.
    ASSERT_EQ(nodes.size(), 115u);
    EXPECT_EQ(expect_image_motion(
                  nodes, [](const solverfiles::NodeResult&) { return true; },
                  [](const double* x) { return std::array<double, 3>{6 - x[0], x[1], x[2]}; }, {-1, 1, 1}),
              115);
}

// The box storey refined to 0.5 m cells (6 x 6 on the slab, 6 x 6 on each wall) and stacked
// twice, no column: the first storey's slab meets walls below and above it. A node where slab and
// walls meet has one director, the average of the elements' normals, which leans from each
// element's normal and turns back to it within one node distance; the thickness lines along it
// cross at a fraction of the cell size. A section 0.2 m thick, ordinary at these cells, stops the
// solver at the set-up, naming the fold's node and the thickness allowed there. That figure is
// checked against the solver's own determinant at its thickness points (Gauss points at
// +-0.7746 of the half thickness): a section of 0.95 of it runs, and its deflection is a plate's;
// one whose outer thickness points lie 5 % beyond it stops.
TEST_F(ModelgenSolverRun, StoreyWhoseSectionIsTooThickForItsFoldsStopsNamingTheFold) {
    const char* refined =
        "c\n1\n"
        "c\n2\n"
        "c\n4 1 3.0\n"
        "c\n4\n"
        "c\n6 6 1 1 -1000.0\n"
        "c\n6 6 1 1 0.0\nc\n6 6 1 1 0.0\nc\n6 6 1 1 0.0\nc\n6 6 1 1 0.0\n"
        "c\n0 0 3 0 3 3 0 3\n"
        "c\n0 0 3 0\nc\n3 0 3 3\nc\n3 3 0 3\nc\n0 3 0 0\n"
        "c\nc\n0 3\n"
        "c\nc\nc\nc\nc\n"
        "c\n0\n"
        "c\nc\n";
    auto stop_of = [&](double t) {
        prepare_run(dir.p, refined, t);
        EXPECT_NE(run_program(dir.p, SOLVER_EXE), 0) << "thickness " << t;
        // The stop is the last line of the log saida, and on the console.
        const auto log = testfiles::read_lines(dir.p / "saida");
        return (log.empty() ? std::string() : log.back()) + "\n" + testfiles::read_text(dir.p / "console.err");
    };
    const std::string stop = stop_of(0.2);
    if (HasFailure()) return;
    ASSERT_NE(stop.find("pavimento.txt, shell element "), std::string::npos) << stop;
    ASSERT_NE(stop.find("the reference Jacobian determinant is not positive"), std::string::npos) << stop;
    EXPECT_EQ(stop.find("oppose"), std::string::npos) << stop;
    std::smatch hit;
    ASSERT_TRUE(std::regex_search(stop, hit, std::regex("node ([0-9]+) \\(local node [0-9]+\\) is a fold where shell "
                                                        "elements ([0-9, ]+) meet")))
        << stop;
    const int node = std::stoi(hit[1].str());
    const std::string elements = hit[2].str();
    EXPECT_GE(std::count(elements.begin(), elements.end(), ','), 2) << elements;  // slab and wall elements
    ASSERT_TRUE(std::regex_search(stop, hit, std::regex("thickness ([0-9.eE+-]+) at most"))) << stop;
    const double allowed = std::stod(hit[1].str());
    // The fold's node lies where a slab meets the walls: at a slab level (z = 0 or 3) on its edge.
    const auto l = testfiles::read_lines(dir.p / "pavimento.txt");
    const auto caption = std::find(l.begin(), l.end(), " no,x,y,z");
    ASSERT_NE(caption, l.end());
    std::istringstream at(*(caption + node));
    int k = 0;
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(at >> k >> x >> y >> z);
    EXPECT_EQ(k, node);
    EXPECT_TRUE(std::abs(z) < 1e-9 || std::abs(z - 3) < 1e-9) << z;
    EXPECT_TRUE(std::abs(x) < 1e-9 || std::abs(x - 3) < 1e-9 || std::abs(y) < 1e-9 || std::abs(y - 3) < 1e-9)
        << x << " " << y;
    // The stop fired at 0.2: the outer thickness points at 0.7746 x 0.1 lie beyond the range.
    EXPECT_LT(allowed, 0.2 * std::sqrt(0.6));
    EXPECT_GT(allowed, 0.05);

    const std::string beyond = stop_of(1.05 * allowed / std::sqrt(0.6));
    EXPECT_NE(beyond.find("node " + std::to_string(node) + " "), std::string::npos) << beyond;

    solve(refined, 0.95 * allowed);
    if (HasFatalFailure()) return;
    // The slab centre goes down between the clamped and the simply supported plate of side 3.
    const double t = 0.95 * allowed, d = 2.1e11 * t * t * t / (12 * (1 - 0.09)), qa4 = 1000.0 * 81;
    const auto centre = std::find_if(nodes.begin(), nodes.end(), [](const auto& n) {
        return std::abs(n.x[0] - 1.5) < 1e-6 && std::abs(n.x[1] - 1.5) < 1e-6 && std::abs(n.x[2]) < 1e-6;
    });
    ASSERT_NE(centre, nodes.end());
    EXPECT_LT(centre->u[2], -0.9 * 0.00126 * qa4 / d);
    EXPECT_GT(centre->u[2], -0.00406 * qa4 / d);
}
