// Shell nodal directors, side boundary-condition frames and the restart state.
#include <unistd.h>

#include "model/tests/topo_fixture.hpp"

using namespace topotest;
using fort::FatalStop;

namespace {

using V = std::array<double, 3>;
V unit(V v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Two flat elements folded along the x axis: element 1 in z = 0 (normal +z), element 2 in the
// plane through the x axis and (0,-3,3) (normal (0,1,1)/sqrt 2). Side nodes 1-4 are shared.
Model folded() {
    Model d = one_shell();
    d.nnos = 16;
    d.nel = 2;
    // element 2: corners (3,0,0) = node 4, (0,0,0) = node 1, (0,-3,3)
    std::array<int, 10> inc2 = {4, 3, 2, 1, 11, 12, 13, 14, 15, 16};
    d.inc.push_back(inc2);
    for (int k = 5; k <= 10; ++k) d.coor.push_back(flat_node(k, {3, 0, 0}, {0, 0, 0}, {0, -3, 3}));
    return d;
}

void prepare(TopoRun& r, const Model& d) {
    load(*r.c, d);
    model::number_equations(*r.c);
    model::allocate_state(*r.c);
}

}  // namespace

TEST(ShellDirectors, FlatElementBothOrientations) {
    for (int flip = 0; flip < 2; ++flip) {
        TopoRun r("flat" + std::to_string(flip));
        auto d = one_shell();
        if (flip) {  // corners 1 and 4 swapped: clockwise from +z
            d.coor.clear();
            for (int k = 1; k <= 10; ++k) d.coor.push_back(flat_node(k, {3, 0, 0}, {0, 0, 0}, {0, 3, 0}));
        }
        prepare(r, d);
        model::diret0(*r.c);
        auto& m = r.m();
        for (int j = 1; j <= 10; ++j) {
            EXPECT_NEAR(m.xcas(1, 5, j), 0.0, 1e-14);
            EXPECT_NEAR(m.xcas(1, 6, j), 0.0, 1e-14);
            EXPECT_NEAR(m.xcas(1, 7, j), flip ? -1.0 : 1.0, 1e-14);
            for (int q = 1; q <= 3; ++q) EXPECT_EQ(m.xcas(1, q, j), d.coor[j - 1][q - 1]);
            EXPECT_EQ(m.xcas(1, 4, j), 0.0);
        }
    }
}

TEST(ShellDirectors, FoldedPairAveragesAtSharedNodes) {
    TopoRun r("folded");
    prepare(r, folded());
    model::diret0(*r.c);
    auto& m = r.m();
    const double s = 1.0 / std::sqrt(2.0);
    const V n1 = {0, 0, 1}, n2 = {0, s, s}, avg = unit({0, s, 1 + s});
    for (int j = 1; j <= 10; ++j) {
        const int n = m.inc(1, j);
        const V e = n <= 4 ? avg : n1;
        double len = 0;
        for (int q = 0; q < 3; ++q) {
            EXPECT_NEAR(m.xcas(1, 5 + q, j), e[q], 1e-13) << j;
            len += m.xcas(1, 5 + q, j) * m.xcas(1, 5 + q, j);
        }
        EXPECT_NEAR(len, 1.0, 1e-14);
    }
    for (int j = 1; j <= 10; ++j) {
        const int n = m.inc(2, j);
        const V e = n <= 4 ? avg : n2;
        for (int q = 0; q < 3; ++q) EXPECT_NEAR(m.xcas(2, 5 + q, j), e[q], 1e-13) << j;
    }
    // the shared node holds the same director in both elements
    for (int q = 5; q <= 7; ++q) EXPECT_EQ(m.xcas(1, q, 2), m.xcas(2, q, 3));
}

TEST(ShellDirectors, CurvedElementUsesCubicSurface) {
    // z = 0.1 x^2 on the flat element's nodes: normal at a node is (-0.2 x, 0, 1) normalised
    TopoRun r("curvedshell");
    auto d = one_shell();
    for (auto& p : d.coor) p[2] = 0.1 * p[0] * p[0];
    prepare(r, d);
    model::diret0(*r.c);
    auto& m = r.m();
    for (int j = 1; j <= 10; ++j) {
        const V e = unit({-0.2 * d.coor[j - 1][0], 0, 1});
        for (int q = 0; q < 3; ++q) EXPECT_NEAR(m.xcas(1, 5 + q, j), e[q], 1e-6) << j;
    }
}

TEST(ShellDirectors, OppositeElementsMeetingRefused) {
    TopoRun r("cancel");
    auto d = one_shell();
    d.nnos = 16;
    d.nel = 2;
    // element 2 in the same plane on the other side of the x axis, listed so its normal is -z
    // while sharing side nodes 1..4 in the same order
    d.inc.push_back({1, 2, 3, 4, 11, 12, 13, 14, 15, 16});
    for (int k = 5; k <= 10; ++k) d.coor.push_back(flat_node(k, {0, 0, 0}, {3, 0, 0}, {0, -3, 0}));
    prepare(r, d);
    EXPECT_THROW(model::diret0(*r.c), FatalStop);
    EXPECT_NE(r.console().find("node 1:"), std::string::npos);
}

TEST(SideFrames, FlatElementSidesAndCorners) {
    TopoRun r("sides");
    prepare(r, one_shell());
    model::diret0(*r.c);
    auto& m = r.m();
    const double s = 1.0 / std::sqrt(2.0);
    struct Case {
        int node, code;
        V a1, a2, a3;
    };
    const std::vector<Case> cases = {
        {2, 9, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // side 1, position 2
        {3, 0, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // side 1, position 3
        {8, 0, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // side 2 runs from node 10 to node 1
        {7, 0, {s, s, 0}, {-s, s, 0}, {0, 0, 1}},   // side 3 from node 4 to node 10
        {1, 1, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // corner 1 on side 1
        {1, 2, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // corner 1 on side 2
        {10, 1, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // corner 10 named on side 1: extended side
        {4, 3, {s, s, 0}, {-s, s, 0}, {0, 0, 1}},   // corner 4 on side 3
    };
    m.nbc = static_cast<int>(cases.size());
    m.bcno.allocate(m.nbc);
    m.bcel.allocate(m.nbc);
    m.bctip.allocate(m.nbc);
    m.bcrot.allocate(m.nbc, 3, 3);
    for (int e = 1; e <= m.nbc; ++e) {
        m.bcno(e) = cases[e - 1].node;
        m.bcel(e) = 1;
        m.bctip(e) = cases[e - 1].code;
    }
    model::bclados(*r.c);
    for (int e = 1; e <= m.nbc; ++e) {
        const auto& cs = cases[e - 1];
        for (int q = 0; q < 3; ++q) {
            EXPECT_NEAR(m.bcrot(e, q + 1, 1), cs.a1[q], 1e-7) << e;
            EXPECT_NEAR(m.bcrot(e, q + 1, 2), cs.a2[q], 1e-7) << e;
            EXPECT_NEAR(m.bcrot(e, q + 1, 3), cs.a3[q], 1e-7) << e;
        }
    }
}

TEST(SideFrames, CurvedSideIsOrthonormalWithCubicTangent) {
    TopoRun r("curvedside");
    auto d = one_shell();
    d.coor[1][2] = 0.3;  // node 2 lifted: side 1 is curved
    d.coor[2][2] = -0.1;
    prepare(r, d);
    model::diret0(*r.c);
    auto& m = r.m();
    m.nbc = 1;
    m.bcno.allocate(1);
    m.bcel.allocate(1);
    m.bctip.allocate(1);
    m.bcrot.allocate(1, 3, 3);
    m.bcno(1) = 2;
    m.bcel(1) = 1;
    model::bclados(*r.c);
    // orthonormal, right-handed
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) {
            double p = 0;
            for (int q = 1; q <= 3; ++q) p += m.bcrot(1, q, a) * m.bcrot(1, q, b);
            EXPECT_NEAR(p, a == b ? 1.0 : 0.0, 1e-12);
        }
    // axis 1 is normal to the cubic side tangent at s = -1/3 (Lagrange on -1,-1/3,1/3,1)
    const double xs[4] = {-1, -1. / 3, 1. / 3, 1};
    const double s = -1. / 3;
    V t = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        double num = 0, den = 1;
        for (int j = 0; j < 4; ++j) {
            if (j == k) continue;
            den *= xs[k] - xs[j];
            double p = 1;
            for (int l = 0; l < 4; ++l)
                if (l != k && l != j) p *= s - xs[l];
            num += p;
        }
        for (int q = 0; q < 3; ++q) t[q] += num / den * d.coor[k][q];
    }
    double dn = 0, ta = 0, tl = 0;
    for (int q = 0; q < 3; ++q) {
        dn += t[q] * m.bcrot(1, q + 1, 1);
        ta += unit(t)[q] * m.bcrot(1, q + 1, 2);
        tl += m.xcas(1, 5 + q, 2) * m.bcrot(1, q + 1, 3);
    }
    EXPECT_NEAR(dn, 0.0, 1e-6);
    EXPECT_GT(ta, 0.9);
    EXPECT_NEAR(tl, 1.0, 1e-6);
}

TEST(SideFrames, EntriesWithoutFrameRefused) {
    struct Case {
        int node, code;
        const char* what;
    };
    const Case cases[] = {{0, 1, "node 0"}, {6, 1, "centroid"}, {11, 1, "not a node"}, {4, 5, "side code 1, 2 or 3"}};
    int n = 0;
    for (const auto& cs : cases) {
        TopoRun r("badside" + std::to_string(n++));
        prepare(r, one_shell());
        model::diret0(*r.c);
        auto& m = r.m();
        m.nbc = 2;
        m.bcno.allocate(2);
        m.bcel.allocate(2);
        m.bctip.allocate(2);
        m.bcrot.allocate(2, 3, 3);
        m.bcno(1) = 2;
        m.bcel(1) = 1;
        m.bcno(2) = cs.node;
        m.bcel(2) = 1;
        m.bctip(2) = cs.code;
        EXPECT_THROW(model::bclados(*r.c), FatalStop);
        const auto con = r.console();
        EXPECT_NE(con.find("entry 2"), std::string::npos) << con;
        EXPECT_NE(con.find(cs.what), std::string::npos) << con;
    }
}

TEST(RestartState, CopyOfReferenceWithoutRestart) {
    TopoRun r("norestart");
    prepare(r, one_shell());
    model::diret0(*r.c);
    model::start_state(*r.c);
    auto& m = r.m();
    for (long e = 1; e <= m.ndof; ++e) EXPECT_EQ(r.c->drv.qcur(e), m.q0(e));
    EXPECT_EQ(r.log(), "");
}

TEST(RestartState, RotatedPositionsAndVelocities) {
    TopoRun r("restart");
    auto d = one_shell();
    prepare(r, d);
    auto& m = r.m();
    m.querler = 1;
    r.c->drv.vcur(m.dof(5, 6)) = 7.5;  // an initial velocity of the model file that the restart keeps
    // rigid rotation by 90 degrees about x: (x, y, z) -> (x, -z, y); lines in reverse order
    std::string f = "posicoes\nno x y z\n";
    for (int n = 10; n >= 1; --n) {
        const auto& p = d.coor[n - 1];
        char line[200];
        std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g\n", n, p[0], -p[2], p[1]);
        f += line;
    }
    f += "velocidades\nno vx vy vz\n";
    for (int n = 1; n <= 10; ++n) f += std::to_string(n) + ", 0.5, " + std::to_string(n) + ", -1\n";
    r.write("posicaoatual.txt", f);
    r.c->io.open_in(7, "posicaoatual.txt");
    model::diret0(*r.c);
    model::start_state(*r.c);
    for (int n = 1; n <= 10; ++n) {
        const auto& p = d.coor[n - 1];
        EXPECT_DOUBLE_EQ(r.c->drv.qcur(m.dof(n, 1)), p[0]);
        EXPECT_DOUBLE_EQ(r.c->drv.qcur(m.dof(n, 2)), -p[2]);
        EXPECT_DOUBLE_EQ(r.c->drv.qcur(m.dof(n, 3)), p[1]);
        EXPECT_EQ(r.c->drv.qcur(m.dof(n, 4)), 0.0);
        // director (0,0,1) rotated to (0,-1,0): difference (0,-1,-1)
        EXPECT_NEAR(r.c->drv.qcur(m.dof(n, 5)), 0.0, 1e-13);
        EXPECT_NEAR(r.c->drv.qcur(m.dof(n, 6)), -1.0, 1e-13);
        EXPECT_NEAR(r.c->drv.qcur(m.dof(n, 7)), -1.0, 1e-13);
        EXPECT_EQ(r.c->drv.vcur(m.dof(n, 1)), 0.5);
        EXPECT_EQ(r.c->drv.vcur(m.dof(n, 2)), double(n));
        EXPECT_EQ(r.c->drv.vcur(m.dof(n, 3)), -1.0);
    }
    EXPECT_EQ(r.c->drv.vcur(m.dof(5, 6)), 7.5);
    for (std::size_t k = 0; k < r.c->sel.xcasc.size(); ++k) EXPECT_EQ(r.c->sel.xcasc.data()[k], 0.0);
    EXPECT_NEAR(m.xcas(1, 7, 1), 1.0, 1e-14);  // the reference stays
    auto L = lines_of(r.log());
    ASSERT_EQ(L.size(), 24u);
    EXPECT_EQ(L[0], " coordenadas iniciais nao nulas");
    EXPECT_EQ(L[1], " no,x,y,z");
    EXPECT_EQ(L[12], " coordenadas iniciais nao nulas");
    EXPECT_EQ(L[13], " no,x,y,z");
    char buf[200];
    std::snprintf(buf, sizeof buf, " %7d %27.10f %27.10f %27.10f", 10, d.coor[9][0], -d.coor[9][2], d.coor[9][1]);
    EXPECT_EQ(L[2], std::string(buf));
    std::snprintf(buf, sizeof buf, " %7d %27.10f %27.10f %27.10f", 3, 0.5, 3.0, -1.0);
    EXPECT_EQ(L[16], std::string(buf));
}

// A comment line is never looked at: the two after the positions (and the two before) may hold
// four numbers or more, the first an integer, as a node line does; the file still reads as the
// model's when the velocity lines follow them. The positions and velocities are the file's. When
// what follows those lines does not read as a velocity record either, the run stops at the first
// position line, naming both counts.
TEST(RestartState, CommentLinesOfNumbersAreCommentLines) {
    struct Case {
        const char* comments[4];  // before the positions (two), before the velocities (two)
        const char* first_velocity;  // empty: node 1's velocity line as the others
        int counted;                 // node lines counted from the first position line on, for the stop
    };
    const Case cases[] = {
        {{"1 2 3 4", "5 6 7 8", "9 10 11 12", "0 0 0 0"}, "", 0},
        {{"posicoes", "no x y z", "3 0.5 0.5 0.5", "velocidades"}, "", 0},  // shaped as a node line
        {{"posicoes", "no x y z", "velocidades", "10 1 1 1 1 1"}, "", 0},
        {{"posicoes", "no x y z", "2 1 1 1", "3 1 1 1"}, "1 x 1 1", 12},  // the record does not read
        {{"posicoes", "no x y z", "2 1 1 1", "3 1 1 1"}, "11 1 1 1", 22},  // a node beyond the model's
    };
    int n = 0;
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.comments[2] + std::string(" / ") + cs.comments[3] + " / " + cs.first_velocity);
        TopoRun r("restartcomments" + std::to_string(n++));
        auto d = one_shell();
        prepare(r, d);
        auto& m = r.m();
        m.querler = 1;
        // Positions: the reference moved by (0.5, -0.25, 2); velocities (node, -node, 0.125).
        std::string f = std::string(cs.comments[0]) + "\n" + cs.comments[1] + "\n";
        for (int k = 1; k <= 10; ++k) {
            const auto& p = d.coor[k - 1];
            char line[200];
            std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g\n", k, p[0] + 0.5, p[1] - 0.25, p[2] + 2);
            f += line;
        }
        f += std::string(cs.comments[2]) + "\n" + cs.comments[3] + "\n";
        for (int k = 1; k <= 10; ++k)
            f += k == 1 && *cs.first_velocity ? std::string(cs.first_velocity) + "\n"
                                              : std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(-k) + " 0.125\n";
        r.write("posicaoatual.txt", f);
        r.c->io.open_in(7, "posicaoatual.txt");
        model::diret0(*r.c);
        if (*cs.first_velocity) {
            try {
                model::start_state(*r.c);
                ADD_FAILURE() << "no stop";
            } catch (const fort::InputError& e) {
                EXPECT_EQ(e.file, "posicaoatual.txt");
                EXPECT_EQ(e.line, 3);
                EXPECT_NE(std::string(e.what()).find("the restart file holds " + std::to_string(cs.counted) +
                                                     " node lines of coordinates from this line on, the model has 10 nodes"),
                          std::string::npos)
                    << e.what();
                EXPECT_NE(std::string(e.what()).find("line 15: "), std::string::npos) << e.what();
            }
            continue;
        }
        model::start_state(*r.c);
        for (int k = 1; k <= 10; ++k) {
            const auto& p = d.coor[k - 1];
            EXPECT_EQ(r.c->drv.qcur(m.dof(k, 1)), p[0] + 0.5) << k;
            EXPECT_EQ(r.c->drv.qcur(m.dof(k, 2)), p[1] - 0.25) << k;
            EXPECT_EQ(r.c->drv.qcur(m.dof(k, 3)), p[2] + 2) << k;
            EXPECT_EQ(r.c->drv.vcur(m.dof(k, 1)), k);
            EXPECT_EQ(r.c->drv.vcur(m.dof(k, 2)), -k);
            EXPECT_EQ(r.c->drv.vcur(m.dof(k, 3)), 0.125);
            // A translation keeps the directors: their change is zero.
            for (int j = 5; j <= 7; ++j) EXPECT_NEAR(r.c->drv.qcur(m.dof(k, j)), 0.0, 1e-13) << k;
        }
    }
}

TEST(RestartState, BadFilesStop) {
    const char* files[] = {"", "a\nb\n99 1 2 3\n", "a\nb\n1 x 2 3\n"};
    int n = 0;
    for (const char* f : files) {
        TopoRun r("badrestart" + std::to_string(n++));
        prepare(r, one_shell());
        r.m().querler = -1;
        r.write("posicaoatual.txt", f);
        r.c->io.open_in(7, "posicaoatual.txt");
        model::diret0(*r.c);
        try {
            model::start_state(*r.c);
            ADD_FAILURE() << "no stop for: " << f;
        } catch (const fort::InputError& e) {
            EXPECT_NE(std::string(e.what()).find("posicaoatual.txt"), std::string::npos);
        }
    }
}
TEST(RestartState, EmptyValuesKeepWhatTheEntriesHold) {
    // list-directed reads: an empty value or the values after a slash leave the entry as it
    // stands. Every node is given once in each block: an empty node number keeps the node of the
    // line before, which then comes twice (and another node never), and stops the read there.
    auto file = [](const Model& d, const std::string& velocities) {
        std::string f = "posicoes\nno x y z\n";
        for (int n = 1; n <= 10; ++n) {
            const auto& p = d.coor[n - 1];
            char line[200];
            std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g\n", n, p[0], p[1], p[2]);
            f += line;
        }
        return f + "velocidades\nno vx vy vz\n" + velocities;
    };
    std::string v;
    for (int n = 2; n <= 9; ++n) v += std::to_string(n) + ", 0.5, " + std::to_string(n) + ", -1\n";
    {
        TopoRun r("restartnull");
        auto d = one_shell();
        prepare(r, d);
        auto& m = r.m();
        m.querler = 1;
        r.write("posicaoatual.txt", file(d, v + "1,,5.0/\n"  // node 1: only vy changes
                                                "10/\n"));   // node 10: nothing changes
        r.c->io.open_in(7, "posicaoatual.txt");
        model::diret0(*r.c);
        model::start_state(*r.c);
        EXPECT_EQ(r.c->drv.vcur(m.dof(1, 1)), 0.0);
        EXPECT_EQ(r.c->drv.vcur(m.dof(1, 2)), 5.0);
        EXPECT_EQ(r.c->drv.vcur(m.dof(1, 3)), 0.0);
        for (int q = 1; q <= 3; ++q) EXPECT_EQ(r.c->drv.vcur(m.dof(10, q)), 0.0);
        EXPECT_EQ(r.c->drv.vcur(m.dof(8, 1)), 0.5);
        EXPECT_EQ(r.c->drv.vcur(m.dof(8, 2)), 8.0);
        auto L = lines_of(r.log());
        ASSERT_EQ(L.size(), 24u);
        char buf[200];
        std::snprintf(buf, sizeof buf, " %7d %27.10f %27.10f %27.10f", 1, 0.0, 5.0, 0.0);
        EXPECT_EQ(L[22], std::string(buf));
        std::snprintf(buf, sizeof buf, " %7d %27.10f %27.10f %27.10f", 10, 0.0, 0.0, 0.0);
        EXPECT_EQ(L[23], std::string(buf));
    }
    {
        TopoRun r("restartnull2");
        auto d = one_shell();
        prepare(r, d);
        r.m().querler = 1;
        r.write("posicaoatual.txt", file(d, v + ", 4, 4, 4\n"  // no node number: node 9 again
                                                "1,,5.0/\n"));
        r.c->io.open_in(7, "posicaoatual.txt");
        model::diret0(*r.c);
        try {
            model::start_state(*r.c);
            ADD_FAILURE() << "no stop";
        } catch (const fort::InputError& e) {
            EXPECT_EQ(e.line, 23);
            EXPECT_NE(std::string(e.what()).find("node 9 given twice (first on line 22)"), std::string::npos) << e.what();
        }
    }
}
