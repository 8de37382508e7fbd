// The eigen-analyses on the solution loop's sparse solver: the loop's analysis is used as it is,
// the loop's step memory comes back, and the vibration problem solved in K's own values (put back
// exactly) gives the closed-form eigenvalues of a spring-mass chain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/sparse_solver.hpp"
#include "eigen/eigen_solve.hpp"

using driver::SparseSolver;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A chain of n unit masses between two walls, springs of stiffness k: K = k tridiag(-1, 2, -1) by
// its upper triangle, M = m I on the same positions (the off-diagonal entries of M hold 0).
struct Chain {
    int n;
    std::vector<int> irn, icn;
    std::vector<double> k, m;
};

Chain chain(int n, double stiffness, double mass) {
    Chain c{n, {}, {}, {}, {}};
    for (int i = 1; i <= n; ++i) {
        c.irn.push_back(i);
        c.icn.push_back(i);
        c.k.push_back(2 * stiffness);
        c.m.push_back(mass);
        if (i < n) {
            c.irn.push_back(i);
            c.icn.push_back(i + 1);
            c.k.push_back(-stiffness);
            c.m.push_back(0.0);
        }
    }
    return c;
}

eigen::MassMatrix mass_of(const Chain& c) {
    eigen::MassMatrix M;
    M.rows = eigen::SymmetricRows(c.n, static_cast<long>(c.m.size()), c.irn.data(), c.icn.data(), c.m.data());
    for (std::size_t p = 0; p < c.m.size(); ++p)
        if (c.m[p] != 0.0) {
            M.place.push_back(static_cast<long>(p));
            M.value.push_back(c.m[p]);
        }
    return M;
}

}  // namespace

// omega_j^2 = (2 k / m) (1 - cos(j pi / (n + 1))): the lowest six of a chain of 300, the lowest
// (shift 0) and the four nearest a shift between modes 10 and 11; the stiffness values are the
// same bits after the analysis; the loop's analysis is not made again.
TEST(BorrowedSolver, ChainAgainstClosedFormOnTheLoopsAnalysis) {
    const double k = 1.0e6, m = 2.5;
    Chain c = chain(300, k, m);
    const std::vector<double> k_before = c.k;
    auto exact = [&](int j) { return 2 * k / m * (1 - std::cos(j * kPi / (c.n + 1))); };
    SparseSolver loop;
    loop.analyse(c.n, static_cast<long>(c.irn.size()), c.irn.data(), c.icn.data());
    const double analysing = loop.seconds_analysing();
    eigen::AssembledMatrix K{c.n, static_cast<long>(c.k.size()), c.irn.data(), c.icn.data(), c.k.data()};
    const eigen::MassMatrix M = mass_of(c);
    {
        eigen::BorrowedSolver f(loop, K);
        const eigen::ModeSet low = eigen::vibration_modes(f, K, M, 6, 0.0);
        ASSERT_EQ(low.values.size(), 6u);
        for (int j = 1; j <= 6; ++j) EXPECT_NEAR(low.values[j - 1] / exact(j), 1.0, 1e-9) << "mode " << j;
        // Unit modal mass: m sum phi^2 = 1.
        double mm = 0;
        for (double x : low.vectors[0]) mm += m * x * x;
        EXPECT_NEAR(mm, 1.0, 1e-12);
        EXPECT_EQ(f.seconds_analysing(), 0.0);
    }
    {
        eigen::BorrowedSolver f(loop, K);
        const double sigma = 0.5 * (exact(10) + exact(11));
        const eigen::ModeSet near = eigen::vibration_modes(f, K, M, 4, sigma);
        ASSERT_EQ(near.values.size(), 4u);
        for (int q = 0; q < 4; ++q) EXPECT_NEAR(near.values[q] / exact(9 + q), 1.0, 1e-9) << "mode " << 9 + q;
    }
    EXPECT_EQ(c.k, k_before);
    EXPECT_EQ(loop.seconds_analysing(), analysing);
}

// A loop whose step fell back to the indefinite path gets the solver back with that memory: its
// next factorisation in the same step takes the indefinite path again, as it would have without
// the loan (the loan itself tries Cholesky first, and finds it).
TEST(BorrowedSolver, StepMemoryComesBack) {
    Chain c = chain(40, 1.0, 1.0);
    std::vector<double> indefinite = c.k;
    indefinite[0] = -3.0;  // first diagonal negative: not positive definite
    SparseSolver loop;
    loop.analyse(c.n, static_cast<long>(c.irn.size()), c.irn.data(), c.icn.data());
    loop.begin_step(7);
    loop.factorise(indefinite.data());
    ASSERT_EQ(loop.last_path(), SparseSolver::Path::indefinite);
    {
        eigen::BorrowedSolver f(loop, eigen::AssembledMatrix{c.n, static_cast<long>(c.k.size()), c.irn.data(),
                                                             c.icn.data(), c.k.data()});
        f.factorise(c.k.data());
        EXPECT_EQ(loop.last_path(), SparseSolver::Path::cholesky);
    }
    loop.begin_step(7);
    loop.factorise(c.k.data());
    EXPECT_EQ(loop.last_path(), SparseSolver::Path::indefinite);
    loop.begin_step(8);
    loop.factorise(c.k.data());
    EXPECT_EQ(loop.last_path(), SparseSolver::Path::cholesky);
}
