// A shell strip clamped at one end whose clamp is moved as a whole by a prescribed displacement
// many yield strains times the strip's length in one step: the exact answer is a rigid translation,
// no strain and no plastic flow anywhere. The first iterate of the step moves only the clamped nodes,
// which strains the first elements' points far past yield; under the return mapping those points,
// elastic at the step's start, are evaluated elastically at the step's first iteration, so that its
// correction spreads the motion through the strip as in an elastic model, and the step converges in
// the iterations of an elastic run with no plastic strain left.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "materials/tests/plastic_runs.hpp"
#include "verification/model_files.hpp"
#include "verification/run.hpp"

namespace {

using verify::Vec3;

const double E = 2e11, NU = 0.3, SY = 2e8, H = 0.01, L = 1.0, B = 0.2;

struct Motion {
    const char* name;
    int slot;   // the position slot the clamp moves along: 1 along the strip, 3 across it
    double d;   // the clamp's displacement in each of the two steps
};

struct SupportRun {
    std::vector<int> iterations;
    bool cut = false;              // a step was cut back
    std::vector<verify::Dump> dumps;
};

SupportRun run_strip(const Motion& mo, double yield, const std::string& name) {
    const verify::Lattice lat{4, 1};
    verify::Model m;
    m.nodes = verify::lattice_nodes(lat, [](double s, double t) { return Vec3{s * L, t * B, 0}; });
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    m.cube_half = 1e6;
    m.tol = 1e-9;
    verify::Stage st;
    st.npt = 2;
    st.cbase[1] = mo.d;  // the clamp at d, then 2 d
    for (int j = 0; j < lat.nj(); ++j) {
        const int nd = lat.node(0, j);
        verify::add_fix(st.shell_fix, nd, verify::held_slots({1, 2, 3, 5, 6, 7}));
        std::vector<double> a(7, 0.0);
        a[static_cast<std::size_t>(mo.slot - 1)] = 1.0;
        st.shell_settle[nd] = a;
    }
    m.stages = {st};
    verify::ShellSections sec;
    auto mat = verify::isotropic_shell(E, NU);
    const double ey = yield / E;
    mat.curve = {{yield, ey}, {yield * 1.05, 1001 * ey}};
    sec.materials = {mat};
    sec.types = {{verify::ShellLayer{H, 0.0, 1}}};
    testfiles::TempDir tmp(name);
    verify::write_model(tmp.p, m);
    verify::write_shell_sections(tmp.p, sec);
    plasticruns::run(tmp.p);
    SupportRun r;
    r.iterations = plasticruns::iterations(tmp.p / "console.txt");
    for (const auto& l : testfiles::read_lines(tmp.p / "console.txt")) r.cut = r.cut || l.find("cut back") != std::string::npos;
    r.dumps = verify::read_dumps(tmp.p / "saida", static_cast<int>(m.nodes.size()));
    return r;
}

// Along the strip the first iterate stretches the first elements by about d over their length,
// across it bends and shears them: 50 and 500 yield strains of the material (yield strain 1e-4).
TEST(ShellSupportMotion, ClampMovedFarPastYieldStrainsInOneStepTranslatesTheStripElastically) {
    const Motion motions[] = {{"along the strip", 1, 4e-4}, {"across the strip", 3, 1.5e-3}};
    for (const auto& mo : motions) {
        SCOPED_TRACE(mo.name);
        const auto r = run_strip(mo, SY, "shell_support_motion");
        ASSERT_EQ(r.iterations.size(), 2u);
        EXPECT_FALSE(r.cut);
        // The iterations of the same strip with a yield stress no point reaches: identical iterates.
        const auto el = run_strip(mo, 1e3 * SY, "shell_support_motion_elastic");
        ASSERT_EQ(el.iterations.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(r.iterations[k], el.iterations[k]) << "step " << k + 1;
        // The exact answer: every node moved by k d along the slot, the others where they were.
        ASSERT_GE(r.dumps.size(), 2u);
        for (const auto& dmp : r.dumps) {
            const double dk = mo.d * dmp.step;
            const verify::Lattice lat{4, 1};
            for (int j = 0; j < lat.nj(); ++j)
                for (int i = 0; i < lat.ni(); ++i) {
                    const auto& v = dmp.values.at(static_cast<std::size_t>(lat.node(i, j) - 1));
                    const double x0[3] = {L * i / (lat.ni() - 1.0), B * j / (lat.nj() - 1.0), 0.0};
                    for (int a = 0; a < 3; ++a)
                        EXPECT_NEAR(v.at(static_cast<std::size_t>(a)), x0[a] + (a == mo.slot - 1 ? dk : 0.0), 1e-9)
                            << "step " << dmp.step << ", node " << lat.node(i, j) << ", coordinate " << a + 1;
                }
        }
    }
}

}  // namespace
