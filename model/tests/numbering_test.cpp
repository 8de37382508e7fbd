// Parameter and equation numbering, frame-element slots, joint items and frame node vectors.
#include <unistd.h>

#include <algorithm>

#include "model/tests/topo_fixture.hpp"

using namespace topotest;
using fort::FatalStop;

namespace {

// Two collinear frame elements along x, nodes 1-4 at x = 0..3 and 4-7 at x = 3..6 (element 2
// listed from node 4, or reversed so that it ends at node 4), key nodes (0,1,0) and (3,1,0).
Model two_frames(int code, int pb2, bool reversed) {
    Model d;
    d.nnos = 7;
    d.nelp = 2;
    d.notp = 4;
    d.nkey = 2;
    d.xkey = {{0, 1, 0}, {3, 1, 0}};
    for (int k = 0; k < 7; ++k) d.coor.push_back({double(k), 0, 0});
    d.incp = {{1, 2, 3, 4}, reversed ? std::vector<int>{7, 6, 5, 4} : std::vector<int>{4, 5, 6, 7}};
    d.pa = {1, 2};
    d.pb = {0, pb2};
    // the code acts at element 2's end at node 4: first end, or last end when reversed
    d.m1m2 = {{1, 1, 1, 1}, reversed ? std::array<int, 4>{1, code, 1, 1} : std::array<int, 4>{code, 1, 1, 1}};
    return d;
}

}  // namespace

TEST(TopologyNumbering, OneShellElement) {
    TopoRun r("num1");
    auto d = one_shell();
    load(*r.c, d);
    model::number_equations(*r.c);
    auto& m = r.m();
    EXPECT_EQ(m.ndof, 70);
    EXPECT_EQ(m.ndofp, 10);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(m.ndofn(n), 7);
        for (int a = 1; a <= 7; ++a) EXPECT_EQ(m.dof(n, a), 7 * (n - 1) + a);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.q0(7 * (n - 1) + j), d.coor[n - 1][j - 1]);
        for (int a = 4; a <= 7; ++a) EXPECT_EQ(m.q0(7 * (n - 1) + a), 0.0);
    }
}

TEST(TopologyNumbering, FrameJoinTable) {
    // (code, pb of element 2, reversed, ndofn(4), nitem, nodtab(4,2,5..7)[0], nodtab(4,2,9..11)[0], items)
    struct Case {
        int code, pb2;
        bool reversed;
        int ndofn4, s1first, s2first;
        std::vector<std::array<int, 2>> items;
    };
    const Case cases[] = {
        // identical vectors, code 1: both tied, nodtab identity
        {1, 0, false, 12, 5, 9, {}},
        // code 0: two new triples, no joint
        {0, 0, false, 18, 13, 16, {}},
        // code 2: no ties, four joints (1,1), (2,1), (1,2), (2,2)
        {2, 0, false, 18, 13, 16, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        // pb = 1 on element 2: S1 = -R2, S2 = R1; code 1 ties S2 to R1, S1 gets a triple and item (2,1)
        {1, 1, false, 15, 13, 5, {{2, 1}}},
        // element 2 ends at the node: S1 = -R1, S2 = R2; code 1 ties S2 to R2, item (1,1)
        {1, 0, true, 15, 13, 9, {{1, 1}}},
    };
    int n = 0;
    for (const auto& cs : cases) {
        TopoRun r("join" + std::to_string(n++));
        load(*r.c, two_frames(cs.code, cs.pb2, cs.reversed));
        model::number_equations(*r.c);
        auto& m = r.m();
        EXPECT_EQ(m.ndofp, 12);
        EXPECT_EQ(m.ndofn(4), cs.ndofn4) << cs.code;
        EXPECT_EQ(m.ndof, 6 * 12 + cs.ndofn4);
        // node 4: first 12 after the three nodes before, consecutive
        for (int a = 1; a <= m.ndofn(4); ++a) EXPECT_EQ(m.dof(4, a), 36 + a);
        EXPECT_EQ(m.dof(5, 1), 36 + cs.ndofn4 + 1);
        EXPECT_EQ(m.nodpos(4, 1), 1);
        EXPECT_EQ(m.nodpos(4, 2), 2);
        EXPECT_EQ(m.nodpos(3, 2), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m.nodtab(4, 2, 5 + k), cs.s1first + k);
            EXPECT_EQ(m.nodtab(4, 2, 9 + k), cs.s2first + k);
        }
        // defaults: position, 4, 8 and 12 shared with slot 1
        for (int a : {1, 2, 3, 4, 8, 12}) EXPECT_EQ(m.nodtab(4, 2, a), a);
        for (int a = 1; a <= 12; ++a) EXPECT_EQ(m.nodtab(4, 1, a), a);
        ASSERT_EQ(m.nitem(4), static_cast<int>(cs.items.size()));
        for (std::size_t j = 0; j < cs.items.size(); ++j) {
            EXPECT_EQ(m.itemno(4, j + 1), 2);
            EXPECT_EQ(m.itemel(4, j + 1, 1), cs.items[j][0]);
            EXPECT_EQ(m.itemel(4, j + 1, 2), cs.items[j][1]);
        }
        for (int i : {1, 2, 3, 5, 6, 7}) {
            EXPECT_EQ(m.ndofn(i), 12);
            EXPECT_EQ(m.nitem(i), 0);
        }
        // q0: positions only
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(m.q0(m.dof(i, 1)), double(i - 1));
            EXPECT_EQ(m.q0(m.dof(i, 5)), 0.0);
        }
    }
}

// The node lists, slot and joint-item tables keep room for the busiest node only: counted by hand
// from the models (two frames meeting at node 4, the shell element of one_shell on its own); a
// model without frame elements gets no frame slots or joint items at all. The numbering's entries
// stay as they were.
TEST(TopologyNumbering, NodeTablesFitTheModel) {
    struct Case {
        const char* name;
        Model d;
        int lcs, lcp, items;  // largest ncs, ncp (= slots) and nitem of a node
    };
    const Case cases[] = {
        {"fit-code2", two_frames(2, 0, false), 0, 2, 4},
        {"fit-code0", two_frames(0, 0, false), 0, 2, 0},
        {"fit-code1-pb1", two_frames(1, 1, false), 0, 2, 1},
        {"fit-shell", one_shell(), 1, 0, 0},
    };
    for (const auto& cs : cases) {
        TopoRun r(cs.name);
        load(*r.c, cs.d);
        auto& m = r.m();
        auto& js = r.c->jnt;
        if (m.nelp == 0) {  // no room from the start
            for (long e : {m.lcp.extent(2), m.nodtab.extent(2), m.itemno.extent(2), m.itemel.extent(2),
                           m.item_spring.extent(2), js.teta0.extent(2), js.ligva.extent(2)})
                EXPECT_EQ(e, 0) << cs.name;
        }
        model::number_equations(*r.c);
        const auto lcs = m.lcs.raw(), lcp = m.lcp.raw();
        const long nnos = m.nnos;
        model::fit_node_tables(*r.c);
        EXPECT_EQ(m.lcs.extent(2), cs.lcs) << cs.name;
        EXPECT_EQ(m.lcp.extent(2), cs.lcp) << cs.name;
        EXPECT_EQ(m.nodtab.extent(2), cs.lcp) << cs.name;
        for (long e : {m.itemno.extent(2), m.itemel.extent(2), m.item_spring.extent(2), js.teta0.extent(2),
                       js.tetamarc.extent(2), js.ligst1.extent(2), js.ligst2.extent(2), js.ligst3.extent(2),
                       js.ligst4.extent(2), js.ligvb0.extent(2), js.ligva0.extent(2), js.ligvb.extent(2),
                       js.ligva.extent(2)})
            EXPECT_EQ(e, cs.items) << cs.name;
        EXPECT_EQ(js.ligva.extent(3), 3);
        for (long n = 1; n <= nnos; ++n) {
            for (int k = 1; k <= m.ncs(n); ++k) EXPECT_EQ(m.lcs(n, k), lcs[(k - 1) * nnos + n - 1]);
            for (int k = 1; k <= m.ncp(n); ++k) EXPECT_EQ(m.lcp(n, k), lcp[(k - 1) * nnos + n - 1]);
        }
        if (m.nelp > 0) {  // the slot and item entries of node 4, as the numbering gave them
            EXPECT_EQ(m.nodpos(4, 2), 2);
            EXPECT_EQ(m.nodpos(7, 2), 1);
            for (int a : {1, 2, 3, 4, 8, 12}) EXPECT_EQ(m.nodtab(4, 2, a), a);
            EXPECT_EQ(m.nodtab(4, 2, 5), 13);
            const int want[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
            for (int j = 1; j <= m.nitem(4) && cs.items == 4; ++j) {
                EXPECT_EQ(m.itemno(4, j), 2);
                EXPECT_EQ(m.itemel(4, j, 1), want[j - 1][0]);
                EXPECT_EQ(m.itemel(4, j, 2), want[j - 1][1]);
            }
        }
    }
}

TEST(TopologyNumbering, ShellAndFrameShareANode) {
    TopoRun r("mixed");
    auto d = one_shell();
    d.nnos = 13;
    d.nelp = 1;
    d.nkey = 1;
    d.xkey = {{3, 5, 7}};
    // frame from shell corner 4 (3,0,0) upward along z
    d.coor.push_back({3, 0, 1});
    d.coor.push_back({3, 0, 2});
    d.coor.push_back({3, 0, 3});
    d.incp = {{4, 11, 12, 13}};
    d.pa = {1};
    d.pb = {0};
    d.m1m2 = {{1, 1, 1, 1}};
    load(*r.c, d);
    model::number_equations(*r.c);
    auto& m = r.m();
    EXPECT_EQ(m.ndofn(4), 12);
    for (int a = 1; a <= 12; ++a) EXPECT_EQ(m.dof(4, a), 21 + a);
    EXPECT_EQ(m.dof(5, 1), 34);
    EXPECT_EQ(m.dof(10, 7), 75);
    EXPECT_EQ(m.dof(11, 1), 76);
    EXPECT_EQ(m.ndof, 75 + 36);
    EXPECT_EQ(m.q0(m.dof(4, 1)), 3.0);
    EXPECT_EQ(m.q0(m.dof(13, 3)), 3.0);
    // directors of the shell still come from the shell alone
    model::allocate_state(*r.c);
    model::diret0(*r.c);
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(m.xcas(1, 7, j), 1.0, 1e-14);
    EXPECT_EQ(m.xcas(1, 1, 4), 3.0);
}

TEST(TopologyNumbering, NodeInNoElementStops) {
    TopoRun r("orphan");
    auto d = one_shell();
    d.nnos = 11;
    d.coor.push_back({9, 9, 9});
    load(*r.c, d);
    EXPECT_THROW(model::number_equations(*r.c), FatalStop);
    EXPECT_EQ(r.console(), " algo errado nas incidências\n");
    EXPECT_EQ(r.m().dof(10, 7), 70);  // nodes before it are numbered
}

TEST(TopologyNumbering, SharedFrameNodeInsideAnElementStops) {
    TopoRun r("inverse");
    auto d = two_frames(1, 0, false);
    d.incp[1] = {5, 6, 4, 7};  // node 4 is the third node of element 2
    load(*r.c, d);
    EXPECT_THROW(model::number_equations(*r.c), FatalStop);
    auto t = tokens(r.console());
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0] + " " + t[1] + " " + t[2] + " " + t[3] + " " + t[4], "algo errado na incidência inversa");
    EXPECT_EQ(t[5], "4");  // node
    EXPECT_EQ(t[6], "2");  // slot
    EXPECT_EQ(t[7], "2");  // element
}

TEST(TopologyNumbering, FrameModelWithoutModesRefused) {
    TopoRun r("ndofp10");
    auto d = two_frames(1, 0, false);
    d.nmodpl = 0;
    EXPECT_THROW(load(*r.c, d), FatalStop);
    EXPECT_NE(r.console().find("at least 11"), std::string::npos);
}

TEST(TopologyNumbering, TooManyJointItemsRefused) {
    // 40 frame elements radiating from node 1 with code 2: more slots than a node holds
    TopoRun r("slots");
    Model d;
    d.notp = 2;
    d.nelp = 40;
    d.nnos = 41;
    d.nkey = 1;
    d.xkey = {{0, 0, 5}};
    d.coor.push_back({0, 0, 0});
    for (int e = 1; e <= 40; ++e) {
        const double a = 0.1 * e;
        d.coor.push_back({std::cos(a), std::sin(a), 0});
        d.incp.push_back({1, e + 1});
        d.pa.push_back(1);
        d.pb.push_back(0);
        d.m1m2.push_back({2, 2, 1, 1});
    }
    load(*r.c, d);
    EXPECT_THROW(model::number_equations(*r.c), FatalStop);
    EXPECT_NE(r.console().find("node 1"), std::string::npos);
}

TEST(FrameVectors, StraightElementBothCodes) {
    // element along x at x = 0..3, key node (0,1,0): t = (1.5, 0, 0) at every node
    struct Case {
        int pb;
        std::array<double, 3> vn, vm;
    };
    const Case cases[] = {{0, {0, 0, 1}, {0, 1, 0}}, {1, {0, -1, 0}, {0, 0, 1}}};
    int n = 0;
    for (const auto& cs : cases) {
        TopoRun r("vec" + std::to_string(n++));
        Model d;
        d.nnos = 4;
        d.nelp = 1;
        d.nkey = 1;
        d.xkey = {{0, 1, 0}};
        for (int k = 0; k < 4; ++k) d.coor.push_back({double(k), 0, 0});
        d.incp = {{1, 2, 3, 4}};
        d.pa = {1};
        d.pb = {cs.pb};
        d.m1m2 = {{1, 1, 1, 1}};
        load(*r.c, d);
        model::number_equations(*r.c);
        auto& m = r.m();
        for (int k = 1; k <= 4; ++k)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(m.xp(1, 5 + j, k), cs.vn[j], 1e-12) << k;
                EXPECT_NEAR(m.xp(1, 9 + j, k), cs.vm[j], 1e-12) << k;
            }
        // last call: node 4, tangent (1.5, 0, 0)
        EXPECT_NEAR(r.c->pw().tang(1, 1), 1.5, 1e-6);
        EXPECT_EQ(r.c->pw().tang(2, 2), 0.0);
        EXPECT_EQ(r.c->pw().xieq(2), static_cast<double>(-1.0f / 3.0f));
        // five records per call
        auto L = lines_of(r.log());
        ASSERT_EQ(L.size(), 20u);
        EXPECT_EQ(L[0], " normais barra");
        EXPECT_EQ(L[1], " 1,jel,je,vn");
        EXPECT_EQ(L[3], " i,jel,je,vm");
        char buf[200];
        std::snprintf(buf, sizeof buf, " %5d%5d%5d %27.10f %27.10f %27.10f", 1, 1, 1, cs.vn[0] + 0.0,
                      cs.vn[1] + 0.0, cs.vn[2] + 0.0);
        auto strip_neg_zero = [](std::string s) {
            for (auto p = s.find("-0.0000000000"); p != std::string::npos; p = s.find("-0.0000000000"))
                s.replace(p, 13, " 0.0000000000");
            return s;
        };
        EXPECT_EQ(strip_neg_zero(L[2]), strip_neg_zero(buf));
        EXPECT_EQ(tokens(L[17])[0], "4");
    }
}

TEST(FrameVectors, CurvedElementInteriorNode) {
    // node 2 of a single element lies on a parabola: tangent from the Lagrange derivative there
    TopoRun r("curved");
    Model d;
    d.nnos = 4;
    d.nelp = 1;
    d.nkey = 1;
    d.xkey = {{0, 0, 5}};
    for (int k = 0; k < 4; ++k) d.coor.push_back({double(k), 0.2 * k * k, 0});
    d.incp = {{1, 2, 3, 4}};
    d.pa = {1};
    d.pb = {0};
    d.m1m2 = {{1, 1, 1, 1}};
    load(*r.c, d);
    model::number_equations(*r.c);
    auto& m = r.m();
    // x(s) = 1.5 (s + 1), y = 0.2 x^2, so dx/ds = 1.5, dy/ds = 0.6 x * 1.5 at x = 1 (node 2)
    const double t[3] = {1.5, 0.4 * 1.0 * 1.5, 0};
    const double d2[3] = {-1, -0.2, 5};  // key - node 2
    double vn[3] = {t[1] * d2[2] - t[2] * d2[1], t[2] * d2[0] - t[0] * d2[2], t[0] * d2[1] - t[1] * d2[0]};
    double ln = std::sqrt(vn[0] * vn[0] + vn[1] * vn[1] + vn[2] * vn[2]);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.xp(1, 5 + j, 2), vn[j] / ln, 1e-6);
    // orthonormal and perpendicular to the tangent
    double dvm = 0, tv = 0;
    for (int j = 0; j < 3; ++j) {
        dvm += m.xp(1, 5 + j, 2) * m.xp(1, 9 + j, 2);
        tv += t[j] * m.xp(1, 9 + j, 2);
    }
    EXPECT_NEAR(dvm, 0, 1e-12);
    EXPECT_NEAR(tv, 0, 1e-6);
}

TEST(FrameVectors, DegenerateOrBadCodeRefused) {
    for (int which = 0; which < 2; ++which) {
        TopoRun r("degen" + std::to_string(which));
        Model d;
        d.nnos = 4;
        d.nelp = 1;
        d.nkey = 1;
        d.xkey = {which == 0 ? std::array<double, 3>{5, 0, 0} : std::array<double, 3>{0, 1, 0}};
        for (int k = 0; k < 4; ++k) d.coor.push_back({double(k), 0, 0});
        d.incp = {{1, 2, 3, 4}};
        d.pa = {1};
        d.pb = {which == 0 ? 0 : 3};
        d.m1m2 = {{1, 1, 1, 1}};
        load(*r.c, d);
        EXPECT_THROW(model::number_equations(*r.c), FatalStop);
        EXPECT_NE(r.console().find("frame element 1"), std::string::npos);
    }
}

TEST(FrameVectors, NormbacCorrections) {
    struct Case {
        int pb2;
        bool reversed;
        const char* msg;
        int first;        // incp(2, 1) afterwards
        double keyy;      // y of key node 2 afterwards
    };
    const Case cases[] = {
        // element 2 ends at the node, same key side: vn opposite, vm equal -> node order reversed
        {0, true, "acertou n do elemento", 4, 1.0},
        // ends at the node with code 1: vn and vm both opposite -> key node mirrored through the node
        {1, true, "acertou m e n do elemento", 7, -1.0},
        // collinear continuation with equal vectors: nothing to correct
        {0, false, "", 4, 1.0},
    };
    int n = 0;
    for (const auto& cs : cases) {
        TopoRun r("normbac" + std::to_string(n++));
        load(*r.c, two_frames(1, cs.pb2, cs.reversed));
        auto& m = r.m();
        m.i = 4;
        model::normbac(*r.c);
        const auto con = r.console();
        if (*cs.msg) {
            auto t = tokens(con);
            EXPECT_EQ(con.substr(1, std::string(cs.msg).size()), cs.msg);
            EXPECT_EQ(t.back(), "2");
        } else {
            EXPECT_EQ(con, "");
        }
        EXPECT_EQ(m.incp(2, 1), cs.first);
        EXPECT_EQ(m.xkey(5), cs.keyy);
    }
}

TEST(FrameVectors, MedvnmAveragesPerNode) {
    // element 2 with code 1 at node 4: vn = (0,-1,0), vm = (0,0,1) against (0,0,1), (0,1,0)
    TopoRun r("medvnm");
    load(*r.c, two_frames(2, 1, false));
    model::number_equations(*r.c);
    auto& m = r.m();
    model::medvnm(m);
    const double s = 1.0 / std::sqrt(2.0);
    for (int e = 1; e <= 2; ++e) {
        const int k = e == 1 ? 4 : 1;
        EXPECT_NEAR(m.xp(e, 5, k), 0.0, 1e-14);
        EXPECT_NEAR(m.xp(e, 6, k), -s, 1e-14);
        EXPECT_NEAR(m.xp(e, 7, k), s, 1e-14);
        EXPECT_NEAR(m.xp(e, 10, k), s, 1e-14);
        EXPECT_NEAR(m.xp(e, 11, k), s, 1e-14);
    }
    EXPECT_NEAR(m.xp(1, 7, 1), 1.0, 1e-14);  // a node of one element keeps its vectors
}

TEST(FrameVectors, NoslagAndGeobar) {
    Model d;
    d.nnos = 4;
    d.nelp = 1;
    d.nkey = 1;
    d.xkey = {{0, 1, 0}};
    for (int k = 0; k < 4; ++k) d.coor.push_back({double(k), 0, 0});
    d.incp = {{1, 2, 3, 4}};
    d.pa = {1};
    d.pb = {0};
    d.m1m2 = {{1, 1, 1, 1}};
    TopoRun r("geobar");
    load(*r.c, d);
    model::number_equations(*r.c);
    model::geobar(*r.c);
    auto& m = r.m();
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(m.xp(1, 7, k), -1.0, 1e-12);
        EXPECT_NEAR(m.xp(1, 10, k), -1.0, 1e-12);
    }
    model::ModelState s;
    PointWork w;
    for (int n : {3, 5}) {
        s.notp = n;
        w.xieq.allocate(n);
        model::noslag(s, w);
        for (int k = 1; k <= n; ++k) EXPECT_EQ(w.xieq(k), -1.0 + 2.0 * (k - 1) / (n - 1));
    }
}

namespace {

// Two 4-node frame elements meeting at node 4 (element 1 on nodes 1-4, element 2 on 4-7), code 1
// at both ends, each with the key node (0, 0, 1) and code 0. Element 1 lies on the unit circle
// about the origin in the x-y plane, nodes every `step1` degrees up to 45 degrees at node 4;
// element 2 continues on the circle every `step2` degrees, its nodes then turned by `kink` degrees
// about the z axis through node 4 (an intended kink). With straight = true both are straight
// instead: element 1 along x to node 4 at x = 3, element 2 from there turned by `kink` in the
// x-y plane.
Model junction(double step1, double step2, double kink, bool straight = false) {
    const double deg = M_PI / 180;
    Model d;
    d.nnos = 7;
    d.nelp = 2;
    d.notp = 4;
    d.nkey = 2;
    d.xkey = {{0, 0, 1}, {0, 0, 1}};
    d.incp = {{1, 2, 3, 4}, {4, 5, 6, 7}};
    d.pa = {1, 2};
    d.pb = {0, 0};
    d.m1m2 = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    std::array<double, 3> p4;
    if (straight) {
        for (int k = 0; k < 4; ++k) d.coor.push_back({double(k), 0, 0});
        p4 = d.coor[3];
        for (int k = 1; k <= 3; ++k) d.coor.push_back({3 + k * std::cos(kink * deg), k * std::sin(kink * deg), 0});
        d.xkey = {{3, 0, 10}, {3, 0, 10}};
        return d;
    }
    for (int k = 0; k < 4; ++k) {
        const double a = (45 - (3 - k) * step1) * deg;
        d.coor.push_back({std::cos(a), std::sin(a), 0});
    }
    p4 = d.coor[3];
    const double c = std::cos(kink * deg), s = std::sin(kink * deg);
    for (int k = 1; k <= 3; ++k) {
        const double a = (45 + k * step2) * deg, x = std::cos(a) - p4[0], y = std::sin(a) - p4[1];
        d.coor.push_back({p4[0] + c * x - s * y, p4[1] + s * x + c * y, 0});
    }
    return d;
}

}  // namespace

// A code-1 junction of two curved elements that continue one arc is rigid: their end tangents
// differ by the interpolation error only (0.24 degrees each for 45-degree elements, 1.6 for 90),
// so both get their vectors from the arc's tangent at the node and share them, without joint
// items. An intended kink keeps its joint, and a joint between vectors within a few degrees of
// parallel is named in a warning (a spring between nearly parallel vectors hardly acts).
TEST(TopologyNumbering, CodeOneJunctionOfACurvedMember) {
    struct Case {
        const char* name;
        Model d;
        bool smooth;       // vectors shared (no joint item), from the arc's tangent
        double tangent_tol; // of the shared vectors against those of the exact tangent (radians)
        const char* warning;  // part of the console warning, "" for none
    };
    const Case cases[] = {
        {"arc of two 45-degree elements", junction(15, 15, 0), true, 1e-12, ""},
        {"arc of a 45- and a 90-degree element", junction(15, 30, 0), true, 1e-3, ""},
        {"arc of two 45-degree elements with a 3-degree kink", junction(15, 15, 3), false, 0,
         "node 4: frame elements 1 and 2 are joined by a spring between section vectors vn and vn only "},
        {"straight elements with a 2-degree kink", junction(0, 0, 2, true), false, 0,
         "node 4: frame elements 1 and 2 are joined by a spring between section vectors vn and vn only 2 degrees"},
        {"straight elements at a right angle", junction(0, 0, 90, true), false, 0, ""},
    };
    int n = 0;
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        TopoRun r("smooth" + std::to_string(n++));
        load(*r.c, cs.d);
        model::number_equations(*r.c);
        auto& m = r.m();
        const std::string con = r.console();
        if (*cs.warning) {
            EXPECT_NE(con.find(std::string("warning: ") + cs.warning), std::string::npos) << con;
        } else {
            EXPECT_EQ(con.find("warning"), std::string::npos) << con;
        }
        if (!cs.smooth) {
            EXPECT_GT(m.nitem(4), 0);
            continue;
        }
        EXPECT_EQ(m.nitem(4), 0);
        EXPECT_EQ(m.ndofn(4), 12);
        // the vectors of the exact tangent (-sin 45, cos 45, 0) of the circle at node 4, code 0:
        // vn = t x d, vm = vn x t with d = key - node = (-cos 45, -sin 45, 1)
        const double h = std::sqrt(0.5);
        const double t[3] = {-h, h, 0}, dk[3] = {-h, -h, 1};
        double vn[3], vm[3];
        model::cross(t, dk, vn);
        model::unit_vector(vn);
        model::cross(vn, t, vm);
        model::unit_vector(vm);
        for (int e : {1, 2}) {
            const int k = e == 1 ? 4 : 1;
            for (int r3 = 0; r3 < 3; ++r3) {
                EXPECT_NEAR(m.xp(e, 5 + r3, k), vn[r3], cs.tangent_tol) << "element " << e;
                EXPECT_NEAR(m.xp(e, 9 + r3, k), vm[r3], cs.tangent_tol) << "element " << e;
            }
        }
        for (int a = 1; a <= 12; ++a) EXPECT_EQ(m.nodtab(4, 2, a), a);
    }
}

namespace {

// Two frame elements of notp nodes meeting at node notp (element 1 on nodes 1..notp, element 2 on
// notp..2 notp - 1), code 1 at both ends, key node (0, 0, 1) and code 0 each. Element 1 lies on
// the unit circle about the origin in the x-y plane and ends at 45 degrees, turning turn1 degrees
// with its interior nodes at the fractions `inner` of its turn from its first node. Element 2
// continues on the circle turning turn2 degrees, its interior nodes at the same fractions from its
// first node (turn2 = 0: a straight element of length 1 along the circle's tangent, evenly
// spaced), and is then turned by `kink` degrees about the z axis through the junction.
Model arc_junction(int notp, double turn1, double turn2, const std::vector<double>& inner, double kink) {
    const double deg = M_PI / 180;
    Model d;
    d.notp = notp;
    d.nnos = 2 * notp - 1;
    d.nelp = 2;
    d.nkey = 1;
    d.xkey = {{0, 0, 1}};
    d.incp.assign(2, {});
    for (int k = 1; k <= notp; ++k) {
        d.incp[0].push_back(k);
        d.incp[1].push_back(notp - 1 + k);
    }
    d.pa = {1, 1};
    d.pb = {0, 0};
    d.m1m2 = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    std::vector<double> f{0.0};
    f.insert(f.end(), inner.begin(), inner.end());
    f.push_back(1.0);
    for (int k = 0; k < notp; ++k) {
        const double a = (45 - turn1 * (1 - f[k])) * deg;
        d.coor.push_back({std::cos(a), std::sin(a), 0});
    }
    const double h = std::sqrt(0.5), c = std::cos(kink * deg), s = std::sin(kink * deg);
    for (int k = 1; k < notp; ++k) {
        double x, y;  // from the junction node
        if (turn2 > 0) {
            const double a = (45 + turn2 * f[k]) * deg;
            x = std::cos(a) - h;
            y = std::sin(a) - h;
        } else {
            x = -h * f[k];
            y = h * f[k];
        }
        d.coor.push_back({h + c * x - s * y, h + s * x + c * y, 0});
    }
    return d;
}

// The section vectors (vn, vm) of code 0 with the key node (0, 0, 1) on the tangent t at the
// point p of the x-y plane: vn = t x d, vm = vn x t with d = key - p.
void code0_vectors(const double* t, const double* p, double* vn, double* vm) {
    const double dk[3] = {-p[0], -p[1], 1 - p[2]};
    model::cross(t, dk, vn);
    model::unit_vector(vn);
    model::cross(vn, t, vm);
    model::unit_vector(vm);
}

}  // namespace

// A code-1 junction of two elements whose nodes lie on one circle is rigid whatever the spacing
// of their nodes: the interpolants' end tangents miss the circle's by up to 16 degrees each where
// the interior nodes are unevenly spaced, but the circles through each element's nodes share the
// tangent at the node, so both elements form their vectors on that tangent and share them.
TEST(TopologyNumbering, SmoothJunctionWhateverTheSpacingOfTheNodes) {
    struct Case {
        const char* name;
        int notp;
        double turn1, turn2;
        std::vector<double> inner;
    };
    const Case cases[] = {
        {"4-node elements of 90 degrees, interior nodes at 1/4 and 1/2", 4, 90, 90, {0.25, 0.5}},
        {"4-node elements of 90 degrees, interior nodes at 0.3 and 0.5", 4, 90, 90, {0.3, 0.5}},
        {"4-node elements of 90 degrees, interior nodes at 0.45 and 0.55", 4, 90, 90, {0.45, 0.55}},
        {"4-node elements of 30 degrees, interior nodes at 1/4 and 1/2", 4, 30, 30, {0.25, 0.5}},
        {"4-node elements of 45 and 90 degrees, interior nodes at 1/4 and 1/2", 4, 45, 90, {0.25, 0.5}},
        {"3-node elements of 90 degrees, interior node at 0.3", 3, 90, 90, {0.3}},
        {"3-node elements of 45 and 90 degrees, interior node at 0.25", 3, 45, 90, {0.25}},
        {"straight element continuing a 4-node element of 90 degrees (1/4, 1/2)", 4, 90, 0, {0.25, 0.5}},
    };
    int n = 0;
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        TopoRun r("spacing" + std::to_string(n++));
        load(*r.c, arc_junction(cs.notp, cs.turn1, cs.turn2, cs.inner, 0));
        model::number_equations(*r.c);
        auto& m = r.m();
        const int node = cs.notp;
        EXPECT_EQ(r.console().find("warning"), std::string::npos) << r.console();
        EXPECT_EQ(m.nitem(node), 0);
        EXPECT_EQ(m.ndofn(node), 12);
        for (int a = 1; a <= 12; ++a) EXPECT_EQ(m.nodtab(node, 2, a), a);
        // the circle's tangent at 45 degrees
        const double h = std::sqrt(0.5), t[3] = {-h, h, 0}, p[3] = {h, h, 0};
        double vn[3], vm[3];
        code0_vectors(t, p, vn, vm);
        for (int e : {1, 2}) {
            const int k = e == 1 ? cs.notp : 1;
            for (int r3 = 0; r3 < 3; ++r3) {
                EXPECT_NEAR(m.xp(e, 5 + r3, k), vn[r3], 1e-9) << "element " << e;
                EXPECT_NEAR(m.xp(e, 9 + r3, k), vm[r3], 1e-9) << "element " << e;
            }
        }
    }
}

// A kink at a code-1 junction is tied as one smooth member up to four times the two elements'
// interpolation errors with evenly spaced nodes (the figures of the README: 12.6 degrees between
// 4-node elements of 90 degrees, 42.9 between 3-node ones, 6.3 and 21.4 where a straight element
// continues such an element); a kink of more than a degree tied so is named in a warning, and a
// larger kink keeps its joints.
TEST(TopologyNumbering, KinkAtACodeOneJunctionIsTiedOnlyWithinTheStatedTolerance) {
    struct Case {
        const char* name;
        int notp;
        double turn2, tolerance;
    };
    const Case cases[] = {
        {"4-node elements of 90 degrees", 4, 90, 12.6},
        {"3-node elements of 90 degrees", 3, 90, 42.9},
        {"straight element continuing a 4-node element of 90 degrees", 4, 0, 6.3},
        {"straight element continuing a 3-node element of 90 degrees", 3, 0, 21.4},
    };
    const std::string report = "meet at a kink of ";
    int n = 0;
    for (const auto& cs : cases)
        for (double sense : {1.0, -1.0}) {
            const std::vector<double> inner = cs.notp == 4 ? std::vector<double>{1.0 / 3, 2.0 / 3} : std::vector<double>{0.5};
            struct Kink {
                double deg;
                bool smooth, reported;
            };
            for (const Kink k : {Kink{0.8, true, false}, Kink{cs.tolerance - 0.1, true, true},
                                 Kink{cs.tolerance + 0.1, false, false}}) {
                SCOPED_TRACE(std::string(cs.name) + ", kink " + std::to_string(sense * k.deg));
                TopoRun r("kink" + std::to_string(n++));
                load(*r.c, arc_junction(cs.notp, 90, cs.turn2, inner, sense * k.deg));
                model::number_equations(*r.c);
                const int node = cs.notp;
                const std::string con = r.console();
                EXPECT_EQ(r.m().nitem(node) == 0, k.smooth);
                EXPECT_EQ(con.find(report) != std::string::npos, k.reported) << con;
                if (k.reported) {
                    EXPECT_NE(con.find("node " + std::to_string(node) + ": frame elements 1 and 2 " + report), std::string::npos)
                        << con;
                }
                if (k.smooth) {
                    EXPECT_NE(r.log().find("continue one member at node"), std::string::npos);
                }
            }
        }
}

namespace {

// A straight member of two 4-node elements along x through node 4 (nodes 1-4 at x = 0..3, 4-7 at
// x = 3..6) and a post of one 4-node element from node 4 down to z = -3 (nodes 4, 8, 9, 10),
// code 1 at every end. The post's element is listed at `post` (1, 2 or 3) among the three. The
// beam's key node (0, 10, 0) gives it vm = y, vn = z; the post's (3, 10, -1.5) gives it vm = y,
// vn = x: the vectors vm are shared, vn of the beam and of the post are joined by a spring.
Model post_under_beam(int post) {
    Model d;
    d.nnos = 10;
    d.nelp = 3;
    d.notp = 4;
    d.nkey = 2;
    d.xkey = {{0, 10, 0}, {3, 10, -1.5}};
    for (int k = 0; k < 7; ++k) d.coor.push_back({double(k), 0, 0});
    for (int k = 1; k <= 3; ++k) d.coor.push_back({3, 0, -double(k)});
    const std::vector<std::vector<int>> beam = {{1, 2, 3, 4}, {4, 5, 6, 7}};
    int b = 0;
    for (int e = 1; e <= 3; ++e) {
        const bool is_post = e == post;
        d.incp.push_back(is_post ? std::vector<int>{4, 8, 9, 10} : beam[b++]);
        d.pa.push_back(is_post ? 2 : 1);
        d.pb.push_back(0);
        d.m1m2.push_back({1, 1, 1, 1});
    }
    return d;
}

}  // namespace

// Two elements that continue one member through a node share both section vectors there,
// whichever element the node lists first; the post there is joined to the member by the same
// spring (between the same pair of vectors) in every order.
TEST(TopologyNumbering, MemberThroughANodeIsTiedWhicheverElementIsListedFirst) {
    std::vector<std::string> joints_first;
    for (int post : {1, 2, 3}) {
        SCOPED_TRACE("post listed " + std::to_string(post));
        TopoRun r("member" + std::to_string(post));
        load(*r.c, post_under_beam(post));
        model::number_equations(*r.c);
        auto& m = r.m();
        const int i = 4;
        int beam[2], k = 0;
        for (int s = 1; s <= m.ncp(i); ++s)
            if (m.lcp(i, s) != post) beam[k++] = s;
        for (int a = 5; a <= 11; ++a) {
            if (a != 8) {
                EXPECT_EQ(m.nodtab(i, beam[0], a), m.nodtab(i, beam[1], a)) << "parameter " << a;
            }
        }
        EXPECT_EQ(m.ndofn(i), 15);  // the node's 12 and one triple for vn of the second of beam and post
        // each joint as the pair of its two vectors' directions, in a fixed order
        std::vector<std::string> joints;
        for (int j = 1; j <= m.nitem(i); ++j) {
            std::vector<std::string> side;
            for (int sd : {1, 2}) {
                const int e = m.lcp(i, sd == 1 ? 1 : m.itemno(i, j)), v = m.itemel(i, j, sd);
                const int ino = m.incp(e, 1) == i ? 1 : 4;
                std::ostringstream o;
                for (int r3 = 1; r3 <= 3; ++r3) o << std::lround(m.xp(e, 4 * v + r3, ino) * 1000) << ",";
                side.push_back(o.str());
            }
            std::sort(side.begin(), side.end());
            joints.push_back(side[0] + " " + side[1]);
        }
        std::sort(joints.begin(), joints.end());
        EXPECT_EQ(joints.size(), 1u);
        if (post == 1) {
            joints_first = joints;
        } else {
            EXPECT_EQ(joints, joints_first);
        }
    }
}
