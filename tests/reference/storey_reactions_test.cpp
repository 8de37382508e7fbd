// The sample storey of examples/generators, through sectionprep, modelgen and solver: the
// reactions of its held floor (reacoes.txt) against its loads, summed by hand.
//
// Loads of the sample (docs: examples/generators/README.md), two storeys whose tops are at z = 0
// and z = 3: on each storey a 4 x 4 slab under 5000 N/m^2 downward and a beam along y at x = 8,
// from y = 0 to 4, under 2000 N/m downward; a load point at (8, 0) at the top of each storey
// pushing along y with 1000 N (first storey) and 2000 N (second).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.hpp"
#include "test_files.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = SOURCE_DIR;

struct Totals {
    std::array<double, 3> sum{}, moment{};
    int blocks = 0;
};

// The last output step's "sum of the position reactions x y z" and "moment about the origin x y z".
Totals read_totals(const fs::path& f) {
    Totals t;
    std::ifstream in(f);
    const std::string sum = "sum of the position reactions x y z", mom = "moment about the origin x y z";
    for (std::string line; std::getline(in, line);) {
        std::array<double, 3>* into = nullptr;
        std::size_t skip = 0;
        if (line.rfind(sum, 0) == 0) into = &t.sum, skip = sum.size(), ++t.blocks;
        if (line.rfind(mom, 0) == 0) into = &t.moment, skip = mom.size();
        if (!into) continue;
        std::istringstream s(line.substr(skip));
        s >> (*into)[0] >> (*into)[1] >> (*into)[2];
    }
    return t;
}

// Runs the sample in dir, its slab load replaced by `slab` (N/m^2); the totals of its reactions.
Totals run_storey(const fs::path& dir, const std::string& slab) {
    const fs::path samples = kSource / "examples" / "generators";
    for (const char* f : {"arqgera.txt", "arqbarra.txt", "sec_casca.txt", "mola.txt"}) fs::copy_file(samples / f, dir / f);
    auto lines = testfiles::read_lines(dir / "arqgera.txt");
    bool found = false;
    for (auto& l : lines)
        if (l == "2 2 1 1 -5000.0") l = "2 2 1 1 " + slab, found = true;
    EXPECT_TRUE(found) << "the slab record of arqgera.txt";
    testfiles::write_lines(dir / "arqgera.txt", lines);
    for (const char* exe : {SECTIONPREP_EXE, MODELGEN_EXE}) {
        const auto end = testfiles::run_child(dir, exe);
        EXPECT_EQ(end.status, 0) << exe << "\n" << testfiles::read_text(dir / "console.err");
    }
    fs::rename(dir / "saidamult.txt", dir / "pavimento.txt");
    fs::rename(dir / "secaobarras.txt", dir / "sec_portico.txt");
    const auto end = testfiles::run_child(dir, SOLVER_EXE);
    EXPECT_EQ(end.status, 0) << testfiles::read_text(dir / "console.out");
    return read_totals(dir / "reacoes.txt");
}

// The loads of the beams and load points, and their moment about the origin (at the loads'
// reference positions): beam of storey k, 8,000 N down through (8, 2, z_k); load points (0, F, 0)
// at (8, 0, z_k); z = 0 and 3.
constexpr double kBeam = 2000.0 * 4.0;
const std::array<double, 2> kTop{0.0, 3.0}, kPush{1000.0, 2000.0};

std::array<double, 3> frame_load_sum() { return {0.0, kPush[0] + kPush[1], -2 * kBeam}; }

std::array<double, 3> frame_load_moment() {
    std::array<double, 3> m{};
    for (int k = 0; k < 2; ++k) {
        // (8, 2, z) x (0, 0, -B) = (-2B, 8B, 0); (8, 0, z) x (0, F, 0) = (-zF, 0, 8F)
        m[0] += -2 * kBeam - kTop[k] * kPush[k];
        m[1] += 8 * kBeam;
        m[2] += 8 * kPush[k];
    }
    return m;
}

// The loads' points move with the storey (its top sways about 0.5 mm along y, the slab sags less
// than 0.1 mm), and the reactions' moment is formed at the current positions: the moment balance
// holds at the moved points, so the sum at the reference points may differ by the loads times
// those displacements. 1 mm times the loads bounds it.
double moment_allowance(double total_load) { return 1e-3 * total_load; }

}  // namespace

// Without the slabs' load: the floor's reactions are the beams' and load points' loads reversed,
// and their moment about the origin the hand sum reversed.
TEST(StoreyReactions, FloorHoldsTheFrameLoadsAndTheirMomentAboutTheOrigin) {
    testfiles::TempDir dir("reference_storey_reactions_frame");
    const Totals t = run_storey(dir.p, "0.0");
    ASSERT_EQ(t.blocks, 1);
    const auto F = frame_load_sum(), M = frame_load_moment();
    const double scale = 2 * kBeam + kPush[0] + kPush[1];
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.sum[i], -F[i], 1e-6 * scale) << "sum along axis " << i + 1;
        EXPECT_NEAR(t.moment[i], -M[i], moment_allowance(scale)) << "moment about axis " << i + 1;
    }
    // The horizontal loads' moment about z does not depend on the small sway: exact.
    EXPECT_NEAR(t.moment[2], -M[2], 1e-6 * std::fabs(M[2]));
}

// The whole sample. The slab's load acts on the upper face of its layer, whose measure differs
// from the slab's 16 m^2 where the directors of the slab's edge nodes lean towards the walls; its
// total Q a storey is taken from the vertical sum. The horizontal sums and the moment about z are
// those of the load points alone; the slab mesh is symmetric under the half turn about the slab's
// centre (2, 2), so each slab's resultant acts through it, and the moment about x and y is
// (2, 2, z) x (0, 0, -Q) per storey added to the frame loads'.
TEST(StoreyReactions, FloorHoldsTheWholeSampleAndItsOverturningMoment) {
    testfiles::TempDir dir("reference_storey_reactions_sample");
    const Totals t = run_storey(dir.p, "-5000.0");
    ASSERT_EQ(t.blocks, 1);
    const auto F = frame_load_sum(), Mf = frame_load_moment();
    const double Q = (t.sum[2] + F[2]) / 2;  // R_z = 2 Q + 2 B
    // The slab's load is that of 16 m^2 to within the upper face's difference (a few per cent).
    EXPECT_NEAR(Q / (5000.0 * 16.0), 1.0, 0.05);
    const double scale = 2 * Q + 2 * kBeam + kPush[0] + kPush[1];
    EXPECT_NEAR(t.sum[0], 0.0, 1e-6 * scale);
    EXPECT_NEAR(t.sum[1], -F[1], 1e-6 * scale);
    const std::array<double, 3> M{Mf[0] - 2 * 2 * Q, Mf[1] + 2 * 2 * Q, Mf[2]};
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(t.moment[i], -M[i], moment_allowance(scale)) << "moment about axis " << i + 1;
    EXPECT_NEAR(t.moment[2], -M[2], 1e-6 * std::fabs(M[2]));
}
