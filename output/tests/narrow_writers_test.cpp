// The viewer writers with E17.6 reals that the analysis does not call: the displacement file that
// repeats its header at every call (wdesl2) and the warping values of the frame section types
// (wempen). Golden files in golden/ (made by golden/make_expected.py from the values set here, and
// checked by hand), compared token by token.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/fatal.hpp"
#include "common/tests/test_files.hpp"
#include "output/tests/golden_compare.hpp"
#include "output/writers.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(SOURCE_DIR) / "output/tests/golden";

// Natural points of the cubic triangle in thirds, (3 xi, 3 eta), in node order.
constexpr int kNat[10][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {2, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}, {0, 0}};

struct Scratch {
    testfiles::TempDir dir{"narrow_writers"};
    Ctx c;
    Scratch() { c.io.set_folder(dir.p.string()); }
    testfiles::Lines lines(const std::string& name) {
        c.io.flush_all();
        return testfiles::read_lines(dir.p / name);
    }
};

// Ten nodes at (3 xi, 3 eta, 0) carrying three parameters each; a cubic triangle on nodes 1..10
// and a frame element of four nodes on 1, 5, 8, 10. Displacement of the node at (x, y):
// (0.001 x, -0.0025 y, 0.5 x y). npt 10, nprint 3.
void triangle_and_member(Ctx& c) {
    auto& m = c.mdl;
    m.nnos = 10;
    m.nel = 1;
    m.nne = 10;
    m.nelp = 1;
    m.notp = 4;
    m.nprint = 3;
    c.drv.npt = 10;
    m.inc.allocate(1, 10);
    for (int k = 1; k <= 10; ++k) m.inc(1, k) = k;
    m.incp.allocate(1, 4);
    const int member[4] = {1, 5, 8, 10};
    for (int k = 1; k <= 4; ++k) m.incp(1, k) = member[k - 1];
    m.ndofn.allocate(10);
    m.dof.allocate(10, 120);
    m.ndof = 30;
    m.q0.allocate(30);
    c.drv.qcur.allocate(30);
    for (int n = 1; n <= 10; ++n) {
        m.ndofn(n) = 3;
        const double x = kNat[n - 1][0], y = kNat[n - 1][1];
        const double ref[3] = {x, y, 0.0}, d[3] = {0.001 * x, -0.0025 * y, 0.5 * x * y};
        for (int k = 1; k <= 3; ++k) {
            m.dof(n, k) = 3 * (n - 1) + k;
            m.q0(m.dof(n, k)) = ref[k - 1];
            c.drv.qcur(m.dof(n, k)) = ref[k - 1] + d[k - 1];
        }
    }
}

int count(const testfiles::Lines& l, const std::string& s) {
    int k = 0;
    for (const auto& x : l) k += x == s;
    return k;
}

}  // namespace

// Step 2 is not an output step with nprint 3: the header alone. Step 3: the header again, then the
// three lists.
TEST(NarrowDisplacementFile, HeaderAtEveryCallListsOnOutputSteps) {
    Scratch s;
    auto& c = s.c;
    triangle_and_member(c);
    c.io.open_out(8, "desnov.txt");
    for (int passo : {2, 3}) {
        c.drv.passo = passo;
        c.mdl.i = c.pw().iel = -7;
        output::wdesl2(c);
        EXPECT_EQ(c.mdl.i, 11);
        EXPECT_EQ(c.pw().iel, 2);
    }
    c.io.flush_all();
    golden::compare(kGolden / "displacement-narrow", s.dir.p);
}

// Ten calls with nprint 5: ten headers, and list blocks at steps 1, 5 and 10 only. Without frame
// elements the element loop leaves iel = 1.
TEST(NarrowDisplacementFile, TenCallsGiveTenHeadersAndNineLists) {
    Scratch s;
    auto& c = s.c;
    triangle_and_member(c);
    c.mdl.nprint = 5;
    c.mdl.nelp = 0;
    c.io.open_out(8, "desnov.txt");
    for (int passo = 1; passo <= 10; ++passo) {
        c.drv.passo = passo;
        output::wdesl2(c);
        EXPECT_EQ(c.pw().iel, 1);
    }
    const auto l = s.lines("desnov.txt");
    EXPECT_EQ(count(l, "pegar comentarios em"), 10);
    EXPECT_EQ(count(l, " título da lista e dados dos nós"), 9);
    EXPECT_EQ(count(l, " DESL X           5"), 1);
    EXPECT_EQ(count(l, " DESL z          10"), 1);
    EXPECT_EQ(count(l, "          10           1           6"), 10);  // (10 / 5) * 3 lists announced
    EXPECT_EQ(l.size(), 10u * (13u + 10u + 3u + 1u) + 9u * (4u + 10u));
}

namespace {

// Two section types of ten nodes; type 1 is one cubic triangle with node k at (0.3 xi_k, 0.6 eta_k).
// Warping mode 1: w = x1 x2 - 0.01 on type 1, w = 0.5 x1 - x2 on type 2 (same node numbers).
// Type 2's own coordinates and triangle and every value of warping mode 2 must not be written.
void two_section_types(Ctx& c) {
    auto& f = c.fcs;
    f.nsecp = 2;
    f.maxnnos = 10;
    f.maxtri = 2;
    f.nmodemp = 2;
    f.nnosec.allocate(2);
    f.nelsec.allocate(2);
    f.incsec.allocate(2, 2, 10);
    f.x1sec.allocate(2, 10);
    f.x2sec.allocate(2, 10);
    f.wmod3.allocate(2, 10, 2);
    f.nnosec(1) = f.nnosec(2) = 10;
    f.nelsec(1) = 1;
    f.nelsec(2) = 2;
    for (int k = 1; k <= 10; ++k) {
        f.incsec(1, 1, k) = k;
        f.incsec(2, 1, k) = f.incsec(2, 2, k) = 11 - k;
        const double x1 = 0.1 * kNat[k - 1][0], x2 = 0.2 * kNat[k - 1][1];
        f.x1sec(1, k) = x1;
        f.x2sec(1, k) = x2;
        f.x1sec(2, k) = f.x2sec(2, k) = 7.0;
        f.wmod3(1, k, 1) = x1 * x2 - 0.01;
        f.wmod3(2, k, 1) = 0.5 * x1 - x2;
        f.wmod3(1, k, 2) = f.wmod3(2, k, 2) = 99.0;
    }
    f.nsys = 10;
}

}  // namespace

// Section type 1 writes the mesh and its list, section type 2 its list alone ("empe" and 2).
TEST(WarpingFile, MeshOfTheFirstTypeAndOneListPerType) {
    Scratch s;
    auto& c = s.c;
    two_section_types(c);
    c.pw().itsec = 1;
    output::wempen(c);
    EXPECT_EQ(c.mdl.i, 11);
    EXPECT_EQ(c.pw().iel, 2);
    c.pw().itsec = 2;
    c.mdl.i = c.pw().iel = -7;
    output::wempen(c);
    EXPECT_EQ(c.mdl.i, -7);  // no header: the counters are left alone
    EXPECT_EQ(c.pw().iel, -7);
    c.io.flush_all();
    golden::compare(kGolden / "warping-lists", s.dir.p);
}

// A section type outside 1..nsecp, a node count beyond the section arrays, or no warping mode:
// the call stops and writes nothing.
TEST(WarpingFile, BadSectionTypeOrNodeCountStopsWithoutWriting) {
    struct Case {
        int itsec, nsys, nmodes;
        const char* says;
    };
    for (const Case& k : {Case{0, 10, 2, "section type 0"}, Case{3, 10, 2, "section type 3"},
                          Case{2, 11, 2, "node count 11"}, Case{1, -1, 2, "node count -1"},
                          Case{1, 10, 0, "no warping mode"}}) {
        Scratch s;
        auto& c = s.c;
        two_section_types(c);
        c.pw().itsec = k.itsec;
        c.fcs.nsys = k.nsys;
        if (k.nmodes == 0) c.fcs.wmod3.allocate(2, 10, 0);
        try {
            output::wempen(c);
            ADD_FAILURE() << "no stop for " << k.says;
        } catch (const fort::FatalStop& e) {
            EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
        }
        c.io.flush_all();
        EXPECT_FALSE(fs::exists(s.dir.p / "fort.28") && fs::file_size(s.dir.p / "fort.28") > 0) << k.says;
    }
}
