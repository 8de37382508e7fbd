// Solver sizes and state arrays, extrapolation matrices, spring materials and partition reports.
#include <unistd.h>

#include <limits>

#include "model/tests/topo_fixture.hpp"

using namespace topotest;
using fort::FatalStop;

TEST(SolverSizes, WorkedValues) {
    struct Case {
        int nel, nelp, ndofp;
        long ndof, LIW;
    };
    const Case cases[] = {
        {1, 0, 10, 70, 48253},
        // s = 80,189,001 rounds to 80,189,000 in single precision; times 1.2f gives 96,226,800
        {2000, 0, 10, 63000, 96226800},
    };
    for (const auto& cs : cases) {
        model::ModelState m;
        driver::DriverState d;
        m.nel = cs.nel;
        m.nelp = cs.nelp;
        m.ndofp = cs.ndofp;
        m.ndof = cs.ndof;
        model::solver_sizes(m, d);
        EXPECT_EQ(d.LIW, cs.LIW);
    }
}

TEST(SolverSizes, LargeModelsDoNotOverflow) {
    model::ModelState m;
    driver::DriverState d;
    m.nel = 50000;
    m.nelp = 10000;
    m.ndofp = 12;
    m.ndof = 3000000;
    model::solver_sizes(m, d);
    const long long blk = 60000LL * 120 * 120;  // 864,000,000
    const long long s = 3LL * 3000000 + 4 * blk + 1;
    EXPECT_GT(s, 2147483647LL);
    EXPECT_EQ(d.LIW, static_cast<long long>(static_cast<float>(s) * 1.2f));
    EXPECT_NEAR(static_cast<double>(d.LIW), 1.2 * s, 1e-6 * s);
}

TEST(StateArrays, ShapesAndInitialValues) {
    TopoRun r("alloc");
    auto d = one_shell();
    load(*r.c, d);
    model::number_equations(*r.c);
    auto& m = r.m();
    m.ng1 = 6;  // more axial points than frame nodes
    m.ng3 = 3;
    r.c->scs.maxcam = 3;  // the largest layer count of the shell section types
    r.c->fcs.maxtri = 5;  // the largest triangle count of the frame sections
    model::allocate_state(*r.c);
    // The triplet arrays hold the couplings of the element's 70 equations: 70 * 71 / 2 positions
    // of the upper triangle with the diagonal.
    EXPECT_EQ(r.c->drv.LA, 2485);
    EXPECT_EQ(r.c->drv.LIW, 48253);
    EXPECT_EQ(r.c->drv.irn.extent(1), 2485);
    // the sparse solver keeps its own workspace, pivot sequence and tree data
    EXPECT_FALSE(r.c->drv.w27.allocated());
    EXPECT_FALSE(r.c->drv.iw27.allocated());
    EXPECT_EQ(r.c->drv.krow.extent(1), 7);  // rows of the node with the most parameters
    EXPECT_EQ(r.c->drv.krow.extent(2), 70);
    EXPECT_FALSE(r.c->drv.ikeep.allocated());
    EXPECT_FALSE(r.c->drv.iw1.allocated());
    EXPECT_EQ(r.c->mat.hisc1.extent(1), 1);
    EXPECT_EQ(r.c->mat.hisc1.extent(2), 3);
    // the stress recovery of an output step keeps history at the ten element nodes: point
    // index 10 of a shell element is its own entry, apart from the next thickness point
    EXPECT_EQ(r.c->mat.hisc1.extent(3), 10);
    EXPECT_EQ(r.c->mat.eref_c.extent(3), 10);
    EXPECT_NE(&r.c->mat.eref_c(1, 1, 10, 1, 1), &r.c->mat.eref_c(1, 1, 1, 2, 1));
    EXPECT_NE(&r.c->mat.dano(1, 3, 10, 2), &r.c->mat.dano(1, 3, 1, 3));
    EXPECT_EQ(r.c->mat.hisc1.extent(4), 3);
    EXPECT_EQ(r.c->mat.eref_c.extent(5), 6);
    EXPECT_EQ(r.c->mat.eref_p.extent(1), 0);
    EXPECT_EQ(r.c->mat.eref_p.extent(2), 5);
    EXPECT_EQ(r.c->mat.eref_p.extent(4), 7);  // points of table A
    EXPECT_TRUE(r.c->mat.eref_p.allocated());
    EXPECT_EQ(r.c->sel.tangent_triangle.extent(1), 70 * 71 / 2);  // 7 parameters at each of the 10 nodes, upper triangle
    EXPECT_EQ(r.c->sel.tangent_triangle.extent(2), 1);
    EXPECT_EQ(r.c->frm.tangent_triangle.extent(2), 0);
    EXPECT_EQ(r.c->frm.xpc.extent(1), 0);
    EXPECT_EQ(r.c->sel.mlc.extent(1), 20);  // mass blocks: 2 rows (position, director) per node
    EXPECT_EQ(r.c->out.esfp.extent(2), 4);  // one station per frame node (notp), whatever ng1 is
    EXPECT_EQ(m.zg3.extent(1), 20);
    EXPECT_EQ(r.c->pw().wkf1.extent(1), 11);
    EXPECT_EQ(r.c->ref.dadq2.extent(4), 10);
    EXPECT_EQ(r.c->out.sig11.extent(2), 12);
    for (std::size_t k = 0; k < r.c->drv.qcur.size(); ++k) EXPECT_EQ(r.c->drv.qcur.data()[k], 0.0);
    for (std::size_t k = 0; k < r.c->drv.krow.size(); ++k) ASSERT_EQ(r.c->drv.krow.data()[k], 0.0);
    const int s1[4] = {1, 2, 3, 4}, s2[4] = {10, 8, 5, 1}, s3[4] = {4, 7, 9, 10};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(m.sid1(k), s1[k - 1]);
        EXPECT_EQ(m.sid2(k), s2[k - 1]);
        EXPECT_EQ(m.sid3(k), s3[k - 1]);
    }
}

namespace {

model::ModelState table7() {
    model::ModelState m;
    m.npga = m.npgb = 7;
    model::qtri7a(m);
    model::qtri7b(m);
    return m;
}

// Nodal values v = E f for point values f(p) = g(xi_p, eta_p).
template <class G>
std::array<double, 10> extrapolate(const model::ModelState& /*m*/, const fort::FFixed<double, 10, 10>& E, int npg,
                                   const fort::FFixed<double, 12, 3>& pt, G g) {
    std::array<double, 10> v{};
    for (int k = 1; k <= 10; ++k)
        for (int p = 1; p <= npg; ++p) v[k - 1] += E(k, p) * g(pt(p, 1), pt(p, 2));
    return v;
}

}  // namespace

TEST(Extrapolation, SevenPointFields) {
    auto m = table7();
    PointWork w;
    model::mextra(m, w);
    // constant, linear and the bubble 27 xi eta zeta come back at the nodes
    auto c = extrapolate(m, m.extrA, 7, m.ptA, [](double, double) { return 2.5; });
    auto l = extrapolate(m, m.extrA, 7, m.ptA, [](double x, double e) { return 1 + 2 * x - 3 * e; });
    auto b = extrapolate(m, m.extrA, 7, m.ptA, [](double x, double e) { return 27 * x * e * (1 - x - e); });
    for (int k = 1; k <= 10; ++k) {
        auto [x, e] = node_xe(k);
        EXPECT_NEAR(c[k - 1], 2.5, 1e-10);
        EXPECT_NEAR(l[k - 1], 1 + 2 * x - 3 * e, 1e-10);
        EXPECT_NEAR(b[k - 1], k == 6 ? 1.0 : 0.0, 1e-10);
    }
    // both tables hold the same rule
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) EXPECT_EQ(m.extrA(i, j), m.extrB(i, j));
    // the repair changed rows 1, 8 and 9 of the point-to-node matrix: N1 at the centroid is 0
    EXPECT_NE(m.extrW(1, 1), 0.0);
    EXPECT_NE(m.extrW(8, 8), 0.0);
    EXPECT_EQ(m.extrW(10, 4), 1.0);  // row 10 untouched
    EXPECT_EQ(m.extrW(10, 7), -3.0);
    // last point of table B
    EXPECT_EQ(w.xi, m.ptB(7, 1));
}

TEST(Extrapolation, ThreePointLinearField) {
    model::ModelState m;
    m.npga = 3;
    model::qtri3a(m);
    fort::FFixed<double, 10, 10> E;
    PointWork w;
    model::mextra(m, w, m.ptA, 3, E);
    auto c = extrapolate(m, E, 3, m.ptA, [](double, double) { return 1.0; });
    auto l = extrapolate(m, E, 3, m.ptA, [](double x, double e) { return 4 * x + e; });
    for (int k = 1; k <= 10; ++k) {
        auto [x, e] = node_xe(k);
        EXPECT_NEAR(c[k - 1], 1.0, 5e-8);
        EXPECT_NEAR(l[k - 1], 4 * x + e, 5e-7);
    }
    EXPECT_EQ(m.extrW(4, 1), static_cast<double>(-1.0f / 3.0f));
}

TEST(Extrapolation, MextrfSetsFrameNodeCoordinates) {
    model::ModelState m;
    m.notp = 4;
    PointWork w;
    model::mextrf(m, w);
    EXPECT_EQ(w.xieq(1), -1.0);
    EXPECT_EQ(w.xieq(2), -0.3333333432674408);
    EXPECT_EQ(w.xieq(3), 0.3333333432674408);
    EXPECT_EQ(w.xieq(4), 1.0);
}

namespace {
const char* mola_two =
    "molas\n"
    "2\n"
    "rigidez\n"
    "tipo rigidez\n"
    "2 500.\n"
    "1 1000.\n"
    "material 2\n"
    "2 2\n"
    "pontos\n"
    "1 0. 0.\n"
    "2 10. 0.02\n"
    "3 10. 0.05\n"
    "material 1\n"
    "1 2\n"
    "pontos\n"
    "1 0. 0.\n"
    "2 10. 0.01\n"
    "3 14. 0.03\n";
}

TEST(SpringReader, TablesSlopesAndEcho) {
    TopoRun r("mola");
    r.write("mola.txt", mola_two);
    r.c->io.open_in(65, "mola.txt");
    model::lemola(*r.c);
    auto& m = r.m();
    EXPECT_EQ(m.nmatmola, 2);
    EXPECT_EQ(r.c->pw().imola, 1);  // the block read last
    EXPECT_EQ(m.rigidez(1), 1000.0);
    EXPECT_EQ(m.rigidez(2), 500.0);
    EXPECT_EQ(m.ntrechos(1), 2);
    EXPECT_EQ(m.giro(1, 3), 0.03);
    EXPECT_EQ(m.momento(2, 2), 10.0);
    // material 1: first segment slope 10/0.01 = 1000 = rigidez: rigid hinge
    EXPECT_NEAR(m.kseg(1, 1), 1000.0, 1e-9);
    EXPECT_EQ(m.kplast(1, 1), std::numeric_limits<double>::infinity());
    // second segment slope 4/0.02 = 200: hinge 1000*200/800 = 250
    EXPECT_NEAR(m.kseg(1, 2), 200.0, 1e-9);
    EXPECT_NEAR(m.kplast(1, 2), 250.0, 1e-9);
    // material 2: slope 500 equals its stiffness; then a plateau gives a zero hinge
    EXPECT_EQ(m.kplast(2, 1), std::numeric_limits<double>::infinity());
    EXPECT_EQ(m.kseg(2, 2), 0.0);
    EXPECT_EQ(m.kplast(2, 2), 0.0);
    EXPECT_EQ(m.kseg(1, 3), 0.0);
    auto L = lines_of(r.log());
    ASSERT_EQ(L.size(), 3u + 2 + 2 * (2 + 3));
    EXPECT_EQ(L[0], " numero de materiais de mola");
    EXPECT_EQ(L[1], " rigidez para tipos de molas");
    EXPECT_EQ(L[2], " tipo,rigidez");
    EXPECT_EQ(tokens(L[3])[0], "2");
    EXPECT_EQ(std::stod(tokens(L[3])[1]), 500.0);
    EXPECT_EQ(L[5], " material, num.de trechos de diagram. incl. elast.");
    EXPECT_EQ(L[6], " ponto do grafico, momento, giro");
    auto t = tokens(L[8]);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "2");
    EXPECT_EQ(std::stod(t[1]), 10.0);
    EXPECT_EQ(std::stod(t[2]), 0.02);
}

TEST(SpringReader, NearlyElasticSegmentGivesARigidHinge) {
    // segment 1 rises at 100/0.1 = 1000, the stiffness; segment 2 at 0.3/0.0003, which rounds
    // just above it: the series formula k0*ks/(k0 - ks) would give a huge stiffness whose sign is
    // rounding noise; the hinge is rigid instead
    TopoRun r("molanear");
    r.write("mola.txt", "c\n1\nc\nc\n1 1000.\nc\n1 2\nc\n1 0. 0.\n2 100. 0.1\n3 100.3 0.1003\n");
    r.c->io.open_in(65, "mola.txt");
    model::lemola(*r.c);
    auto& m = r.m();
    const double ks = (100.3 - 100.0) / (0.1003 - 0.1);
    ASSERT_NE(ks, 1000.0);
    EXPECT_EQ(m.kseg(1, 2), ks);
    EXPECT_LT(1000.0 * ks / (1000.0 - ks), -1e15);  // what the plain formula gives
    EXPECT_EQ(m.kplast(1, 1), std::numeric_limits<double>::infinity());
    EXPECT_EQ(m.kplast(1, 2), std::numeric_limits<double>::infinity());
}

TEST(SpringReader, NoMaterials) {
    TopoRun r("mola0");
    r.write("mola.txt", "c\n0\nc\nc\n");
    r.c->io.open_in(65, "mola.txt");
    model::lemola(*r.c);
    EXPECT_EQ(r.m().nmatmola, 0);
    EXPECT_TRUE(r.m().kplast.allocated());
    EXPECT_EQ(lines_of(r.log()).size(), 3u);
}

// Lines after the last diagram reach nothing: a warning names the first of them.
TEST(SpringReader, LinesAfterTheLastDiagramAreWarnedAbout) {
    TopoRun r("molarest");
    r.write("mola.txt", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n2 1. 0.02\nnote: a stiffer joint\n");
    r.c->io.open_in(65, "mola.txt");
    model::lemola(*r.c);
    const std::string con = r.console();
    EXPECT_NE(con.find("warning: mola.txt, line 11: 1 line after the last diagram, not read"), std::string::npos)
        << con;
}

TEST(SpringReader, BadInputStops) {
    struct Case {
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {"", "mola.txt, line 1"},
        {"c\n1\nc\nc\n3 100.\n", "mola.txt, line 5"},                                   // type out of range
        {"c\n1\nc\nc\n1 100.\nc\n1 100\n", "mola.txt, line 7"},                          // too many segments
        {"c\n1\nc\nc\n1 100.\nc\n1 2\nc\n1 0. 0.\n2 5. 0.01\n3 6. 0.01\n",
         "mola.txt, line 11: point 3"},  // vertical segment
        // a rotation of 0 or below after the first point (the joint update divides by it)
        {"c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n2 5. 0.\n",
         "mola.txt, line 10: diagram point 2 of spring material 1: rotation 0; expected a positive rotation"},
        {"c\n1\nc\nc\n1 100.\nc\n1 2\nc\n1 0. 0.\n2 5. 0.01\n3 6. -0.02\n",
         "mola.txt, line 11: diagram point 3 of spring material 1: rotation -0.02; expected a positive"},
        {"c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n1 0. 0.\n",
         "mola.txt, line 10: point 2 of spring material 1 was never given"},
        // point 2 left out of a block of three points, with a positive rotation at point 3: it is not
        // taken as 0 between points 1 and 3
        {"c\n1\nc\nc\n1 100.\nc\n1 2\nc\n1 0. 0.\n3 6. 0.02\n3 6. 0.02\n",
         "mola.txt, line 11: point 2 of spring material 1 was never given"},
        {"c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n", "mola.txt, line 10"},               // early end
    };
    int n = 0;
    for (const auto& cs : cases) {
        TopoRun r("molabad" + std::to_string(n++));
        r.write("mola.txt", cs.text);
        r.c->io.open_in(65, "mola.txt");
        try {
            model::lemola(*r.c);
            ADD_FAILURE() << cs.text;
        } catch (const FatalStop& e) {
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << e.what();
        }
    }
}

TEST(SpringReader, DiagramsNoSpringCanHaveStopAtTheirLine) {
    // Elastic stiffness k0 = 100 unless the case says otherwise. The hinge of a segment of slope ks
    // is k0 ks / (k0 - ks): negative for ks > k0; a falling moment or a rotation that goes back
    // gives a negative slope.
    struct Case {
        const char* name;
        const char* text;
        long line;
        const char* what;
    };
    const Case cases[] = {
        {"zero stiffness", "c\n1\nc\nc\n1 0.\nc\n1 1\nc\n1 0. 0.\n2 5. 0.1\n", 5,
         "spring type 1: stiffness 0; expected a positive elastic stiffness"},
        {"negative stiffness", "c\n1\nc\nc\n1 -100.\nc\n1 1\nc\n1 0. 0.\n2 5. 0.1\n", 5,
         "spring type 1: stiffness -100; expected a positive elastic stiffness"},
        // slope 5/0.01 = 500 against k0 = 100: hinge 100*500/(100 - 500) = -125
        {"segment steeper than the spring", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n2 5. 0.01\n", 10,
         "segment 1 of spring material 1 (points 1 to 2) has the slope 500, steeper than the elastic stiffness 100; "
         "expected a slope of at most the elastic stiffness"},
        // slope 100.0001, beyond the relative 1e-9 that still counts as equal to k0
        {"just steeper", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n2 1.000001 0.01\n", 10,
         "steeper than the elastic stiffness 100"},
        // the second segment of material 2 (block given first) rises at 2/0.01 = 200 > k0 = 150
        {"second material, second segment",
         "c\n2\nc\nc\n1 100.\n2 150.\nc\n2 2\nc\n1 0. 0.\n2 1. 0.01\n3 3. 0.02\nc\n1 1\nc\n1 0. 0.\n2 1. 0.1\n",
         12, "segment 2 of spring material 2 (points 2 to 3) has the slope 200, steeper than the elastic stiffness 150"},
        {"moment that falls", "c\n1\nc\nc\n1 100.\nc\n1 2\nc\n1 0. 0.\n2 1. 0.02\n3 0.8 0.03\n", 11,
         "point 3 of spring material 1: moment 0.8 below the moment 1 of point 2; expected moments that do not fall"},
        // the points given in the order 3, 1, 2: the message names the line of point 3
        {"moment that falls, points out of order", "c\n1\nc\nc\n1 100.\nc\n1 2\nc\n3 0.5 0.03\n1 0. 0.\n2 1. 0.02\n",
         9, "point 3 of spring material 1: moment 0.5 below the moment 1 of point 2"},
        {"rotation that goes back", "c\n1\nc\nc\n1 100.\nc\n1 2\nc\n1 0. 0.\n2 1. 0.03\n3 1.5 0.02\n", 11,
         "point 3 of spring material 1: rotation 0.02 below the rotation 0.03 of point 2; expected rotations that "
         "increase from point to point"},
        // The spring law takes the moment of point 1 as its elastic limit and the rotations of the
        // later points as breakpoints of the whole rotation: a first point away from the origin
        // (a rotation offset either way, a moment at zero rotation) would not be followed.
        {"first point at a negative rotation", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0.0 -1.0\n2 1. 0.01\n", 9,
         "diagram point 1 of spring material 1: moment 0, rotation -1; expected the origin, moment 0 and rotation 0"},
        {"first point at a small negative rotation", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0.0 -0.001\n2 1. 0.01\n", 9,
         "diagram point 1 of spring material 1: moment 0, rotation -0.001; expected the origin"},
        {"first point with a moment", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 5000.0 0.0\n2 6000. 100.\n", 9,
         "diagram point 1 of spring material 1: moment 5000, rotation 0; expected the origin"},
        {"first point on the elastic line", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0.5 0.005\n2 1. 0.01\n", 9,
         "diagram point 1 of spring material 1: moment 0.5, rotation 0.005; expected the origin"},
        // points given in the order 2, 1: the stop is at point 1's own line
        {"first point away from the origin, given second", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n2 1. 0.02\n1 0.5 0.01\n",
         10, "diagram point 1 of spring material 1: moment 0.5, rotation 0.01; expected the origin"},
        // A diagram without segments would leave the joint without a spring law (a free hinge).
        {"no segment", "c\n1\nc\nc\n1 100.\nc\n1 0\nc\n1 0. 0.\n", 7,
         "spring material 1: number of segments 0; expected 1 to 99 (the segments of its moment-rotation diagram, "
         "the elastic one included)"},
        {"negative number of segments", "c\n1\nc\nc\n1 100.\nc\n1 -1\nc\n1 0. 0.\n", 7,
         "spring material 1: number of segments -1; expected 1 to 99"},
        {"too many segments", "c\n1\nc\nc\n1 100.\nc\n1 100\n", 7, "spring material 1: number of segments 100"},
        // A point line beyond the count: before the next block it would be read as that block's
        // comment line, after the last block it would be left unread.
        {"point line beyond the count, last block", "c\n1\nc\nc\n1 100.\nc\n1 1\nc\n1 0. 0.\n2 1. 0.02\n3 2. 0.05\n",
         11, "a data line of the diagram of spring material 1 ('3 2. 0.05') stands here, where the point count "
             "(segments + 1) of spring material 1 2 (line 7) says the block ends after 2 lines"},
        {"point line beyond the count, first of two blocks",
         "c\n2\nc\nc\n1 100.\n2 150.\nc\n1 1\nc\n1 0. 0.\n2 1. 0.02\n3 2. 0.05\nc\n2 1\nc\n1 0. 0.\n2 1. 0.1\n",
         12, "a data line of the diagram of spring material 1 ('3 2. 0.05') stands here"},
    };
    for (const auto& cs : cases) {
        TopoRun r("molaimp");
        r.write("mola.txt", cs.text);
        r.c->io.open_in(65, "mola.txt");
        try {
            model::lemola(*r.c);
            ADD_FAILURE() << cs.name << ": no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.file, "mola.txt") << cs.name;
            EXPECT_EQ(e.line, cs.line) << cs.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(cs.what), std::string::npos) << cs.name << ": " << e.what();
        }
    }
}

TEST(SpringReader, HardeningDiagramsStayAccepted) {
    // k0 = 100: an elastic segment of slope exactly k0 (rigid hinge), a hardening segment of slope
    // 50 (hinge 100*50/50 = 100), a plateau (hinge 0).
    TopoRun r("molaok");
    r.write("mola.txt", "c\n1\nc\nc\n1 100.\nc\n1 3\nc\n1 0. 0.\n2 1. 0.01\n3 1.5 0.02\n4 1.5 0.04\n");
    r.c->io.open_in(65, "mola.txt");
    model::lemola(*r.c);
    auto& m = r.m();
    EXPECT_EQ(m.kplast(1, 1), std::numeric_limits<double>::infinity());
    EXPECT_NEAR(m.kseg(1, 2), 50.0, 1e-9);
    EXPECT_NEAR(m.kplast(1, 2), 100.0, 1e-9);
    EXPECT_EQ(m.kseg(1, 3), 0.0);
    EXPECT_EQ(m.kplast(1, 3), 0.0);
}

TEST(PartitionReports, TenNodes) {
    TopoRun r("part");
    load(*r.c, one_shell());
    model::partrab(*r.c);
    model::parproc(*r.c);
    auto& m = r.m();
    EXPECT_EQ(m.nwork, 4);
    for (int w = 1; w <= 7; ++w) {
        EXPECT_EQ(m.worknum(1, w), 1);
        EXPECT_EQ(m.nelwork(w), 1);
    }
    // processors own nodes 1-2, 3-4, 5-6, 7-8; the element reaches the eight others
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(m.procnum(p), 8);
        std::vector<int> expect;
        for (int k = 1; k <= 10; ++k)
            if (k < 2 * p - 1 || k > 2 * p) expect.push_back(k);
        for (int l = 1; l <= 8; ++l) EXPECT_EQ(m.nosadic(p, l), expect[l - 1]);
    }
    auto L = lines_of(r.log());
    ASSERT_EQ(L.size(), 7u + 4 * (2 + 8));
    EXPECT_EQ(tokens(L[0]), (std::vector<std::string>{"work=", "1", "elglo=", "1", "elloc=", "1"}));
    EXPECT_EQ(tokens(L[7]), (std::vector<std::string>{"num.", "de", "nos", "adic", "1", "=", "8", "1", "2"}));
    EXPECT_EQ(L[8], " processador,ordemnolocal,no global");
    EXPECT_EQ(tokens(L[9]), (std::vector<std::string>{"1", "1", "3"}));
}

TEST(PartitionReports, FewNodes) {
    // three frame nodes only: every work and every processor is empty
    TopoRun r("partsmall");
    Model d;
    d.nnos = 3;
    d.nelp = 1;
    d.notp = 3;
    d.nkey = 1;
    d.xkey = {{0, 1, 0}};
    d.coor = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    d.incp = {{1, 2, 3}};
    d.pa = {1};
    d.pb = {0};
    d.m1m2 = {{1, 1, 1, 1}};
    load(*r.c, d);
    model::partrab(*r.c);
    model::parproc(*r.c);
    auto L = lines_of(r.log());
    ASSERT_EQ(L.size(), 7u + 4 * 2);
    for (int w = 0; w < 7; ++w) EXPECT_EQ(tokens(L[w])[5], "0");
    EXPECT_EQ(tokens(L[7]), (std::vector<std::string>{"num.", "de", "nos", "adic", "1", "=", "0", "1", "0"}));
}

namespace {
// k frame elements of 2 nodes radiating from node 1, code 0 at node 1, ndofp = 11.
Model star(int k) {
    Model d;
    d.notp = 2;
    d.nelp = k;
    d.nnos = k + 1;
    d.nkey = 1;
    d.nmodpl = 1;
    d.xkey = {{0, 0, 5}};
    d.coor.push_back({0, 0, 0});
    for (int e = 1; e <= k; ++e) {
        const double a = 0.3 * e;
        d.coor.push_back({std::cos(a), std::sin(a), 0});
        d.incp.push_back({1, e + 1});
        d.pa.push_back(1);
        d.pb.push_back(0);
        d.m1m2.push_back({0, 0, 1, 1});
    }
    return d;
}
}  // namespace

TEST(StateArrays, NodeRowBlockHoldsManyJointParameters) {
    TopoRun r("star18");
    load(*r.c, star(18));
    model::number_equations(*r.c);
    auto& m = r.m();
    EXPECT_EQ(m.ndofp, 11);
    EXPECT_EQ(m.ndofn(1), 11 + 17 * 6);
    EXPECT_EQ(m.nitem(1), 0);
    model::allocate_state(*r.c);
    EXPECT_EQ(r.c->drv.krow.extent(1), 113);
    EXPECT_EQ(r.c->drv.krow.extent(2), m.ndof);
}

TEST(StateArrays, TooManyNodeParametersRefused) {
    TopoRun r("star20");
    load(*r.c, star(20));
    EXPECT_THROW(model::number_equations(*r.c), FatalStop);
    EXPECT_NE(r.console().find("node 1 needs more than 120 parameters"), std::string::npos);
}
