// The output-step rule, the header, the file names and the averaging rules of the further writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "elements/frame/tests/frame_fixture.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/tests/extra_fixture.hpp"

namespace fs = std::filesystem;

namespace {

std::size_t line_count(const fs::path& f) { return testfiles::read_lines(f).size(); }

// A frame member read and set up (no stage): one element, two section triangles, 16 nodes.
struct Member {
    frametest::FrameRun r;
    Member() {
        frametest::Member s;
        s.mesh = frametest::rectangle(0.2, 0.4, 1, 1);
        s.fix(1);
        EXPECT_EQ(r.run(s, 0), 0) << r.console();
    }
};

TEST(ExtraWriters, ElementFileNames) {
    EXPECT_EQ(extra::element_file_name("ten_norm_elem_", 7), "ten_norm_elem_         7");
    EXPECT_EQ(extra::element_file_name("posi_elem_", 12), "posi_elem_        12");
    EXPECT_EQ(extra::element_file_name("ten_cisa_elem_", 1234567890), "ten_cisa_elem_1234567890");
}

// Section file: step 1 writes the file anew with its header and one set of lists; step 10 with
// nprint 5 appends a set without header; step 7 appends nothing; a first call at step 3 with
// nprint 1 creates a file of lists only. The list count of the header is 3 (npt div nprint).
TEST(ExtraWriters, SectionFileSteps) {
    Member mb;
    Ctx& c = *mb.r.c;
    const fs::path f = mb.r.dir.p / "ten_norm_elem_         1";
    const std::size_t header = 13 + 16 + 3 + 2, list = 4 + 16;
    c.pw().iel = 1;
    c.mdl.nprint = 5;
    c.drv.npt = 10;
    c.drv.passo = 1;
    testfiles::write_lines(f, {"old contents"});
    extra::wtenp(c);
    EXPECT_EQ(line_count(f), header + 3 * list);
    EXPECT_EQ(testfiles::read_lines(f)[9], "          16           2           6");
    EXPECT_EQ(c.mdl.i, 17);
    EXPECT_EQ(c.pw().itsec, 1);
    c.drv.passo = 7;
    c.ext.acnsec(1) = 42.0;
    extra::wtenp(c);
    EXPECT_EQ(line_count(f), header + 3 * list);
    EXPECT_EQ(c.ext.acnsec(1), 42.0);
    c.drv.passo = 10;
    extra::wtenp(c);
    EXPECT_EQ(line_count(f), header + 6 * list);
    EXPECT_EQ(testfiles::read_lines(f)[header + 3 * list + 3], " sx          10");
    c.drv.passo = 3;
    c.mdl.nprint = 1;
    extra::wcisp(c);
    EXPECT_EQ(line_count(mb.r.dir.p / "ten_cisa_elem_         1"), 3 * list);
    c.drv.passo = 7;
    c.mdl.nprint = 5;
    extra::wprinp(c);
    EXPECT_TRUE(fs::exists(mb.r.dir.p / "ten_princ_elem_         1"));
    EXPECT_EQ(line_count(mb.r.dir.p / "ten_princ_elem_         1"), 0u);
}

// A section node that no triangle uses lists zeros (no division by a zero count, no position),
// and a node used by several triangles lists the mean of their extrapolated values.
TEST(ExtraWriters, SectionNodeAveraging) {
    Member mb;
    Ctx& c = *mb.r.c;
    auto& f = c.fcs;
    // The triangles stop using node 16 (triangle 2, local node 9): node 9 takes its place.
    for (int k = 1; k <= 10; ++k)
        if (f.incsec(1, 2, k) == 16) f.incsec(1, 2, k) = 9;
    f.ntrinod(1, 9) += 1;
    f.ntrinod(1, 16) = 0;
    // Stress 1 at every point of triangle 1, 3 at every point of triangle 2, in the array of the
    // last list ("sz"), whose averages stay in acnsec.
    for (int g = 1; g <= 7; ++g) {
        c.frm.sigp33(1, 1, 1, g) = 1.0;
        c.frm.sigp33(1, 1, 2, g) = 3.0;
    }
    c.pw().iel = 1;
    c.mdl.nprint = 1;
    c.drv.passo = 2;
    extra::wtenp(c);
    EXPECT_EQ(c.ext.acnsec(16), 0.0);
    // node 1 only in triangle 1; node 4 (shared corner) and node 10 in both; node 9 twice in 2
    EXPECT_NEAR(c.ext.acnsec(1), 1.0, 1e-13);
    EXPECT_NEAR(c.ext.acnsec(4), 2.0, 1e-13);
    EXPECT_NEAR(c.ext.acnsec(10), 2.0, 1e-13);
    EXPECT_NEAR(c.ext.acnsec(9), 7.0 / 3.0, 1e-13);
    const auto lines = testfiles::read_lines(mb.r.dir.p / "ten_norm_elem_         1");
    ASSERT_EQ(lines.size(), 3u * 20u);
    const auto row16 = extratest::numbers(mb.r.dir.p / "ten_norm_elem_         1")[2 * 20 + 4 + 15];
    ASSERT_EQ(row16.size(), 4u);
    for (double v : row16) EXPECT_EQ(v, 0.0);
}

// Shell lists: step 1 header and one set; step 7 with nprint 5 nothing (work arrays unchanged);
// step 10 one set without header; the header announces (npt div nprint) sets.
TEST(ExtraWriters, ShellListSteps) {
    shelltest::Model md;
    shelltest::plate_mesh(md, 3.0, 3.0, 1, 1);
    auto r = shelltest::run(md);
    ASSERT_EQ(r->status, 0) << r->console;
    Ctx& c = *r->c;
    c.mdl.nprint = 5;
    c.drv.npt = 10;
    const std::size_t header = 13 + 16 + 3 + 2, list = 4 + 16;
    const fs::path f = r->dir.p / "fort.88";
    c.drv.passo = 1;
    extra::wepc(c);
    c.io.flush_all();
    EXPECT_EQ(line_count(f), header + 2 * list);
    EXPECT_EQ(testfiles::read_lines(f)[9], "          16           2           4");
    EXPECT_EQ(testfiles::read_lines(f)[header + 3], " ep prim           1");
    EXPECT_EQ(c.mdl.i, 17);
    EXPECT_EQ(c.pw().iel, 3);
    c.drv.passo = 7;
    c.out.acnod(1) = 5.0;
    extra::wepc(c);
    c.io.flush_all();
    EXPECT_EQ(line_count(f), header + 2 * list);
    EXPECT_EQ(c.out.acnod(1), 5.0);
    c.drv.passo = 10;
    extra::wepc(c);
    c.io.flush_all();
    EXPECT_EQ(line_count(f), header + 4 * list);
    EXPECT_EQ(testfiles::read_lines(f)[header + 3 * list + 3], " ep ult          10");
}

}  // namespace
