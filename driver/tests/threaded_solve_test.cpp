// The solves on several threads of the sparse solver's Cholesky path (solve_on_threads): the
// solution of a system with a known solution, the same bits at every thread count and index width,
// equations without entries, and the indefinite path, which solves as solve does.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/sparse_solver.hpp"
#include "driver/tests/sparse_test_support.hpp"

using driver::SparseSolver;
using sparsetest::Triplets;

namespace {

// A plate-like pattern: a g x g grid of points with dof unknowns each, every point coupled to its
// eight neighbours (upper triangle), diagonally dominant; equation `skip` (1-based, 0 for none)
// has no entries. The right-hand side is that of a chosen solution (0 at the skipped equation).
struct System {
    Triplets t;
    std::vector<double> x, b;
    int n = 0;
};

System grid(int g, int dof, int skip) {
    System s;
    s.n = g * g * dof;
    auto id = [&](int i, int j, int a) { return (j * g + i) * dof + a + 1; };
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i)
            for (int a = 0; a < dof; ++a)
                for (int dj = 0; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di)
                        for (int b = 0; b < dof; ++b) {
                            if (dj == 0 && (di < 0 || (di == 0 && b < a))) continue;
                            const int i2 = i + di, j2 = j + dj;
                            if (i2 < 0 || i2 >= g || j2 >= g) continue;
                            const int r = id(i, j, a), c = id(i2, j2, b);
                            if (r == skip || c == skip) continue;
                            s.t.irn.push_back(r);
                            s.t.icn.push_back(c);
                            s.t.a.push_back(r == c ? 40.0 + a : -1.0 / (1 + a + b + di * di));
                        }
    s.x.resize(static_cast<std::size_t>(s.n));
    s.b.assign(s.x.size(), 0.0);
    for (int k = 0; k < s.n; ++k) s.x[k] = k + 1 == skip ? 0.0 : std::cos(0.013 * k) + 0.1 * (k % 5);
    for (std::size_t k = 0; k < s.t.a.size(); ++k) {
        const int i = s.t.irn[k] - 1, j = s.t.icn[k] - 1;
        s.b[i] += s.t.a[k] * s.x[j];
        if (i != j) s.b[j] += s.t.a[k] * s.x[i];
    }
    if (skip > 0) s.b[skip - 1] = 7.0;  // whatever it holds, the solution is 0 there
    return s;
}

std::vector<double> threaded_solution(SparseSolver& s, const System& sys, int threads) {
    s.set_factorisation_threads(threads);
    if (!s.analysed()) s.analyse(sys.n, static_cast<long>(sys.t.irn.size()), sys.t.irn.data(), sys.t.icn.data());
    s.factorise(sys.t.a.data());
    std::vector<double> x = sys.b;
    s.solve_on_threads(x.data());
    return x;
}

}  // namespace

// 21,600 equations (a tree of many levels, supernodes large enough to be cut into several product
// jobs): the known solution to rounding, CHOLMOD's own solve to rounding, the same bits at 1, 2, 3
// and 8 threads and with indices of 8 bytes; a second solve with the same factors gives the same
// bits (the plan's work vectors are left clean).
TEST(ThreadedSolve, KnownSolutionSameBitsAtEveryThreadCount) {
    for (const int skip : {0, 1234}) {
        SCOPED_TRACE("equation without entries: " + std::to_string(skip));
        const System sys = grid(60, 6, skip);
        std::vector<double> first;
        for (const int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            SparseSolver s;
            s.set_mode(SparseSolver::Mode::cholesky_only);
            const std::vector<double> x = threaded_solution(s, sys, threads);
            if (first.empty()) {
                for (int k = 0; k < sys.n; ++k) ASSERT_NEAR(x[k], sys.x[k], 1e-11) << "equation " << k + 1;
                std::vector<double> y = sys.b;
                s.solve(y.data());
                for (int k = 0; k < sys.n; ++k) ASSERT_NEAR(x[k], y[k], 1e-13) << "equation " << k + 1;
                first = x;
            } else {
                EXPECT_EQ(x, first);
            }
            std::vector<double> again = sys.b;
            s.solve_on_threads(again.data());
            EXPECT_EQ(again, first);
        }
        SparseSolver wide;
        wide.set_mode(SparseSolver::Mode::cholesky_only);
        wide.set_cholesky_wide_indices(true);
        EXPECT_EQ(threaded_solution(wide, sys, 3), first);
    }
}

// A matrix that is not positive definite goes to the indefinite path, whose solve is the usual one;
// a new analysis (another pattern) gets a new plan.
TEST(ThreadedSolve, IndefinitePathAndNewPattern) {
    System sys = grid(12, 3, 0);
    for (std::size_t k = 0; k < sys.t.a.size(); ++k)
        if (sys.t.irn[k] == 5 && sys.t.icn[k] == 5) sys.t.a[k] = -40.0;
    sys.b.assign(sys.b.size(), 0.0);
    for (std::size_t k = 0; k < sys.t.a.size(); ++k) {
        const int i = sys.t.irn[k] - 1, j = sys.t.icn[k] - 1;
        sys.b[i] += sys.t.a[k] * sys.x[j];
        if (i != j) sys.b[j] += sys.t.a[k] * sys.x[i];
    }
    SparseSolver s;
    const std::vector<double> x = threaded_solution(s, sys, 2);
    EXPECT_EQ(s.last_path(), SparseSolver::Path::indefinite);
    for (int k = 0; k < sys.n; ++k) EXPECT_NEAR(x[k], sys.x[k], 1e-11) << "equation " << k + 1;

    const System other = grid(20, 2, 0);
    SparseSolver t;
    threaded_solution(t, sys, 2);
    t.begin_step(2);
    t.analyse(other.n, static_cast<long>(other.t.irn.size()), other.t.irn.data(), other.t.icn.data());
    const std::vector<double> y = threaded_solution(t, other, 2);
    EXPECT_EQ(t.last_path(), SparseSolver::Path::cholesky);
    for (int k = 0; k < other.n; ++k) EXPECT_NEAR(y[k], other.x[k], 1e-11) << "equation " << k + 1;
}
