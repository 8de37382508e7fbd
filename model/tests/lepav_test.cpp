// The model reader on small hand-made model files: what lands where, the echo in saida, and the
// messages that stop a run on bad input.
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "driver/lefase.hpp"
#include "model/incid.hpp"
#include "model/lepav.hpp"
#include "model/multex.hpp"
#include "model/topology.hpp"
#include "sections/frame/tests/section_fixture.hpp"
#include "sections/shell/tests/shell_fixture.hpp"

namespace fs = std::filesystem;
using testfiles::Lines;
using testfiles::read_lines;
using testfiles::write_lines;

namespace {

// A scratch folder named after this test file.
struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("lepav_test") {}
};

// Independent writers of the expected echo lines.
std::string xyz(int k, double x, double y, double z) {
    char b[200];
    std::snprintf(b, sizeof b, " %7d %27.10f %27.10f %27.10f", k, x, y, z);
    return b;
}
std::string fl(const std::vector<fort::Val>& v) { return fort::list_line(v); }

// The files of one run; the section, spring and restart files are written only when not empty.
struct Files {
    Lines pav, mex;
    Lines cas, por, mola, pos;
};

Lines split_lines(const std::string& text) {
    Lines l;
    std::istringstream in(text);
    std::string s;
    while (std::getline(in, s)) l.push_back(s);
    return l;
}

// Shell sections: two section types (one layer; three orthotropic layers).
Lines shell_sections() { return split_lines(shelltest::kFile); }

// Frame sections: n rectangles 0.2 x 0.4 (section s a little larger than s - 1), each meshed with
// four cubic triangles, one material, the torsion warping as the only mode: ndofp = 12.
Lines frame_sections(int n) {
    std::vector<sectest::Mesh> ms(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) ms[static_cast<std::size_t>(s)].rect(-0.1 - 0.01 * s, 0.1, -0.2, 0.2, 1, 2, 1);
    sectest::Material mat;
    mat.e = 2.1e11;
    mat.nu = 0.3;
    mat.ty = mat.cy = 2.5e8;
    return sectest::sections_file(ms, mat);
}

// Spring materials 1..n, each elastic-plastic with one diagram of two segments.
Lines springs(int n) {
    Lines l = {"number of spring materials", std::to_string(n), "c", "type, stiffness"};
    for (int t = 1; t <= n; ++t) l.push_back(std::to_string(t) + " " + std::to_string(1000 * t));
    for (int t = 1; t <= n; ++t) {
        l.push_back("material, segments");
        l.push_back(std::to_string(t) + " 2");
        l.push_back("point, moment, rotation");
        for (const char* p : {"1 0 0", "2 10 0.01", "3 12 0.11"}) l.push_back(p);
    }
    return l;
}

// Node coordinates of the square plate: node j*4+i+1 at (i, j, 0).
double px(int n) { return (n - 1) % 4; }
double py(int n) { return (n - 1) / 4; }

const int triA[10] = {4, 7, 10, 13, 3, 6, 9, 2, 5, 1};
const int triB[10] = {13, 10, 7, 4, 14, 11, 8, 15, 12, 16};

std::string row(int k, const int* n, int cnt) {
    std::string s = std::to_string(k);
    for (int i = 0; i < cnt; ++i) s.append(" ").append(std::to_string(n[i]));
    return s;
}
std::string gen_shell_line(int k, const int* n) {
    char b[16];
    std::string s;
    std::snprintf(b, sizeof b, "%6d", k);
    s += b;
    for (int i = 0; i < 10; ++i) {
        std::snprintf(b, sizeof b, "%6d", n[i]);
        s += b;
    }
    return s;
}

// Shell-only model: two cubic triangles on a 3 x 3 plate, element lines in the order 2, 1.
// Line numbers of the model file are noted where the tests refer to them.
Files shell_model() {
    Files f;
    f.pav = {"c", "0.0 2.5", "c", "0 20 0 0 30.0 10.0", "c", "4 7 3 10", "c", "4 3 0 0", "c",
             "16 2 1 1.0e-6 5 6 7",                       // line 10
             "c", "1", "c", "16 2 3",                      // line 14: support entry
             "c", "c", row(2, triB, 10), row(1, triA, 10),  // lines 17, 18
             "c", "2", "c", "2", "1",                      // lines 20-23: profile list
             "c", "c", "c", "c", "c", "c"};                // frame incidences, end conditions, coordinates
    for (int n = 1; n <= 16; ++n)                          // lines 30-45
        f.pav.push_back(std::to_string(n) + " " + std::to_string(px(n)) + " " + std::to_string(py(n)) + " 0");
    for (const char* s : {"c", "c", "c", "c", "1 1 0.02", "2 2 0.0", "c", "c", "c", "0", "c", "c", "c", "c",
                          "1.5 1.5 0.0 10.0", "stage block", "4 1 2 0"})
        f.pav.push_back(s);
    f.cas = shell_sections();
    // Expanded mesh in the layout of the generator.
    f.mex = {" nnoex", "      16", " incidenca dos elementos de casca", " elemento, no1, no2,...no10",
             gen_shell_line(1, triA), gen_shell_line(2, triB), " incidenca dos elementos de portico",
             " elemento, no1, no2,no3,no4", " coordenadas dos nos", " no,x,y,z"};
    for (int n = 1; n <= 16; ++n) f.mex.push_back(xyz(n, px(n), py(n), 0.0));
    return f;
}

// Frame-only model: two 4-node frame elements in a line along x, meeting at node 4.
Files frame_model() {
    Files f;
    f.pav = {"c", "0 1", "c", "0 5 0 0 0 0", "c", "4 7 2 1", "c", "4 3 2 1", "c", "7 0 1 1e-5 0 0 0",
             "c", "0", "c",                          // no supports
             "c", "c",                                // no shell incidences
             "c", "0", "c",                           // empty profile list
             "c", "c", "1 1 2 3 4 1 0", "2 4 5 6 7 1 1",  // lines 21, 22
             "c", "c", "2 1 1 -1 2", "1 0 1 3 2",      // lines 25, 26: end conditions
             "c", "c"};
    for (int n = 1; n <= 7; ++n) f.pav.push_back(std::to_string(n) + " " + std::to_string(n - 1) + ".5 0 2");
    for (const char* s : {"c", "c", "1 3.0 4.0 5.0", "c", "c", "c", "c", "2 1 0.1", "1 2 0.2", "c", "0", "c", "c",
                          "c", "c", "0 0 0 10"})
        f.pav.push_back(s);
    f.mex = {" nnoex", "       7", " incidenca dos elementos de casca", " elemento, no1, no2,...no10",
             " incidenca dos elementos de portico", " elemento, no1, no2,no3,no4", "        1       1       2       3       4",
             "        2       4       5       6       7", " coordenadas dos nos", " no,x,y,z"};
    for (int n = 1; n <= 7; ++n) f.mex.push_back(xyz(n, n, 0, 0));
    f.por = frame_sections(2);
    f.mola = springs(3);
    return f;
}

// Shell and frame: one triangle (nodes 1-10, corner 10 at the origin) and a frame element
// from node 10 down to node 13.
Files mixed_model() {
    Files f;
    const int tri[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const int fr[4] = {10, 11, 12, 13};
    f.pav = {"c", "0 1", "c", "0 5 0 0 0 0", "c", "4 7 2 1", "c", "4 3 1 1", "c", "13 1 1 1e-5 0 0 0",
             "c", "0", "c", "c", "c", row(1, tri, 10), "c", "0", "c", "c", "c", row(1, fr, 4) + " 1 0", "c", "c",
             "1 1 1 0 0", "c", "c"};
    // Triangle nodes at natural coordinates scaled by 3; frame nodes below node 10.
    const double nat[10][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {2, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}, {0, 0}};
    for (int n = 13; n >= 1; --n) {  // coordinate lines in reverse order
        double x = n <= 10 ? nat[n - 1][0] : 0, y = n <= 10 ? nat[n - 1][1] : 0, z = n <= 10 ? 0 : -(n - 10);
        f.pav.push_back(std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(z));
    }
    for (const char* s : {"c", "c", "1 1 1 1", "c", "c", "1 2 0.5", "c", "c", "1 1 0.25", "c", "0", "c", "c", "c",
                          "c", "0 0 0 50"})
        f.pav.push_back(s);
    f.mex = {"c", "14", "c", "c", row(1, tri, 10), "c", "c", "1 10 12 13 14", "c", "c"};
    for (int n = 14; n >= 1; --n) f.mex.push_back(std::to_string(n) + " " + std::to_string(n) + " 0 0");
    f.cas = shell_sections();
    f.por = frame_sections(1);
    f.mola = springs(1);
    return f;
}

struct Loaded {
    TempDir dir;
    std::unique_ptr<Ctx> c = std::make_unique<Ctx>();
    Lines saida() {
        c->io.flush_all();
        return read_lines(dir.p / "saida");
    }
};

// Writes the files, opens the units the reader uses and returns the context ready to read.
std::unique_ptr<Loaded> open(const Files& f, bool write_pav = true) {
    auto r = std::make_unique<Loaded>();
    if (write_pav) write_lines(r->dir.p / "pavimento.txt", f.pav);
    write_lines(r->dir.p / "multex.txt", f.mex);
    if (!f.cas.empty()) write_lines(r->dir.p / "sec_casca.txt", f.cas);
    if (!f.por.empty()) write_lines(r->dir.p / "sec_portico.txt", f.por);
    if (!f.mola.empty()) write_lines(r->dir.p / "mola.txt", f.mola);
    if (!f.pos.empty()) write_lines(r->dir.p / "posicaoatual.txt", f.pos);
    auto& io = r->c->io;
    io.set_folder(r->dir.p.string());
    io.open_in(3, "pavimento.txt");
    io.open_in(32, "multex.txt");
    io.open_in(30, "sec_casca.txt");
    io.open_in(31, "sec_portico.txt");
    io.open_in(65, "mola.txt");
    io.open_in(7, "posicaoatual.txt");
    io.open_out(50, "saida");
    io.capture_console((r->dir.p / "console").string());
    return r;
}

std::unique_ptr<Loaded> load(const Files& f) {
    auto r = open(f);
    model::lepav(*r->c);
    return r;
}

}  // namespace

TEST(ModelReader, ShellOnlyModelLandsInItsArrays) {
    auto r = load(shell_model());
    auto& m = r->c->mdl;
    EXPECT_EQ(m.rdat2, 2.5);
    EXPECT_EQ(m.itmax, 19);
    EXPECT_EQ(m.temperaturamax, 30.0);
    EXPECT_EQ(m.tempmin, 10.0);
    EXPECT_EQ(m.nprint, 10);
    EXPECT_EQ(m.nne, 10);
    EXPECT_EQ(m.ndofp, 10);
    EXPECT_EQ(m.npga, 7);
    EXPECT_EQ(m.npgb, 7);
    double wa = 0, wb = 0;
    for (int p = 1; p <= 7; ++p) wa += m.wA(p), wb += m.wB(p);
    EXPECT_NEAR(wa, 0.5, 1e-12);  // area of the unit triangle
    EXPECT_NEAR(wb, 0.5, 1e-12);
    EXPECT_EQ(r->c->pw().sf.size(), 10u);
    EXPECT_EQ(r->c->pw().dsf.extent(2), 2);
    EXPECT_EQ(m.nnos, 16);
    EXPECT_EQ(m.nel, 2);
    EXPECT_EQ(m.nfc, 1);
    EXPECT_EQ(m.tol, 1.0e-6);
    EXPECT_EQ(m.ngf2, 7);
    ASSERT_EQ(m.nbc, 1);
    EXPECT_EQ(m.bcno(1), 16);
    EXPECT_EQ(m.bcel(1), 2);
    EXPECT_EQ(m.bctip(1), 3);
    EXPECT_EQ(m.bcrot.extent(1), 1);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(m.inc(1, i), triA[i - 1]);
        EXPECT_EQ(m.inc(2, i), triB[i - 1]);
    }
    // Nodes of the shared diagonal list element 2 first: its line came first.
    for (int n : {4, 7, 10, 13}) {
        EXPECT_EQ(m.ncs(n), 2);
        EXPECT_EQ(m.lcs(n, 1), 2);
        EXPECT_EQ(m.lcs(n, 2), 1);
    }
    EXPECT_EQ(m.ncs(1), 1);
    EXPECT_EQ(m.lcs(1, 1), 1);
    EXPECT_EQ(m.ncs(16), 1);
    EXPECT_EQ(m.lcs(16, 1), 2);
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(m.ncp(n), 0);
    ASSERT_EQ(m.nperfil, 2);
    EXPECT_EQ(m.elperfil(1), 2);
    EXPECT_EQ(m.elperfil(2), 1);
    for (int n = 1; n <= 16; ++n) {
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.cidx(n, j), 3 * (n - 1) + j);
        EXPECT_EQ(m.coor(3 * n - 2), px(n));
        EXPECT_EQ(m.coor(3 * n - 1), py(n));
        EXPECT_EQ(m.coor(3 * n), 0.0);
    }
    EXPECT_EQ(m.isec(1), 1);
    EXPECT_EQ(m.isec(2), 2);
    EXPECT_EQ(m.damp(1), 0.02);
    EXPECT_EQ(m.nvel, 0);
    EXPECT_EQ(m.xc, 1.5);
    EXPECT_EQ(m.yc, 1.5);
    EXPECT_EQ(m.zc, 0.0);
    EXPECT_EQ(m.dc, 10.0);
    // Expanded mesh.
    EXPECT_EQ(m.nnoex, 16);
    EXPECT_EQ(m.incex(2, 10), 16);
    EXPECT_EQ(m.ncsex(4), 2);
    EXPECT_EQ(m.lcsex(4, 1), 1.0);
    EXPECT_EQ(m.lcsex(4, 2), 2.0);
    // The node lists keep room for the busiest node (the nodes of the shared side lie in both
    // elements); a model without frame elements has no room for frame lists.
    EXPECT_EQ(m.lcsex.extent(2), 2);
    EXPECT_EQ(m.lcs.extent(2), 2);
    EXPECT_EQ(m.lcpex.extent(2), 0);
    EXPECT_EQ(m.lcp.extent(2), 0);
    EXPECT_EQ(m.coordex(3 * 6 - 2), 1.0);
    EXPECT_EQ(m.vnoex.size(), 16u);
    // The model file stands at the first line of the stage block.
    auto& rd = r->c->io.in(3);
    rd.skip();
    int nnr = 0;
    rd.read(fort::item(nnr, "nnr"));
    EXPECT_EQ(nnr, 4);
    EXPECT_EQ(rd.line_number(), static_cast<long>(shell_model().pav.size()));
}

TEST(ModelReader, ShellOnlyEchoLineForLine) {
    const Files f = shell_model();
    auto r = load(f);
    Lines e = {fl({"quer ler,iteracao max, usar temp casca, usar temp. po ,temperaturamax, tempmin"}),
               fl({0, 19, 0, 0, 30.0, 10.0}),
               fl({"noel,ng,ng3,nprint"}),
               fl({4, 7, 3, 0}),
               fl({"notp,ng1,nelp,nkey"}),
               fl({4, 3, 0, 0}),
               fl({"nnos,nel,nfc,tol,ngf,ngf1,ngf2"}),
               fl({16, 2, 1, 1.0e-6, 5, 6, 7})};
    // The expanded mesh echo repeats a file written in the generator's layout.
    e.insert(e.end(), f.mex.begin(), f.mex.end());
    // The shell section reader's echo comes next; then the model file again.
    Lines e2 = {fl({"Número de nós com condicao de contorno rel ao el"}), fl({1}), fl({"incidenca dos elementos"}),
                fl({"elemento, no1, no2,...no6"}), fl({2, 13, 10, 7, 4, 14, 11, 8, 15, 12, 16}),
                fl({1, 4, 7, 10, 13, 3, 6, 9, 2, 5, 1}), fl({"incidenca dos elementos"}),
                fl({"elemento, no1, no2,...no6"}), fl({"coordenadas dos nos nao leio alfa e beta"}), fl({"no,x,y,z"})};
    for (int n = 1; n <= 16; ++n) e2.push_back(xyz(n, px(n), py(n), 0));
    e2.push_back(fl({"coordenadas dos nós chave"}));
    e2.push_back(fl({"no,x,y,z"}));
    // The partition reports come next; then the section types to the end of the model part.
    const Lines e3 = {fl({"elemento, tipo de seção, amortecimento"}),
                      fl({1, 1, 0.02}),
                      fl({2, 2, 0.0}),
                      fl({"elemento, tipo de seção de pórtico, amortecimento"}),
                      fl({"Número de nós com velocidade inicial"}),
                      fl({0}),
                      fl({"vx,vy,vx,0,va,vb,vg"}),
                      fl({"coordenadas para impacto"}),
                      fl({"xc,yc,zc,dc"}),
                      fl({1.5, 1.5, 0.0, 10.0})};
    const Lines got = r->saida();
    auto at = [&](const std::string& l) {
        return static_cast<std::size_t>(std::find(got.begin(), got.end(), l) - got.begin());
    };
    const std::size_t i2 = at(e2[0]), i3 = at(e3[0]);
    ASSERT_LT(i3, got.size());
    ASSERT_LT(i2, i3);
    ASSERT_GE(i2, e.size());
    ASSERT_EQ(got.size(), i3 + e3.size());
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(got[i], e[i]) << "saida line " << i + 1;
    for (std::size_t i = 0; i < e2.size(); ++i) EXPECT_EQ(got[i2 + i], e2[i]) << "saida line " << i2 + i + 1;
    for (std::size_t i = 0; i < e3.size(); ++i) EXPECT_EQ(got[i3 + i], e3[i]) << "saida line " << i3 + i + 1;
    // Between them: the shell section reader, and the partition reports.
    EXPECT_EQ(got[e.size()], "numero de tipos de secao para casca");  // its captions start in column 1
    EXPECT_EQ(got[i2 + e2.size()].rfind(" work=", 0), 0u) << got[i2 + e2.size()];
    // Two lines checked character by character: a caption is one blank and its text, and a
    // coordinate line has its fixed columns.
    EXPECT_EQ(got[2], " noel,ng,ng3,nprint");
    EXPECT_EQ(got[9], "      16");
    EXPECT_EQ(xyz(2, 1, 0, 0), "       2                1.0000000000                0.0000000000                0.0000000000");
}

TEST(ModelReader, ShortLineContinuesOnTheNext) {
    Files f = shell_model();
    // Element 1 split over two lines (line 18 becomes 18 and 19).
    f.pav[17] = "1 4 7 10 13 3";
    f.pav.insert(f.pav.begin() + 18, "6 9 2 5 1 99 99");
    auto r = load(f);
    auto& m = r->c->mdl;
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(m.inc(1, i), triA[i - 1]);
    EXPECT_EQ(m.nperfil, 2);
    EXPECT_EQ(m.xc, 1.5);
}

TEST(ModelReader, FrameOnlyModel) {
    auto r = load(frame_model());
    auto& m = r->c->mdl;
    EXPECT_EQ(m.nel, 0);
    EXPECT_EQ(m.nelp, 2);
    EXPECT_EQ(m.ndofp, 12);  // the torsion warping mode: 0 + 2*1 + 10
    EXPECT_EQ(m.inc.size(), 0u);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(m.incp(1, k), k);
        EXPECT_EQ(m.incp(2, k), k + 3);
    }
    EXPECT_EQ(m.pa(1), 1);
    EXPECT_EQ(m.pb(1), 0);
    EXPECT_EQ(m.pb(2), 1);
    EXPECT_EQ(m.ncp(4), 2);
    EXPECT_EQ(m.lcp(4, 1), 1);
    EXPECT_EQ(m.lcp(4, 2), 2);
    EXPECT_EQ(m.ncp(1), 1);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(m.ncs(n), 0);
    // End conditions: lines in the order 2, 1.
    EXPECT_EQ(m.m1(2, 1), 1);
    EXPECT_EQ(m.m1(2, 2), 1);
    EXPECT_EQ(m.m2(2, 1), -1);
    EXPECT_EQ(m.m2(2, 2), 2);
    EXPECT_EQ(m.m1(1, 1), 0);
    EXPECT_EQ(m.m2(1, 2), 2);
    EXPECT_EQ(m.xkey(1), 3.0);
    EXPECT_EQ(m.xkey(3), 5.0);
    // Reference positions of the frame nodes: node n at (n - 0.5, 0, 2).
    for (int je = 1; je <= 2; ++je)
        for (int k = 1; k <= 4; ++k) {
            const int n = m.incp(je, k);
            EXPECT_EQ(m.xp(je, 1, k), n - 0.5);
            EXPECT_EQ(m.xp(je, 2, k), 0.0);
            EXPECT_EQ(m.xp(je, 3, k), 2.0);
        }
    EXPECT_EQ(m.isecp(2), 1);
    EXPECT_EQ(m.dampp(1), 0.2);
    EXPECT_EQ(m.dc, 10.0);
    EXPECT_EQ(m.ncpex(4), 2);
    EXPECT_EQ(m.lcpex(4, 2), 2.0);
    EXPECT_EQ(m.lcpex.extent(2), 2);  // room for the busiest node: node 4 ends both elements
    const Lines s = r->saida();
    // Frame incidence echo: number, nodes, key node, orientation; the key node in fixed columns.
    EXPECT_NE(std::find(s.begin(), s.end(), fl({2, 4, 5, 6, 7, 1, 1})), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), xyz(1, 3, 4, 5)), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), fl({2, 1, 0.1})), s.end());
    // Expanded mesh frame lines echo as written.
    EXPECT_NE(std::find(s.begin(), s.end(), "        2       4       5       6       7"), s.end());
}

TEST(ModelReader, ShellAndFrameModel) {
    auto r = load(mixed_model());
    auto& m = r->c->mdl;
    EXPECT_EQ(m.ncs(10), 1);
    EXPECT_EQ(m.ncp(10), 1);
    EXPECT_EQ(m.ncp(1), 0);
    EXPECT_EQ(m.ncs(11), 0);
    EXPECT_EQ(m.ncp(13), 1);
    EXPECT_EQ(m.coor(3 * 1 - 2), 3.0);   // node 1 is corner at natural (1, 0)
    EXPECT_EQ(m.coor(3 * 13), -3.0);
    EXPECT_EQ(m.xp(1, 3, 4), -3.0);
    EXPECT_EQ(m.xp(1, 1, 1), 0.0);
    EXPECT_EQ(m.isec(1), 2);
    EXPECT_EQ(m.isecp(1), 1);
    EXPECT_EQ(m.dampp(1), 0.25);
    // Expanded mesh: coordinates given in reverse order, node 11 in no element.
    for (int n = 1; n <= 14; ++n) EXPECT_EQ(m.coordex(3 * n - 2), n);
    EXPECT_EQ(m.ncsex(11), 0);
    EXPECT_EQ(m.ncpex(11), 0);
    EXPECT_EQ(m.ncpex(10), 1);
    EXPECT_EQ(m.ncsex(10), 1);
    EXPECT_EQ(m.incpex(1, 4), 14);
}

TEST(ModelReader, NodeTwiceInOneIncidenceCountsTwice) {
    Files f = mixed_model();
    f.pav[15] = "1 1 2 3 4 5 6 7 8 9 9";  // node 9 twice, node 10 in no shell element
    auto r = open(f);
    // The lists are built; the nodal directors then find no normal at the doubled node.
    EXPECT_THROW(model::lepav(*r->c), fort::FatalStop);
    auto& m = r->c->mdl;
    EXPECT_EQ(m.ncs(9), 2);
    EXPECT_EQ(m.lcs(9, 1), 1);
    EXPECT_EQ(m.lcs(9, 2), 1);
    EXPECT_EQ(m.ncs(10), 0);
}

// Initial velocities through the numbering: node 2 of shell elements only (7 parameters,
// equations 8-14) and node 3 of frame elements (12 parameters, equations 15-26).
TEST(ModelReader, InitialVelocitiesThroughTheNumbering) {
    TempDir d;
    write_lines(d.p / "pavimento.txt",
                {"c", "2", "c", "3 1 2 3 4 5 6 7 8 9 10 11 12", "2 0.1 0.2 0.3 0 0.5 0.6", "0.7 9 9"});
    Ctx c;
    c.io.set_folder(d.p.string());
    c.io.open_in(3, "pavimento.txt");
    c.io.open_out(50, "saida");
    auto& m = c.mdl;
    m.nnos = 3;
    m.ndof = 26;
    m.ndofn.allocate(3);
    m.dof.allocate(3, 120);
    c.drv.vcur.allocate(26);
    m.ndofn(1) = 7;
    m.ndofn(2) = 7;
    m.ndofn(3) = 12;
    int e = 0;
    for (int n = 1; n <= 3; ++n)
        for (int a = 1; a <= m.ndofn(n); ++a) m.dof(n, a) = ++e;
    model::read_initial_velocities(c);
    c.io.flush_all();
    const double v2[7] = {0.1, 0.2, 0.3, 0, 0.5, 0.6, 0.7};
    for (int a = 1; a <= 7; ++a) EXPECT_EQ(c.drv.vcur(7 + a), v2[a - 1]);
    for (int a = 1; a <= 12; ++a) EXPECT_EQ(c.drv.vcur(14 + a), a);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(c.drv.vcur(i), 0.0);
    auto f27 = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, " %27.10f", v);
        return std::string(b);
    };
    std::string l1 = " " + std::string(6, ' ') + "3", l2, l3 = "       2";
    for (int a = 1; a <= 7; ++a) l1 += f27(a);
    for (int a = 8; a <= 12; ++a) l2 += f27(a);
    for (int a = 1; a <= 7; ++a) l3 += f27(v2[a - 1]);
    const Lines s = read_lines(d.p / "saida");
    const Lines want = {fl({"Número de nós com velocidade inicial"}), fl({2}), fl({"vx,vy,vx,0,va,vb,vg"}), l1, l2,
                        l3};
    EXPECT_EQ(s, want);
}

TEST(ModelReader, MoreThan150ShellElementsAtANodeStops) {
    // 151 elements on the same ten nodes; the expanded mesh gives each its own nodes.
    Files f;
    f.pav = {"c", "0 1", "c", "0 5 0 0 0 0", "c", "4 7 2 1", "c", "4 3 0 0", "c", "10 151 1 1e-5 0 0 0",
             "c", "0", "c", "c", "c"};
    for (int k = 1; k <= 151; ++k) f.pav.push_back(std::to_string(k) + " 1 2 3 4 5 6 7 8 9 10");
    f.mex = {"c", "1510", "c", "c"};
    for (int k = 1; k <= 151; ++k) {
        std::string s = std::to_string(k);
        for (int j = 1; j <= 10; ++j) s.append(" ").append(std::to_string(10 * (k - 1) + j));
        f.mex.push_back(s);
    }
    f.mex.insert(f.mex.end(), {"c", "c", "c", "c"});
    for (int n = 1; n <= 1510; ++n) f.mex.push_back(std::to_string(n) + " 0 0 0");
    f.cas = shell_sections();
    auto r = open(f);
    try {
        model::lepav(*r->c);
        FAIL() << "no stop";
    } catch (const fort::InputError& e) {
        EXPECT_EQ(e.file, "pavimento.txt");
        EXPECT_EQ(e.line, 15 + 151);
        EXPECT_NE(std::string(e.what()).find("node 1 lies in more than 150 shell elements"), std::string::npos)
            << e.what();
    }
}

struct BadCase {
    const char* name;
    char model;      // 's' shell, 'f' frame
    char file;       // 'p' model file, 'm' expanded mesh, 'o' spring file, '-' model file missing
    int line;        // line replaced (1-based), 0: none
    std::string repl;  // "<eof>": the file ends before the line
    long want_line;
    const char* want;
};

const BadCase bad_cases[] = {
    {"MissingModelFile", 's', '-', 0, "", 1, "end of file"},
    {"EndOfFileInsideTheModel", 's', 'p', 50, "<eof>", 50, "end of file"},
    {"LettersForAnInteger", 's', 'p', 6, "4 7 x 10", 6, "ng3"},
    {"DecimalPointInAnInteger", 's', 'p', 10, "16.0 2 1 1e-6 0 0 0", 10, "nnos"},
    {"NoelNotFour", 's', 'p', 6, "3 7 3 10", 6, "noel"},
    {"TooManyThicknessPoints", 's', 'p', 6, "4 7 21 10", 6, "ng3"},
    {"SupportNodeOutOfRange", 's', 'p', 14, "17 2 3", 14, "the node of support entry 1: node number 17 is outside 1..16"},
    {"SupportElementOutOfRange", 's', 'p', 14, "16 3 3", 14, "shell element of support entry 1"},
    {"ShellElementNumberOutOfRange", 's', 'p', 17, row(3, triB, 10), 17, "shell element 3 is outside 1..2"},
    {"ShellElementGivenTwice", 's', 'p', 18, row(2, triA, 10), 18, "shell element 2 given twice (first on line 17)"},
    {"ShellNodeOutOfRange", 's', 'p', 18, "1 4 7 10 13 3 6 9 2 5 17", 18, "node 10 of shell element 1: node number 17"},
    {"ShellNodeZero", 's', 'p', 17, "2 13 0 7 4 14 11 8 15 12 16", 17, "node 2 of shell element 2: node number 0"},
    {"ProfileEntryOutOfRange", 's', 'p', 23, "3", 23, "entry 2 of the profile list"},
    {"CoordinateNodeGivenTwice", 's', 'p', 31, "1 1.0 0 0", 31, "node 1 given twice (first on line 30)"},
    {"CoordinateNotANumber", 's', 'p', 32, "3 2.0 abc 0", 32, "the coordinates x, y, z of node 3"},
    // The reader takes inf and nan as reals; no coordinate may be one.
    {"CoordinateInfinite", 's', 'p', 32, "3 2.0 inf 0", 32, "finite real number for the coordinates x, y, z of node 3"},
    {"ExpandedCoordinateNaN", 's', 'm', 13, "3 nan 0 0", 13, "finite real number for the coordinates x, y, z of node 3"},
    {"ExpandedCoordinateInfinite", 's', 'm', 13, "3 2.0 -inf 0", 13, "finite real number for the coordinates x, y, z of node 3"},
    {"KeyNodeCoordinateNaN", 'f', 'p', 38, "1 3.0 NaN 5.0", 38, "finite real number for y of key node 1"},
    {"SectionElementOutOfRange", 's', 'p', 51, "5 2 0.0", 51, "shell element 5 is outside 1..2"},
    {"DampingNotFinite", 's', 'p', 51, "2 1 nan", 51, "finite real number for the damping coefficient"},
    {"ExpandedShellElementOutOfRange", 's', 'm', 5, gen_shell_line(3, triA), 5, "shell element 3"},
    {"ExpandedNodeOutOfRange", 's', 'm', 6, "2 13 10 7 4 14 11 8 15 12 17", 6, "expanded-mesh node number 17"},
    {"KeyNodeOutOfRange", 'f', 'p', 22, "2 4 5 6 7 2 1", 22, "key node of frame element 2: key node number 2"},
    {"FrameNodeOutOfRange", 'f', 'p', 21, "1 1 2 3 8 1 0", 21, "node 4 of frame element 1: node number 8"},
    {"EndConditionGivenTwice", 'f', 'p', 26, "2 0 1 3 -1", 26, "frame element 2 given twice"},
    {"TooManyAxialPoints", 'f', 'p', 8, "4 13 2 1", 8, "ng1"},
    {"MoreAxialPointsThanNodes", 'f', 'p', 8, "3 4 2 1", 8, "ng1"},
    {"FrameElementOfOneNode", 'f', 'p', 8, "1 1 2 1", 8, "notp"},
    {"FrameElementOfElevenNodes", 'f', 'p', 8, "11 3 2 1", 8, "notp"},
    {"FrameSectionElementGivenTwice", 'f', 'p', 44, "2 2 0.2", 44, "frame element 2 given twice"},
    // Counts beyond the lines left in their file stop at once instead of sizing tables for them.
    {"HugeNodeCount", 's', 'p', 10, "2000000000 2 1 1.0e-6 0 0 0", 10, "nnos (nodes) 2000000000 is more than the"},
    {"HugeShellElementCount", 's', 'p', 10, "16 2000000000 1 1.0e-6 0 0 0", 10, "nel (shell elements) 2000000000"},
    {"HugeFrameElementCount", 'f', 'p', 8, "4 3 2000000000 1", 8, "nelp (frame elements) 2000000000"},
    {"HugeKeyNodeCount", 'f', 'p', 8, "4 3 2 2000000000", 8, "nkey (key nodes) 2000000000"},
    {"HugeSupportCount", 's', 'p', 12, "2000000000", 12, "nbc (supports tied to shell element sides) 2000000000"},
    {"HugeProfileCount", 's', 'p', 20, "2000000000", 20, "nperfil (length of the profile list) 2000000000"},
    {"HugeExpandedNodeCount", 's', 'm', 2, "2000000000", 2, "(nnoex) 2000000000 is more than the 24 lines left"},
    {"HugeSpringMaterialCount", 'f', 'o', 2, "2000000000", 2, "spring materials 2000000000 is more than the"},
    {"SpringStiffnessNaN", 'f', 'o', 5, "1 nan", 5, "finite real number for stiffness"},
    {"SpringMomentInfinite", 'f', 'o', 12, "2 inf 0.01", 12, "finite real number for moment"},
    {"OrientationCodeNotZeroOrOne", 'f', 'p', 21, "1 1 2 3 4 1 2", 21, "must be 0 or 1, found 2"},
    // Without frame elements notp and ng1 still size tables and the axial Gauss rule.
    {"HugeNotpWithoutFrames", 's', 'p', 8, "2000000000 3 0 0", 8, "notp (nodes per frame element) must not exceed 10"},
    {"HugeNg1WithoutFrames", 's', 'p', 8, "4 2000000000 0 0", 8, "ng1 (axial points of a frame element) must not exceed 12"},
    // Damping takes energy out of the motion: a negative coefficient is refused as a negative
    // density is.
    {"NegativeShellDamping", 's', 'p', 50, "1 1 -5", 50,
     "the damping coefficient of shell element 1 is -5; expected a damping coefficient of 0 or more"},
    {"NegativeFrameDamping", 'f', 'p', 43, "2 1 -0.1", 43,
     "the damping coefficient of frame element 2 is -0.1; expected a damping coefficient of 0 or more"},
    // Every real of the control lines is finite and in its range.
    {"Rdat1Infinite", 's', 'p', 2, "inf 2.5", 2, "finite real number for rdat1, found infinity"},
    {"Rdat2NaN", 's', 'p', 2, "0 nan", 2, "finite real number for rdat2"},
    {"TemperaturamaxNaN", 's', 'p', 4, "0 20 0 0 nan 10.0", 4, "finite real number for temperaturamax, found NaN"},
    {"TempminInfinite", 's', 'p', 4, "0 20 0 0 30.0 -inf", 4, "finite real number for tempmin"},
    {"TemperatureSpanEmptyWithFrameTemperatures", 's', 'p', 4, "0 20 0 1 10.0 10.0", 4,
     "temperaturamax 10 is not above tempmin 10"},
    {"ToleranceNaN", 's', 'p', 10, "16 2 1 nan 5 6 7", 10, "finite real number for tol (convergence tolerance), found NaN"},
    {"ToleranceInfinite", 's', 'p', 10, "16 2 1 inf 5 6 7", 10, "finite real number for tol (convergence tolerance)"},
    {"ToleranceNegative", 's', 'p', 10, "16 2 1 -1e-6 5 6 7", 10,
     "tol (convergence tolerance) -1e-06 is below zero; expected 0 or more"},
    // Counts no model can have, at their line.
    {"ItmaxZero", 's', 'p', 4, "0 0 0 0 30.0 10.0", 4, "itmax (iteration limit) 0 is below 1; expected 1 or more"},
    {"ItmaxNegative", 's', 'p', 4, "0 -3 0 0 30.0 10.0", 4, "itmax (iteration limit) -3 is below 1"},
    {"Ng3Zero", 's', 'p', 6, "4 7 0 10", 6, "ng3 (thickness points per shell layer) 0 is below 1"},
    {"Ng1ZeroWithFrames", 'f', 'p', 8, "4 0 2 1", 8, "ng1 (axial points of a frame element) 0 is below 1"},
    {"Ng1NegativeWithoutFrames", 's', 'p', 8, "4 -1 0 0", 8, "ng1 (axial points of a frame element) -1 is below 0"},
    {"NfcNegative", 's', 'p', 10, "16 2 -1 1.0e-6 5 6 7", 10, "nfc (load stages) -1 is below 0"},
    {"NelNegative", 's', 'p', 10, "16 -2 1 1.0e-6 5 6 7", 10, "nel (shell elements) -2 is below 0"},
    {"NelpNegative", 's', 'p', 8, "4 3 -1 0", 8, "nelp (frame elements) -1 is below 0"},
    {"NbcNegative", 's', 'p', 12, "-1", 12, "nbc (supports tied to shell element sides) -1 is below 0"},
    {"NvelNegative", 's', 'p', 55, "-1", 55, "nvel (nodes with an initial velocity) -1 is below 0"},
    // Reals beyond the magnitudes a structure can have are named at their own line.
    {"CoordinateBeyondTheLargestMagnitude", 's', 'p', 32, "3 2.0e150 1 0", 32,
     "the coordinates x, y, z of node 3: 2e+150 is beyond the largest magnitude 1e+30"},
    {"ExpandedCoordinateBeyondTheLargestMagnitude", 's', 'm', 13, "3 1e31 0 0", 13, "beyond the largest magnitude"},
    // A value missing from its line: the reader takes the next line's first value, and the stop
    // names the line where the record began.
    {"DampingMissingFromItsLine", 's', 'p', 51, "2 2", 51,
     "expected a real number for the damping coefficient of shell element 2, found 'c' (on line 52"},
    // A spring type or diagram given twice would leave another without its line.
    {"SpringTypeGivenTwice", 'f', 'o', 6, "1 1500", 6, "spring type 1 given twice (first on line 5); each of 1..3"},
    {"SpringDiagramGivenTwice", 'f', 'o', 15, "1 2", 15, "spring material 1 given twice (first on line 9)"},
    // The three switches are 0 or 1: any other value would be on for one part of the run and off
    // for another.
    {"QuerlerNeitherZeroNorOne", 's', 'p', 4, "2 20 0 0 30.0 10.0", 4,
     "querler (restart switch) is 2; expected 0 (off) or 1 (on)"},
    {"ItcascaNegative", 's', 'p', 4, "0 20 -1 0 30.0 10.0", 4,
     "itcasca (shell temperature switch) is -1; expected 0 (off) or 1 (on)"},
    {"ItportNegative", 's', 'p', 4, "0 20 0 -1 30.0 10.0", 4,
     "itport (frame temperature switch) is -1; expected 0 (off) or 1 (on)"},
    // Counts the run does not use are still counts: below 0 they are values in the wrong place.
    {"NgNegative", 's', 'p', 6, "4 -7 3 10", 6, "ng (a count the run does not use) -7 is below 0"},
    {"NotpNegativeWithoutFrames", 's', 'p', 8, "-4 3 0 0", 8, "notp (nodes per frame element) -4 is below 0"},
    {"NgfNegative", 's', 'p', 10, "16 2 1 1.0e-6 -5 6 7", 10, "ngf (a count the run does not use) -5 is below 0"},
    {"Ngf1Negative", 's', 'p', 10, "16 2 1 1.0e-6 5 -6 7", 10, "ngf1 (a count the run does not use) -6 is below 0"},
    {"Ngf2Negative", 's', 'p', 10, "16 2 1 1.0e-6 5 6 -7", 10, "ngf2 (a count the run does not use) -7 is below 0"},
    // A count of 0 while the lines of its block stay: the first of them is named as such.
    {"SupportCountZeroWhileItsLineStays", 's', 'p', 12, "0", 14,
     "a data line of the supports tied to shell element sides ('16 2 3') stands here, where nbc (supports tied to "
     "shell element sides) 0 (line 12) says there are none; expected a comment line"},
    {"ProfileCountZeroWhileItsLinesStay", 's', 'p', 20, "0", 22,
     "a data line of the profile list ('2') stands here, where nperfil (length of the profile list) 0 (line 20) "
     "says there are none"},
    // A value missing from a line of a block of per-item lines: the record would take the next
    // node's number and leave its line over; it stops at its own line.
    {"CoordinateMissingFromItsLine", 's', 'p', 32, "3 2.0 1", 32,
     "the line holds fewer values than its record: the record runs on to line 33, takes '4' there and leaves "
     "'3.000000 0.000000 0' (another item's line)"},
};

// A count of elements smaller than the lines given (0 while they stay, or one less): the first
// line beyond the count stops the read there, in the model file or in the expanded mesh, whose
// blocks the model file's counts size.
TEST(ModelReader, DataLineWhereTheCountSaysNoneStopsThere) {
    struct Case {
        const char* name;
        std::function<Files()> model;
        const char* file;
        long line;
        const char* want;
    };
    auto erase = [](Lines& l, std::size_t from, std::size_t n) {
        l.erase(l.begin() + static_cast<long>(from - 1), l.begin() + static_cast<long>(from - 1 + n));
    };
    const Case cases[] = {
        {"ShellCountZero",
         [] {
             Files f = shell_model();
             f.pav[9] = "16 0 1 1.0e-6 5 6 7";
             return f;
         },
         "multex.txt", 5,
         "a data line of the shell incidences of the expanded mesh ('1 4 7 10 13 3 6 9 2 5 1') stands here, where nel "
         "(shell elements) 0 (pavimento.txt, line 10) says there are none"},
        {"ShellCountOneLess",
         [] {
             Files f = shell_model();
             f.pav[9] = "16 1 1 1.0e-6 5 6 7";
             return f;
         },
         "multex.txt", 6, "where nel (shell elements) 1 (pavimento.txt, line 10) says the block ends after 1 line"},
        {"ShellCountZeroInTheModelFileOnly",
         [&] {
             Files f = shell_model();
             f.pav[9] = "16 0 1 1.0e-6 5 6 7";
             f.pav[11] = "0";
             erase(f.pav, 14, 1);  // the support line
             erase(f.mex, 5, 2);   // the expanded mesh without shell elements
             return f;
         },
         "pavimento.txt", 16,
         "a data line of the shell incidences ('2 13 10 7 4 14 11 8 15 12 16') stands here, where nel (shell "
         "elements) 0 (line 10) says there are none"},
        {"FrameCountZero",
         [] {
             Files f = frame_model();
             f.pav[7] = "4 3 0 1";
             return f;
         },
         "multex.txt", 7,
         "a data line of the frame incidences of the expanded mesh ('1 1 2 3 4') stands here, where nelp (frame "
         "elements) 0 (pavimento.txt, line 8) says there are none"},
        {"FrameCountZeroInTheModelFileOnly",
         [&] {
             Files f = frame_model();
             f.pav[7] = "4 3 0 1";
             erase(f.mex, 7, 2);
             return f;
         },
         "pavimento.txt", 21, "a data line of the frame incidences ('1 1 2 3 4 1 0') stands here, where nelp (frame "
                              "elements) 0 (line 8) says there are none"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        auto r = open(cs.model());
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, cs.file);
            EXPECT_EQ(e.line, cs.line);
            EXPECT_NE(std::string(e.what()).find(cs.want), std::string::npos) << e.what();
        }
    }
}

class ModelReaderBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(ModelReaderBadInput, StopsNamingFileLineAndItem) {
    const BadCase& b = GetParam();
    Files f = b.model == 's' ? shell_model() : frame_model();
    Lines& l = b.file == 'm' ? f.mex : b.file == 'o' ? f.mola : f.pav;
    if (b.line > 0) {
        if (b.repl != "<eof>")
            l[b.line - 1] = b.repl;
        else
            l.resize(b.line - 1);
    }
    auto r = open(f, b.file != '-');
    try {
        model::lepav(*r->c);
        FAIL() << "no stop";
    } catch (const fort::InputError& e) {
        EXPECT_EQ(e.file, b.file == 'm' ? "multex.txt" : b.file == 'o' ? "mola.txt" : "pavimento.txt");
        EXPECT_EQ(e.line, b.want_line);
        EXPECT_NE(std::string(e.what()).find(b.want), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModelReaderBadInput, ::testing::ValuesIn(bad_cases),
                         [](const auto& i) { return std::string(i.param.name); });

// The joint at node 4 between element 1 (its last end, line 26) and element 2 (its first end,
// line 25, connection code 2: joints without ties) takes its spring material from the two spring
// codes c1 (element 1) and c2 (element 2); mola.txt holds materials 1 to 3 of stiffness 1000,
// 2000, 3000 (or material 1 alone). A stop names the lines of the codes at fault.
TEST(ModelReader, JointSpringCodesNameSpringMaterials) {
    struct Case {
        const char* name;
        const char* el2;  // k, m1(k,1), m1(k,2), m2(k,1), m2(k,2)
        const char* el1;
        int materials;    // in mola.txt
        int want_mat;     // spring material of the node's items; 0: no joint item
        const char* want; // message of the stop; nullptr: the model reads
        const char* where = "";  // the lines the stop names
    };
    const Case cases[] = {
        {"code 0 names no material", "2 2 1 1 2", "1 0 1 3 0", 3, 0, "has the spring codes 0 and 1",
         "pavimento.txt, line 26 (the frame end conditions of element 1): "},
        {"code above the materials", "2 2 1 4 2", "1 0 1 3 1", 3, 0, "has the spring codes 1 and 4",
         "pavimento.txt, line 25 (the frame end conditions of element 2): "},
        {"code 0 beside a negative code", "2 2 1 -1 2", "1 0 1 3 0", 3, 0, "has the spring codes 0 and -1",
         "pavimento.txt, line 26 (the frame end conditions of element 1): "},
        {"two codes of no material", "2 2 1 0 2", "1 0 1 3 7", 3, 0, "has the spring codes 7 and 0",
         "pavimento.txt, lines 26 and 25 (the frame end conditions of elements 1 and 2): "},
        {"both name materials: the softer (c1)", "2 2 1 3 2", "1 0 1 3 2", 3, 2, nullptr},
        {"both name materials: the softer (c2)", "2 2 1 1 2", "1 0 1 3 3", 3, 1, nullptr},
        {"equal stiffness keeps c1", "2 2 1 2 2", "1 0 1 3 2", 3, 2, nullptr},
        {"negative c2: the material of c1", "2 2 1 -1 2", "1 0 1 3 2", 3, 2, nullptr},
        {"negative c1: the material of c2", "2 2 1 3 2", "1 0 1 3 -5", 3, 3, nullptr},
        {"both negative, one material", "2 2 1 -1 2", "1 0 1 1 -1", 1, 1, nullptr},
        {"both negative, several materials", "2 2 1 -1 2", "1 0 1 3 -1", 3, 0,
         "has the spring codes -1 and -1: both negative, and mola.txt has 3 spring materials",
         "pavimento.txt, lines 26 and 25 (the frame end conditions of elements 1 and 2): "},
        {"code 0 where no joint is formed", "2 0 1 0 0", "1 0 1 0 0", 3, 0, nullptr},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        Files f = frame_model();
        f.pav[24] = cs.el2;
        f.pav[25] = cs.el1;
        f.mola = springs(cs.materials);
        auto r = open(f);
        if (!cs.want) {
            ASSERT_NO_THROW(model::lepav(*r->c));
            const auto& m = r->c->mdl;
            if (cs.want_mat == 0) {
                EXPECT_EQ(m.nitem(4), 0);
            } else {
                ASSERT_GE(m.nitem(4), 1);
                for (int j = 1; j <= m.nitem(4); ++j) EXPECT_EQ(m.item_spring(4, j), cs.want_mat) << j;
            }
            continue;
        }
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::FatalStop& e) {
            const std::string w = e.what();
            EXPECT_NE(w.find(std::string(cs.where) + "the joint of frame elements 1 and 2 at node 4"), std::string::npos)
                << w;
            EXPECT_NE(w.find(cs.want), std::string::npos) << w;
        }
    }
}

TEST(Incidences, StopsOfTheNumberingWriteTheirConsoleLine) {
    TempDir d;
    Ctx c;
    c.io.capture_console((d.p / "console").string());
    EXPECT_THROW(model::stop_unconnected_node(c, 3), fort::FatalStop);
    try {
        model::stop_not_an_element_end(c, 7, 2, 15);
        FAIL();
    } catch (const fort::FatalStop& e) {
        EXPECT_NE(std::string(e.what()).find("node 7, slot 2, element 15"), std::string::npos);
    }
    c.io.flush_all();
    const Lines s = read_lines(d.p / "console");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], " algo errado nas incidências");
    EXPECT_EQ(s[1], fl({"algo errado na incidência inversa", 7, 2, 15}));
}

TEST(ExpandedMesh, LongFrameLineContinuesOnTheNextLogLine) {
    TempDir d;
    write_lines(d.p / "multex.txt", {"c", "9", "c", "c", "c", "c", "1 9 8 7 6 5 4 3 2", "c", "c", "9 0 0 0", "8 0 0 0",
                                     "7 0 0 0", "6 0 0 0", "5 0 0 0", "4 0 0 0", "3 0 0 0", "2 0 0 0", "1 1.25 -2 3"});
    Ctx c;
    c.io.set_folder(d.p.string());
    c.io.open_in(32, "multex.txt");
    c.io.open_out(50, "saida");
    c.mdl.nel = 0;
    c.mdl.nne = 10;
    c.mdl.nelp = 1;
    c.mdl.notp = 8;
    model::lemultex(c);
    c.io.flush_all();
    const Lines s = read_lines(d.p / "saida");
    ASSERT_EQ(s.size(), 2u + 2u + 2u + 2u + 2u + 9u);
    EXPECT_EQ(s[6], "        1       9       8       7       6       5       4");
    EXPECT_EQ(s[7], "       3       2");
    EXPECT_EQ(s[10], xyz(9, 0, 0, 0));
    EXPECT_EQ(s[18], xyz(1, 1.25, -2, 3));
    EXPECT_EQ(c.mdl.incpex(1, 8), 2);
    EXPECT_EQ(c.mdl.lcpex(9, 1), 1.0);
    EXPECT_EQ(c.mdl.coordex(2), -2.0);
}

TEST(ModelReader, ReadersFillTheStorageOfTheAllocationBlock) {
    // The node and element arrays are allocated once, by the allocation block after the section
    // readers; the incidence and coordinate readers fill that storage and allocate nothing.
    auto r = open(shell_model());
    Ctx& c = *r->c;
    model::read_control_line(c);
    model::read_shell_counts(c);
    model::quadtri(c);
    model::read_frame_counts(c);
    model::set_shell_node_count(c);
    model::read_node_counts(c);
    model::allocate_shape_tables(c);
    model::lemultex(c);
    shellsec::lecasca(c);
    model::allocate_model_arrays(c);
    auto& m = c.mdl;
    const void* before[] = {m.lcs.data(), m.inc.data(), m.coor.data(), m.cidx.data(), m.ncs.data(), m.xkey.data()};
    model::read_side_supports(c);
    model::fillcidx(c);
    model::read_shell_incidences(c);
    model::read_profile_list(c);
    model::read_frame_incidences(c);
    model::read_frame_end_conditions(c);
    model::read_coordinates(c);
    const void* after[] = {m.lcs.data(), m.inc.data(), m.coor.data(), m.cidx.data(), m.ncs.data(), m.xkey.data()};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(after[k], before[k]) << "array " << k;
    EXPECT_EQ(m.inc(2, 10), 16);
    EXPECT_EQ(m.coor(3 * 16 - 1), 3.0);
}

// ---- whole runs of the model reader: the called readers, the numbering, the starting state

namespace {

std::size_t index_of(const Lines& l, const std::string& s) {
    return static_cast<std::size_t>(std::find(l.begin(), l.end(), s) - l.begin());
}

// Place in the log of the first line at or after `from` that starts (after its leading blanks)
// with `text`; the log size when there is none.
std::size_t find_from(const Lines& l, std::size_t from, const std::string& text) {
    for (std::size_t i = from; i < l.size(); ++i) {
        const auto b = l[i].find_first_not_of(' ');
        if (b != std::string::npos && l[i].compare(b, text.size(), text) == 0) return i;
    }
    return l.size();
}

// The restart file: positions of every node (given in reverse order) and velocities.
Lines restart_file(int nnos, const std::vector<std::array<double, 3>>& x, const std::vector<std::array<double, 3>>& v) {
    Lines l = {"posicoes", "no,x,y,z"};
    auto line = [](int k, const std::array<double, 3>& p) {
        std::ostringstream o;
        o.precision(17);
        o << k << " " << p[0] << " " << p[1] << " " << p[2];
        return o.str();
    };
    for (int k = nnos; k >= 1; --k) l.push_back(line(k, x[static_cast<std::size_t>(k - 1)]));
    l.push_back("velocidades");
    l.push_back("no,vx,vy,vz");
    for (int k = nnos; k >= 1; --k) l.push_back(line(k, v[static_cast<std::size_t>(k - 1)]));
    return l;
}

// The mixed model with a restart file (translated positions, velocities (k, 2k, 3k)) and initial
// velocities of shell node 5 (7 values) and frame node 12 (12 values).
Files mixed_restart_model() {
    Files f = mixed_model();
    f.pav[3] = "1 5 0 0 0 0";
    const std::size_t nv = index_of(f.pav, "1 1 0.25") + 2;  // R34
    f.pav[nv] = "2";
    f.pav.insert(f.pav.begin() + static_cast<long>(nv) + 2,
                 {"5 1 2 3 4 5 6 7", "12 -1 -2 -3 -4 -5 -6 -7", "-8 -9 -10 -11 -12"});
    std::vector<std::array<double, 3>> x, v;
    const double nat[10][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {2, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}, {0, 0}};
    for (int n = 1; n <= 13; ++n) {
        const double px0 = n <= 10 ? nat[n - 1][0] : 0, py0 = n <= 10 ? nat[n - 1][1] : 0, pz0 = n <= 10 ? 0 : -(n - 10);
        x.push_back({px0 + 0.5, py0 - 0.25, pz0 + 1.0});
        v.push_back({1.0 * n, 2.0 * n, 3.0 * n});
    }
    f.pos = restart_file(13, x, v);
    return f;
}

std::string console_of(Loaded& r) {
    r.c->io.flush_all();
    std::ifstream i(r.dir.p / "console");
    std::stringstream s;
    s << i.rdbuf();
    return s.str();
}

}  // namespace

TEST(ModelReaderRun, EchoFollowsTheOrderOfTheWork) {
    auto r = load(mixed_restart_model());
    const Lines s = r->saida();
    // Captions of the reader and first lines of the called readers, in the order of the work.
    const char* order[] = {"quer ler,iteracao max",
                           "noel,ng,ng3,nprint",
                           "notp,ng1,nelp,nkey",
                           "nnos,nel,nfc,tol",
                           "nnoex",                                   // expanded mesh
                           "numero de tipos de secao para casca",     // shell sections
                           "numero de secoes, numero de materiais",   // frame sections
                           "Número de nós com condicao de contorno",  // R12
                           "incidenca dos elementos",                 // R16
                           "incidenca dos elementos",                 // R22
                           "numero de materiais de mola",             // springs
                           "coordenadas dos nos nao leio alfa e beta",  // R26
                           "coordenadas dos nós chave",               // R28
                           "normais barra",                           // frame node vectors
                           "work=",                                   // partition reports
                           "elemento, tipo de seção, amortecimento",  // R30
                           "elemento, tipo de seção de pórtico, amortecimento",  // R32
                           "Número de nós com velocidade inicial",    // R34
                           "vx,vy,vx,0,va,vb,vg",                     // R36
                           "coordenadas para impacto",                // R38
                           "xc,yc,zc,dc",
                           "coordenadas iniciais nao nulas",          // restart positions
                           "coordenadas iniciais nao nulas"};         // restart velocities
    std::size_t at = 0;
    for (const char* cap : order) {
        const std::size_t i = find_from(s, at, cap);
        ASSERT_LT(i, s.size()) << "caption \"" << cap << "\" not found after saida line " << at;
        at = i + 1;
    }
    // The frame vectors and partition reports lie between the key nodes and the section types;
    // nothing of the model part follows the restart echo.
    EXPECT_LT(find_from(s, 0, "normais barra"), find_from(s, 0, "elemento, tipo de seção,"));
    EXPECT_GT(find_from(s, 0, "normais barra"), find_from(s, 0, "coordenadas dos nós chave"));
    EXPECT_EQ(s.size(), at + 1 + 13);  // caption "no,x,y,z" and one line per node
    // The section torsion solver reports on the console.
    EXPECT_NE(console_of(*r).find("jt"), std::string::npos);
}

// A restart file of another model (more or fewer node lines than the model's nodes) stops at
// its first node line with both counts, instead of at a node number out of range or at a
// comment line read as a node.
TEST(ModelReaderRun, RestartFileOfAnotherModelStopsWithBothCounts) {
    for (const int lines : {17, 10}) {
        SCOPED_TRACE(lines);
        Files f = mixed_restart_model();
        std::vector<std::array<double, 3>> x(static_cast<std::size_t>(lines), {0.5, 0.25, 1.0});
        f.pos = restart_file(lines, x, x);
        auto r = open(f);
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "posicaoatual.txt");
            EXPECT_EQ(e.line, 3);
            EXPECT_NE(std::string(e.what()).find("the restart file holds " + std::to_string(lines) +
                                                 " node lines of coordinates from this line on, the model has 13 "
                                                 "nodes (nnos on pavimento.txt line 10)"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(ModelReaderRun, RestartStartsFromTheFile) {
    auto r = load(mixed_restart_model());
    auto& m = r->c->mdl;
    const double nat[10][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {2, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}, {0, 0}};
    for (int n = 1; n <= 13; ++n) {
        const double x = n <= 10 ? nat[n - 1][0] : 0, y = n <= 10 ? nat[n - 1][1] : 0, z = n <= 10 ? 0 : -(n - 10);
        EXPECT_EQ(m.q0(m.dof(n, 1)), x);
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 1)), x + 0.5);
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 2)), y - 0.25);
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 3)), z + 1.0);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(r->c->drv.vcur(m.dof(n, j)), j * n);
        // A translation keeps the directors: their change is zero.
        if (n <= 9) {
            for (int j = 5; j <= 7; ++j) EXPECT_NEAR(r->c->drv.qcur(m.dof(n, j)), 0.0, 1e-12) << n;
        }
    }
    // The initial velocities beyond the positions stay as R36 gave them.
    EXPECT_EQ(r->c->drv.vcur(m.dof(5, 7)), 7.0);
    EXPECT_EQ(r->c->drv.vcur(m.dof(12, 12)), -12.0);
    // Without the restart, qcur starts at q0.
    Files f = mixed_restart_model();
    f.pav[3] = "0 5 0 0 0 0";
    auto r0 = load(f);
    auto& m0 = r0->c->mdl;
    for (long e = 1; e <= m0.ndof; ++e) EXPECT_EQ(r0->c->drv.qcur(e), m0.q0(e));
    EXPECT_EQ(r0->c->drv.vcur(m0.dof(5, 1)), 1.0);
}

TEST(ModelReaderRun, InitialVelocitiesOfAShellAndAFrameNode) {
    Files f = mixed_restart_model();
    f.pav[3] = "0 5 0 0 0 0";
    auto r = load(f);
    auto& m = r->c->mdl;
    // Nodes 1-9 carry 7 parameters, node 10 (shell and frame) and 11-13 carry ndofp = 12.
    ASSERT_EQ(m.ndofp, 12);
    EXPECT_EQ(m.ndof, 9 * 7 + 4 * 12);
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(m.dof(5, j), 4 * 7 + j);
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(m.dof(12, j), 9 * 7 + 2 * 12 + j);
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(r->c->drv.vcur(4 * 7 + j), j);
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(r->c->drv.vcur(9 * 7 + 2 * 12 + j), -j);
    double others = 0;
    for (long e = 1; e <= m.ndof; ++e) others += std::fabs(r->c->drv.vcur(e));
    EXPECT_EQ(others, 28.0 + 78.0);
    // Echo: the frame node's twelve values over two lines of at most seven.
    auto f27 = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, " %27.10f", v);
        return std::string(b);
    };
    std::string l5 = "       5", l12 = "      12", l12b;
    for (int j = 1; j <= 7; ++j) l5 += f27(j), l12 += f27(-j);
    for (int j = 8; j <= 12; ++j) l12b += f27(-j);
    const Lines s = r->saida();
    const std::size_t i = index_of(s, fl({"vx,vy,vx,0,va,vb,vg"}));
    ASSERT_LT(i + 3, s.size());
    EXPECT_EQ(s[i + 1], l5);
    EXPECT_EQ(s[i + 2], l12);
    EXPECT_EQ(s[i + 3], l12b);
}

TEST(ModelReaderRun, FrameNumberingWithASpringAtTheSharedNode) {
    auto r = load(frame_model());
    auto& m = r->c->mdl;
    ASSERT_EQ(m.ndofp, 12);
    // Node 4: element 1 ends there (slot 1), element 2 starts there (slot 2, code m1(2,1) = 1).
    // With the key node at (3, 4, 5) and the axis along x, d = (., 4, 3): element 1 (code pb 0)
    // has vn = t x d / |.| = (0, -0.6, 0.8), vm = vn x t = (0, 0.8, 0.6); element 2 (pb 1) has
    // vm = (0, -0.6, 0.8) = vn of element 1 and vn = t x vm = (0, -0.8, -0.6) = -vm of element 1.
    const double vn1[3] = {0, -0.6, 0.8}, vm1[3] = {0, 0.8, 0.6}, vn2[3] = {0, -0.8, -0.6};
    for (int k = 1; k <= 4; ++k)
        for (int r3 = 0; r3 < 3; ++r3) {
            EXPECT_NEAR(m.xp(1, 5 + r3, k), vn1[r3], 1e-12);
            EXPECT_NEAR(m.xp(1, 9 + r3, k), vm1[r3], 1e-12);
            EXPECT_NEAR(m.xp(2, 5 + r3, k), vn2[r3], 1e-12);
            EXPECT_NEAR(m.xp(2, 9 + r3, k), vn1[r3], 1e-12);
        }
    // vm of element 2 shares vn of element 1; its vn gets a triple of its own and one joint
    // item towards vm of element 1 (vn of element 1 is already matched).
    EXPECT_EQ(m.ndofn(4), 12 + 3);
    for (int n : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(m.ndofn(n), 12);
    EXPECT_EQ(m.ndof, 6 * 12 + 15);
    for (int a = 1; a <= 15; ++a) EXPECT_EQ(m.dof(4, a), 36 + a);
    EXPECT_EQ(m.dof(5, 1), 52);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m.nodtab(4, 2, 9 + k), 5 + k);
        EXPECT_EQ(m.nodtab(4, 2, 5 + k), 13 + k);
        EXPECT_EQ(m.nodtab(4, 1, 5 + k), 5 + k);
    }
    EXPECT_EQ(m.nodtab(4, 2, 12), 12);  // default entry
    EXPECT_EQ(m.nodpos(4, 2), 2);
    ASSERT_EQ(m.nitem(4), 1);
    EXPECT_EQ(m.itemno(4, 1), 2);
    EXPECT_EQ(m.itemel(4, 1, 1), 2);
    EXPECT_EQ(m.itemel(4, 1, 2), 1);
    // The spring file was read: three materials.
    EXPECT_EQ(m.nmatmola, 3);
    EXPECT_EQ(m.rigidez(2), 2000.0);
    // Section types are checked against the frame section file (two types).
    EXPECT_EQ(r->c->fcs.nsecp, 2);
    // History arrays sized by the sections: four triangles, seven points.
    EXPECT_EQ(r->c->mat.eref_p.extent(2), 4);
    EXPECT_EQ(r->c->mat.eref_p.extent(4), 7);
    EXPECT_EQ(r->c->mat.hisc1.extent(1), 0);
    EXPECT_EQ(r->c->drv.krow.extent(1), 15);
}

TEST(ModelReaderRun, ShellNumberingDirectorsAndSections) {
    auto r = load(shell_model());
    auto& m = r->c->mdl;
    EXPECT_EQ(m.ndof, 16 * 7);
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(m.ndofn(n), 7);
        EXPECT_EQ(m.dof(n, 1), 7 * (n - 1) + 1);
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 1)), px(n));
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 2)), py(n));
    }
    // Both triangles turn anticlockwise seen from +z (corners 1, 4, 10): unit director +z.
    for (int e = 1; e <= 2; ++e)
        for (int j = 1; j <= 10; ++j) {
            EXPECT_NEAR(m.xcas(e, 5, j), 0.0, 1e-12);
            EXPECT_NEAR(m.xcas(e, 6, j), 0.0, 1e-12);
            EXPECT_NEAR(m.xcas(e, 7, j), 1.0, 1e-12);
        }
    // Side frame of the support entry (node 16, element 2, side 3): unit axes.
    for (int a = 1; a <= 3; ++a) {
        double l = 0;
        for (int b = 1; b <= 3; ++b) l += m.bcrot(1, a, b) * m.bcrot(1, a, b);
        EXPECT_NEAR(l, 1.0, 1e-12);
    }
    // Transverse-modulus ratio of section type 2: layers 0.03 / 0.04 / 0.03 with ez 10000 / 8000 /
    // 10000: H = 0.1, S = 0.03/1e4 + 0.04/8e3 + 0.03/1e4 = 1.1e-5.
    const auto& sc = r->c->scs;
    ASSERT_EQ(sc.ntsc, 2);
    EXPECT_NEAR(sc.secc8(2, 2), (0.1 / 1e4) / 1.1e-5, 1e-12);
    EXPECT_NEAR(sc.secc8(2, 3), (0.1 / 8e3) / 1.1e-5, 1e-12);
    EXPECT_NEAR(sc.secc8(1, 1), 1.0, 1e-15);
    // History arrays: three layers at most, ten points, ng3 = 3.
    EXPECT_EQ(r->c->mat.hisc1.extent(2), 3);
    EXPECT_EQ(r->c->mat.hisc1.extent(3), 10);
    EXPECT_EQ(r->c->mat.eref_c.extent(4), 3);
    EXPECT_EQ(r->c->mat.eref_p.extent(1), 0);
    EXPECT_EQ(r->c->drv.krow.extent(1), 7);
}

// Bad inputs that the reader now stops on: section types beyond the section files, and the
// inconsistent meshes of the numbering.
struct StopCase {
    const char* name;
    char model;        // 's' shell, 'f' frame
    int line;          // model file line replaced (1-based)
    const char* repl;
    const char* console;  // console line, "" for an input error
    const char* what;     // part of the error text
};

const StopCase stop_cases[] = {
    {"ShellSectionTypeBeyondTheFile", 's', 51, "2 3 0.0", "", "shell section type 3 is outside 1..2"},
    {"FrameSectionTypeBeyondTheFile", 'f', 43, "2 3 0.1", "", "frame section type 3 is outside 1..2"},
    {"NodeInNoElement", 's', 10, "17 2 1 1.0e-6 5 6 7", " algo errado nas incidências", "node 17 lies in no element"},
    {"SharedFrameNodeInsideAnElement", 'f', 22, "2 3 5 6 7 1 1", "", "algo errado na incidência inversa"},
};

class ModelReaderStops : public ::testing::TestWithParam<StopCase> {};

Files stop_model(const StopCase& b) {
    Files f = b.model == 's' ? shell_model() : frame_model();
    f.pav[static_cast<std::size_t>(b.line - 1)] = b.repl;
    if (std::string(b.name) == "NodeInNoElement") {  // node 17 gets a coordinate line
        const std::size_t i = index_of(f.pav, "16 3.000000 3.000000 0");
        f.pav.insert(f.pav.begin() + static_cast<long>(i) + 1, "17 9 9 0");
    }
    return f;
}

TEST_P(ModelReaderStops, StopWithItsMessage) {
    const StopCase& b = GetParam();
    auto r = open(stop_model(b));
    try {
        model::lepav(*r->c);
        FAIL() << "no stop";
    } catch (const fort::FatalStop& e) {
        EXPECT_NE(std::string(e.what()).find(b.what), std::string::npos) << e.what();
    }
    const std::string con = console_of(*r);
    if (*b.console) {
        EXPECT_EQ(con, std::string(b.console) + "\n");
    }
    if (std::string(b.name) == "SharedFrameNodeInsideAnElement") {  // node 3, slot 1, element 1
        EXPECT_EQ(con, fl({"algo errado na incidência inversa", 3, 1, 1}) + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModelReaderStops, ::testing::ValuesIn(stop_cases),
                         [](const auto& i) { return std::string(i.param.name); });

// The analysis program stops on the same inputs with a non-zero exit and the console line.
TEST(ModelReaderRun, ProgramExitsNonZeroOnAnInconsistentMesh) {
    for (const StopCase& b : stop_cases) {
        if (!*b.console && std::string(b.name) != "SharedFrameNodeInsideAnElement") continue;
        TempDir d;
        const Files f = stop_model(b);
        write_lines(d.p / "pavimento.txt", f.pav);
        write_lines(d.p / "multex.txt", f.mex);
        if (!f.cas.empty()) write_lines(d.p / "sec_casca.txt", f.cas);
        if (!f.por.empty()) write_lines(d.p / "sec_portico.txt", f.por);
        if (!f.mola.empty()) write_lines(d.p / "mola.txt", f.mola);
        const std::string cmd = "cd '" + d.p.string() + "' && '" SOLVER_EXE "' > console 2> errors < /dev/null";
        const int rc = std::system(cmd.c_str());
        EXPECT_NE(rc, 0) << b.name;
        const Lines con = read_lines(d.p / "console");
        const std::string want = *b.console ? std::string(b.console) : fl({"algo errado na incidência inversa", 3, 1, 1});
        EXPECT_NE(std::find(con.begin(), con.end(), want), con.end()) << b.name;
    }
}

// The bundled examples read through the whole model reader.
TEST(ModelReaderRun, ExamplesReadThrough) {
    for (const char* ex : {"shell-plate", "frame-spring"}) {
        TempDir d;
        const fs::path src = fs::path(SOURCE_DIR) / "examples" / ex;
        for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
        Ctx c;
        c.io.set_folder(d.p.string());
        c.io.open_in(3, "pavimento.txt");
        c.io.open_in(32, "multex.txt");
        c.io.open_in(30, "sec_casca.txt");
        c.io.open_in(31, "sec_portico.txt");
        c.io.open_in(65, "mola.txt");
        c.io.open_in(7, "posicaoatual.txt");
        c.io.open_out(50, "saida");
        c.io.capture_console((d.p / "console").string());
        ASSERT_NO_THROW(model::lepav(c)) << ex;
        auto& m = c.mdl;
        if (std::string(ex) == "shell-plate") {
            EXPECT_EQ(m.ndof, 16 * 7);
            EXPECT_EQ(c.scs.ntsc, 1);
        } else {
            // A corner: code 1 at node 4 shares the two members' parallel vectors (both along y);
            // the other vector of the second member gets a triple of its own and one joint item.
            EXPECT_EQ(m.ndofp, 12);
            EXPECT_EQ(m.ndofn(4), 15);
            EXPECT_EQ(m.nitem(4), 1);
            EXPECT_EQ(m.ndof, 6 * 12 + 15);
            EXPECT_EQ(m.nmatmola, 1);
            EXPECT_EQ(c.fcs.nelsec(1), 4);
        }
        // The model file stands at the stage block.
        auto& rd = c.io.in(3);
        rd.skip();
        int nnr = -1, nnc = -1, npt = -1, nnrp = -1;
        rd.read(fort::item(nnr, "nnr"), fort::item(nnc, "nnc"), fort::item(npt, "npt"), fort::item(nnrp, "nnrp"));
        EXPECT_EQ(npt, std::string(ex) == "shell-plate" ? 2 : 4) << ex;
        c.io.flush_all();
    }
}

TEST(ModelReaderRun, RestartFromARotatedPlateGivesTheDirectorChange) {
    // The plate turned by 90 degrees about the x axis: (x, y, 0) goes to (x, 0, y), and the
    // director (0, 0, 1) to (0, -1, 0), so each shell node starts with the change (0, -1, -1).
    Files f = shell_model();
    f.pav[3] = "1 20 0 0 30.0 10.0";
    std::vector<std::array<double, 3>> x, v;
    for (int n = 1; n <= 16; ++n) {
        x.push_back({px(n), 0.0, py(n)});
        v.push_back({0.0, 0.0, 0.0});
    }
    f.pos = restart_file(16, x, v);
    auto r = load(f);
    auto& m = r->c->mdl;
    const double dd[3] = {0.0, -1.0, -1.0};
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 3)), py(n));
        EXPECT_EQ(r->c->drv.qcur(m.dof(n, 4)), 0.0);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r->c->drv.qcur(m.dof(n, 5 + j)), dd[j], 1e-12) << "node " << n;
    }
    // The reference directors stay, and the current ones are cleared after use.
    EXPECT_NEAR(m.xcas(1, 7, 1), 1.0, 1e-12);
    for (std::size_t k = 0; k < r->c->sel.xcasc.size(); ++k) ASSERT_EQ(r->c->sel.xcasc.data()[k], 0.0);
    // The restart echo: positions in the file's node order (16 first).
    const Lines s = r->saida();
    const std::size_t i = find_from(s, 0, "coordenadas iniciais nao nulas");
    ASSERT_LT(i + 2, s.size());
    char b[200];
    std::snprintf(b, sizeof b, " %7d %27.10f %27.10f %27.10f", 16, 3.0, 0.0, 3.0);
    EXPECT_EQ(s[i + 2], b);
}

TEST(ModelReaderRun, InitialVelocitiesOfAJointNodeTakeAllItsParameters) {
    // Node 4 of the frame model carries ndofp + 3 = 15 parameters: one R36 record of 15 values,
    // echoed over lines of seven, seven and one.
    Files f = frame_model();
    const std::size_t nv = index_of(f.pav, "1 2 0.2") + 2;
    f.pav[nv] = "1";
    f.pav.insert(f.pav.begin() + static_cast<long>(nv) + 2, {"4 1 2 3 4 5 6 7 8", "9 10 11 12 13 14 15 99"});
    auto r = load(f);
    auto& m = r->c->mdl;
    ASSERT_EQ(m.ndofn(4), 15);
    for (int j = 1; j <= 15; ++j) EXPECT_EQ(r->c->drv.vcur(36 + j), j);
    EXPECT_EQ(r->c->drv.vcur(52), 0.0);
    EXPECT_EQ(m.dc, 10.0);  // the impact cube still read from its own line
    const Lines s = r->saida();
    const std::size_t i = index_of(s, fl({"vx,vy,vx,0,va,vb,vg"}));
    ASSERT_LT(i + 3, s.size());
    auto f27 = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, " %27.10f", v);
        return std::string(b);
    };
    std::string l1 = "       4", l2, l3 = f27(15);
    for (int j = 1; j <= 7; ++j) l1 += f27(j);
    for (int j = 8; j <= 14; ++j) l2 += f27(j);
    EXPECT_EQ(s[i + 1], l1);
    EXPECT_EQ(s[i + 2], l2);
    EXPECT_EQ(s[i + 3], l3);
    EXPECT_EQ(s[i + 4], fl({"coordenadas para impacto"}));
}

// The stage block written after the model part of each example follows the stage layout: the
// stage reader takes it whole (with the example's parameter counts per node) and leaves nothing
// after it.
TEST(ModelReaderRun, ExampleStageBlocksFollowTheLayout) {
    for (const char* ex : {"shell-plate", "frame-spring"}) {
        TempDir d;
        const fs::path src = fs::path(SOURCE_DIR) / "examples" / ex;
        for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
        Ctx c;
        c.io.set_folder(d.p.string());
        for (auto [u, n] : {std::pair{3, "pavimento.txt"}, {32, "multex.txt"}, {30, "sec_casca.txt"},
                            {31, "sec_portico.txt"}, {65, "mola.txt"}, {7, "posicaoatual.txt"}})
            c.io.open_in(u, n);
        c.io.open_out(50, "saida");
        c.io.capture_console((d.p / "console").string());
        ASSERT_NO_THROW(model::lepav(c)) << ex;
        auto& m = c.mdl;
        const auto& dr = c.drv;
        if (std::string(ex) == "shell-plate") {
            ASSERT_NO_THROW(driver::lefase(c)) << ex;
            EXPECT_TRUE(c.io.in(3).at_end()) << ex;
            EXPECT_EQ(dr.npt, 2) << ex;
            EXPECT_EQ(dr.beta, 0.25) << ex;
            EXPECT_EQ(dr.gama, 0.5) << ex;
            EXPECT_EQ(dr.dt, 0.01) << ex;
            EXPECT_EQ(dr.ccarga(1), 1.0) << ex;
            // Edge x = 0 held except the thickness parameter; node 16 loaded downwards.
            for (int n : {1, 5, 9, 13})
                for (int k = 1; k <= 7; ++k) EXPECT_EQ(c.drv.dof_fixed(m.dof(n, k)), k == 4 ? 0 : 1) << n << " " << k;
            EXPECT_EQ(c.drv.dof_fixed(m.dof(2, 1)), 0);
            EXPECT_EQ(c.drv.pnod(m.dof(16, 3)), -1000.0);
        } else {
            // Three static stages of four steps: the horizontal force at the top of the column
            // goes to 2000 (law t/4), on to 4000 (1000 (2 + t/2)) and back to 0 (1000 (4 - t)).
            const double pattern[3] = {2000.0, 1000.0, 1000.0}, c1[3] = {0.0, 2.0, 4.0}, c2[3] = {0.25, 0.5, -1.0};
            for (int st = 0; st < 3; ++st) {
                ASSERT_NO_THROW(driver::lefase(c)) << ex;
                EXPECT_EQ(dr.npt, 4);
                EXPECT_EQ(dr.beta, 0.25);
                EXPECT_EQ(dr.gama, 1.0);
                EXPECT_EQ(dr.dt, 1.0);
                EXPECT_EQ(dr.ccarga(1), c1[st]);
                EXPECT_EQ(dr.ccarga(2), c2[st]);
                // Node 1 fully held in all its twelve parameters; node 7 pushed along x.
                for (int k = 1; k <= 12; ++k) EXPECT_EQ(c.drv.dof_fixed(m.dof(1, k)), 1) << k;
                EXPECT_EQ(c.drv.dof_fixed(m.dof(7, 1)), 0);
                EXPECT_EQ(c.drv.pnod(m.dof(7, 1)), pattern[st]);
                EXPECT_EQ(c.drv.pnod(m.dof(7, 3)), 0.0);
            }
            EXPECT_TRUE(c.io.in(3).at_end()) << ex;
        }
        c.io.flush_all();
    }
}

// Reads the model and every load stage of the files in dir as solver does; returns saida (the
// echo and the warnings), or the message of the stop.
std::string read_model_and_stages(const fs::path& dir) {
    Ctx c;
    c.io.set_folder(dir.string());
    for (auto [u, n] : {std::pair{3, "pavimento.txt"}, {32, "multex.txt"}, {30, "sec_casca.txt"},
                        {31, "sec_portico.txt"}, {65, "mola.txt"}, {7, "posicaoatual.txt"}})
        c.io.open_in(u, n);
    c.io.open_out(50, "saida");
    c.io.capture_console((dir / "console").string());
    try {
        model::lepav(c);
        while (c.drv.stages_read < c.mdl.nfc) driver::lefase(c);
    } catch (const fort::FatalStop& e) {
        c.io.flush_all();
        return std::string("stop: ") + e.what();
    }
    c.io.flush_all();
    return testfiles::read_text(dir / "saida");
}

// A comment line is read whole, whatever it holds: each comment line of the bundled examples'
// input files (a line that holds more than numbers), replaced by a line of numbers only, reads as
// it did (the same echo and no warning), also where it follows a block sized by a count.
TEST(ModelReaderRun, ExampleCommentLinesOfNumbersOnlyReadAsBefore) {
    auto numbers_only = [](const std::string& line) {
        std::istringstream in(line);
        std::string t;
        bool any = false;
        while (in >> t) {
            char* end = nullptr;
            std::strtod(t.c_str(), &end);
            if (*end != '\0') return false;
            any = true;
        }
        return any;
    };
    for (const char* ex : {"shell-plate", "frame-spring"}) {
        TempDir d;
        const fs::path src = fs::path(SOURCE_DIR) / "examples" / ex;
        for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
        const std::string want = read_model_and_stages(d.p);
        ASSERT_EQ(want.rfind("stop: ", 0), std::string::npos) << want;
        ASSERT_EQ(want.find("warning"), std::string::npos) << want;
        for (const char* file : {"pavimento.txt", "multex.txt", "sec_casca.txt", "sec_portico.txt", "mola.txt"}) {
            if (!fs::exists(d.p / file)) continue;
            const Lines original = read_lines(d.p / file);
            for (std::size_t l = 0; l < original.size(); ++l) {
                if (numbers_only(original[l])) continue;
                for (const char* numbers : {"7", "1 2 3 4"}) {
                    Lines changed = original;
                    changed[l] = numbers;
                    write_lines(d.p / file, changed);
                    EXPECT_EQ(read_model_and_stages(d.p), want)
                        << ex << "/" << file << ", line " << l + 1 << " written '" << numbers << "'";
                }
            }
            write_lines(d.p / file, original);
        }
    }
}

// The restart file refused at its line like the model file: a node given twice (so another is
// missing) in either block, and a value that is not finite. The mixed restart model's file holds
// the positions of nodes 13 to 1 on lines 3 to 15 and the velocities on lines 18 to 30.
TEST(ModelReaderRestart, MissingNodeOrNonFiniteValueStopsAtItsLine) {
    struct Case {
        const char* name;
        long line;
        const char* repl;
        const char* what;
    };
    const Case cases[] = {
        {"position of a node given twice", 4, "13 3.5 -0.25 1", "node 13 given twice (first on line 3); each of 1..13 is expected once"},
        {"empty node number repeats the node before", 5, ", 1.5 0.75 1", "node 12 given twice (first on line 4)"},
        {"position not a number", 5, "11 nan 0 1", "expected a finite real number for coordinate 1 of node 11, found NaN"},
        {"position infinite", 15, "1 3.5 -0.25 -inf", "expected a finite real number for coordinate 3 of node 1, found -infinity"},
        {"velocity of a node given twice", 30, "2 1 2 3", "node 2 given twice (first on line 29)"},
        {"velocity infinite", 18, "13 inf 26 39", "expected a finite real number for velocity 1 of node 13, found infinity"},
        // A position no structure can have, named at its line rather than by a later geometry stop.
        {"position beyond the largest magnitude", 5, "11 1e300 0 1",
         "coordinate 1 of node 11: 1e+300 is beyond the largest magnitude 1e+30"},
    };
    for (const auto& cs : cases) {
        Files f = mixed_restart_model();
        f.pos[static_cast<std::size_t>(cs.line - 1)] = cs.repl;
        auto r = open(f);
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << cs.name << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "posicaoatual.txt") << cs.name;
            EXPECT_EQ(e.line, cs.line) << cs.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << cs.name << ": " << e.what();
        }
    }
}

// A structure that starts outside the impact cube is refused at the cube's line, naming the first
// node outside; nodes on the faces are inside.
TEST(ModelReaderImpactCube, StructureStartingOutsideTheCubeStopsAtTheCubeLine) {
    struct Case {
        const char* name;
        bool restart;
        const char* cube;      // replaces the cube line
        int node;              // restart: node placed at (100, 0, 0); 0 for none
        const char* what;      // empty: accepted
    };
    const Case cases[] = {
        // the shell plate spans 0..3 in x and y at z = 0
        {"cube too small", false, "1.5 1.5 0.0 1.0", 0,
         "node 1 starts at (0, 0, 0), outside the impact cube of centre (1.5, 1.5, 0) and half edge 1; expected a cube "
         "that holds the whole structure"},
        {"cube beside the plate", false, "1.5 1.5 5.0 4.0", 0, "node 1 starts at (0, 0, 0), outside the impact cube"},
        {"negative half edge", false, "1.5 1.5 0.0 -10.0", 0, "node 1 starts at (0, 0, 0), outside"},
        {"plate on the faces", false, "1.5 1.5 0.0 1.5", 0, ""},
        {"restart position outside", true, "0 0 0 50", 7,
         "node 7 starts at (100, 0, 0), outside the impact cube of centre (0, 0, 0) and half edge 50 (its position "
         "from posicaoatual.txt)"},
        {"restart positions inside", true, "0 0 0 50", 0, ""},
    };
    for (const auto& cs : cases) {
        Files f = cs.restart ? mixed_restart_model() : shell_model();
        const std::size_t at = index_of(f.pav, cs.restart ? "0 0 0 50" : "1.5 1.5 0.0 10.0");
        ASSERT_LT(at, f.pav.size());
        f.pav[at] = cs.cube;
        if (cs.node > 0) f.pos[static_cast<std::size_t>(2 + 13 - cs.node)] = std::to_string(cs.node) + " 100 0 0";
        auto r = open(f);
        if (!*cs.what) {
            EXPECT_NO_THROW(model::lepav(*r->c)) << cs.name;
            continue;
        }
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << cs.name << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "pavimento.txt") << cs.name;
            EXPECT_EQ(e.line, static_cast<long>(at + 1)) << cs.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << cs.name << ": " << e.what();
        }
    }
}

// Two nodes of one element at the same reference position stop the model reader, naming the
// element and both nodes.
TEST(ModelReaderGeometry, ElementNodesAtOnePositionStopNamingThem) {
    struct Case {
        const char* name;
        bool frame;
        const char* from;  // coordinate line replaced
        const char* to;
        const char* what;
    };
    const Case cases[] = {
        // triA = 4 7 10 13 3 6 9 2 5 1: node 2 is its local node 8, node 1 its local node 10
        {"shell nodes 1 and 2", false, "2 1.000000 0.000000 0", "2 0 0 0",
         "pavimento.txt: shell element 1 has nodes 2 and 1 (its local nodes 8 and 10) at the same position (0, 0, 0); "
         "expected distinct positions for the nodes of an element"},
        // within 1e-12 of the element size (3 sqrt 2) counts as the same position
        {"shell nodes nearly together", false, "2 1.000000 0.000000 0", "2 1e-14 0 0",
         "pavimento.txt: shell element 1 has nodes 2 and 1 (its local nodes 8 and 10) at the same position"},
        {"frame nodes 1 and 2", true, "2 1.5 0 2", "2 0.5 0 2",
         "pavimento.txt: frame element 1 has nodes 1 and 2 (its local nodes 1 and 2) at the same position (0.5, 0, 2)"},
        {"frame end nodes", true, "7 6.5 0 2", "7 3.5 0 2",
         "pavimento.txt: frame element 2 has nodes 4 and 7 (its local nodes 1 and 4) at the same position (3.5, 0, 2)"},
    };
    for (const auto& cs : cases) {
        Files f = cs.frame ? frame_model() : shell_model();
        const std::size_t at = index_of(f.pav, cs.from);
        ASSERT_LT(at, f.pav.size()) << cs.name;
        f.pav[at] = cs.to;
        auto r = open(f);
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << cs.name << ": no stop";
        } catch (const fort::FatalStop& e) {
            EXPECT_EQ(std::string(e.what()).rfind(cs.what, 0), 0u) << cs.name << ": " << e.what();
        }
    }
}

// A frame element whose axis, the cubic through its four nodes, doubles back stops the model
// reader at set-up, naming the element, its nodes and their coordinate lines (29 to 32 for nodes
// 1 to 4 of element 1, which runs along x from 0.5 to 3.5). The fractions are the nodes' distances
// along the line from the first node to the last (length 3) over its length. By hand, with the
// cubic P(u) through the fractions at u = 0, 1/3, 2/3, 1: a middle node beyond an end node
// (x = 0, 1, -2, 3 from the first node) and exchanged middle nodes make P fall between them;
// nodes at 0, 0.05, 0.95, 1 are in order but P'(1) = -2.825 (the curve overshoots the last node
// and comes back); nodes at 0, 0.2, 0.6, 1 keep P' >= 0.1 and an arch (middle nodes raised) keeps
// P' = 1: both read through.
TEST(ModelReaderGeometry, FrameElementThatDoublesBackStopsNamingItsLines) {
    struct Case {
        const char* name;
        const char* node2;
        const char* node3;
        const char* what;  // nullptr: the model reads
    };
    const char* head = "pavimento.txt, lines 29, 30, 31 and 32 (the coordinates of nodes 1, 2, 3 and 4): the axis of "
                       "frame element 1, the curve through these nodes in their order, doubles back: the nodes lie at "
                       "the fractions ";
    const Case cases[] = {
        {"middle node beyond an end node", "2 1.5 0 2", "3 -1.5 0 2", "0, 0.3333, -0.6667 and 1 of the way"},
        {"middle nodes exchanged", "2 2.5 0 2", "3 1.5 0 2", "0, 0.6667, 0.3333 and 1 of the way"},
        {"nodes in order that overshoot", "2 0.65 0 2", "3 3.35 0 2", "0, 0.05, 0.95 and 1 of the way"},
        // Straight, in order at 0, 0.5, 0.9 and 1: P(xi) = 0.725 + 0.6125 xi - 0.225 xi^2 - 0.1125 xi^3,
        // P' = 0 at xi = (-0.45 + sqrt(1.029375)) / 0.675 = 0.83642, where P = 1.01407: the curve
        // runs on to x = 0.5 + 3 P = 3.5422, past the last node, and comes back.
        {"interior nodes at 0.5 and 0.9 of the length", "2 2.0 0 2", "3 3.2 0 2",
         "0, 0.5, 0.9 and 1 of the way from the first node to the last, and the curve's speed along the element "
         "falls to zero and turns back at xi = 0.8364 (the element's coordinate, -1 at its first node and 1 at its "
         "last), at (3.5422, 0, 2); the interior nodes are unevenly spaced"},
        {"uneven nodes that advance", "2 1.1 0 2", "3 2.3 0 2", nullptr},
        {"arch", "2 1.5 0 3", "3 2.5 0 3", nullptr},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        Files f = frame_model();
        ASSERT_EQ(f.pav[29], "2 1.5 0 2");
        ASSERT_EQ(f.pav[30], "3 2.5 0 2");
        f.pav[29] = cs.node2;
        f.pav[30] = cs.node3;
        auto r = open(f);
        if (!cs.what) {
            EXPECT_NO_THROW(model::lepav(*r->c));
            continue;
        }
        try {
            model::lepav(*r->c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::FatalStop& e) {
            const std::string msg = e.what();
            EXPECT_EQ(msg.rfind(std::string(head) + cs.what, 0), 0u) << msg;
            EXPECT_NE(msg.find("expected the nodes of a frame element in their order along its axis"), std::string::npos)
                << msg;
        }
    }
}

// A frame element on an arc keeps its speed along the axis however far the arc turns, and reads
// through: one element from (0.5, 0, 2) to (3.5, 0, 2) bulging up in the x-z plane, its four
// nodes at the angles given along the arc. Its tangent turns against the chord at the ends of an
// arc of more than 180 degrees, and near the first node of the quarter arc with nodes at 0, 10,
// 45 and 90 degrees (the cubic through them bends sharply there, but its speed stays above 0.05
// of the radius per unit of xi).
TEST(ModelReaderGeometry, FrameElementOnAnArcReadsThrough) {
    struct Case {
        const char* name;
        double arc;           // degrees
        double at[2];         // angles of the interior nodes along it
    };
    const Case cases[] = {
        {"173 degrees, nodes equally spaced", 173, {173.0 / 3, 2 * 173.0 / 3}},
        {"200 degrees, nodes equally spaced", 200, {200.0 / 3, 400.0 / 3}},
        {"quarter arc, nodes at 0, 10, 45 and 90 degrees", 90, {10, 45}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        const double pi = std::acos(-1.0), half = cs.arc * pi / 360;
        const double R = 1.5 / std::sin(half), zc = 2 - R * std::cos(half);
        Files f = frame_model();
        for (int k = 0; k < 2; ++k) {
            const double a = pi / 2 + half - cs.at[k] * pi / 180;
            char line[96];
            std::snprintf(line, sizeof line, "%d %.17g 0 %.17g", k + 2, 2 + R * std::cos(a), zc + R * std::sin(a));
            f.pav[static_cast<std::size_t>(29 + k)] = line;
        }
        auto r = open(f);
        EXPECT_NO_THROW(model::lepav(*r->c));
    }
}

// A count set too small where the next record happens to read: nnrp 0 in a stage of the corner
// example with its restraint line kept. The stop names that line and the count's line, not a
// line groups later where the shifted reads finally fail.
TEST(ModelReaderRun, FrameRestraintCountTooSmallStopsAtTheSurplusLine) {
    for (const char* stage : {"stage 1: nnr, nnc, npt, nnrp", "stage 2: nnr, nnc, npt, nnrp"}) {
        SCOPED_TRACE(stage);
        TempDir d;
        const fs::path src = fs::path(SOURCE_DIR) / "examples" / "frame-spring";
        for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
        Lines pav = read_lines(d.p / "pavimento.txt");
        const std::size_t head = index_of(pav, stage);
        ASSERT_EQ(pav[head + 1], "0 1 4 1");
        pav[head + 1] = "0 1 4 0";
        // the restraint line of node 1: the second line after the frame restraint comment
        std::size_t restraint = head;
        while (pav[restraint] != "restraints of frame nodes") ++restraint;
        restraint += 2;
        ASSERT_EQ(pav[restraint].rfind("1 1 1 1", 0), 0u);
        write_lines(d.p / "pavimento.txt", pav);
        const std::string got = read_model_and_stages(d.p);
        const std::string want = "stop: pavimento.txt, line " + std::to_string(restraint + 1) +
                                 ": a data line of the restraints of frame nodes ('1 1 1 1 1 1 1 1 1 1 1 1 ...' (13 "
                                 "values in all)) stands here, where nnrp (restraint records of frame nodes) 0 (line " +
                                 std::to_string(head + 2) + ") says there are none";
        EXPECT_EQ(got.rfind(want, 0), 0u) << got;
    }
}

// A frame element that meets another at one of its interior nodes: the stop names the model
// file's line of the element's incidences, the node's position in it and the other element.
TEST(ModelReaderRun, FrameElementAtAnotherElementsInteriorNodeNamesItsLine) {
    TempDir d;
    const fs::path src = fs::path(SOURCE_DIR) / "examples" / "frame-spring";
    for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), d.p / e.path().filename());
    Lines pav = read_lines(d.p / "pavimento.txt");
    const std::size_t l2 = index_of(pav, "2 4 5 6 7 2 0");
    pav[l2] = "2 3 5 6 7 2 0";  // element 2 starts at node 3, the third node of element 1
    // node 4 is then in element 1 only, and a free end there
    write_lines(d.p / "pavimento.txt", pav);
    const std::string got = read_model_and_stages(d.p);
    const std::size_t l1 = index_of(pav, "1 1 2 3 4 1 0");
    EXPECT_NE(got.find("pavimento.txt, line " + std::to_string(l1 + 1) +
                       ": frame element 1 has node 3 as its interior node 3 of 4, and frame element 2 also meets "
                       "it there; frame elements may share only their first and last nodes"),
              std::string::npos)
        << got;
}
