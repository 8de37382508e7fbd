// Reactions at the supports in whole runs of the built program: a clamped cantilever column
// under a small tip force, whose base reactions statics gives (a force equal and opposite to the
// load, a moment of the load's arm times the load), read back from "reacoes.txt".
#include <gtest/gtest.h>

#include <cmath>

#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"
#include "driver/tests/frame_column_fixture.hpp"
#include "driver/tests/reactions_file.hpp"

#ifdef SOLVER_EXE
namespace {

using column_fixture::Column;

struct TipLoad {
    const char* what;
    double f[3];
};

}  // namespace

// A static cantilever of length L = 3 m under a tip force F small enough (1 kN: a tip deflection
// of F L^3 / (3 E I) = 0.16 mm along the weak axis) that its arm stays L to 1e-4: the base takes
// -F and the moment -(L e_z) x F about the origin, carried by the section vectors' reactions.
TEST(Reactions, CantileverBaseAgainstStatics) {
    const double P = 1000.0, L = 3.0;
    const TipLoad cases[] = {{"along y", {0, P, 0}}, {"along x", {P, 0, 0}}, {"skew with an axial part", {0.6 * P, 0.8 * P, -0.1 * P}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const testfiles::TempDir d("reactions_run_test");
        Column col;
        col.steps = 1;
        col.load_law = "1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
        for (int a = 0; a < 3; ++a) col.load[a] = k.f[a];
        column_fixture::write_column(d.p, col);
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
        ASSERT_EQ(e.status, 0) << testfiles::read_text(d.p / "console.err");
        const auto blocks = reactions_file::read(d.p / "reacoes.txt");
        ASSERT_EQ(blocks.size(), 1u);
        const auto& b = blocks[0];
        EXPECT_EQ(b.step, 1);
        EXPECT_DOUBLE_EQ(b.time, 1.0);
        EXPECT_DOUBLE_EQ(b.load_factor, 1.0);
        // Every parameter of node 1 is held: 12 reactions, and no other node's.
        EXPECT_EQ(b.value.size(), 12u);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(b.value.at({1, a + 1}), -k.f[a], 1e-6 * P);
            EXPECT_NEAR(b.sum[a], -k.f[a], 1e-6 * P);
        }
        // -(r x F) with r = (0, 0, L)
        const double m[3] = {L * k.f[1], -L * k.f[0], 0.0};
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.moment[a], m[a], 1e-4 * P * L);
    }
}

#endif
