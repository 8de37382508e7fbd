// The vector and 1-D interpolation toolbox of model/numerics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/tests/finite_difference.hpp"
#include "model/numerics.hpp"

using namespace model;

TEST(VectorToolbox, CrossProductOfTheAxesAndOfAGeneralPair) {
    const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
    double r[3];
    cross(ex, ey, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[2], 1.0);
    cross(ey, ex, r);
    EXPECT_EQ(r[2], -1.0);
    // (1, 2, 3) x (4, 5, 6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3)
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    cross(a, b, r);
    EXPECT_EQ(r[0], -3.0);
    EXPECT_EQ(r[1], 6.0);
    EXPECT_EQ(r[2], -3.0);
    EXPECT_EQ(dot(r, a), 0.0);
    EXPECT_EQ(dot(r, b), 0.0);
}

TEST(VectorToolbox, UnitVectorScalesAndRefusesZeroOrNonFiniteLength) {
    double v[3] = {3, 0, -4};  // length 5
    ASSERT_TRUE(unit_vector(v));
    EXPECT_EQ(v[0], 0.6);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], -0.8);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[][3] = {{0, 0, 0}, {inf, 0, 0}, {1, nan, 0}, {1e300, 1e300, 0}};
    for (const auto& b : bad) {
        double w[3] = {b[0], b[1], b[2]};
        EXPECT_FALSE(unit_vector(w)) << b[0] << " " << b[1] << " " << b[2];
        // left as it was
        for (int r = 0; r < 3; ++r) EXPECT_TRUE(w[r] == b[r] || (std::isnan(w[r]) && std::isnan(b[r])));
    }
}

// The turn about the third axis is Q t Q^T with Q = [c -s 0; s c 0; 0 0 1]: checked against the
// full product for axes a1 at 35 degrees from b1 (and the third axis left alone), the turn of a
// vector pair (13, 23) as that of a traction, the identity turn leaving every bit, and a quarter
// turn exchanging 11 and 22.
TEST(VectorToolbox, TurnAboutTheThirdAxis) {
    const double t0[6] = {3.0, -2.0, 0.5, 1.5, -0.7, 0.9};  // 11, 22, 33, 12, 13, 23
    const double T[3][3] = {{t0[0], t0[3], t0[4]}, {t0[3], t0[1], t0[5]}, {t0[4], t0[5], t0[2]}};
    const double th = 35.0 * std::acos(-1.0) / 180.0, c = std::cos(th), s = std::sin(th);
    // Columns: a1, a2, n in the components of (b1, b2, n).
    const double Q[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    double want[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            want[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) want[i][j] += Q[i][k] * T[k][l] * Q[j][l];
        }
    double t[6];
    std::copy(t0, t0 + 6, t);
    turn_about_third_axis(c, s, t);
    const int ij[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(t[k], want[ij[k][0]][ij[k][1]], 1e-14) << k;
    // The traction on the plane normal to n, t13 a1 + t23 a2, is the same vector in b1, b2.
    EXPECT_NEAR(t[4], t0[4] * c - t0[5] * s, 1e-15);
    EXPECT_NEAR(t[5], t0[4] * s + t0[5] * c, 1e-15);
    std::copy(t0, t0 + 6, t);
    turn_about_third_axis(1.0, 0.0, t);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t[k], t0[k]) << k;
    // a1 = b2: the old 22 is the new 11, the shear pair turns to (-t23, t13), 12 changes sign.
    std::copy(t0, t0 + 6, t);
    turn_about_third_axis(0.0, 1.0, t);
    const double quarter[6] = {t0[1], t0[0], t0[2], -t0[3], -t0[5], t0[4]};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t[k], quarter[k]) << k;
}

namespace {

using Basis = void (*)(int, const double*, double, double*, double*);

struct Form {
    const char* name;
    Basis f;
};
const Form kForms[] = {{"stepwise", lagrange_stepwise}, {"by ratios", lagrange_by_ratios}};

}  // namespace

// Nodal values (Kronecker delta), partition of unity (values sum to 1, derivatives to 0) and
// derivatives against central differences, for 2 to 5 equally spaced nodes on [-1, 1] and an
// unevenly spaced set, in both forms.
TEST(LagrangeBasis, NodalValuesPartitionOfUnityAndDerivatives) {
    struct Nodes {
        int n;
        double x[5];
    };
    const Nodes sets[] = {{2, {-1, 1}},
                          {3, {-1, 0, 1}},
                          {4, {-1, -1.0 / 3, 1.0 / 3, 1}},
                          {5, {-1, -0.5, 0, 0.5, 1}},
                          {4, {-1.0, -0.2, 0.5, 1.0}}};
    for (const auto& form : kForms) {
        for (const auto& set : sets) {
            const int n = set.n;
            const double* x = set.x;
            double l[5], dl[5];
            for (int j = 0; j < n; ++j) {
                form.f(n, x, x[j], l, dl);
                for (int k = 0; k < n; ++k) EXPECT_NEAR(l[k], j == k ? 1.0 : 0.0, 1e-14) << form.name;
            }
            for (double xi : {-0.9, -0.31, 0.0, 0.47, 0.8}) {
                form.f(n, x, xi, l, dl);
                double sl = 0, sdl = 0;
                for (int k = 0; k < n; ++k) {
                    sl += l[k];
                    sdl += dl[k];
                }
                EXPECT_NEAR(sl, 1.0, 1e-14) << form.name;
                EXPECT_NEAR(sdl, 0.0, 1e-13) << form.name;
                const double h = 1e-6;
                const auto fd = testing_support::central_difference(
                    [&](double s) {
                        std::vector<double> v(n);
                        form.f(n, x, xi + s, v.data(), nullptr);
                        return v;
                    },
                    h);
                for (int k = 0; k < n; ++k) EXPECT_NEAR(dl[k], fd[k], 1e-8) << form.name;
            }
        }
    }
}

// Each form keeps its own order of operations: written out here for three nodes at -1, 0.3, 1,
// node 1 (k = 0), whose factors are j = 1 and j = 2, the results agree to the last bit.
TEST(LagrangeBasis, EachFormKeepsItsOrderOfOperations) {
    const double x[3] = {-1.0, 0.3, 1.0};
    int differ = 0;
    for (double xi : {-0.77, -0.123, 0.1, 0.3333, 0.61, 0.9}) {
        double l[3], dl[3];
        lagrange_stepwise(3, x, xi, l, dl);
        double v = 1.0;
        v = v * (xi - x[1]) / (x[0] - x[1]);
        v = v * (xi - x[2]) / (x[0] - x[2]);
        double s = 0.0;
        s += (xi - x[2]);  // j = 1: the product over i = 2
        s += (xi - x[1]);  // j = 2: the product over i = 1
        double ds = s;
        ds /= (x[0] - x[1]);
        ds /= (x[0] - x[2]);
        EXPECT_EQ(l[0], v) << xi;
        EXPECT_EQ(dl[0], ds) << xi;

        double r[3], dr[3];
        lagrange_by_ratios(3, x, xi, r, dr);
        double w = 1.0;
        w *= (xi - x[1]) / (x[0] - x[1]);
        w *= (xi - x[2]) / (x[0] - x[2]);
        const double den = (x[0] - x[1]) * (x[0] - x[2]);
        EXPECT_EQ(r[0], w) << xi;
        EXPECT_EQ(dr[0], s / den) << xi;
        for (int k = 0; k < 3; ++k) differ += (l[k] != r[k]) + (dl[k] != dr[k]);
    }
    // The two roundings are not the same: this is why both forms are kept.
    EXPECT_GT(differ, 0);
}
