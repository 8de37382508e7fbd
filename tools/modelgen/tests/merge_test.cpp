// Node distances, the coincidence search and the merged numbering.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mg_test_util.hpp"

namespace {

using modelgen::Arr1;

struct N {
    double x, y, z, fx, fy;
};

// A stacked model of the given nodes without elements; the merge tolerance is half of dmin.
modelgen::State nodes_only(const std::vector<N>& nodes, double dmin) {
    modelgen::State s;
    s.nne = 10;
    s.notp = 4;
    s.nnost = static_cast<int>(nodes.size());
    s.xyzt.allocate(3 * s.nnost);
    s.cargt.allocate(3 * s.nnost);
    for (int k = 1; k <= s.nnost; ++k) {
        const N& n = nodes[static_cast<std::size_t>(k - 1)];
        s.xyzt(3 * k - 2) = n.x;
        s.xyzt(3 * k - 1) = n.y;
        s.xyzt(3 * k) = n.z;
        s.cargt(3 * k - 2) = n.fx;
        s.cargt(3 * k - 1) = n.fy;
    }
    s.dmin = dmin;
    modelgen::merge_nodes(s);
    return s;
}

TEST(ModelgenMerge, GroupsPointToTheirLowestCopyAndNumbersCloseTheGaps) {
    // Three copies at one point, then a node elsewhere, then a fourth copy.
    const auto s = nodes_only({{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {5, 1, 1, 0, 0}, {1, 1, 1, 0, 0}}, 1.0);
    const int nocoin[] = {0, 1, 1, 0, 1}, ndupl[] = {0, 1, 2, 2, 3}, nonovo[] = {1, 1, 1, 2, 1};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(s.nocoin(k), nocoin[k - 1]) << k;
        EXPECT_EQ(s.ndupl(k), ndupl[k - 1]) << k;
        EXPECT_EQ(s.nonovo(k), nonovo[k - 1]) << k;
    }
    EXPECT_EQ(s.nnos, 2);
    EXPECT_EQ(s.xm(2), 5.0);
}

TEST(ModelgenMerge, LoadOfTheFirstCopyWithAForceStays) {
    struct Case {
        double f1, f2, want;
    };
    const Case cases[] = {{0, 5, 5}, {5, 0, 5}, {3, 5, 3}, {5, 3, 5}, {0, 0, 0}, {1e-6, 7, 7}};
    for (const Case& c : cases) {
        const auto s = nodes_only({{0, 0, 0, c.f1, -c.f2}, {0, 0, 0, c.f2, -c.f1}}, 1.0);
        ASSERT_EQ(s.nnos, 1);
        EXPECT_EQ(s.fxm(1), c.want) << c.f1 << " " << c.f2;
        // The y component follows the same rule on its own.
        const double wy = std::fabs(c.f2) >= 1e-5 ? -c.f2 : -c.f1;
        EXPECT_EQ(s.fym(1), wy) << c.f1 << " " << c.f2;
    }
}

TEST(ModelgenMerge, ChainOfPartnersEndsOnTheNumberOfItsRoot) {
    // Tolerance 0.5: node 3 lies within it of node 1, node 4 within it of node 3 but not of node
    // 1. Node 4 points to node 3, itself a copy; it must join node 1's group, not node 2's.
    const auto s = nodes_only({{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {0.4, 0, 0, 0, 0}, {0.8, 0, 0, 0, 0}}, 1.0);
    const int nocoin[] = {0, 0, 1, 3}, nonovo[] = {1, 2, 1, 1};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(s.nocoin(k), nocoin[k - 1]) << k;
        EXPECT_EQ(s.nonovo(k), nonovo[k - 1]) << k;
    }
    EXPECT_EQ(s.nnos, 2);
    EXPECT_EQ(s.xm(1), 0.8);
    EXPECT_EQ(s.xm(2), 10.0);
}

TEST(ModelgenMerge, WithoutElementsTheDistancesStayAtTheirStartValues) {
    modelgen::State s;
    s.nne = 10;
    s.notp = 4;
    modelgen::element_distances(s);
    EXPECT_EQ(s.dmin, 3.0e7);
    EXPECT_EQ(s.dmax, 0.0);
    // Tolerance 1.5e7: every node nearer than that to node 1 merges into it.
    const auto m = nodes_only({{0, 0, 0, 0, 0}, {1e7, 0, 0, 0, 0}, {0, -1.4e7, 0, 0, 0}, {3e7, 0, 0, 0, 0}}, 3.0e7);
    const int nonovo[] = {1, 1, 1, 2};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.nonovo(k), nonovo[k - 1]) << k;
}

// The grid search gives what comparing every pair gives, on points scattered around the
// tolerance (distances just below, at and above it), negative coordinates and cell edges.
TEST(ModelgenMerge, GridSearchMatchesComparingEveryPair) {
    std::uint64_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    const double tol = 0.25;
    std::vector<double> pts;
    for (int k = 0; k < 1500; ++k) {
        const double x = -2 + 4 * rnd(), y = -1 + 2 * rnd(), z = 0.5 * rnd();
        pts.insert(pts.end(), {x, y, z});
        if (k % 3 == 0) pts.insert(pts.end(), {x + tol * (0.999 + 0.002 * rnd()), y, z});  // near the tolerance
        if (k % 7 == 0) pts.insert(pts.end(), {x, y, z});                                  // exact copy
    }
    for (int k = -8; k <= 8; ++k) pts.insert(pts.end(), {k * 2 * tol, 0.0, 0.0});  // on cell edges
    pts.insert(pts.end(), {2 * tol - 1e-12, 0.0, 0.0});
    const int n = static_cast<int>(pts.size() / 3);
    Arr1<double> xyz(3 * n);
    for (int i = 1; i <= 3 * n; ++i) xyz(i) = pts[static_cast<std::size_t>(i - 1)];
    Arr1<int> a, b;
    modelgen::find_coincident(xyz, n, tol, a);
    modelgen::find_coincident_all_pairs(xyz, n, tol, b);
    int partnered = 0;
    for (int k = 1; k <= n; ++k) {
        ASSERT_EQ(a(k), b(k)) << "node " << k;
        if (a(k) != 0) ++partnered;
    }
    EXPECT_GT(partnered, 500);  // the sample exercises the search
}

}  // namespace
