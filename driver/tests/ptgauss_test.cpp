#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/fatal.hpp"
#include "driver/ptgauss.hpp"

using driver::ptgauss;

TEST(GaussLegendrePoints, KnownRules) {
    double x[3], w[3];
    ptgauss(1, x, w);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_NEAR(w[0], 2.0, 1e-15);

    ptgauss(2, x, w);
    EXPECT_NEAR(x[0], -1.0 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(x[1], 1.0 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(w[0], 1.0, 1e-15);
    EXPECT_NEAR(w[1], 1.0, 1e-15);

    ptgauss(3, x, w);
    EXPECT_NEAR(x[0], -std::sqrt(0.6), 1e-15);
    EXPECT_NEAR(x[1], 0.0, 1e-15);
    EXPECT_NEAR(x[2], std::sqrt(0.6), 1e-15);
    EXPECT_NEAR(w[0], 5.0 / 9.0, 1e-14);
    EXPECT_NEAR(w[1], 8.0 / 9.0, 1e-14);
    EXPECT_NEAR(w[2], 5.0 / 9.0, 1e-14);
}

// An n-point rule integrates every monomial up to degree 2n-1 exactly: the integral of x^k over
// [-1, 1] is 2/(k+1) for even k and 0 for odd k.
TEST(GaussLegendrePoints, ExactForPolynomialsUpToDegree2nMinus1) {
    for (int n = 1; n <= 20; ++n) {
        std::vector<double> x(n), w(n);
        ptgauss(n, x.data(), w.data());
        for (int k = 0; k <= 2 * n - 1; ++k) {
            double s = 0.0;
            for (int i = 0; i < n; ++i) s += w[i] * std::pow(x[i], k);
            const double exact = (k % 2 == 0) ? 2.0 / (k + 1) : 0.0;
            EXPECT_NEAR(s, exact, 1e-13) << "n=" << n << " k=" << k;
        }
        // degree 2n is no longer exact
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += w[i] * std::pow(x[i], 2 * n);
        if (n <= 18) {
            EXPECT_GT(std::fabs(s - 2.0 / (2 * n + 1)), 1e-12) << n;
        }
    }
}

TEST(GaussLegendrePoints, AscendingSymmetricAndWeightsSumToTwo) {
    for (int n = 1; n <= 100; ++n) {
        std::vector<double> x(n), w(n);
        ptgauss(n, x.data(), w.data());
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            sum += w[i];
            EXPECT_GT(w[i], 0.0);
            EXPECT_NEAR(x[i], -x[n - 1 - i], 1e-15);
            if (i > 0) {
                EXPECT_LT(x[i - 1], x[i]) << n;
            }
        }
        EXPECT_NEAR(sum, 2.0, 1e-12) << n;
    }
}

TEST(GaussLegendrePoints, NothingWrittenForNoPointsAndTableCapacity) {
    double x[2] = {7.0, 7.0}, w[2] = {7.0, 7.0};
    ptgauss(0, x, w);
    ptgauss(-3, x, w);
    EXPECT_EQ(x[0], 7.0);
    EXPECT_EQ(w[1], 7.0);

    fort::FFixed<double, 20> z, wz;
    ptgauss(20, z, wz);
    EXPECT_NEAR(wz(1) + wz(20), 2 * wz(1), 1e-15);
    EXPECT_THROW(ptgauss(21, z, wz), fort::FatalStop);

    fort::Arr1<double> a(4), b(4);
    ptgauss(4, a, b);
    EXPECT_NEAR(a(1), -0.8611363115940526, 1e-15);
    EXPECT_THROW(ptgauss(5, a, b), fort::FatalStop);
}

// The Newton iteration of a root stops after legendre_newton_cap steps when the change never gets
// small: from z = 0 with n = 2 the derivative of P_2 vanishes, the next iterate is infinite and
// every later one no number. A start near a root takes a few steps.
TEST(GaussLegendrePoints, NewtonStepsAreCapped) {
    double z = 0.0, pp = 1.0;
    EXPECT_EQ(driver::legendre_newton(2, z, pp), driver::legendre_newton_cap);
    EXPECT_FALSE(std::isfinite(z));
    z = 0.6;
    const int steps = driver::legendre_newton(2, z, pp);
    EXPECT_LT(steps, 10);
    EXPECT_NEAR(z, 1.0 / std::sqrt(3.0), 1e-15);
}
