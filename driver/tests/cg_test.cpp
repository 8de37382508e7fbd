#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "driver/cg.hpp"
#include "driver/ressis.hpp"
#include "driver/tests/sparse_test_support.hpp"

using namespace sparsetest;

namespace {

struct CgTest : ::testing::Test {
    Ctx c;
    std::string dir = scratch_dir("cg");
    Dense a;
    std::vector<double> b;

    void SetUp() override {
        c.io.set_folder(dir);
        c.io.capture_console("console.txt");
    }
    void TearDown() override {
        c.io.flush_all();
        std::filesystem::remove_all(dir);
    }
    // Loads the upper triplets of a and the right-hand side b into the system arrays.
    void load() { load_system(c, a, b); }
    // A symmetric positive definite band matrix with an uneven diagonal.
    void spd(int n) {
        a.assign(n, std::vector<double>(n, 0.0));
        b.assign(n, 0.0);
        for (int i = 0; i < n; ++i) {
            a[i][i] = 4.0 + i % 7;
            if (i + 1 < n) a[i][i + 1] = a[i + 1][i] = -1.0;
            if (i + 3 < n) a[i][i + 3] = a[i + 3][i] = 0.5;
            b[i] = std::cos(0.3 * i) + 1.0;
        }
    }
    // The number on the first console line (the iteration count).
    long first_line_value() {
        const std::string t = console();
        return std::stol(t.substr(0, t.find('\n')));
    }
    std::string console() {
        c.io.flush_all();
        return read_text(dir + "console.txt");
    }
};

}  // namespace

TEST_F(CgTest, AgreesWithDirectSolveToItsTolerance) {
    spd(40);
    c.mdl.tol = 1e-10;
    load();
    const auto r = driver::gradcj(c);
    EXPECT_TRUE(r.converged);
    EXPECT_GT(r.iterations, 0);
    EXPECT_LE(r.err, 1e-10);
    std::vector<double> xcg(40);
    for (int i = 1; i <= 40; ++i) xcg[i - 1] = c.drv.dx(i);
    // The direct solver on the same arrays.
    for (int i = 1; i <= 40; ++i) c.drv.dx(i) = b[i - 1];
    driver::ressis(c);
    // The stopping test bounds the last step relative to the iterate, so compare in norm.
    double dmax = 0, xmax = 0;
    for (int i = 1; i <= 40; ++i) {
        dmax = std::max(dmax, std::fabs(xcg[i - 1] - c.drv.dx(i)));
        xmax = std::max(xmax, std::fabs(c.drv.dx(i)));
    }
    EXPECT_LE(dmax, 1e-8 * xmax);
    EXPECT_EQ(first_line_value(), r.iterations);
}

TEST_F(CgTest, StopsAtIterationLimitAndSaysSo) {
    spd(12);
    c.mdl.tol = -1.0;  // never met: the iterations run to the limit, ndof
    load();
    const auto r = driver::gradcj(c);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 12);
    EXPECT_NE(console().find("conjugate gradients did not converge"), std::string::npos);
}

TEST_F(CgTest, ExplicitLimitBelowConvergence) {
    spd(60);
    c.mdl.tol = 1e-14;
    load();
    const auto r = driver::gradcj(c, 3);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 3);
    for (int i = 1; i <= 60; ++i) EXPECT_TRUE(std::isfinite(c.drv.dx(i)));
}

TEST_F(CgTest, DiagonalSystemIsExactFromTheFirstGuess) {
    a = {{2, 0, 0}, {0, 4, 0}, {0, 0, 8}};
    b = {1, 1, 1};
    c.mdl.tol = 1e-8;
    load();
    const auto r = driver::gradcj(c);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_EQ(c.drv.dx(1), 0.5);
    EXPECT_EQ(c.drv.dx(2), 0.25);
    EXPECT_EQ(c.drv.dx(3), 0.125);
}

TEST_F(CgTest, HugeToleranceReturnsScaledRightHandSide) {
    spd(5);
    c.mdl.tol = 1.0e6;
    load();
    const auto r = driver::gradcj(c);
    EXPECT_EQ(r.iterations, 0);
    for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(c.drv.dx(i), b[i - 1] / a[i - 1][i - 1]);
    EXPECT_EQ(first_line_value(), 0);
}

TEST_F(CgTest, EquationWithoutEntriesStaysZero) {
    // Equation 3 has no entry (a restrained equation) and a zero right-hand side.
    a = {{4, 1, 0, 0}, {1, 3, 0, 1}, {0, 0, 0, 0}, {0, 1, 0, 5}};
    b = {1, 2, 0, 3};
    c.mdl.tol = 1e-12;
    load();
    const auto r = driver::gradcj(c);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(c.drv.dx(3), 0.0);
    // The other three: 4 x1 + x2 = 1, x1 + 3 x2 + x4 = 2, x2 + 5 x4 = 3.
    const auto x = dense_solve({{4, 1, 0}, {1, 3, 1}, {0, 1, 5}}, {1, 2, 3});
    EXPECT_NEAR(c.drv.dx(1), x[0], 1e-10);
    EXPECT_NEAR(c.drv.dx(2), x[1], 1e-10);
    EXPECT_NEAR(c.drv.dx(4), x[2], 1e-10);
}
