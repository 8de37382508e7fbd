// A generated section file used by the analysis program itself: a cantilever whose section is a
// generated rectangle, run through a load stage by the solver program in a scratch folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "elements/frame/tests/frame_fixture.hpp"
#include "tools/modelgen/tests/solver_results.hpp"
#include "tools/sectionprep/tests/sectionprep_fixture.hpp"

using namespace sptest;
using solverfiles::NodeResult;

// Rectangle 0.4 deep (section axis 2) and 0.2 wide (section axis 1); a 4 m cantilever along x,
// its section axis 1 along z (key node above the axis), under a small tip load with a y and a z
// component. Each deflection is P L^3 / (3 E I) about its own axis (shear adds 0.2 % and 0.8 %).
TEST(SectionSolverRun, CantileverOfAGeneratedRectangle) {
    const double E = 2.1e11, nu = 0.3, d = 0.4, w = 0.2;
    ToolRun gen;
    gen.write("arqbarra.txt", input({{1, 2, d, w, 0, 0}}, {{1, E, nu, E / (2 * (1 + nu))}}));
    ASSERT_EQ(gen.run(), 0) << gen.errors();

    frametest::Member s;  // geometry, supports and load; the section comes from the generator
    s.length = 4.0;
    s.nelp = 4;
    s.ng1 = 3;  // fewer axial points than nodes: no shear locking
    s.key = {0, 0, 10};
    s.pb = 0;
    s.itmax = 20;
    s.tol = 1e-7;
    s.fix(1);
    const double py = 2000.0, pz = 1000.0;
    std::vector<double> f(s.ndofp(), 0.0);
    f[1] = py;
    f[2] = pz;
    s.loads.push_back({s.nnodes(), f});

    TempDir run("sectionprep_solver");
    write_lines(run.p / "pavimento.txt", {frametest::model_text(s, 1)});
    write_lines(run.p / "multex.txt", {frametest::multex_text(s)});
    write_lines(run.p / "mola.txt", {"nmatmola\n0\nstiffness\ntype, k\nsegments\npoint"});
    std::filesystem::copy_file(gen.file("secaobarras.txt"), run.p / "sec_portico.txt");
    const std::string cmd = "cd '" + run.p.string() + "' && '" SOLVER_EXE "' > console.out 2> console.err";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(run.p / "console.out") << read_text(run.p / "console.err");
    for (const char* f : {"saida", "desnov.txt", "esfport1.txt", "esfport2.txt"})
        EXPECT_TRUE(std::filesystem::exists(run.p / f)) << f;

    const auto nodes = solverfiles::displacements(read_lines(run.p / "desnov.txt"));
    ASSERT_EQ(static_cast<int>(nodes.size()), s.nnodes());
    const NodeResult& tip = nodes.back();
    ASSERT_NEAR(tip.x[0], s.length, 1e-9);
    const double L3 = s.length * s.length * s.length;
    const double iz = d * w * w * w / 12, iy = w * d * d * d / 12;  // about section axes 2 and 1
    EXPECT_NEAR(tip.u[2], pz * L3 / (3 * E * iz), 0.02 * pz * L3 / (3 * E * iz));
    EXPECT_NEAR(tip.u[1], py * L3 / (3 * E * iy), 0.02 * py * L3 / (3 * E * iy));
    EXPECT_NEAR(tip.u[0], 0.0, 1e-3 * pz * L3 / (3 * E * iz));
    // The held end stays where it is.
    for (double u : nodes.front().u) EXPECT_EQ(u, 0.0);
}
