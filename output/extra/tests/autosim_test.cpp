// Symmetric eigen-solver: hand-worked small cases and matrices built from known eigenpairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "common/fatal.hpp"
#include "output/extra/autosim.hpp"

namespace {

using extra::autosim;

TEST(SymmetricEigenSolver, HandWorkedCases) {
    {  // diagonal: nothing to rotate, order kept, vectors the identity, matrix untouched
        double a[9] = {1, 0, 0, 0, 3, 0, 0, 0, 2}, d[3], v[9];
        autosim(a, 3, 3, d, v);
        EXPECT_EQ(d[0], 1.0);
        EXPECT_EQ(d[1], 3.0);
        EXPECT_EQ(d[2], 2.0);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(v[j * 3 + i], i == j ? 1.0 : 0.0);
    }
    {  // order 1
        double a[1] = {-4.5}, d[1], v[1] = {7};
        autosim(a, 1, 1, d, v);
        EXPECT_EQ(d[0], -4.5);
        EXPECT_EQ(v[0], 1.0);
    }
    {  // [[2,1],[1,2]]: one rotation with theta = 0, t = 1
        double a[4] = {2, 1, 1, 2}, d[2], v[4];
        autosim(a, 2, 2, d, v);
        EXPECT_NEAR(d[0], 1.0, 1e-15);
        EXPECT_NEAR(d[1], 3.0, 1e-15);
        const double r = 1.0 / std::sqrt(2.0);
        EXPECT_NEAR(v[0], r, 1e-15);
        EXPECT_NEAR(v[1], -r, 1e-15);
        EXPECT_NEAR(v[2], r, 1e-15);
        EXPECT_NEAR(v[3], r, 1e-15);
        EXPECT_EQ(a[2], 0.0);  // (1,2) driven to zero
        EXPECT_EQ(a[1], 1.0);  // (2,1), the lower triangle, left alone
    }
}

TEST(SymmetricEigenSolver, LeavesEntriesOutsideTheLeadingBlockAlone) {
    // order 2 in storage of leading dimension 3
    double a[9] = {2, 1, 99, 1, 2, 99, 99, 99, 99}, d[2], v[9];
    std::fill(v, v + 9, -7.0);
    autosim(a, 2, 3, d, v);
    EXPECT_EQ(v[2], -7.0);
    EXPECT_EQ(v[5], -7.0);
    for (int k = 6; k < 9; ++k) EXPECT_EQ(v[k], -7.0);
    EXPECT_NEAR(std::min(d[0], d[1]), 1.0, 1e-14);
}

// A = Q diag(lambda) Q^T with Q orthonormal from Gram-Schmidt of random columns.
std::vector<double> build(int n, const std::vector<double>& lambda, std::mt19937& gen) {
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> q(n * n);
    for (auto& x : q) x = u(gen);
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < j; ++k) {
            double dot = 0;
            for (int i = 0; i < n; ++i) dot += q[j * n + i] * q[k * n + i];
            for (int i = 0; i < n; ++i) q[j * n + i] -= dot * q[k * n + i];
        }
        double nr = 0;
        for (int i = 0; i < n; ++i) nr += q[j * n + i] * q[j * n + i];
        nr = std::sqrt(nr);
        for (int i = 0; i < n; ++i) q[j * n + i] /= nr;
    }
    std::vector<double> a(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) a[j * n + i] += q[k * n + i] * lambda[k] * q[k * n + j];
    return a;
}

TEST(SymmetricEigenSolver, RebuildsKnownEigenpairs) {
    std::mt19937 gen(12345);
    struct Case {
        std::vector<double> lambda;
    };
    const Case cases[] = {
        {{-2.0, 0.5, 7.0}},                   // distinct, like a stress state
        {{4.0, 4.0, -1.0}},                   // a repeated pair
        {{0.0, 0.0, 3.0}},                    // zero eigenvalues
        {{5.0, 5.0, 5.0}},                    // hydrostatic
        {{1, -3, 2.5, 8, 0, -0.25, 6, 6}},    // larger order
    };
    for (const auto& cs : cases) {
        const int n = static_cast<int>(cs.lambda.size());
        for (int rep = 0; rep < 5; ++rep) {
            std::vector<double> a = build(n, cs.lambda, gen), a0 = a, d(n), v(n * n);
            autosim(a.data(), n, n, d.data(), v.data());
            std::vector<double> got = d, want = cs.lambda;
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            for (int k = 0; k < n; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << "n=" << n;
            for (int k = 0; k < n; ++k) {
                for (int l = 0; l < n; ++l) {  // orthonormal columns
                    double dot = 0;
                    for (int i = 0; i < n; ++i) dot += v[k * n + i] * v[l * n + i];
                    EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-13);
                }
                for (int i = 0; i < n; ++i) {  // A v_k = d_k v_k with the original matrix
                    double av = 0;
                    for (int j = 0; j < n; ++j) av += a0[j * n + i] * v[k * n + j];
                    EXPECT_NEAR(av, d[k] * v[k * n + i], 1e-12);
                }
            }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < j; ++i) EXPECT_EQ(a[j * n + i], 0.0);  // upper triangle zeroed
        }
    }
}

TEST(SymmetricEigenSolver, StopsAfterFiftySweepsAndRefusesOrdersItCannotHold) {
    // A NaN off-diagonal never sums to zero: the routine must still return (after its last sweep).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double a[4] = {1, nan, nan, 2}, d[2], v[4];
    autosim(a, 2, 2, d, v);
    SUCCEED();

    std::vector<double> big(51 * 51, 0.0), dv(51), vv(51 * 51);
    EXPECT_THROW(autosim(big.data(), 51, 51, dv.data(), vv.data()), fort::FatalStop);
    EXPECT_THROW(autosim(big.data(), 3, 2, dv.data(), vv.data()), fort::FatalStop);
    EXPECT_THROW(autosim(big.data(), 0, 2, dv.data(), vv.data()), fort::FatalStop);
}

}  // namespace
