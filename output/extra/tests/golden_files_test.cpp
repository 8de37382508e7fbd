// Golden text of the node-averaged shell stress files and of the per-element frame section files,
// compared token by token (columns exactly, reals within the tolerance of the folder's
// "tolerance" file) by the comparer of the regression cases. The expected files were made from
// the closed form by golden/make_expected.py and checked by hand.
//
// stretched-plate: a 3 x 3 plate of two cubic triangles, E 1000, nu 0, every node moved to
// (1.001 X, Y, 0) in one static step: sigma_xx = 1.001 * 1000 * (1.001^2 - 1) / 2 at every face
// point, so every shell node lists 1.0015005 in "sx", "s1" and zero elsewhere; no damage.
// tension-member: one cubic frame element of length 3, section 0.2 x 0.4 (two triangles, 16
// section nodes), E 1000, nu 0.25, end load 0.01 with the root held but free to contract: the
// end section lists sigma = (P/A) / lt^2 at every section node and moves by ((l - 1) L, -(lt - 1)
// x2, (lt - 1) x1).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "elements/frame/tests/frame_fixture.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/tests/extra_fixture.hpp"
#include "output/tests/golden_compare.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(SOURCE_DIR) / "output/extra/tests/golden";

void compare(const std::string& name, const fs::path& run) { golden::compare(kGolden / name, run); }

void plate_outputs(Ctx& c) {
    extra::sigsupr(c);
    extra::wtenc(c);
    extra::wtenc6(c);
    extra::sprsup(c);
    extra::wprinc(c);
    extra::danosai(c);
    extra::wepc(c);
}

TEST(GoldenFiles, NodeAveragedShellStressFiles) {
    shelltest::Model md;
    shelltest::plate_mesh(md, 3.0, 3.0, 1, 1);
    md.mats[0].E = 1000.0;
    md.mats[0].nu = 0.0;
    md.nprint = 1;
    shelltest::Stage s;
    for (std::size_t n = 0; n < md.nodes.size(); ++n) {
        const int node = static_cast<int>(n) + 1;
        s.fix[node] = {1, 1, 1, 0, 0, 0, 0};
        s.settle[node] = {0.001 * md.nodes[n][0], 0, 0, 0, 0, 0, 0};
    }
    md.stages = {s};
    auto r = shelltest::run(md, plate_outputs);
    // Every position is prescribed and the free parameters start at zero: their increments count
    // against the size of the model, and the step converges.
    ASSERT_EQ(r->status, 0) << r->console;
    compare("stretched-plate", r->dir.p);
}

void member_outputs(Ctx& c) {
    extra::sigpgeo(c);
    c.pw().iel = 1;
    extra::wtenp(c);
    extra::wposp(c);
}

TEST(GoldenFiles, PerElementSectionFiles) {
    frametest::Member s;
    s.mesh = frametest::rectangle(0.2, 0.4, 1, 1);
    s.nu = 0.25;
    s.length = 3.0;
    s.nelp = 1;
    std::vector<int> k(s.ndofp(), 1);
    for (int a : {4, 6, 8, 11}) k[a - 1] = 0;
    s.restraints.push_back({1, k});
    s.load(s.nnodes(), 1, 0.01);
    frametest::FrameRun r;
    r.c->drv.rt.output_step = member_outputs;
    ASSERT_EQ(r.run(s), 0) << r.console();
    EXPECT_TRUE(fs::exists(r.dir.p / "ten_norm_elem_         1"));
    EXPECT_TRUE(fs::exists(r.dir.p / "posi_elem_         1"));
    compare("tension-member", r.dir.p);
}

}  // namespace
