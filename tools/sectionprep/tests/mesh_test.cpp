#include <gtest/gtest.h>

#include <cmath>

#include "tools/sectionprep/tests/sectionprep_fixture.hpp"

using namespace sptest;

// Grid parameter 2/3 formed in single precision.
static const double two_thirds = 0.6666666865348816;

TEST(SectionMesh, SquareOfOneCell) {
    const auto g = mesh_one(1, 1, 3, 3, 0, 0);
    ASSERT_EQ(g.ngpt, 16);
    ASSERT_EQ(g.ncel, 1);
    // The first row of points, x = -1.5 + 3 * parameter.
    const double row[4] = {-1.5, -0.4999999701976776, 0.5000000596046448, 1.5};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_DOUBLE_EQ(g.xg(i), row[i - 1]) << i;
        EXPECT_EQ(g.yg(i), -1.5);
        EXPECT_EQ(g.zg(i), 0.0);
        EXPECT_DOUBLE_EQ(g.yg(4 * (i - 1) + 1), row[i - 1]) << i;
    }
    // Smallest node distance: the last third of a side, 3 * (1 - 2/3); largest: the diagonal.
    EXPECT_DOUBLE_EQ(g.dminsec, 3 * (1 - two_thirds));
    EXPECT_DOUBLE_EQ(g.dmaxsec, 3 * std::sqrt(2.0));
    const int t1[10] = {1, 2, 3, 4, 6, 7, 8, 11, 12, 16};
    const int t2[10] = {16, 15, 14, 13, 11, 10, 9, 6, 5, 1};
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(g.itri(1, k), t1[k - 1]);
        EXPECT_EQ(g.itri(2, k), t2[k - 1]);
        EXPECT_EQ(g.incst[0](1, k), t1[k - 1]);  // nothing to merge in one region
        EXPECT_EQ(g.incst[0](2, k), t2[k - 1]);
    }
    EXPECT_EQ(g.ntrit(1), 2);
    EXPECT_EQ(g.nnot(1), 16);
}

TEST(SectionMesh, CountsOfEveryShape) {
    // Raw points nreg (3 ndiv + 1)^2; merged nodes: each edge shared by two regions removes one
    // copy of its 3 ndiv + 1 points (no shape closes a ring of regions around one point).
    struct Case {
        int ishape, ndiv;
        double d1, d2, d3, d4;
        int ngpt, ntri, nnot;
    };
    const Case cases[] = {
        {1, 4, 0.4, 0.2, 0, 0, 169, 32, 169},
        {2, 1, 400, 200, 360, 8, 64, 8, 64 - 3 * 4},      // flange 1|2, 2|3, web 2|4
        {3, 2, 400, 200, 360, 8, 196, 32, 196 - 3 * 7},
        {4, 1, 200, 80, 170, 74, 80, 10, 80 - 4 * 4},     // 1|2, 3|4, 1|5, 3|5
        {5, 1, 200, 80, 170, 74, 80, 10, 64},
        {6, 1, 200, 80, 170, 74, 80, 10, 64},
        {7, 3, 200, 80, 170, 74, 500, 90, 500 - 4 * 10},
        {8, 1, 400, 200, 360, 8, 112, 14, 88},            // 1|2, 2|3, 4|5, 5|6, 2|7, 5|7
        {8, 2, 400, 200, 360, 8, 343, 56, 301},
        {9, 1, 400, 200, 360, 8, 112, 14, 88},            // 1|3, 3|5, 2|4, 4|6, 3|7, 4|7
        {10, 1, 300, 200, 260, 160, 128, 16, 96},         // eight edges around the opening
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(c.ishape) + " ndiv " + std::to_string(c.ndiv));
        const auto g = mesh_one(c.ishape, c.ndiv, c.d1, c.d2, c.d3, c.d4);
        EXPECT_EQ(g.ngpt, c.ngpt);
        EXPECT_EQ(g.ntrit(1), c.ntri);
        EXPECT_EQ(g.nnot(1), c.nnot);
        // Every triangle runs counter-clockwise through its corners 1, 4, 10.
        const auto& inc = g.incst[0];
        const auto& x = g.xnot[0];
        const auto& y = g.ynot[0];
        for (int t = 1; t <= c.ntri; ++t) {
            const int a = inc(t, 1), b = inc(t, 4), d = inc(t, 10);
            const double area2 = (x(b) - x(a)) * (y(d) - y(a)) - (x(d) - x(a)) * (y(b) - y(a));
            EXPECT_GT(area2, 0.0) << "triangle " << t;
        }
        // Every node is used, and no two nodes coincide.
        std::vector<int> used(static_cast<std::size_t>(g.nnot(1)) + 1, 0);
        for (int t = 1; t <= c.ntri; ++t)
            for (int k = 1; k <= 10; ++k) used[static_cast<std::size_t>(inc(t, k))] = 1;
        for (int n = 1; n <= g.nnot(1); ++n) {
            EXPECT_TRUE(used[static_cast<std::size_t>(n)]) << "node " << n;
            for (int m = n + 1; m <= g.nnot(1); ++m)
                ASSERT_GT(std::hypot(x(n) - x(m), y(n) - y(m)), 0.1 * g.dminsec) << n << " " << m;
        }
    }
}

TEST(SectionMesh, MergedNumberingOfAT) {
    // T of ndiv 1: region 1 holds raw points 1-16, region 2 points 17-32, whose left column
    // 17, 21, 25, 29 lies on the right column 4, 8, 12, 16 of region 1. Nodes follow the first
    // points of their groups: 18, 19, 20 become 17, 18, 19; 22, 23, 24 become 20, 21, 22; 26, 27, 28
    // become 23, 24, 25; 30, 31, 32 become 26, 27, 28.
    const auto g = mesh_one(2, 1, 400, 200, 360, 8);
    const auto& inc = g.incst[0];
    const int t3[10] = {4, 17, 18, 19, 20, 21, 22, 24, 25, 28};
    const int t4[10] = {28, 27, 26, 16, 24, 23, 12, 20, 8, 4};
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(inc(3, k), t3[k - 1]) << k;
        EXPECT_EQ(inc(4, k), t4[k - 1]) << k;
    }
    // Triangle 1 starts at corner 1 of region 1, the left end of the flange underside, and its
    // node 4 lies three point intervals along the first side.
    const double cT = 3558400.0 / 10880.0;
    EXPECT_NEAR(g.xnot[0](inc(1, 1)), -100, 1e-12);
    EXPECT_NEAR(g.ynot[0](inc(1, 1)), 360 - cT, 1e-12);
    EXPECT_NEAR(g.xnot[0](inc(1, 4)), -4, 1e-12);
    // The web (region 4, points 49-64) meets region 2 along its top row 61-64, which lies on
    // points 17-20 of region 2, i.e. nodes 4, 17, 18, 19. Its first point 49 has 48 points before
    // it, of which 4 (region 2 on region 1) and 4 (region 3 on region 2) are linked: node 41.
    EXPECT_EQ(g.inov(49), 41);
    EXPECT_EQ(g.inov(61), 4);
    EXPECT_EQ(g.inov(62), 17);
    EXPECT_EQ(g.inov(64), 19);
    EXPECT_EQ(g.nnot(1), 52);
}

TEST(SectionMesh, EveryPointJoinsTheRootOfItsGroup) {
    // Points at x = 0, 5, 0.9 and 1.8 with a tolerance of 1: point 3 lies near point 1, point 4
    // near point 3 only, a chain 4 -> 3 -> 1. Numbering point 4 by its partner 3 would give it
    // the node of point 2 (3 - one linked point before it); it belongs to the group of point 1.
    secprep::SectionprepState g;
    secprep::allocate_section_types(g, 1);
    g.ngpt = 4;
    g.ncel = 0;
    g.xg.allocate(4);
    g.yg.allocate(4);
    g.zg.allocate(4);
    g.xg(1) = 0;
    g.xg(2) = 5;
    g.xg(3) = 0.9;
    g.xg(4) = 1.8;
    g.dminsec = 2.0;
    secprep::merge_nodes(g, 1);
    EXPECT_EQ(g.inov(1), 1);
    EXPECT_EQ(g.inov(2), 2);
    EXPECT_EQ(g.inov(3), 1);
    EXPECT_EQ(g.inov(4), 1);
    EXPECT_EQ(g.nnot(1), 2);
    // A node keeps the coordinates of the last point of its group.
    EXPECT_EQ(g.xnot[0](1), 1.8);
    EXPECT_EQ(g.xnot[0](2), 5.0);
}

namespace {

// The merged node numbers by the full search over every pair of points: links to the first point
// within the tolerance, upward links dropped, every point taken to the root of its group,
// numbering without gaps.
std::vector<int> merged_numbers_by_full_search(const secprep::SectionprepState& g) {
    const int n = g.ngpt;
    const double tol = 0.5 * g.dminsec;
    std::vector<int> link(static_cast<std::size_t>(n) + 1, 0), inov(link.size(), 0), ndup(link.size(), 0);
    for (int p = 1; p <= n; ++p)
        for (int q = 1; q <= n; ++q) {
            const double d = std::sqrt((g.xg(p) - g.xg(q)) * (g.xg(p) - g.xg(q)) +
                                       (g.yg(p) - g.yg(q)) * (g.yg(p) - g.yg(q)) +
                                       (g.zg(p) - g.zg(q)) * (g.zg(p) - g.zg(q)));
            if (d < tol && link[p] == 0 && q != p) link[p] = q;
        }
    for (int p = 1; p <= n; ++p) {
        if (link[p] > p) link[p] = 0;
        if (link[p] != 0 && link[link[p]] != 0) link[p] = link[link[p]];
        ndup[p] = ndup[p - 1] + (link[p] != 0);
    }
    for (int p = 1; p <= n; ++p) inov[p] = link[p] == 0 ? p - ndup[p] : link[p] - ndup[link[p]];
    return inov;
}

}  // namespace

TEST(SectionMesh, MergeAgreesWithTheFullSearch) {
    // The raw meshes of a few shapes, and a cloud of points in small clusters and chains.
    std::vector<secprep::SectionprepState> meshes{mesh_one(8, 2, 400, 200, 360, 8), mesh_one(10, 1, 300, 200, 260, 160),
                                                  mesh_one(7, 3, 200, 80, 170, 74)};
    secprep::SectionprepState cloud;
    secprep::allocate_section_types(cloud, 1);
    cloud.ngpt = 300;
    cloud.xg.allocate(300);
    cloud.yg.allocate(300);
    cloud.zg.allocate(300);
    cloud.dminsec = 2.0;  // tolerance 1
    unsigned r = 12345;
    auto rnd = [&]() { return (r = r * 1103515245u + 12345u) / 4294967296.0; };
    for (int p = 1; p <= 300; ++p) {
        // Cluster centres 3 apart, members scattered over 1.6 along x: within a cluster some pairs
        // lie beyond the tolerance of 1, so groups join through chains.
        const int c = static_cast<int>(rnd() * 40);
        cloud.xg(p) = 3.0 * (c % 8) + 1.6 * rnd();
        cloud.yg(p) = 3.0 * (c / 8) + 0.3 * rnd();
    }
    secprep::merge_nodes(cloud, 1);
    meshes.push_back(cloud);
    for (auto& g : meshes) {
        const auto want = merged_numbers_by_full_search(g);
        int nnot = 0;
        for (int p = 1; p <= g.ngpt; ++p) {
            EXPECT_EQ(g.inov(p), want[static_cast<std::size_t>(p)]) << "point " << p << " of " << g.ngpt;
            nnot = std::max(nnot, want[static_cast<std::size_t>(p)]);
        }
        EXPECT_EQ(g.nnot(1), nnot);
    }
}

TEST(SectionMesh, LargeSpacingKeepsTheStartDistance) {
    // Nodes about 1000 apart: the smallest distance stays at its start value 300.
    const auto g = mesh_one(1, 1, 3000, 3000, 0, 0);
    EXPECT_EQ(g.dminsec, 300.0);
    EXPECT_EQ(g.nnot(1), 16);
}
