#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "common/fatal.hpp"
#include "driver/ressis.hpp"
#include "driver/parallel_blas.hpp"
#include "driver/pass_threads.hpp"
#include "driver/sparse_solver.hpp"
#include "driver/tests/sparse_test_support.hpp"

using namespace sparsetest;
using driver::SparseSolver;
using Mode = SparseSolver::Mode;
using Path = SparseSolver::Path;

namespace {

// Symmetric indefinite: the leading 2 x 2 block [[0, 2], [2, 0]] has no usable diagonal pivot.
const Dense kIndef = {{0, 2, 0, 0, 1}, {2, 0, 1, 0, 0}, {0, 1, 3, 1, 0}, {0, 0, 1, -1, 2}, {1, 0, 0, 2, 5}};

std::vector<double> solve_with(SparseSolver& s, const Triplets& t, std::vector<double> b) {
    if (!s.same_pattern(static_cast<int>(b.size()), static_cast<long>(t.irn.size()), t.irn.data(), t.icn.data()))
        s.analyse(static_cast<int>(b.size()), static_cast<long>(t.irn.size()), t.irn.data(), t.icn.data());
    s.factorise(t.a.data());
    s.solve(b.data());
    return b;
}

void expect_near_vec(const std::vector<double>& x, const std::vector<double>& y, double tol) {
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], y[i], tol) << "component " << i + 1;
}

}  // namespace

TEST(SparseSolverLayer, SymmetricIndefiniteSolve) {
    const std::vector<double> xt = {1, -2, 3, 0.5, -1};
    const auto b = dense_mult(kIndef, xt);
    SparseSolver s;
    auto x = solve_with(s, upper_triplets(kIndef), b);
    expect_near_vec(x, xt, 1e-12);
    // The leading block [[0, 2], [2, 0]] has eigenvalues -2 and 2, so by interlacing the matrix
    // has at least one negative eigenvalue, which the factorisation must show as a negative pivot.
    EXPECT_EQ(s.last_path(), Path::indefinite);
    EXPECT_GE(s.negative_pivots(), 1);
}

TEST(SparseSolverLayer, InertiaOfTridiagonal) {
    // LDLt without pivoting: d1 = 2, d2 = -3 - 1/2 = -3.5, d3 = 4 + 1/3.5 > 0: one negative.
    const Dense a = {{2, 1, 0}, {1, -3, 1}, {0, 1, 4}};
    SparseSolver s;
    s.set_mode(Mode::indefinite_only);
    const std::vector<double> xt = {1, 2, 3};
    expect_near_vec(solve_with(s, upper_triplets(a), dense_mult(a, xt)), xt, 1e-13);
    EXPECT_EQ(s.negative_pivots(), 1);
    EXPECT_EQ(s.ordering_used(), 4);  // PORD, as asked
}

namespace {

// Symmetric positive definite: diagonally dominant with a positive diagonal.
const Dense kSpd = {{6, 1, 0, 2, 0, 0}, {1, 5, 1, 0, 0, 1}, {0, 1, 7, 0, 2, 0},
                    {2, 0, 0, 4, 1, 0}, {0, 0, 2, 1, 5, 1}, {0, 1, 0, 0, 1, 3}};
// Dense (every pair coupled) and indefinite: the 2 x 2 block [[1, 3], [3, 1]] has eigenvalue -2.
const Dense kDenseIndef = {{1, 3, 1, 1}, {3, 1, 1, 1}, {1, 1, 6, 1}, {1, 1, 1, 5}};

}  // namespace

TEST(SparseSolverLayer, BothPathsAgreeWithDenseReference) {
    struct Case {
        const char* name;
        Dense a;
        Mode mode;
        Path expected;  // path of the factorisation
    };
    const Case cases[] = {
        {"definite, automatic", kSpd, Mode::automatic, Path::cholesky},
        {"definite, Cholesky only", kSpd, Mode::cholesky_only, Path::cholesky},
        {"definite, indefinite only", kSpd, Mode::indefinite_only, Path::indefinite},
        {"indefinite, automatic", kIndef, Mode::automatic, Path::indefinite},
        {"indefinite, indefinite only", kIndef, Mode::indefinite_only, Path::indefinite},
        {"dense indefinite, automatic", kDenseIndef, Mode::automatic, Path::indefinite},
        {"dense indefinite, indefinite only", kDenseIndef, Mode::indefinite_only, Path::indefinite},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<double> b(k.a.size());
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = 1.0 + 0.5 * static_cast<double>(i) * (i % 2 ? -1 : 1);
        SparseSolver s;
        s.set_mode(k.mode);
        expect_near_vec(solve_with(s, upper_triplets(k.a), b), dense_solve(k.a, b), 1e-12);
        EXPECT_EQ(s.last_path(), k.expected);
    }
    // Cholesky alone refuses a matrix that is not positive definite.
    SparseSolver s;
    s.set_mode(Mode::cholesky_only);
    EXPECT_THROW(solve_with(s, upper_triplets(kIndef), {1, 2, 3, 4, 5}), fort::FatalStop);
}

TEST(SparseSolverLayer, FallbackLastsForTheStepAndCholeskyReturnsAtTheNext) {
    const Triplets spd = upper_triplets(kSpd);
    // Same positions, values made indefinite: a negative diagonal entry.
    Triplets indef = spd;
    indef.a[0] = -6.0;
    Dense ai = kSpd;
    ai[0][0] = -6.0;
    const std::vector<double> b = {1, 2, 3, 4, 5, 6};
    SparseSolver s;
    auto count = [&](Path p) { return s.factorisations(p); };

    s.begin_step(1);
    expect_near_vec(solve_with(s, spd, b), dense_solve(kSpd, b), 1e-12);
    EXPECT_EQ(s.last_path(), Path::cholesky);
    expect_near_vec(solve_with(s, indef, b), dense_solve(ai, b), 1e-12);
    EXPECT_EQ(s.last_path(), Path::indefinite);
    EXPECT_EQ(s.cholesky_failures(), 1);
    // The rest of the step stays indefinite, even for positive definite values: no second attempt.
    s.begin_step(1);
    expect_near_vec(solve_with(s, spd, b), dense_solve(kSpd, b), 1e-12);
    EXPECT_EQ(s.last_path(), Path::indefinite);
    EXPECT_EQ(s.cholesky_failures(), 1);
    EXPECT_EQ(count(Path::cholesky), 1);
    EXPECT_EQ(count(Path::indefinite), 2);
    // The next step tries Cholesky again.
    s.begin_step(2);
    expect_near_vec(solve_with(s, spd, b), dense_solve(kSpd, b), 1e-12);
    EXPECT_EQ(s.last_path(), Path::cholesky);
    EXPECT_EQ(count(Path::cholesky), 2);
    // and falls back again when needed, still with the right answer.
    s.begin_step(3);
    expect_near_vec(solve_with(s, indef, b), dense_solve(ai, b), 1e-12);
    EXPECT_EQ(s.cholesky_failures(), 2);
    EXPECT_EQ(count(Path::indefinite), 3);
}

TEST(SparseSolverLayer, RefactoriseNewValuesOnSamePattern) {
    SparseSolver s;
    const Triplets t1 = upper_triplets(kIndef);
    const std::vector<double> b = {1, 2, 3, 4, 5};
    expect_near_vec(solve_with(s, t1, b), dense_solve(kIndef, b), 1e-12);
    // New values on the same positions, one of them made zero: still the same pattern.
    Dense a2 = kIndef;
    for (auto& row : a2)
        for (auto& v : row) v *= -1.5;
    a2[2][2] = 7.0;
    Triplets t2 = t1;
    for (std::size_t k = 0; k < t2.a.size(); ++k) t2.a[k] = a2[t2.irn[k] - 1][t2.icn[k] - 1];
    ASSERT_TRUE(s.same_pattern(5, static_cast<long>(t2.irn.size()), t2.irn.data(), t2.icn.data()));
    expect_near_vec(solve_with(s, t2, b), dense_solve(a2, b), 1e-12);
}

TEST(SparseSolverLayer, RebuiltPatternIsAnalysedAgain) {
    SparseSolver s;
    const Dense a = {{4, 1, 0}, {1, 5, 2}, {0, 2, 6}};
    const std::vector<double> b3 = {1, 0, -1};
    expect_near_vec(solve_with(s, upper_triplets(a), b3), dense_solve(a, b3), 1e-13);
    // Another order and other positions.
    const Dense c = {{3, 0, 0, 1}, {0, -2, 1, 0}, {0, 1, 4, 1}, {1, 0, 1, 5}};
    const Triplets tc = upper_triplets(c);
    EXPECT_FALSE(s.same_pattern(4, static_cast<long>(tc.irn.size()), tc.irn.data(), tc.icn.data()));
    const std::vector<double> b4 = {1, 2, 3, 4};
    expect_near_vec(solve_with(s, tc, b4), dense_solve(c, b4), 1e-13);
    // Same order, same count, one position moved: a new pattern.
    Triplets td = tc;
    td.icn[1] = 3;  // (1,4) becomes (1,3)
    EXPECT_FALSE(s.same_pattern(4, static_cast<long>(td.irn.size()), td.irn.data(), td.icn.data()));
}

TEST(SparseSolverLayer, SingularMatrixStopsWithMessage) {
    const Dense a = {{1, 1, 0}, {1, 1, 0}, {0, 0, 2}};
    SparseSolver s;
    const Triplets t = upper_triplets(a);
    s.analyse(3, static_cast<long>(t.irn.size()), t.irn.data(), t.icn.data());
    try {
        s.factorise(t.a.data());
        FAIL() << "a singular matrix was factorised";
    } catch (const fort::FatalStop& e) {
        EXPECT_NE(std::string(e.what()).find("singular"), std::string::npos) << e.what();
        // What the factorisation fails on depends on the values: in an iterate, a symptom of
        // iterations that ran away.
        EXPECT_TRUE(e.runaway_symptom);
    }
}

namespace {

struct RessisFixture : ::testing::Test {
    Ctx c;
    std::string dir = scratch_dir("ressis");
    void TearDown() override {
        c.io.flush_all();
        std::filesystem::remove_all(dir);
    }
    // Capacity three entries beyond NZ.
    void load(const Dense& a, const std::vector<double>& b) { load_system(c, a, b, 3); }
    std::vector<double> dx() const {
        std::vector<double> v;
        for (long i = 1; i <= c.mdl.ndof; ++i) v.push_back(c.drv.dx(i));
        return v;
    }
};

}  // namespace

TEST_F(RessisFixture, SolvesInPlaceWithThresholdPointOne) {
    const std::vector<double> b = {5, 4, 3, 2, 1};
    load(kIndef, b);
    driver::ressis(c);
    expect_near_vec(dx(), dense_solve(kIndef, b), 1e-12);
    EXPECT_DOUBLE_EQ(c.drv.cntl(1), 0.1);
    EXPECT_DOUBLE_EQ(c.drv.sps.pivot_threshold(), 0.1);
    // Next iteration: new values on the same pattern, the analysis kept.
    Dense a2 = kIndef;
    a2[4][4] = 9.0;
    load(a2, b);
    ASSERT_TRUE(c.drv.sps.same_pattern(5, c.drv.NZ, c.drv.irn.data(), c.drv.icn.data()));
    driver::ressis(c);
    expect_near_vec(dx(), dense_solve(a2, b), 1e-12);
}

TEST_F(RessisFixture, SingularSystemStopsNamingStepAndIteration) {
    c.io.set_folder(dir);
    c.io.capture_console("console.txt");
    load({{2, 2}, {2, 2}}, {1, 1});
    c.drv.passo = 7;
    c.drv.ia = 3;
    try {
        driver::ressis(c);
        FAIL() << "no stop";
    } catch (const fort::FatalStop& e) {
        const std::string w = e.what();
        EXPECT_NE(w.find("singular"), std::string::npos) << w;
        EXPECT_NE(w.find("step 7"), std::string::npos) << w;
        EXPECT_NE(w.find("iteration 3"), std::string::npos) << w;
        EXPECT_TRUE(e.runaway_symptom);
    }
    c.io.flush_all();
    EXPECT_NE(read_text(dir + "console.txt").find("step 7"), std::string::npos);
}

TEST_F(RessisFixture, NewStepTriesCholeskyAgain) {
    Dense ai = kSpd;
    ai[0][0] = -6.0;  // same positions, not positive definite
    const std::vector<double> b = {1, -1, 2, -2, 3, -3};
    struct Iteration {
        int passo, ia;
        const Dense* a;
        Path expected;
    };
    const Iteration its[] = {{1, 0, &kSpd, Path::cholesky},
                             {1, 1, &ai, Path::indefinite},
                             {1, 2, &kSpd, Path::indefinite},
                             {2, 0, &kSpd, Path::cholesky}};
    for (const auto& it : its) {
        SCOPED_TRACE("passo " + std::to_string(it.passo) + ", ia " + std::to_string(it.ia));
        load(*it.a, b);
        c.drv.passo = it.passo;
        c.drv.ia = it.ia;
        driver::ressis(c);
        expect_near_vec(dx(), dense_solve(*it.a, b), 1e-12);
        EXPECT_EQ(c.drv.sps.last_path(), it.expected);
    }
    EXPECT_EQ(c.drv.sps.cholesky_failures(), 1);
}

TEST(SparseSolverLayer, WorkspaceTooSmallIsEnlargedAndRetried) {
    // [[0, B], [Bt, 0]]: no usable diagonal pivot, so the factorisation delays pivots well beyond
    // what an analysis of the pattern alone foresees; with no workspace relaxation it runs out.
    const int nb = 100, n = 2 * nb;
    Dense a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < nb; ++i) {
        const int js[3] = {i, (i + 1) % nb, (i + 7) % nb};
        const double v[3] = {2.0, 1.0, 0.5};
        for (int k = 0; k < 3; ++k) a[i][nb + js[k]] = a[nb + js[k]][i] = v[k];
    }
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 1.0 + 0.01 * i;
    SparseSolver s;
    s.set_workspace_increase(0);
    const auto x = solve_with(s, upper_triplets(a), b);
    EXPECT_EQ(s.last_path(), Path::indefinite);
    EXPECT_GT(s.workspace_increase(), 0);
    expect_near_vec(x, dense_solve(a, b), 1e-10);
    // The enlarged workspace is kept for the next factorisation on the pattern.
    const long kept = s.workspace_entries();
    EXPECT_GT(kept, 0);
    expect_near_vec(solve_with(s, upper_triplets(a), b), dense_solve(a, b), 1e-10);
    EXPECT_EQ(s.workspace_entries(), kept);
}

TEST(SparseSolverLayer, EmptySystem) {
    SparseSolver s;
    s.analyse(0, 0, nullptr, nullptr);
    s.factorise(nullptr);
    s.solve(nullptr);
    EXPECT_TRUE(s.analysed());
}

TEST(SparseSolverLayer, EquationsWithoutEntriesGetZero) {
    // Order 5: equation 2 appears in no entry; equation 4 is stored (diagonal and a coupling to
    // equation 5) but its values are all 0 in the second factorisation.
    const std::vector<int> irn = {1, 1, 3, 3, 4, 4, 5};
    const std::vector<int> icn = {1, 3, 3, 5, 4, 5, 5};
    const std::vector<double> a1 = {4, 1, 5, 2, 3, 1, 6};
    const std::vector<double> b = {1, 7, 2, -1, 3};
    for (Mode mode : {Mode::automatic, Mode::indefinite_only}) {
        SCOPED_TRACE(mode == Mode::automatic ? "automatic" : "indefinite only");
        SparseSolver s;
        s.set_mode(mode);
        s.analyse(5, 7, irn.data(), icn.data());
        s.factorise(a1.data());
        EXPECT_EQ(s.empty_equations(), std::vector<int>{1});
        std::vector<double> x = b;
        s.solve(x.data());
        // The other four equations solved on their own.
        const Dense d1 = {{4, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 5, 0, 2}, {0, 0, 0, 3, 1}, {0, 0, 2, 1, 6}};
        std::vector<double> bz = b;
        bz[1] = 0.0;
        expect_near_vec(x, dense_solve(d1, bz), 1e-13);
        EXPECT_EQ(x[1], 0.0);

        const std::vector<double> a2 = {4, 1, 5, 2, 0, 0, 6};
        s.factorise(a2.data());
        EXPECT_EQ(s.empty_equations(), (std::vector<int>{1, 3}));
        x = b;
        s.solve(x.data());
        // 4 x1 + x3 = 1, x1 + 5 x3 + 2 x5 = 2, 2 x3 + 6 x5 = 3.
        const Dense d2 = {{4, 1, 0}, {1, 5, 2}, {0, 2, 6}};
        const auto y = dense_solve(d2, {1, 2, 3});
        expect_near_vec(x, {y[0], 0.0, y[1], 0.0, y[2]}, 1e-13);
        EXPECT_EQ(s.last_path(), mode == Mode::automatic ? Path::cholesky : Path::indefinite);
    }
}

TEST(SparseSolverLayer, NoEntriesAtAll) {
    SparseSolver s;
    s.analyse(3, 0, nullptr, nullptr);
    s.factorise(nullptr);
    std::vector<double> x = {1, 2, 3};
    s.solve(x.data());
    expect_near_vec(x, {0, 0, 0}, 0.0);
}

// The program's own thread rule (threads by work) gives the Cholesky factorisation one thread per
// share of its work (5e8 flops): a 3 x 3 matrix one thread, a dense 1600 x 1600 one (a single
// supernode, 1600^3 / 3 = 1.37e9 flops) two, within what the BLAS allows; a fixed count, all of
// cholesky_threads(). The solution is the same bits either way.
TEST(SparseSolverLayer, ProgramsOwnRuleGivesTheFactorisationThreadsByItsWork) {
    const int threads_before = omp_get_max_threads();
    const bool by_work_before = driver::threads_by_work();
    omp_set_num_threads(8);
    const Dense small = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
    const int n = 1600;
    Dense big(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) big[i][j] = i == j ? 2.0 * n : 1.0 / (1.0 + std::abs(i - j));
    std::vector<double> xt(n);
    for (int i = 0; i < n; ++i) xt[i] = std::cos(0.1 * i);
    const auto b = dense_mult(big, xt);
    std::vector<double> by_work_x, fixed_x;
    for (const bool by_work : {true, false}) {
        driver::set_threads_by_work(by_work);
        SparseSolver s;
        s.set_mode(Mode::cholesky_only);
        solve_with(s, upper_triplets(small), {1, 2, 3});
        EXPECT_EQ(s.last_cholesky_threads(), by_work ? 1 : s.cholesky_threads());
        auto x = solve_with(s, upper_triplets(big), b);
        EXPECT_EQ(s.last_cholesky_threads(), by_work ? std::min(2, s.cholesky_threads()) : s.cholesky_threads());
        expect_near_vec(x, xt, 1e-12);
        (by_work ? by_work_x : fixed_x) = x;
    }
    EXPECT_EQ(by_work_x, fixed_x);
    driver::set_threads_by_work(by_work_before);
    omp_set_num_threads(threads_before);
}

// On a grid matrix with large supernodes (columns of more than 128 rows, supernodes of more than
// 1024 entries), the Cholesky solution must be the true one. The 9-point stencil of a 70 x 70
// grid of 3 unknowns per point, diagonally dominant, and a solution chosen first; the indefinite
// path solves it too, and both must agree with the chosen solution.
TEST(SparseSolverLayer, LargeGridSolvedByBothPaths) {
    const int g = 70, dof = 3, n = g * g * dof;
    Triplets t;
    auto id = [&](int i, int j, int a) { return (j * g + i) * dof + a + 1; };
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i)
            for (int a = 0; a < dof; ++a)
                for (int dj = 0; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di)
                        for (int b = 0; b < dof; ++b) {
                            if (dj == 0 && (di < 0 || (di == 0 && b < a))) continue;  // upper triangle
                            const int i2 = i + di, j2 = j + dj;
                            if (i2 < 0 || i2 >= g || j2 >= g) continue;
                            const bool diag = di == 0 && dj == 0 && a == b;
                            t.irn.push_back(id(i, j, a));
                            t.icn.push_back(id(i2, j2, b));
                            t.a.push_back(diag ? 40.0 + a : -1.0 / (1 + a + b));
                        }
    std::vector<double> xt(n), b(n, 0.0);
    for (int k = 0; k < n; ++k) xt[k] = std::sin(0.01 * k) + 0.1 * (k % 7);
    for (std::size_t k = 0; k < t.a.size(); ++k) {
        const int i = t.irn[k] - 1, j = t.icn[k] - 1;
        b[i] += t.a[k] * xt[j];
        if (i != j) b[j] += t.a[k] * xt[i];
    }
    SparseSolver chol, indef;
    chol.set_mode(Mode::cholesky_only);
    indef.set_mode(Mode::indefinite_only);
    const auto xc = solve_with(chol, t, b), xi = solve_with(indef, t, b);
    EXPECT_EQ(chol.last_path(), Path::cholesky);
    expect_near_vec(xc, xt, 1e-11);
    expect_near_vec(xi, xt, 1e-11);
    // A second factorisation of the same values reuses the factor's memory and gives the same bits.
    EXPECT_EQ(solve_with(chol, t, b), xc);
}


namespace {

// The 9-point stencil of a g x g grid of dof unknowns per point (upper triangle), diagonally
// dominant, with the right-hand side of a chosen solution.
struct GridSystem {
    Triplets t;
    std::vector<double> x, b;
};
GridSystem grid_system(int g, int dof) {
    GridSystem s;
    const int n = g * g * dof;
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
                            s.t.irn.push_back(id(i, j, a));
                            s.t.icn.push_back(id(i2, j2, b));
                            s.t.a.push_back(di == 0 && dj == 0 && a == b ? 40.0 + a : -1.0 / (1 + a + b));
                        }
    s.x.resize(n);
    s.b.assign(n, 0.0);
    for (int k = 0; k < n; ++k) s.x[k] = std::sin(0.01 * k) + 0.1 * (k % 7);
    for (std::size_t k = 0; k < s.t.a.size(); ++k) {
        const int i = s.t.irn[k] - 1, j = s.t.icn[k] - 1;
        s.b[i] += s.t.a[k] * s.x[j];
        if (i != j) s.b[j] += s.t.a[k] * s.x[i];
    }
    return s;
}

}  // namespace

// The solutions of both paths are the same bits at 1, 2, 3 and 8 OpenMP threads, although the
// Cholesky factorisation runs on the OpenMP thread count (at most the processors), and the
// program's OpenMP settings (thread count, active levels) are as before after every factorisation
// and solve. The Cholesky path's indices are of 4 bytes, and of 8 when asked, with the same bits.
TEST(SparseSolverLayer, SameBitsAtEveryOpenMPThreadCount) {
    // Large enough (21,600 equations) for the factorisation's kernels to be cut into tiles.
    const GridSystem g = grid_system(60, 6);
    const int threads_before = omp_get_max_threads(), levels_before = omp_get_max_active_levels();
    std::vector<double> first_chol, first_indef;
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE("OpenMP threads " + std::to_string(threads));
        omp_set_num_threads(threads);
        EXPECT_EQ(driver::factorisation_threads(),
                  driver::blas_takes_concurrent_calls() ? std::min(threads, omp_get_num_procs()) : 1);
        SparseSolver chol, indef;
        chol.set_mode(Mode::cholesky_only);
        indef.set_mode(Mode::indefinite_only);
        const auto xc = solve_with(chol, g.t, g.b);
        EXPECT_EQ(chol.cholesky_index_bytes(), 4);
        EXPECT_EQ(omp_get_max_threads(), threads);
        EXPECT_EQ(omp_get_max_active_levels(), levels_before);
        const auto xi = solve_with(indef, g.t, g.b);
        EXPECT_EQ(omp_get_max_threads(), threads);
        EXPECT_EQ(omp_get_max_active_levels(), levels_before);
        if (first_chol.empty()) {
            expect_near_vec(xc, g.x, 1e-11);
            expect_near_vec(xi, g.x, 1e-11);
            first_chol = xc;
            first_indef = xi;
        } else {
            EXPECT_EQ(xc, first_chol);
            EXPECT_EQ(xi, first_indef);
        }
    }
    SparseSolver wide;
    wide.set_mode(Mode::cholesky_only);
    wide.set_cholesky_wide_indices(true);
    EXPECT_EQ(solve_with(wide, g.t, g.b), first_chol);
    EXPECT_EQ(wide.cholesky_index_bytes(), 8);
    omp_set_num_threads(threads_before);
}

// After a Cholesky analysis the solver holds the positions only through it (its copy of the list
// is dropped). The pattern must still be recognised exactly: the same list is the same pattern; a
// position moved, or an entry given in the other triangle, is another. A fallback to the
// indefinite path forms the list again, exactly as given (the same list is still the same
// pattern), and solves right; so does Cholesky at the next step. With indices of either width.
TEST(SparseSolverLayer, PositionsHeldOnceThroughTheCholeskyAnalysis) {
    for (const bool wide_indices : {false, true}) {
        SCOPED_TRACE(wide_indices ? "indices of 8 bytes" : "indices of 4 bytes");
        const GridSystem g = grid_system(6, 2);
        const int n = static_cast<int>(g.b.size());
        const long nz = static_cast<long>(g.t.irn.size());
        SparseSolver s;
        s.set_cholesky_wide_indices(wide_indices);
        s.begin_step(1);
        expect_near_vec(solve_with(s, g.t, g.b), g.x, 1e-12);
        ASSERT_EQ(s.last_path(), Path::cholesky);
        auto same = [&](const Triplets& t) { return s.same_pattern(n, nz, t.irn.data(), t.icn.data()); };
        auto check_others = [&]() {
            EXPECT_TRUE(same(g.t));
            Triplets moved = g.t;
            for (long k = 0; k < nz; ++k)
                if (moved.irn[k] != moved.icn[k] && moved.icn[k] < n) {
                    moved.icn[k] += 1;  // another column of the same row
                    break;
                }
            EXPECT_FALSE(same(moved));
            Triplets other_triangle = g.t;
            for (long k = 0; k < nz; ++k)
                if (other_triangle.irn[k] != other_triangle.icn[k]) {
                    std::swap(other_triangle.irn[k], other_triangle.icn[k]);
                    break;
                }
            EXPECT_FALSE(same(other_triangle));
        };
        check_others();
        // Indefinite values on the same positions: the first diagonal made negative.
        Triplets indef = g.t;
        indef.a[0] = -40.0;
        std::vector<double> b = g.b;
        b[0] -= 80.0 * g.x[0];  // the same solution
        expect_near_vec(solve_with(s, indef, b), g.x, 1e-12);
        EXPECT_EQ(s.last_path(), Path::indefinite);
        check_others();
        s.begin_step(2);
        expect_near_vec(solve_with(s, g.t, g.b), g.x, 1e-12);
        EXPECT_EQ(s.last_path(), Path::cholesky);
        check_others();
    }
}
