// Result writers on arrays filled by hand. Every expected line is written out from the layouts:
// a number field is one blank and the number right-aligned in 27 columns (field("...")); the
// display scales are worked out in the comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/tests/test_files.hpp"
#include "output/writers.hpp"

using testfiles::Lines;

namespace {

std::string b(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// 1X and the text right-aligned in 27 columns.
std::string field(const std::string& s) { return " " + b(27 - static_cast<int>(s.size())) + s; }
std::string fields(std::initializer_list<const char*> v) {
    std::string s;
    for (const char* x : v) s += field(x);
    return s;
}
constexpr const char* Z = "0.000000E+00";

struct Scratch {
    testfiles::TempDir dir{"output_test"};
    Ctx c;
    Scratch() { c.io.set_folder(dir.p.string()); }
    Lines lines(const std::string& name) {
        c.io.flush_all();
        return testfiles::read_lines(dir.p / name);
    }
};

// Computational mesh: shell element 1 on nodes 1..10, frame element 1 (4 nodes) on 10..13.
// Nodes 1..9 carry 7 parameters, frame nodes 10..13 carry 13, numbered node after node.
// Reference position of node n: (n, -n/2, 0). Node 1 moves by (0, -0.0025, 1e-120), node 2 by an
// infinite z; node 10's last two parameters are -2.25 and 1e17.
void computational_mesh(Ctx& c) {
    auto& m = c.mdl;
    m.nnos = 13;
    m.nel = 1;
    m.nne = 10;
    m.nelp = 1;
    m.notp = 4;
    m.ndofp = 13;
    m.nprint = 3;
    c.drv.npt = 10;
    m.inc.allocate(1, 10);
    for (int k = 1; k <= 10; ++k) m.inc(1, k) = k;
    m.incp.allocate(1, 4);
    for (int k = 1; k <= 4; ++k) m.incp(1, k) = 9 + k;
    m.ndofn.allocate(13);
    m.dof.allocate(13, 120);
    int q = 0;
    for (int n = 1; n <= 13; ++n) {
        m.ndofn(n) = n <= 9 ? 7 : 13;
        for (int k = 1; k <= m.ndofn(n); ++k) m.dof(n, k) = ++q;
    }
    m.ndof = q;
    m.q0.allocate(q);
    c.drv.qcur.allocate(q);
    for (int n = 1; n <= 13; ++n) {
        m.q0(m.dof(n, 1)) = n;
        m.q0(m.dof(n, 2)) = -0.5 * n;
    }
    for (int k = 1; k <= q; ++k) c.drv.qcur(k) = m.q0(k);
    c.drv.qcur(m.dof(1, 2)) += -2.5e-3;
    c.drv.qcur(m.dof(1, 3)) = 1.0e-120;
    c.drv.qcur(m.dof(2, 3)) = std::numeric_limits<double>::infinity();
    c.drv.qcur(m.dof(10, 12)) = -2.25;
    c.drv.qcur(m.dof(10, 13)) = 1.0e17;
    c.frm.xpc.allocate(1, 13, 4);
    for (int j = 1; j <= 4; ++j) {
        c.frm.xpc(1, 5, j) = j;       // first section vector (j, 0, 0)
        c.frm.xpc(1, 11, j) = -0.5;   // second section vector (0, 0, -0.5)
    }
}

int find(const Lines& l, const std::string& s, std::size_t from = 0) {
    for (std::size_t k = from; k < l.size(); ++k)
        if (l[k] == s) return static_cast<int>(k);
    return -1;
}

}  // namespace

// desnov.txt: header and lists at step 1, nothing at step 2, lists only at step 3 (nprint 3).
TEST(ResultFiles, DisplacementFileAtOutputStepsOnly) {
    Scratch s;
    auto& c = s.c;
    computational_mesh(c);
    c.io.open_out(8, "desnov.txt");
    for (int passo = 1; passo <= 3; ++passo) {
        c.drv.passo = passo;
        output::wdesl(c);
        if (passo == 1) {
            EXPECT_EQ(s.lines("desnov.txt").size(), 13u + 13u + 3u + 2u + 3u * (4u + 13u));
        }
    }
    const Lines l = s.lines("desnov.txt");
    ASSERT_EQ(l.size(), 31u + 2u * 51u);
    EXPECT_EQ(l[9], b(10) + "13" + b(11) + "2" + b(11) + "9");  // npt 10 / nprint 3 = 3 steps, 3 lists each
    // node 1: reference (1, -0.5, 0), displacement (0, -0.0025, 1e-120): a three-digit exponent
    EXPECT_EQ(l[13], fields({"0.100000E+01", "-0.500000E+00", Z, Z, "-0.250000E-02", "0.100000-119"}));
    EXPECT_EQ(l[14], fields({"0.200000E+01", "-0.100000E+01", Z, Z, Z, "Infinity"}));
    EXPECT_EQ(l[26], " ");
    EXPECT_EQ(l[27], " tipoetc     *grauaprox nó1 nó2...non");
    EXPECT_EQ(l[29], "     2     3     1     2     3     4     5     6     7     8     9    10");
    EXPECT_EQ(l[30], "     1     3    10    11    12    13");  // frame element after the shells
    EXPECT_EQ(l[32], " título da lista e dados dos nós");
    EXPECT_EQ(l[34], " DESL X" + b(11) + "1");
    EXPECT_EQ(l[35], fields({Z, "-0.250000E-02", "0.100000-119", Z}));
    EXPECT_EQ(l[36], fields({Z, Z, "Infinity", Z}));
    EXPECT_EQ(l[51], " DESL y" + b(11) + "1");
    EXPECT_EQ(l[52], fields({Z, "-0.250000E-02", "0.100000-119", "-0.250000E-02"}));
    EXPECT_EQ(l[68], " DESL z" + b(11) + "1");
    EXPECT_EQ(l[69], fields({Z, "-0.250000E-02", "0.100000-119", "0.100000-119"}));
    // step 3: three list blocks follow at once, no second header
    EXPECT_EQ(l[82], " ");
    EXPECT_EQ(l[85], " DESL X" + b(11) + "3");
    EXPECT_EQ(l[119], " DESL z" + b(11) + "3");
    EXPECT_EQ(find(l, "pegar comentarios em", 1), -1);
}

// A model of frame elements only numbers its frame elements from 1 in desnov.txt.
TEST(ResultFiles, DisplacementFileWithoutShells) {
    Scratch s;
    auto& c = s.c;
    computational_mesh(c);
    c.mdl.nel = 0;
    c.io.open_out(8, "desnov.txt");
    c.drv.passo = 1;
    output::wdesl(c);
    const Lines l = s.lines("desnov.txt");
    EXPECT_EQ(l[9], b(10) + "13" + b(11) + "1" + b(11) + "9");
    EXPECT_EQ(l[29], "     1     3    10    11    12    13");
    EXPECT_EQ(l[30], " ");
}

// Position dump: 7 values for a shell node, 13 (12 and a continuation line) for a frame node, then
// "n"/"m" and the two section vectors of each node of each frame element, numbered by element.
TEST(ResultFiles, PositionDump) {
    Scratch s;
    auto& c = s.c;
    computational_mesh(c);
    c.io.open_out(50, "saida");
    c.drv.passo = 1;
    c.drv.ia = 4;
    output::dumpos(c);
    const Lines l = s.lines("saida");
    ASSERT_EQ(l.size(), 2u + 9u + 4u * 2u + 16u);
    EXPECT_EQ(l[0], " posicao dos nos, passo, numero de iteracoes" + b(11) + "1" + b(11) + "4");
    EXPECT_EQ(l[1], " no,x,y");
    const std::string zero = field("0.000000000");
    EXPECT_EQ(l[2], " " + b(6) + "1" + field("1.000000000") + field("-0.502500000") + field("0.000000000") + zero +
                        zero + zero + zero);
    std::string node10 = " " + b(5) + "10" + field("10.000000000") + field("-5.000000000");
    for (int k = 3; k <= 11; ++k) node10 += zero;
    node10 += field("-2.250000000");
    EXPECT_EQ(l[11], node10);
    EXPECT_EQ(l[12], std::string(" ") + std::string(27, '*'));  // 1e17 does not fit F27.9
    // nodes 1..9 take one line each, frame nodes 10..13 two: the frame part starts at line 19
    EXPECT_EQ(l[19], " n");
    EXPECT_EQ(l[20], " " + b(6) + "1" + field("1.000000000") + zero + zero);
    EXPECT_EQ(l[21], " m");
    EXPECT_EQ(l[22], " " + b(6) + "1" + zero + zero + field("-0.500000000"));
    EXPECT_EQ(l[31], " n");
    EXPECT_EQ(l[32], " " + b(6) + "1" + field("4.000000000") + zero + zero);
    EXPECT_EQ(c.mdl.i, 14);
}

namespace {

// Output mesh of 25 nodes at (i, 0, 0). Shell elements: 1 on nodes 1..10; 2 on
// (4, 11..18, 1), so nodes 1 and 4 have two shells, node 4 listing element 2 first.
// Frame elements (4 nodes): 1 on (10, 20, 21, 22), 2 on (22, 23, 24, 25); node 22 lists element 1
// first. Directors at local node 1: element 1 (0, 0, 1), element 2 (0, 1, 0) (other local nodes
// hold (1, 0, 0), which must not be read). Section vectors at node 1: frame 1 (1, 0, 0) and
// (0, 1, 0); frame 2 (0, 0, 1) and (0, -1, 0). rdat2 = 3, so a file's scale is 1 / (m + 0.001).
void output_mesh(Ctx& c) {
    auto& m = c.mdl;
    m.nel = 2;
    m.nne = 10;
    m.nelp = 2;
    m.notp = 4;
    m.ndofp = 13;
    m.nprint = 3;
    m.rdat2 = 3.0;
    c.drv.npt = 10;
    m.nnoex = 25;
    m.coordex.allocate(75);
    for (int i = 1; i <= 25; ++i) m.coordex(3 * i - 2) = i;
    m.vnoex.allocate(25);
    m.incex.allocate(2, 10);
    const int e2[10] = {4, 11, 12, 13, 14, 15, 16, 17, 18, 1};
    for (int k = 1; k <= 10; ++k) {
        m.incex(1, k) = k;
        m.incex(2, k) = e2[k - 1];
    }
    m.ncsex.allocate(25);
    m.lcsex.allocate(25, 150);
    for (int i = 1; i <= 18; ++i) {
        m.ncsex(i) = (i == 1 || i == 4) ? 2 : 1;
        m.lcsex(i, 1) = (i >= 11 || i == 4) ? 2.0 : 1.0;
    }
    m.incpex.allocate(2, 4);
    const int p1[4] = {10, 20, 21, 22}, p2[4] = {22, 23, 24, 25};
    m.ncpex.allocate(25);
    m.lcpex.allocate(25, 150);
    for (int k = 1; k <= 4; ++k) {
        m.incpex(1, k) = p1[k - 1];
        m.incpex(2, k) = p2[k - 1];
    }
    for (int k = 1; k <= 4; ++k) {
        m.ncpex(p1[k - 1]) += 1;
        m.lcpex(p1[k - 1], m.ncpex(p1[k - 1])) = 1.0;
    }
    for (int k = 1; k <= 4; ++k) {
        m.ncpex(p2[k - 1]) += 1;
        m.lcpex(p2[k - 1], m.ncpex(p2[k - 1])) = 2.0;
    }
    m.xcas.allocate(2, 7, 10);
    for (int k = 2; k <= 10; ++k) m.xcas(1, 5, k) = m.xcas(2, 5, k) = 1.0;
    m.xcas(1, 7, 1) = 1.0;
    m.xcas(2, 6, 1) = 1.0;
    m.xp.allocate(2, 13, 4);
    m.xp(1, 9, 1) = 1.0;
    m.xp(1, 6, 1) = 1.0;
    m.xp(2, 11, 1) = 1.0;
    m.xp(2, 6, 1) = -1.0;
    auto& o = c.out;
    for (auto* a : {&o.forc1, &o.forc2, &o.forc3, &o.forc4, &o.momc1, &o.momc2, &o.momc3}) a->allocate(2, 12);
    o.esfp.allocate(2, 4, 6);
}

}  // namespace

// Shell forces: forc4 is 2 on element 1 and 4 on element 2, forc1 is -8 on element 2. Largest
// average 8, scale 1 / 8.001 (0.001 in single precision). Averages: nodes 1 and 4 get 3 (and -4),
// nodes 11..18 get 4 (and -8), frame-only nodes 19..25 four zeros.
TEST(ResultFiles, ShellForceFileAveragesAndScale) {
    Scratch s;
    auto& c = s.c;
    output_mesh(c);
    auto& o = c.out;
    for (int k = 1; k <= 10; ++k) {
        o.forc4(1, k) = 2.0;
        o.forc4(2, k) = 4.0;
        o.forc1(2, k) = -8.0;
    }
    c.io.open_out(89, "esforcos1.txt");
    c.drv.passo = 1;
    output::wesfc1(c);
    EXPECT_DOUBLE_EQ(output::medforc(c), 3.0 / (8.0 + 0.0010000000474974513) / 3.0);
    const Lines l = s.lines("esforcos1.txt");
    ASSERT_EQ(l.size(), 13u + 25u + 3u + 2u + 4u * 29u);
    EXPECT_EQ(l[9], b(10) + "25" + b(11) + "2" + b(10) + "12");  // (10 / 3) x 4 lists
    EXPECT_EQ(l[13], fields({"0.100000E+01", Z, Z, Z, Z, Z}));
    EXPECT_EQ(l[41], "     2     3     1     2     3     4     5     6     7     8     9    10");
    EXPECT_EQ(l[42], "     2     3     4    11    12    13    14    15    16    17    18     1");
    const int normalx = find(l, " normalx" + b(11) + "1");
    ASSERT_EQ(normalx, 46);
    // node 1: first element 1, director (0, 0, 1); 3 / 8.001 = 0.374953
    EXPECT_EQ(l[normalx + 1], fields({Z, Z, "0.374953E+00", "0.300000E+01"}));
    EXPECT_EQ(l[normalx + 2], fields({Z, Z, "0.249969E+00", "0.200000E+01"}));
    // node 4: first element 2, director (0, 1, 0)
    EXPECT_EQ(l[normalx + 4], fields({Z, "0.374953E+00", Z, "0.300000E+01"}));
    EXPECT_EQ(l[normalx + 11], fields({Z, "0.499938E+00", Z, "0.400000E+01"}));
    EXPECT_EQ(l[normalx + 20], fields({Z, Z, Z, Z}));  // node 20: no shell element
    const int yz = find(l, " cortanteyz" + b(11) + "1");
    ASSERT_EQ(yz, normalx + 3 * 29);
    // node 4: 0 x -4 is a negative zero and keeps its sign
    EXPECT_EQ(l[yz + 4], fields({"-0.000000E+00", "-0.499938E+00", "-0.000000E+00", "-0.400000E+01"}));
    EXPECT_EQ(l[yz + 11], fields({"-0.000000E+00", "-0.999875E+00", "-0.000000E+00", "-0.800000E+01"}));
    EXPECT_EQ(l[yz + 2], fields({Z, Z, Z, Z}));
    EXPECT_EQ(l[find(l, " normaly" + b(11) + "1") + 3], fields({Z, Z, Z, Z}));
}

// Every moment zero: scale 3 / 0.001 / 3 and every line four zeros; three lists per step.
TEST(ResultFiles, ShellMomentFileAllZero) {
    Scratch s;
    auto& c = s.c;
    output_mesh(c);
    c.io.open_out(99, "esforcos2.txt");
    for (int passo = 1; passo <= 3; ++passo) {
        c.drv.passo = passo;
        output::wesfc2(c);
    }
    EXPECT_DOUBLE_EQ(output::medmomc(c), 3.0 / 0.0010000000474974513 / 3.0);
    const Lines l = s.lines("esforcos2.txt");
    ASSERT_EQ(l.size(), 43u + 2u * 3u * 29u);
    EXPECT_EQ(l[9], b(10) + "25" + b(11) + "2" + b(11) + "9");
    const char* titles[] = {"momentoxy", "momentoxz", "momentoyz"};
    for (int step : {1, 3})
        for (int t = 0; t < 3; ++t) {
            const int at = find(l, " " + std::string(titles[t]) + b(11) + std::to_string(step));
            ASSERT_GE(at, 0) << titles[t] << " " << step;
            for (int i = 1; i <= 25; ++i) EXPECT_EQ(l[at + i], fields({Z, Z, Z, Z}));
        }
}

// Frame forces: normal force 10 on element 1 and 20 on element 2, second shear -5 on element 2.
// Largest average 20, scale 1 / 20.001. Node 22 (both elements) gets 15 and -2.5, drawn along
// element 1's vectors; shell-only nodes write zeros.
TEST(ResultFiles, FrameForceFileAveragesAndScale) {
    Scratch s;
    auto& c = s.c;
    output_mesh(c);
    auto& o = c.out;
    for (int k = 1; k <= 4; ++k) {
        o.esfp(1, k, 1) = 10.0;
        o.esfp(2, k, 1) = 20.0;
        o.esfp(2, k, 3) = -5.0;
        o.esfp(1, k, 4) = 7.0;  // a moment: not read by the force file
    }
    c.io.open_out(64, "esfport1.txt");
    c.drv.passo = 1;
    c.pw().iel = 7;
    output::wesfp1(c);
    EXPECT_EQ(c.pw().iel, 3);  // the header's element loop leaves iel at nelp + 1
    EXPECT_DOUBLE_EQ(output::medcortp(c), 3.0 / (20.0 + 0.0010000000474974513) / 3.0);
    const Lines l = s.lines("esfport1.txt");
    ASSERT_EQ(l.size(), 13u + 25u + 3u + 2u + 3u * 29u);
    EXPECT_EQ(l[9], b(10) + "25" + b(11) + "2" + b(11) + "9");
    EXPECT_EQ(l[41], "     1     3    10    20    21    22");
    EXPECT_EQ(l[42], "     1     3    22    23    24    25");
    const int normal = find(l, " normal" + b(11) + "1");
    ASSERT_EQ(normal, 46);
    EXPECT_EQ(l[normal + 1], fields({Z, Z, Z, Z}));
    EXPECT_EQ(l[normal + 10], fields({"0.499975E+00", Z, Z, "0.100000E+02"}));
    EXPECT_EQ(l[normal + 22], fields({"0.749963E+00", Z, Z, "0.150000E+02"}));
    EXPECT_EQ(l[normal + 23], fields({Z, Z, "0.999950E+00", "0.200000E+02"}));
    const int c2 = find(l, " cortante2" + b(11) + "1");
    ASSERT_EQ(c2, normal + 2 * 29);
    EXPECT_EQ(l[c2 + 22], fields({"-0.000000E+00", "-0.124994E+00", "-0.000000E+00", "-0.250000E+01"}));
    EXPECT_EQ(l[c2 + 23], fields({"-0.000000E+00", "0.249988E+00", "-0.000000E+00", "-0.500000E+01"}));
    EXPECT_EQ(l[c2 + 5], fields({Z, Z, Z, Z}));
    EXPECT_EQ(c.mdl.je, 2);  // the element of the last frame node written
}

// Frame moments: torsion first, then the two bending moments; one scale from all three.
TEST(ResultFiles, FrameMomentFileOrder) {
    Scratch s;
    auto& c = s.c;
    output_mesh(c);
    auto& o = c.out;
    for (int k = 1; k <= 4; ++k) {
        o.esfp(1, k, 6) = 2.0;   // torsion
        o.esfp(1, k, 5) = -4.0;  // second bending moment, drawn along (0, 1, 0)
    }
    c.io.open_out(63, "esfport2.txt");
    c.drv.passo = 1;
    c.pw().iel = 7;
    output::wesfp2(c);
    EXPECT_EQ(c.pw().iel, 3);  // nelp + 1 after the header
    c.drv.passo = c.mdl.nprint;
    c.pw().iel = 7;
    output::wesfp2(c);
    EXPECT_EQ(c.pw().iel, 7);  // lists only: iel untouched
    const Lines l = s.lines("esfport2.txt");
    const int t = find(l, " torcor" + b(11) + "1");
    ASSERT_EQ(t, 46);
    EXPECT_EQ(find(l, " fletor1" + b(11) + "1"), t + 29);
    EXPECT_EQ(find(l, " fletor2" + b(11) + "1"), t + 58);
    // scale 1 / 4.001; node 20: torsion 2 along (1, 0, 0) is 0.499875, fletor2 -4 along (0, 1, 0)
    EXPECT_EQ(l[t + 20], fields({"0.499875E+00", Z, Z, "0.200000E+01"}));
    EXPECT_EQ(l[t + 58 + 20], fields({"-0.000000E+00", "-0.999750E+00", "-0.000000E+00", "-0.400000E+01"}));
    // node 22: halves (element 2 holds zeros there)
    EXPECT_EQ(l[t + 22], fields({"0.249938E+00", Z, Z, "0.100000E+01"}));
}

namespace {

// Two frame elements of one section type: 19 nodes, 3 triangles, node 19 used by none.
// Positions at station 1: reference x = 100 e + 10 t + k, y = 0.5, z = 0; current = reference
// + (1, 0, -2).
void section_mesh(Ctx& c) {
    output_mesh(c);
    auto& m = c.mdl;
    auto& f = c.fcs;
    m.isecp.allocate(2);
    m.isecp(1) = m.isecp(2) = 1;
    f.nsecp = 1;
    f.maxtri = 3;
    f.maxnnos = 19;
    f.nnosec.allocate(1);
    f.nelsec.allocate(1);
    f.nnosec(1) = 19;
    f.nelsec(1) = 3;
    f.incsec.allocate(1, 3, 10);
    const int t2[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 1};
    const int t3[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 18};
    for (int k = 1; k <= 10; ++k) {
        f.incsec(1, 1, k) = k;
        f.incsec(1, 2, k) = t2[k - 1];
        f.incsec(1, 3, k) = t3[k - 1];
    }
    for (auto* a : {&c.ext.posp1, &c.ext.posp2, &c.ext.posp3, &c.ext.posp4, &c.ext.posp5, &c.ext.posp6}) a->allocate(2, 4, 3, 10);
    for (int e = 1; e <= 2; ++e)
        for (int t = 1; t <= 3; ++t)
            for (int k = 1; k <= 10; ++k) {
                c.ext.posp6(e, 1, t, k) = 100 * e + 10 * t + k;
                c.ext.posp5(e, 1, t, k) = 0.5;
                c.ext.posp3(e, 1, t, k) = c.ext.posp6(e, 1, t, k) + 1.0;
                c.ext.posp2(e, 1, t, k) = 0.5;
                c.ext.posp1(e, 1, t, k) = -2.0;
            }
}

}  // namespace

TEST(ResultFiles, SectionFileUnitByFrameCount) {
    const std::pair<int, int> cases[] = {{1, 500},        {9, 500},        {10, 5000},     {12, 5000},
                                         {99, 5000},      {100, 50000},    {999, 50000},   {1000, 500000},
                                         {99999, 5000000}, {100000, 0}};
    for (auto [nelp, unit] : cases) EXPECT_EQ(output::wsecex_unit(nelp), unit) << nelp;
}

TEST(ResultFiles, SectionFileCopiesTheMeshPerElement) {
    ::unsetenv("FORT500");
    Scratch s;
    auto& c = s.c;
    section_mesh(c);
    c.drv.passo = 1;
    output::wsecex(c);
    const Lines l = s.lines("fort.500");
    ASSERT_EQ(l.size(), 13u + 38u + 3u + 6u + 3u * (4u + 38u));
    EXPECT_EQ(l[9], b(10) + "38" + b(11) + "6" + b(11) + "9");
    const char* dz = "-0.200000E+01";
    EXPECT_EQ(l[13], fields({"0.111000E+03", "0.500000E+00", Z, "0.100000E+01", Z, dz}));     // e 1, node 1
    EXPECT_EQ(l[13 + 17], fields({"0.129000E+03", "0.500000E+00", Z, "0.100000E+01", Z, dz}));  // node 18: t 2, k 9
    EXPECT_EQ(l[13 + 18], fields({"0.129000E+03", "0.500000E+00", Z, "0.100000E+01", Z, dz}));  // node 19: as 18
    EXPECT_EQ(l[13 + 19], fields({"0.211000E+03", "0.500000E+00", Z, "0.100000E+01", Z, dz}));  // e 2, node 1
    EXPECT_EQ(l[54], "     2     3     1     2     3     4     5     6     7     8     9    10");
    EXPECT_EQ(l[57], "     2     3    20    21    22    23    24    25    26    27    28    29");
    EXPECT_EQ(l[59], "     2     3    20    21    22    23    24    25    26    27    28    37");
    EXPECT_EQ(l[63], " dx" + b(11) + "1");
    EXPECT_EQ(l[64], fields({"0.100000E+01", Z, dz, "0.100000E+01"}));
    EXPECT_EQ(l[63 + 42], " dy" + b(11) + "1");
    EXPECT_EQ(l[64 + 42], fields({"0.100000E+01", Z, dz, Z}));
    EXPECT_EQ(l[64 + 84], fields({"0.100000E+01", Z, dz, dz}));
    EXPECT_EQ(c.pw().itsec, 1);
    EXPECT_EQ(c.pw().iel, 3);
}

// Before step 1 one line in saida names the viewer files whose node count exceeds 999,999 and the
// columns their element fields then take; a smaller model gets no line (nothing stops the run).
TEST(ResultFiles, WideElementFieldsAnnouncedOnceInSaida) {
    struct Case {
        int nnos, nnoex, nnosec;  // computational mesh, output mesh, nodes of the frame section type
        const char* says;         // nullptr: no line
    };
    const std::string head = " node numbers above 999999: the element lines of these viewer files take one column per "
                             "digit of the node count:";
    const Case cases[] = {
        {999999, 999999, 499999, nullptr},  // the section view holds 2 x 499,999 = 999,998 nodes
        {1000000, 25, 19, " desnov.txt (1000000 nodes) 7"},
        {13, 12345678, 19,
         " esforcos1.txt (12345678 nodes) 8; esforcos2.txt (12345678 nodes) 8; esfport1.txt (12345678 nodes) 8;"
         " esfport2.txt (12345678 nodes) 8"},
        {13, 25, 500000, " fort.500 (1000000 nodes) 7"},
    };
    for (const auto& t : cases) {
        Scratch s;
        auto& c = s.c;
        section_mesh(c);
        c.mdl.nnos = t.nnos;
        c.mdl.nnoex = t.nnoex;
        c.fcs.nnosec(1) = t.nnosec;
        c.io.capture_console((s.dir.p / "console").string());
        c.io.open_out(50, "saida");
        output::announce_wide_element_fields(c);
        EXPECT_TRUE(s.lines("console").empty());
        const Lines log = s.lines("saida");
        if (t.says == nullptr) {
            EXPECT_TRUE(log.empty()) << t.nnos;
        } else {
            ASSERT_EQ(log.size(), 1u) << t.says;
            EXPECT_EQ(log[0], head + t.says);
        }
    }
}

// The frame section view of 1,000,000 section nodes (two elements of a 500,000-node section
// type) is written, its element lines in (18I7): type, degree, then node numbers offset by the
// 500,000 nodes of element 1 for element 2.
TEST(ResultFiles, SectionFileOfAMillionNodesWidensItsElementLines) {
    ::unsetenv("FORT500");
    Scratch s;
    auto& c = s.c;
    section_mesh(c);
    c.fcs.nnosec(1) = 500000;
    c.drv.passo = 1;
    output::wsecex(c);
    c.io.flush_all();
    std::ifstream in(s.dir.p / "fort.500");
    std::string line;
    std::vector<std::string> head, elements;
    long n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (n <= 13) head.push_back(line);
        if (n >= 13 + 1000000 + 4 && n <= 13 + 1000000 + 3 + 6) elements.push_back(line);
    }
    ASSERT_EQ(head.size(), 13u);
    EXPECT_EQ(head[9], b(5) + "1000000" + b(11) + "6" + b(11) + "9");
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[0], b(6) + "2" + b(6) + "3" + b(6) + "1" + b(6) + "2" + b(6) + "3" + b(6) + "4" + b(6) + "5" +
                               b(6) + "6" + b(6) + "7" + b(6) + "8" + b(6) + "9" + b(5) + "10");
    EXPECT_EQ(elements[5], b(6) + "2" + b(6) + "3" + " 500001" + " 500002" + " 500003" + " 500004" + " 500005" +
                               " 500006" + " 500007" + " 500008" + " 500009" + " 500018");
    EXPECT_EQ(n, 13 + 1000000 + 3 + 6 + 3 * (4 + 1000000));
}

// The frame resultants hold one station per element node. The model reader refuses more axial
// points than nodes when there are frame elements; without them ng1 may exceed notp and the
// array simply has no rows (it used to take ng1 stations).
TEST(OutputState, FrameResultantsHaveOneStationPerNode) {
    struct Case {
        int nelp, notp, ng1;
    };
    for (const Case& t : {Case{2, 4, 3}, Case{2, 4, 4}, Case{0, 3, 5}}) {
        model::ModelState m;
        m.nelp = t.nelp;
        m.notp = t.notp;
        m.ng1 = t.ng1;
        output::OutputState s;
        output::allocate_output_state(s, m);
        EXPECT_EQ(s.esfp.extent(1), t.nelp);
        EXPECT_EQ(s.esfp.extent(2), t.notp) << t.ng1;
        EXPECT_EQ(s.esfp.extent(3), 6);
    }
}
