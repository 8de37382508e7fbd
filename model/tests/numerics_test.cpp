#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/tests/finite_difference.hpp"
#include "model/numerics.hpp"

using namespace model;

namespace {
PointWork fresh() {
    PointWork m;
    m.sf.allocate(10);
    m.dsf.allocate(10, 2);
    return m;
}
// Natural coordinates of the ten nodes.
const double nodes[10][2] = {{1, 0}, {2. / 3, 1. / 3}, {1. / 3, 2. / 3}, {0, 1}, {2. / 3, 0},
                             {1. / 3, 1. / 3}, {0, 2. / 3}, {1. / 3, 0}, {0, 1. / 3}, {0, 0}};
}  // namespace

// The node stations are the thirds in single precision, widened: within 1e-7 of the exact nodes,
// and each makes its own shape function 1 and the others 0 to that accuracy.
TEST(Ftri10, NodeStationsAreTheNodesInSinglePrecision) {
    auto m = fresh();
    for (int k = 1; k <= 10; ++k) {
        triangle_node_point(k, m.xi, m.eta);
        EXPECT_NEAR(m.xi, nodes[k - 1][0], 1e-7) << k;
        EXPECT_NEAR(m.eta, nodes[k - 1][1], 1e-7) << k;
        EXPECT_EQ(m.xi, static_cast<double>(static_cast<float>(m.xi))) << k;
        EXPECT_EQ(m.eta, static_cast<double>(static_cast<float>(m.eta))) << k;
        ftri10(m);
        for (int j = 1; j <= 10; ++j) EXPECT_NEAR(m.sf(j), j == k ? 1.0 : 0.0, 1e-6) << k << " " << j;
    }
}

TEST(Ftri10, KroneckerAtNodesAndPartitionOfUnity) {
    auto m = fresh();
    for (int k = 0; k < 10; ++k) {
        m.xi = nodes[k][0];
        m.eta = nodes[k][1];
        ftri10(m);
        for (int j = 1; j <= 10; ++j) EXPECT_NEAR(m.sf(j), j == k + 1 ? 1.0 : 0.0, 1e-14) << k << " " << j;
    }
    const double pts[][2] = {{0.2, 0.3}, {0.05, 0.9}, {0.7, 0.1}, {0.8, 0.6} /* outside */};
    for (auto& p : pts) {
        m.xi = p[0];
        m.eta = p[1];
        ftri10(m);
        double s = 0, s1 = 0, s2 = 0;
        for (int j = 1; j <= 10; ++j) {
            s += m.sf(j);
            s1 += m.dsf(j, 1);
            s2 += m.dsf(j, 2);
        }
        EXPECT_NEAR(s, 1.0, 1e-13);
        EXPECT_NEAR(s1, 0.0, 1e-12);
        EXPECT_NEAR(s2, 0.0, 1e-12);
        EXPECT_DOUBLE_EQ(m.zeta, 1 - p[0] - p[1]);
        EXPECT_EQ(m.dsf(10, 1), m.dsf(10, 2));
        EXPECT_EQ(m.dsf(1, 2), 0.0);
        EXPECT_EQ(m.dsf(4, 1), 0.0);
    }
}

TEST(Ftri10, DerivativesMatchFiniteDifferences) {
    auto m = fresh();
    const double h = 1e-6;
    for (auto p : {std::pair{0.21, 0.33}, std::pair{0.6, 0.15}, std::pair{0.1, 0.05}}) {
        double d[10][2];
        m.xi = p.first;
        m.eta = p.second;
        ftri10(m);
        for (int j = 0; j < 10; ++j) d[j][0] = m.dsf(j + 1, 1), d[j][1] = m.dsf(j + 1, 2);
        for (int dir = 0; dir < 2; ++dir) {
            const auto fd = testing_support::central_difference(
                [&](double s) {
                    m.xi = p.first + (dir == 0 ? s : 0);
                    m.eta = p.second + (dir == 1 ? s : 0);
                    ftri10(m);
                    std::array<double, 10> v;
                    for (int j = 0; j < 10; ++j) v[j] = m.sf(j + 1);
                    return v;
                },
                h);
            for (int j = 0; j < 10; ++j) EXPECT_NEAR(fd[j], d[j][dir], 1e-7) << j << dir;
        }
    }
}

// The surface tangents of an element whose nodes lie on a quadratic surface, which the cubic
// interpolation holds exactly: x = (xi + xi^2 / 2, eta, xi eta) gives t1 = (1 + xi, 0, eta) and
// t2 = (0, 1, xi). The element's rows of a two-element array are read, not the other's.
TEST(SurfaceTangents, TangentsOfAQuadraticSurface) {
    auto m = fresh();
    Arr3<double> x;
    x.allocate(2, 7, 10);
    x.fill(99.0);
    for (int k = 0; k < 10; ++k) {
        const double a = nodes[k][0], b = nodes[k][1];
        x(2, 1, k + 1) = a + 0.5 * a * a;
        x(2, 2, k + 1) = b;
        x(2, 3, k + 1) = a * b;
    }
    for (auto p : {std::pair{0.21, 0.33}, std::pair{1.0, 0.0}, std::pair{0.0, 0.0}}) {
        m.xi = p.first;
        m.eta = p.second;
        ftri10(m);
        double t1[3], t2[3];
        surface_tangents(m, x, 2, t1, t2);
        const double e1[3] = {1 + p.first, 0, p.second}, e2[3] = {0, 1, p.first};
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(t1[r], e1[r], 1e-12) << r;
            EXPECT_NEAR(t2[r], e2[r], 1e-12) << r;
        }
    }
}

// Exact integral over the reference triangle of xi^a eta^b: a! b! / (a + b + 2)!
static double exact(int a, int b) {
    return std::tgamma(a + 1) * std::tgamma(b + 1) / std::tgamma(a + b + 3);
}

TEST(Quadrature, RulesIntegratePolynomialsUpToTheirDegree) {
    struct Rule {
        void (*fill)(ModelState&);
        int n, degree;
    };
    const Rule rules[] = {{qtri7a, 7, 5}, {qtri7b, 7, 5}, {qtri3a, 3, 2}, {qtri3b, 3, 2}, {qtri4a, 4, 3}, {qtri4b, 4, 3}};
    for (const auto& r : rules) {
        ModelState m;
        m.ptA.fill(5.0);  // an earlier rule's leftovers must be cleared
        m.ptB.fill(5.0);
        m.wA.fill(5.0);
        m.wB.fill(5.0);
        r.fill(m);
        bool isA = r.fill == qtri7a || r.fill == qtri3a || r.fill == qtri4a;
        auto& pt = isA ? m.ptA : m.ptB;
        auto& w = isA ? m.wA : m.wB;
        for (int p = r.n + 1; p <= 12; ++p) {
            EXPECT_EQ(w(p), 0.0);
            for (int k = 1; k <= 3; ++k) EXPECT_EQ(pt(p, k), 0.0);
        }
        // the 3- and 4-point rules hold single-precision constants
        const double tol = r.n == 7 ? 1e-13 : 1e-7;
        for (int a = 0; a <= r.degree; ++a)
            for (int b = 0; a + b <= r.degree; ++b) {
                double s = 0;
                for (int p = 1; p <= r.n; ++p) s += w(p) * std::pow(pt(p, 1), a) * std::pow(pt(p, 2), b);
                EXPECT_NEAR(s, exact(a, b), tol) << r.n << " " << a << " " << b;
            }
        for (int p = 1; p <= r.n; ++p) EXPECT_NEAR(pt(p, 1) + pt(p, 2) + pt(p, 3), 1.0, 1e-7);
    }
    ModelState m;
    qtri7a(m);
    EXPECT_EQ(m.ptA(6, 1), 0.05971587178977);  // point 6 is (d, c, c)
    EXPECT_EQ(m.ptA(7, 2), 0.05971587178977);  // point 7 is (c, d, c)
    qtri3a(m);
    EXPECT_EQ(m.wA(1), 0.1666666716337204);
}

TEST(Invgj, InverseAndPivotRepair) {
    {  // symmetric positive definite, no repair
        double a[4] = {2, 1, 1, 3}, ai[4];
        invgj(2, a, ai);
        EXPECT_NEAR(ai[0], 0.6, 1e-15);
        EXPECT_NEAR(ai[1], -0.2, 1e-15);
        EXPECT_NEAR(ai[2], -0.2, 1e-15);
        EXPECT_NEAR(ai[3], 0.4, 1e-15);
        EXPECT_EQ(a[0], 2.0);
        EXPECT_EQ(a[3], 3.0);
    }
    {  // zero diagonal: ((0,1),(1,0)) repaired into ((1,1),(4,2)); the inverse is unchanged
        double a[4] = {0, 1, 1, 0}, ai[4];
        invgj(2, a, ai);
        EXPECT_EQ(a[0], 1.0);  // (1,1)
        EXPECT_EQ(a[2], 1.0);  // (1,2)
        EXPECT_EQ(a[1], 4.0);  // (2,1)
        EXPECT_EQ(a[3], 2.0);  // (2,2)
        EXPECT_EQ(ai[0], 0.0);
        EXPECT_EQ(ai[1], 1.0);
        EXPECT_EQ(ai[2], 1.0);
        EXPECT_EQ(ai[3], 0.0);
        EXPECT_TRUE(std::signbit(ai[3]));
    }
    {  // thresholds are strict: a diagonal of exactly 1e-10 is not repaired
        double a[4] = {1e-10, 1e-10, 0, 1}, ai[4];
        invgj(2, a, ai);
        EXPECT_EQ(a[0], 1e-10);
        EXPECT_NEAR(ai[0], 1e10, 1e-3);
    }
    {  // n = 1 and a zero entry: infinite result, no message
        double a[1] = {4}, ai[1];
        invgj(1, a, ai);
        EXPECT_EQ(ai[0], 0.25);
        double z[1] = {0}, zi[1];
        invgj(1, z, zi);
        EXPECT_TRUE(std::isinf(zi[0]));
    }
    {  // a 5 x 5 general matrix: A * inv(A) = I
        const int n = 5;
        double a[n * n], keep[n * n], ai[n * n];
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) a[c * n + r] = keep[c * n + r] = (r == c ? 4.0 : 0.0) + std::sin(1.0 + r + 2.0 * c);
        invgj(n, a, ai);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                double s = 0;
                for (int k = 0; k < n; ++k) s += keep[k * n + r] * ai[c * n + k];
                EXPECT_NEAR(s, r == c ? 1.0 : 0.0, 1e-13);
            }
    }
}
