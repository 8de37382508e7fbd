#include <gtest/gtest.h>

#include <cmath>

#include "sections/frame/frame_sections.hpp"
#include "sections/frame/tests/section_fixture.hpp"

using namespace sectest;

namespace {

// One section of one straight triangle (corners (3,0), (0,3), (0,0)) whose section nodes are
// numbered in the reverse of the triangle's node order, one material, no plane mode, only the
// computed warping mode. Group by group: 2, 4, 4, 2, 13, 2, 1, 1, 3, 2, 3, 3 and 8 lines.
const char* const one_triangle =
    "numero de secoes e de materiais\n"
    "1, 1\n"
    "secao, numero de triangulos\n"
    "1 1   the rest of the line is not read\n"
    "ponto de referencia\n"
    "-2 0.5 0.25\n"
    "secao\n"
    "1\n"
    "triangulo, incidencia\n"
    "1 10 9 8 7 6 5 4 3 2 1\n"
    "secao, numero de nos\n"
    "1 10\n"
    "secao\n"
    "1\n"
    "no x1 x2\n"
    "10 3 0\n"
    "9 2 1\n"
    "8 1 2\n"
    "7 0 3\n"
    "6 2 0\n"
    "5 1 1\n"
    "4 0 2\n"
    "3 1 0\n"
    "2 0 1\n"
    "1 0. 0.0e0\n"
    "modos planos, modos de empenamento\n"
    "0 1\n"
    "modos planos\n"
    "modos de empenamento\n"
    "materiais\n"
    "mate ex ey ez mix mi miz ro dilatacao\n"
    "1 210000 210000.5 1.25 0.3 0.25 0.2 7850 1.2e-5\n"
    "mate rgixy rgixz rgiyz\n"
    "1 80769.23 80000 1e17\n"
    "material dos triangulos\n"
    "secao, materiais\n"
    "1 1\n"
    "pontos das curvas\n"
    "material, pontos\n"
    "1 0\n"
    "material\n"
    "1\n"
    "dir x tens-trac def, tens-comp def\n"
    "250 0.00119 250 0.00119\n"
    "dir y\n"
    "250 0.00119 250 0.00119\n"
    "dir z\n"
    "250 0.00119 250 0.00119\n";

// Expected echo: a line starting with "~" is a free-format line, compared item by item (numbers by
// value); every other line is compared character for character.
const std::vector<std::string> one_triangle_echo = {
    "numero de secoes, numero de materiais",
    "~ 1 1",
    "seção, número de elementos",
    "~ 1 1",
    "pt ref, x, y (0=>cc) (-1 no cg),      (-2 segue coor na seque)",
    "~ -2 0.5 0.25",
    "seção",
    "~ 1",
    "Elemento,incidência",
    "~ 1 1 10 9 8 7 6 5 4 3 2 1",
    "secao, numero de nos",
    "~ 1 10",
    "elemento no x1(eta) x2(delta)",
    "~ 1 10 3 0",
    "~ 1 9 2 1",
    "~ 1 8 1 2",
    "~ 1 7 0 3",
    "~ 1 6 2 0",
    "~ 1 5 1 1",
    "~ 1 4 0 2",
    "~ 1 3 1 0",
    "~ 1 2 0 1",
    "~ 1 1 0 0",
    "mun. de modos planos, numero de modos de empenemento",
    "~ 0 1",
    "mate,ex,ey,ez,mix,mi,miz,esp,ro,dilatacao termica",
    "       1           210000.0000000000           210000.5000000000                1.2500000000"
    "                0.3000000000                0.2500000000                0.2000000000"
    "             7850.0000000000",
    "                0.0000120000",
    "mate,rgixy,rgixz,rgiyz",
    "       1            80769.2300000000            80000.0000000000 ***************************",
    "material para tipo secao e camada",
    "tipo de secao,camada, material",
    "~ 1 1",
    "numero de pontos que muda o graficos",
    "material, pontos que muda o grafico",
    "~ 1 0",
};

void expect_echo(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i].rfind("~", 0) == 0) {
            const auto w = items(want[i].substr(1)), g = items(got[i]);
            ASSERT_EQ(g.size(), w.size()) << "line " << i + 1 << ": " << got[i];
            for (std::size_t k = 0; k < w.size(); ++k)
                EXPECT_EQ(std::stod(g[k]), std::stod(w[k])) << "line " << i + 1 << ": " << got[i];
        } else {
            EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
        }
    }
}

}  // namespace

TEST(FrameSectionFile, OneTriangleFileIsReadAndEchoedLineForLine) {
    {
        // The file has exactly 48 lines.
        int lines = 0;
        for (const char* p = one_triangle; *p; ++p) lines += *p == '\n';
        ASSERT_EQ(lines, 48);
    }
    SecRun st("echo1", one_triangle, 3);
    auto& c = *st.c;
    framesec::leport(c);
    expect_echo(st.saida(), one_triangle_echo);

    const auto& f = c.fcs;
    EXPECT_EQ(f.nsecp, 1);
    EXPECT_EQ(f.nmatp, 1);
    EXPECT_EQ(f.maxtri, 1);
    EXPECT_EQ(f.maxnnos, 10);
    EXPECT_EQ(f.nmodpl, 0);
    EXPECT_EQ(f.nmodemp, 1);
    EXPECT_EQ(f.npcmax, 0);
    EXPECT_EQ(f.iptref(1), -2);
    EXPECT_EQ(f.incsec(1, 1, 1), 10);
    EXPECT_EQ(f.incsec(1, 1, 10), 1);
    EXPECT_EQ(f.x1sec(1, 10), 3.0);
    EXPECT_EQ(f.x2sec(1, 7), 3.0);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(f.ntrinod(1, n), 1);
    EXPECT_EQ(f.gmat(1), 210000 / 1.3 * 0.5);
    EXPECT_EQ(f.rgiyzp(1), 1e17);
    EXPECT_EQ(f.matsec(1, 1), 1);
    // Curve rows: x table into curvep3 / curvbp3 / curvep6, and so on.
    EXPECT_EQ(f.curvep3(1, 1), 250.0);
    EXPECT_EQ(f.curvbp3(1, 2, 1), 0.00119);
    EXPECT_EQ(f.curvep4(1, 1), 250.0);
    EXPECT_EQ(f.curvep1.extent(2), 2);
    EXPECT_EQ(c.pw().curp7.extent(1), 2);
    EXPECT_EQ(c.pw().curvp1.extent(1), 2);
    // Equal yield stresses everywhere: the halved base tables.
    EXPECT_EQ(f.dmatp(1, 1, 1), 0.3333333432674408);
    EXPECT_EQ(f.dmatp(1, 2, 3), -0.1666666716337204);
    EXPECT_EQ(f.dmatp(1, 4, 4), 1.0);
    EXPECT_EQ(f.fatp(1, 3), 1.0);
    // Mode arrays: no plane mode, one warping mode still zero (the torsion solver fills it).
    EXPECT_EQ(f.cy1.size(), 0u);
    EXPECT_EQ(f.cyp2.size(), 0u);
    EXPECT_EQ(f.wmod3.extent(3), 1);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(f.wmod3(1, n, 1), 0.0);
    // Result arrays sized by the frame elements and the triangles; with no axial points given
    // (ng1 = 0, notp = 0) one axial slot, and the seven points of table A per triangle.
    EXPECT_EQ(c.frm.sigp23.extent(1), 3);
    EXPECT_EQ(c.frm.sigp23.extent(2), 1);
    EXPECT_EQ(c.frm.sigp23.extent(3), 1);
    EXPECT_EQ(c.frm.sigp23.extent(4), 7);
    EXPECT_EQ(c.ext.posp1.extent(2), 1);
    EXPECT_EQ(c.ext.posp1.extent(3), 1);
    EXPECT_EQ(c.ext.posp1.extent(4), 10);
    EXPECT_EQ(c.ext.trisec.extent(2), 10);
    EXPECT_EQ(c.ext.acnsec.extent(1), 10);
    EXPECT_EQ(f.tport.extent(2), 10);

    // Reference point code -2: the nodes end at their file coordinates less the given point.
    framesec::torsec(c);
    EXPECT_NEAR(f.x1sec(1, 10), 3 - 0.5, 1e-12);
    EXPECT_NEAR(f.x2sec(1, 10), 0 - 0.25, 1e-12);
    EXPECT_NEAR(f.x1sec(1, 5), 1 - 0.5, 1e-12);
    EXPECT_NEAR(f.x2sec(1, 5), 1 - 0.25, 1e-12);
    EXPECT_EQ(c.pw().itsec, 2);
    // Console: the warning about the text left after the triangle count of line 4 (read all the
    // same), the weighted area E * 4.5, then the torsion constant line.
    const auto con = st.console();
    ASSERT_EQ(con.size(), 3u);
    EXPECT_EQ(con[0], " warning: sec_portico.txt, line 4: values left over after the record, not read: 'the rest of "
                      "the line is not read'");
    EXPECT_NEAR(std::stod(items(con[1])[0]), 210000 * 4.5, 1e-6);
    EXPECT_EQ(items(con[2])[0], "jt");
}

TEST(FrameSectionFile, ModeGroupsAreEchoedWithTheSectionNumberFirst) {
    Mesh m;
    m.rect(0, 1, 0, 1, 1, 1, 1);  // two triangles, 16 nodes
    Modes md;
    md.plane.push_back({[](double x, double y) { return std::array<double, 2>{x - 0.5, y}; },
                        [](double x, double y) { return std::array<double, 2>{x + 0.5, y}; }});
    md.warping.push_back([](double x, double y) { return std::array<double, 3>{x, y, x * y}; });
    const auto lines = section_file(m, 0, 0, 0, {{1000, 0.25}}, md);
    SecRun st("echo_modes", join(lines));
    framesec::leport(*st.c);
    const auto s = st.saida();
    std::size_t k = 0;
    while (k < s.size() && s[k] != "mun. de modos planos, numero de modos de empenemento") ++k;
    ASSERT_LT(k + 2, s.size());
    EXPECT_EQ(items(s[k + 1]), (std::vector<std::string>{"1", "2"}));
    std::vector<std::string> want = {"itipk no cy1(eta) cy2(delta)"};
    for (int n = 1; n <= 16; ++n) want.push_back("~ 1 " + std::to_string(n) + " " + std::to_string(m.xy[n - 1][0] - 0.5) + " " + std::to_string(m.xy[n - 1][1]));
    want.push_back("itipk no by1(eta) by2(delta)");
    for (int n = 1; n <= 16; ++n) want.push_back("~ 1 " + std::to_string(n) + " " + std::to_string(m.xy[n - 1][0] + 0.5) + " " + std::to_string(m.xy[n - 1][1]));
    want.push_back(" itipk no empenamento");
    for (int n = 1; n <= 16; ++n) {
        const double x = m.xy[n - 1][0], y = m.xy[n - 1][1];
        want.push_back("~ 1 " + std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x * y));
    }
    want.push_back("mate,ex,ey,ez,mix,mi,miz,esp,ro,dilatacao termica");
    const std::vector<std::string> got(s.begin() + static_cast<long>(k) + 2, s.begin() + static_cast<long>(k) + 2 + static_cast<long>(want.size()));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i].rfind("~", 0) == 0) {
            const auto w = items(want[i].substr(1)), g = items(got[i]);
            ASSERT_EQ(g.size(), w.size()) << got[i];
            for (std::size_t j = 0; j < w.size(); ++j) EXPECT_NEAR(std::stod(g[j]), std::stod(w[j]), 1e-6) << got[i];
        } else {
            EXPECT_EQ(got[i], want[i]);
        }
    }
}

TEST(FrameSectionFile, SectionsInAnyOrderAndWarpingZeroBeyondTheMesh) {
    Mesh a, b;
    a.rect(0, 1, 0, 1, 1, 1, 1);  // 2 triangles, 16 nodes
    b.rect(0, 2, 0, 1, 2, 1, 1);  // 4 triangles, 28 nodes
    SecRun st("two_sections", join(sections_file({a, b}, {1000, 0.25})));
    auto& c = *st.c;
    framesec::leport(c);
    const auto& f = c.fcs;
    EXPECT_EQ(f.nelsec(1), 2);
    EXPECT_EQ(f.nelsec(2), 4);
    EXPECT_EQ(f.nnosec(1), 16);
    EXPECT_EQ(f.nnosec(2), 28);
    EXPECT_EQ(f.maxtri, 4);
    EXPECT_EQ(f.maxnnos, 28);
    EXPECT_EQ(f.incsec(2, 4, 1), b.tri[3][0]);
    EXPECT_EQ(f.x1sec(2, 28), b.xy[27][0]);
    EXPECT_EQ(f.rigsec.extent(1), 28);
    // Echo in file order: section 2's block first.
    const auto s = st.saida();
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(items(s[3]), (std::vector<std::string>{"2", "4"}));
    framesec::torsec(c);
    for (int k = 17; k <= 28; ++k) EXPECT_EQ(f.wmod3(1, k, 1), 0.0);
    EXPECT_NE(f.wmod3(2, 28, 1), 0.0);
    const auto con = st.console();
    ASSERT_EQ(con.size(), 4u);
    EXPECT_EQ(items(con[1])[1], "1");
    EXPECT_EQ(items(con[3])[1], "2");
    EXPECT_NEAR(std::stod(items(con[2])[0]), 2000.0, 1e-9);
    EXPECT_EQ(c.pw().itsec, 3);
}
