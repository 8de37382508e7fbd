// A building of two storey types computed by hand: block 1 (two storeys of 3.0) has a 3 x 3 slab
// of one cell, a wall under its edge y = 0 and a column under its corner (3, 3); block 2 (one
// storey) has a slab, a column under (3, 3) and a beam of two elements along y = 3 at the top.
//
// Stacked nodes (99): block 1 repetition 1 is 1-16 slab (z 0), 17-32 wall (rows z -3, -2, -1, 0),
// 33-36 column (z -3 .. 0); repetition 2 is 37-72, raised by 3; block 2 is 73-88 slab (z 6),
// 89-92 column (z 3 .. 6), 93-99 beam (x 0, 0.5 .. 3 at y 3, z 6). Grid point (i, j) of a patch
// lies at j-1 along the first side and i-1 along the second (in single-precision steps of 1/3).
//
// Coincident copies and the node they point to (the lowest-numbered copy):
//   29-32 -> 1-4 (wall top on the slab edge), 36 -> 16 (column top),
//   53-56 -> 1-4 (storey 2 wall foot), 65-68 -> 37-40 (its top), 69 -> 16, 72 -> 52,
//   89 -> 52, 92 -> 88, 93 -> 85, 95 -> 86, 97 -> 87, 99 -> 88.
// 21 copies: 78 merged nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fmtwrite.hpp"
#include "mg_test_util.hpp"

namespace {

// Input description for the generator: the second test writes it to arqgera.txt and the other
// tests pass it to generate. Block 1 is repeated twice and block 2 once. Block 2 lists its beam
// (bar 2) before its column (bar 1), yet the expected frame elements below follow k, column first.
const char* kBuilding =
    "estrutura de teste\n"
    "2\n"
    "bloco 1: repeticoes\n"
    "2\n"
    "noel nlaje pedir\n"
    "4 1 3.0\n"
    "npar\n"
    "1\n"
    "laje 1\n"
    "1 1 1 1 -5.0\n"
    "parede 2\n"
    "1 1 0 1 0.0\n"
    "cantos da laje 1\n"
    "0 0 3 0 3 3 0 3\n"
    "extremos da parede 2\n"
    "0 0 3 0\n"
    "barras\n"
    "nbar nintp\n"
    "1 3\n"
    "k nelbar icond1 icond2 isec q\n"
    "1 1 0 0 1 -2.0\n"
    "k xa ya za xb yb zb chave ori\n"
    "1 3 3 -3 3 3 0 1 0\n"
    "nos chave\n"
    "k x y z\n"
    "c\n"
    "1 10 10 0\n"
    "numero de pontos de carga\n"
    "1\n"
    "pontos de carga\n"
    "k x y fx1 fy1 fxn fyn\n"
    "1 3 3 10 0 30 0\n"
    "bloco 2: repeticoes\n"
    "1\n"
    "noel nlaje pedir\n"
    "4 1 3.0\n"
    "npar\n"
    "0\n"
    "laje 1\n"
    "1 1 0 1 -1.0\n"
    "cantos da laje 1\n"
    "0 0 3 0 3 3 0 3\n"
    "barras\n"
    "nbar nintp\n"
    "2 3\n"
    "k nelbar icond1 icond2 isec q\n"
    "2 2 2 0 1 -3.0\n"
    "1 1 0 0 1 -4.0\n"
    "k xa ya za xb yb zb chave ori\n"
    "1 3 3 -3 3 3 0 1 0\n"
    "2 0 3 0 3 3 0 2 1\n"
    "nos chave\n"
    "c\n"
    "c\n"
    "1 0 0 5\n"
    "2 5 5 5\n"
    "numero de pontos de carga\n"
    "1\n"
    "c\n"
    "c\n"
    "1 3 3 7 -4 7 -4\n";

// Plain coordinate triple used for both the stacked and the merged expectations.
struct P {
    double x, y, z;
};

// Hand coordinates of the stacked nodes.
std::vector<P> stacked_coordinates() {
    // Built in stacked order, so entry k-1 is stacked node k; 2 × (16 + 16 + 4) + 16 + 4 + 7 = 99,
    // which the caller asserts.
    std::vector<P> p;
    // Each repetition of block 1 repeats the same three patches and only adds lift to z, so
    // repetition 2 starts at index 36 (node 37).
    for (int rep = 0; rep < 2; ++rep) {
        const double lift = 3.0 * rep;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) p.push_back({double(j), double(i), lift});           // slab
        // Wall row i sits at z -3 + i, so its last row (i = 3) lands on the slab level and
        // duplicates slab nodes 1-4 of the same storey.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) p.push_back({double(j), 0.0, -3.0 + i + lift});     // wall
        for (int i = 0; i < 4; ++i) p.push_back({3.0, 3.0, -3.0 + i + lift});                // column
    }
    // Block 2 sits at z 6, above both storeys of block 1, and its column runs from z 3 to 6.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p.push_back({double(j), double(i), 6.0});
    for (int i = 0; i < 4; ++i) p.push_back({3.0, 3.0, 3.0 + i});
    // Seven beam nodes at spacing 0.5 form two four-node elements sharing the middle node (x 1.5);
    // that spacing is the expected dmin.
    for (int i = 0; i < 7; ++i) p.push_back({0.5 * i, 3.0, 6.0});
    return p;
}

// Hand merged number of every stacked node.
std::vector<int> hand_nonovo() {
    // Size 100 so index k is stacked node k, with index 0 unused. A kept node takes k minus the
    // copies before it: 37-52 follow five copies (29-32, 36), so 37 -> 32.
    std::vector<int> m(100, 0);
    for (int k = 1; k <= 28; ++k) m[k] = k;
    for (int k = 29; k <= 32; ++k) m[k] = k - 28;
    // Column nodes 33-35 follow the four wall-top copies 29-32, hence k - 4: 33 -> 29.
    for (int k = 33; k <= 35; ++k) m[k] = k - 4;
    m[36] = 16;
    for (int k = 37; k <= 52; ++k) m[k] = k - 5;
    for (int k = 53; k <= 56; ++k) m[k] = k - 52;
    // Storey 2's lower wall rows follow nine copies (29-32, 36, 53-56), so 57 -> 48.
    for (int k = 57; k <= 64; ++k) m[k] = k - 9;
    for (int k = 65; k <= 68; ++k) m[k] = k - 33;  // onto 37-40: 32-35
    m[69] = 16;
    // Storey 2's column: 70 and 71 are new (56, 57), and its top 72 lands on storey 2's slab
    // corner 52, merged 47.
    m[70] = 56;
    m[71] = 57;
    m[72] = 47;
    // Fifteen copies precede block 2's slab (29-32, 36, 53-56, 65-69, 72), so 73 -> 58 and 88 ->
    // 73.
    for (int k = 73; k <= 88; ++k) m[k] = k - 15;
    // Block 2's column foot 89 sits on storey 2's slab corner, stacked 52.
    m[89] = 47;
    m[90] = 74;
    m[91] = 75;
    m[92] = 73;
    // Beam nodes alternate: 93, 95, 97 and 99 coincide with slab nodes 85-88 (merged 70-73), while
    // 94, 96 and 98 are new, merged 76-78.
    m[93] = 70;
    m[94] = 76;
    m[95] = 71;
    m[96] = 77;
    m[97] = 72;
    m[98] = 78;
    m[99] = 73;
    return m;
}

// Hand coordinates of the merged nodes.
std::vector<P> merged_coordinates() {
    // Listed in merged order, which is stacked order with every copy dropped: 16 + 12 + 3 + 16 + 8
    // + 2 + 16 + 2 + 3 = 78.
    std::vector<P> p;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p.push_back({double(j), double(i), 0.0});  // 1-16
    // Only the three lower wall rows survive here; the top row is a copy of slab nodes 1-4.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) p.push_back({double(j), 0.0, -3.0 + i});   // 17-28
    for (int i = 0; i < 3; ++i) p.push_back({3.0, 3.0, -3.0 + i});              // 29-31
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p.push_back({double(j), double(i), 3.0});  // 32-47
    // Storey 2's wall rows i = 1 and 2 reach z 1 and 2 after the lift of 3; rows at z 0 and z 3
    // are copies of the slabs.
    for (int i = 1; i < 3; ++i)
        for (int j = 0; j < 4; ++j) p.push_back({double(j), 0.0, double(i)});  // 48-55
    p.push_back({3, 3, 1});                                                     // 56
    p.push_back({3, 3, 2});                                                     // 57
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p.push_back({double(j), double(i), 6.0});  // 58-73
    p.push_back({3, 3, 4});                                                     // 74
    p.push_back({3, 3, 5});                                                     // 75
    p.push_back({0.5, 3, 6});                                                   // 76
    p.push_back({1.5, 3, 6});                                                   // 77
    p.push_back({2.5, 3, 6});                                                   // 78
    return p;
}

// Each value becomes " " plus its decimal text, matching the space-prefixed data records of the
// expected files.
std::string ints(std::vector<long long> v) {
    std::string s;
    for (long long x : v) s += " " + std::to_string(x);
    return s;
}
// n zero fields, each " 0", used for the runs of zero parameters in the expected records.
std::string zeros(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += " 0";
    return s;
}
// Node number, then coordinates with ten decimals; the expected files are compared by tokens with
// a 1e-6 tolerance, so only the numeric values matter.
std::string xyz(int k, const P& p) {
    char b[128];
    std::snprintf(b, sizeof b, " %d %.10f %.10f %.10f", k, p.x, p.y, p.z);
    return b;
}

// Merged shell incidences (hand, see the header comment) and stacked ones.
const std::vector<std::vector<int>> kIncm = {
    {1, 2, 3, 4, 6, 7, 8, 11, 12, 16},         {16, 15, 14, 13, 11, 10, 9, 6, 5, 1},
    {17, 18, 19, 20, 21, 22, 23, 25, 26, 1},   {4, 3, 2, 1, 28, 27, 26, 24, 23, 20},
    {32, 33, 34, 35, 37, 38, 39, 42, 43, 47},  {47, 46, 45, 44, 42, 41, 40, 37, 36, 32},
    {1, 2, 3, 4, 48, 49, 50, 52, 53, 32},      {35, 34, 33, 32, 55, 54, 53, 51, 50, 4},
    {58, 59, 60, 61, 62, 63, 64, 66, 67, 70},  {73, 72, 71, 70, 69, 68, 67, 65, 64, 61}};
// Same ten ten-node shell elements in stacked numbering. Each 3 x 3 patch splits into two
// triangles on the diagonal from grid point 1 to 16; the second is listed from the opposite
// corner. Wall elements keep their own top nodes (29-32, 53-56, 65-68), where the merged list
// above uses slab nodes.
const std::vector<std::vector<int>> kInct = {
    {1, 2, 3, 4, 6, 7, 8, 11, 12, 16},         {16, 15, 14, 13, 11, 10, 9, 6, 5, 1},
    {17, 18, 19, 20, 21, 22, 23, 25, 26, 29},  {32, 31, 30, 29, 28, 27, 26, 24, 23, 20},
    {37, 38, 39, 40, 42, 43, 44, 47, 48, 52},  {52, 51, 50, 49, 47, 46, 45, 42, 41, 37},
    {53, 54, 55, 56, 57, 58, 59, 61, 62, 65},  {68, 67, 66, 65, 64, 63, 62, 60, 59, 56},
    {73, 74, 75, 76, 77, 78, 79, 81, 82, 85},  {88, 87, 86, 85, 84, 83, 82, 80, 79, 76}};
// Frame elements: merged nodes, key node, orientation; stacked nodes.
const std::vector<std::vector<int>> kIncpm = {
    {29, 30, 31, 16, 1, 0}, {16, 56, 57, 47, 2, 0}, {47, 74, 75, 73, 4, 0}, {70, 76, 71, 77, 5, 1}, {77, 72, 78, 73, 5, 1}};
// The five frame elements in stacked numbering; the merged list above also carries the key slot
// and the orientation flag, which is 1 only for block 2's beam.
const std::vector<std::vector<int>> kIncpt = {
    {33, 34, 35, 36}, {69, 70, 71, 72}, {89, 90, 91, 92}, {93, 94, 95, 96}, {96, 97, 98, 99}};
// Distributed shell load in element order: both slab triangles of each block 1 storey -5, the
// walls 0, block 2's slab -1.
const double kQt[] = {-5, -5, 0, 0, -5, -5, 0, 0, -1, -1};
// Frame loads in element order: block 1's column -2 in both storeys, block 2's column -4 (bar 1),
// then its beam's two elements -3 (bar 2).
const double kQpt[] = {-2, -2, -4, -3, -3};
// The beam's input pair (2, 0) is split over its two elements, with 1 expected at the joint they
// share.
const int kCond[][2] = {{0, 0}, {0, 0}, {0, 0}, {2, 1}, {1, 0}};

// Checks the in-memory result of generate against the tables above: sizes, stacked coordinates,
// merge map, merged coordinates, nodal loads and base nodes.
TEST(ModelgenBuilding, CountsCoordinatesAndMergedNumbering) {
    const auto s = mgtest::generate(kBuilding);
    EXPECT_EQ(s.nnost, 99);
    EXPECT_EQ(s.nelt, 10);
    EXPECT_EQ(s.nelpt, 5);
    // Five key slots; their layout is traced in the second test.
    EXPECT_EQ(s.nkeyt, 5);
    const auto sc = stacked_coordinates();
    ASSERT_EQ(sc.size(), 99u);
    for (int k = 1; k <= 99; ++k) {
        // xyzt is indexed from 1 with three entries per node, so node k's x, y and z sit at 3k -
        // 2, 3k - 1 and 3k.
        EXPECT_NEAR(s.xyzt(3 * k - 2), sc[k - 1].x, 1e-6) << "stacked node " << k;
        EXPECT_NEAR(s.xyzt(3 * k - 1), sc[k - 1].y, 1e-6) << "stacked node " << k;
        EXPECT_NEAR(s.xyzt(3 * k), sc[k - 1].z, 1e-6) << "stacked node " << k;
    }
    // Distances: 0.5 between beam nodes, 3 sqrt(2) across a cell.
    EXPECT_DOUBLE_EQ(s.dmin, 0.5);
    // 3 sqrt(2) ≈ 4.2426 is the slab cell diagonal; the console check in the next test uses the
    // same value.
    EXPECT_NEAR(s.dmax, 3.0 * std::sqrt(2.0), 1e-12);
    const auto nn = hand_nonovo();
    // Every stacked node is compared, kept ones included, so a shift in the numbering of new nodes
    // shows up as well as a wrong copy target.
    for (int k = 1; k <= 99; ++k) EXPECT_EQ(s.nonovo(k), nn[k]) << "stacked node " << k;
    EXPECT_EQ(s.nnos, 78);
    const auto mc = merged_coordinates();
    ASSERT_EQ(mc.size(), 78u);
    for (int m = 1; m <= 78; ++m) {
        EXPECT_NEAR(s.xm(m), mc[m - 1].x, 1e-6) << "merged node " << m;
        EXPECT_NEAR(s.ym(m), mc[m - 1].y, 1e-6) << "merged node " << m;
        EXPECT_NEAR(s.zm(m), mc[m - 1].z, 1e-6) << "merged node " << m;
    }
    // Loads: block 1's column top carries 10 in storey 1 and 30 in storey 2; block 2's (3, 3, 6)
    // carries (7, -4) from its column top and its beam end.
    for (int m = 1; m <= 78; ++m) {
        // Merged 73 expects 7, not 14: two stacked copies (column top 92 and beam end 99) map
        // there, but the load is counted once.
        const double fx = m == 16 ? 10 : m == 47 ? 30 : m == 73 ? 7 : 0;
        const double fy = m == 73 ? -4 : 0;
        EXPECT_EQ(s.fxm(m), fx) << "merged node " << m;
        EXPECT_EQ(s.fym(m), fy) << "merged node " << m;
    }
    // Base nodes: the wall foot and the column foot of the first storey.
    ASSERT_EQ(s.nnrp, 5);
    // 17-20 are the wall row at z -3 and 29 is the column foot (stacked 33); the later feet merged
    // onto lower slabs and add none.
    const int base[] = {17, 18, 19, 20, 29};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.nobase(i), base[i - 1]);
}

// Runs the whole program in a temporary directory on arqgera.txt and checks its console, both
// output files and that nothing else is left behind.
TEST(ModelgenBuilding, RunWritesModelFileAndExpandedMeshRecordByRecord) {
    testfiles::TempDir dir("modelgen");
    {
        // Scoped so the stream is closed and flushed before the program reads the file.
        std::ofstream o(dir.p / "arqgera.txt");
        o << kBuilding;
    }
    std::string out, err;
    // A nonzero exit stops the test and prints the captured error text.
    ASSERT_EQ(mgtest::run_in(dir.p.string(), out, err), 0) << err;
    EXPECT_EQ(err, "");
    // Console: dmin dmax in free format.
    const auto con = mgtest::tokens(out);
    // The console must carry exactly two tokens, dmin and dmax.
    ASSERT_EQ(con.size(), 2u);
    EXPECT_DOUBLE_EQ(std::stod(con[0]), 0.5);
    EXPECT_NEAR(std::stod(con[1]), 4.2426406871192848, 1e-15);

    // saidamult.txt, record by record.
    std::vector<std::string> w;
    // Heading records are the given text with one leading space; the data records are built by
    // hand below.
    auto c = [&](const char* t) { w.push_back(std::string(" ") + t); };
    c("rigidez das molas,pe direto");
    w.push_back(" 1.0e10 3.0");
    c("posi ini,it max,usar t c, usar t p,tempmax, tempmin");
    w.push_back(" 0 100 0 0 50 -50");
    c("noel,ng,ng3,nprint");
    w.push_back(" 4 4 3 1");
    c("notp,ng1,nelp,nkeyex");
    w.push_back(" 4 4 5 5");
    c("nnos,nel,nfc,tol,ngf,ngf1,ngf2");
    // 78 merged nodes and 10 shell elements, the counts checked in the first test.
    w.push_back(" 78 10 1 0.0000001 1 2 3");
    c("N\xFAmero de n\xF3s com condicao de contorno rel ao el");
    w.push_back(" 0");
    c("no, elemento, lado do elemento");
    c("incidenca dos elementos de casca");
    c("elemento, no1, no2,...no10");
    for (int e = 1; e <= 10; ++e) {
        std::string l = " " + std::to_string(e);
        for (int n : kIncm[e - 1]) l += " " + std::to_string(n);
        w.push_back(l);
    }
    c("num de el de cas p exibir perfil de tensoes");
    w.push_back(" 1");
    c("Lista dos elementos de casca");
    w.push_back(" 1");
    c("incidenca dos elementos de portico");
    c("elemento, no1, no2,no3,no4,no chave,ori");
    for (int e = 1; e <= 5; ++e) {
        std::string l = " " + std::to_string(e);
        for (int n : kIncpm[e - 1]) l += " " + std::to_string(n);
        w.push_back(l);
    }
    c("Cond de vincul dos n\xF3s de extremidade do element");
    c("elemento cond no inicial e cond no final");
    // Each frame element's two end conditions from kCond, followed by two fields of 1.
    for (int e = 1; e <= 5; ++e) w.push_back(ints({e, kCond[e - 1][0], kCond[e - 1][1], 1, 1}));
    c("coordenadas dos nos");
    c("no,x,y,z");
    const auto mc = merged_coordinates();
    // Merged coordinates in merged order; the stacked ones go only to multex.txt.
    for (int k = 1; k <= 78; ++k) w.push_back(xyz(k, mc[k - 1]));
    c("coordenadas dos n\xF3s chave");
    c("no,x,y,z");
    // Key slots: block 1 fills 1-2 in storey 1 and 2-3 in storey 2 (two slots each, the largest
    // key count); block 2 fills 4-5 at level 6.
    const P keys[] = {{10, 10, 0}, {10, 10, 3}, {0, 0, 3}, {0, 0, 11}, {5, 5, 11}};
    for (int k = 1; k <= 5; ++k) w.push_back(xyz(k, keys[k - 1]));
    c("propriedades dos elementos de casca");
    c("elemento,TIPO AMORTECIMENTO");
    for (int e = 1; e <= 10; ++e) w.push_back(ints({e, 1, 0}));
    c("propriedades dos elementos de portico");
    c("elemento,TIPO AMORTECIMENTO");
    for (int e = 1; e <= 5; ++e) w.push_back(ints({e, 1, 0}));
    c("numero de nos com velocidade inicial n\xE3o nula");
    w.push_back(" 1");
    c("no,velx,vely,velz !colocar 12 comp para qualq no");
    // A single placeholder record: node 1 with thirty zero fields.
    w.push_back(" 1" + zeros(30));
    c("impacto sem atrito, regi\xE3o c\xFA" "bica");
    c(" entrar com o centro e a dist\xE3ncia das faces");
    c("xc,yc,zc,dc");
    w.push_back(" 0 0 0 10000000000");
    c("num n\xF3s rest casc, num nos car na fase, num dt, num nos port rest ini fase 1");
    w.push_back(" 1 78 1 5");
    c(" leitura dos par\xE2metros de Newmark e passo de tempo");
    c("beta, gama, dt");
    w.push_back(" 1 1 1");
    c("restricao de graus de liberdade casca");
    c(" no,ko1,ko2");
    w.push_back(" 1" + zeros(15));
    c("restricao de graus de liberdade barra");
    c(" no,ko1,ko2");
    // Restraint records exist only for the five base nodes from the first test, in the same order.
    for (int n : {17, 18, 19, 20, 29}) w.push_back(" " + std::to_string(n) + " 1 1 1 0 1 1 1 0 1 1 1 0" + zeros(8));
    c("leitura dos valores prescritos de casca");
    c("no,px,py,pz");
    w.push_back(" 1" + zeros(15));
    c("leitura dos valores prescritos de barra");
    c("no,px,py,pz");
    for (int n : {17, 18, 19, 20, 29}) w.push_back(" " + std::to_string(n) + zeros(20));
    c("comportamento temporal do movimento de bas (ba,bb,bc,bd,be,bf,bg,bh,bi,bj,bk)");
    w.push_back(zeros(11));
    c("nos com carregamento prescrito");
    c("no,f1,f2,f3,a,m1,m2,m3");
    for (int k = 1; k <= 78; ++k) {
        // A load record for every merged node, matching the fxm and fym values checked in the
        // first test.
        const char* f = k == 16 ? " 10 0" : k == 47 ? " 30 0" : k == 73 ? " 7 -4" : " 0 0";
        w.push_back(" " + std::to_string(k) + f + zeros(10));
    }
    c("comportamento temporal da carga(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    w.push_back(" 1" + zeros(10));
    c("num de nos de barra com carr nao conservativo");
    w.push_back(" 1");
    c("nos com carr nao conserv prescrito so para portico");
    c("no,fn1,fn2");
    w.push_back(" 1" + zeros(12));
    c("com tem da carga(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    w.push_back(zeros(11));
    c("num de ele com carr distribuido (linear)");
    // All ten shell elements get a load record, the walls included with 0.
    w.push_back(" 10");
    c("elem car qxno1,qxno4,qxno10,qyno1,qyno4,qyno10(1,2,3) usual");
    for (int e = 1; e <= 10; ++e) {
        // std::to_string writes six decimals ("-5.000000"), but the comparison is by token with a
        // tolerance, so the decimal layout need not match the file's.
        const std::string q = " " + std::to_string(kQt[e - 1]);
        w.push_back(" " + std::to_string(e) + zeros(6) + q + q + q);
    }
    c("com tem da carg dis(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    w.push_back(" 0 1" + zeros(9));
    c("num de elem com car distr nao conser (linear)");
    w.push_back(" 1");
    c("elem carregamento qnno1, qnno4, qnno10(1,2,3) usual");
    w.push_back(" 1 0 0 0");
    c("comp temp da carga distr nao cons(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    w.push_back(zeros(12));
    c("num de elem de bar com carr distribuido (linear)");
    // One record per frame element, with its kQpt load in the last two fields.
    w.push_back(" 5");
    c("elem carr qxno1, qxnof, qyno1,qynof, qzno1, qznof");
    for (int e = 1; e <= 5; ++e) {
        const std::string q = " " + std::to_string(kQpt[e - 1]);
        w.push_back(" " + std::to_string(e) + zeros(4) + q + q);
    }
    c("comp temp da car dist(ca,cb,cc,cd,ce,cf,cg,ch,ci,cj,ck)");
    w.push_back(" 0 1" + zeros(9));

    const auto got = testfiles::read_lines(dir.p / "saidamult.txt");
    // Token comparison first; the exact lines below then pin the fixed column layouts.
    mgtest::expect_same_tokens(got, w, 1e-6, "saidamult.txt");
    // Field layouts of the fixed-format records, column by column.
    ASSERT_GT(got.size(), 20u);
    // got[3] is the second data record, because headings and data alternate up to the shell
    // incidences.
    EXPECT_EQ(got[3], "       0    100      0      0               50.0000000000              -50.0000000000");
    EXPECT_EQ(got[5], "        4       4       3       1");
    EXPECT_EQ(got[9], "      78     10      1                0.0000001000      1      2      3");
    // got[15] is shell element 1: eleven fields of width 6.
    EXPECT_EQ(got[15], "     1     1     2     3     4     6     7     8    11    12    16");
    EXPECT_EQ(got[31], "        1      29      30      31      16       1       0");
    // Coordinates start at got[45], so got[61] is merged node 17, the first wall node at (0, 0,
    // -3).
    EXPECT_EQ(got[61], "      17                0.0000000000                0.0000000000               -3.0000000000");

    // multex.txt: the stacked model.
    std::vector<std::string> x;
    auto cx = [&](const char* t) { x.push_back(std::string(" ") + t); };
    cx("nnoex");
    x.push_back(" 99");
    cx("incidenca dos elementos de casca");
    cx("elemento, no1, no2,...no10");
    for (int e = 1; e <= 10; ++e) {
        std::string l = " " + std::to_string(e);
        for (int n : kInct[e - 1]) l += " " + std::to_string(n);
        x.push_back(l);
    }
    cx("incidenca dos elementos de portico");
    cx("elemento, no1, no2,no3,no4");
    for (int e = 1; e <= 5; ++e) {
        std::string l = " " + std::to_string(e);
        for (int n : kIncpt[e - 1]) l += " " + std::to_string(n);
        x.push_back(l);
    }
    cx("coordenadas dos nos");
    cx("no,x,y,z");
    const auto sc = stacked_coordinates();
    for (int k = 1; k <= 99; ++k) x.push_back(xyz(k, sc[k - 1]));
    const auto gotx = testfiles::read_lines(dir.p / "multex.txt");
    mgtest::expect_same_tokens(gotx, x, 1e-6, "multex.txt");
    // gotx[16] is the first frame element, with stacked column nodes 33-36.
    EXPECT_EQ(gotx[1], "      99");
    EXPECT_EQ(gotx[16], "        1      33      34      35      36");

    // Only the two outputs are left beside the description.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.p)) {
        (void)e;
        ++files;
    }
    // Three entries: arqgera.txt, saidamult.txt and multex.txt.
    EXPECT_EQ(files, 3);
}

// View files: merged and stacked model with the list "valor nulo" of the shell loads.
TEST(ModelgenBuilding, ViewFilesOfTheMergedAndTheStackedModel) {
    // Both view files come from one generate result; merged selects merged numbering and
    // coordinates, otherwise stacked ones.
    const auto s = mgtest::generate(kBuilding);
    // Value at each node: the load of the highest-numbered shell element at it (the walls, 0,
    // come after the slab of their storey; frame nodes have none).
    auto merged_value = [](int m) {
        // Merged 1-4 and 32-35 are shared with wall elements numbered after their slab, so they
        // take the wall's 0. Block 2's slab 58-73 keeps -1, although 70-73 are also beam nodes.
        if ((m >= 5 && m <= 16) || (m >= 36 && m <= 47)) return -5.0;
        if (m >= 58 && m <= 73) return -1.0;
        return 0.0;
    };
    auto stacked_value = [](int k) {
        // In the stacked model the walls have their own top nodes, so the whole slabs 1-16 and
        // 37-52 keep -5.
        if ((k >= 1 && k <= 16) || (k >= 37 && k <= 52)) return -5.0;
        if (k >= 73 && k <= 88) return -1.0;
        return 0.0;
    };
    for (bool merged : {true, false}) {
        SCOPED_TRACE(merged ? "visaomult.txt" : "visaomultex.txt");
        const int M = merged ? 78 : 99;
        std::vector<std::string> l;
        {
            std::istringstream is(modelgen::view_file_text(s, merged));
            std::string line;
            while (std::getline(is, line)) l.push_back(line);
        }
        // 13 header lines, M coordinate lines, 3 lines, 15 element lines (10 shell, 5 frame), 4
        // lines and M value lines: 35 + 2M, which is 191 merged and 233 stacked.
        ASSERT_EQ(l.size(), 13u + M + 3 + 15 + 4 + M);
        EXPECT_EQ(l[0], "pegar comentarios em");
        EXPECT_EQ(l[2], " teste-geral-padrao - txt");
        EXPECT_EQ(l[8], "#");
        // Node count, element count 10 + 5 = 15, and 1.
        EXPECT_EQ(mgtest::tokens(l[9]), (std::vector<std::string>{std::to_string(M), "15", "1"}));
        const auto pc = merged ? merged_coordinates() : stacked_coordinates();
        for (int k = 1; k <= M; ++k) {
            const auto t = mgtest::tokens(l[12 + k]);
            ASSERT_EQ(t.size(), 6u);
            EXPECT_NEAR(std::stod(t[0]), pc[k - 1].x, 1e-6);
            EXPECT_NEAR(std::stod(t[1]), pc[k - 1].y, 1e-6);
            EXPECT_NEAR(std::stod(t[2]), pc[k - 1].z, 1e-6);
            // Coordinate lines start at l[13]; the fourth field must read zero in this exact E
            // format.
            EXPECT_EQ(t[3], "0.000000E+00");
        }
        EXPECT_EQ(l[13].size(), 6u * 18u);  // (6(1X,E17.6))
        // A blank line ends the coordinates.
        EXPECT_TRUE(mgtest::tokens(l[13 + M]).empty());
        EXPECT_EQ(l[14 + M], " tipoetc     *grauaprox n\xF3" "1 n\xF3" "2...non");
        const auto& sh = merged ? kIncm : kInct;
        for (int e = 1; e <= 10; ++e) {
            std::string want = "     2     3";
            // Node fields are six wide, so one-digit numbers get five spaces and two-digit ones
            // four; every number here stays below 100.
            for (int n : sh[e - 1]) want += (n < 10 ? "     " : "    ") + std::to_string(n);
            EXPECT_EQ(l[15 + M + e], want);
        }
        for (int e = 1; e <= 5; ++e) {
            std::vector<std::string> want{"1", "3"};
            for (int j = 0; j < 4; ++j)
                want.push_back(std::to_string(merged ? kIncpm[e - 1][j] : kIncpt[e - 1][j]));
            // Frame lines are compared by tokens: 1, 3 and the four nodes, with no key slot or
            // orientation.
            EXPECT_EQ(mgtest::tokens(l[25 + M + e]), want);
        }
        EXPECT_EQ(l[32 + M], " t\xEDtulo da lista e dados dos n\xF3s");
        EXPECT_EQ(mgtest::tokens(l[34 + M]), (std::vector<std::string>{"valor", "nulo", "1"}));
        for (int k = 1; k <= M; ++k) {
            const auto t = mgtest::tokens(l[34 + M + k]);
            ASSERT_EQ(t.size(), 4u);
            // Exact equality holds because the expected values are whole loads: -5, -1 or 0.
            EXPECT_EQ(std::stod(t[3]), merged ? merged_value(k) : stacked_value(k)) << k;
        }
    }
}

}  // namespace
