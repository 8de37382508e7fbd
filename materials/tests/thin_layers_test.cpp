// The share of the fully plastic moment that Gauss points through the layers carry, against
// the closed form: n points in one layer integrate |z| over the depth as sum w_k |x_k| (exact
// value 1); an even number of equal layers puts the kink on a boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "materials/thin_layers.hpp"

namespace {

// 3 points: weights 5/9 at +-sqrt(3/5), 8/9 at 0: 2 (5/9) sqrt(0.6).
TEST(ThinLayers, ThreePointsInOneLayerCarryTheirGaussShare) {
    EXPECT_NEAR(materials::plastic_moment_ratio({0.01}, 3), 10.0 / 9.0 * std::sqrt(0.6), 1e-14);
    // 2 points at +-1/sqrt(3), weights 1: 2 / sqrt(3).
    EXPECT_NEAR(materials::plastic_moment_ratio({1.0}, 2), 2.0 / std::sqrt(3.0), 1e-14);
}

TEST(ThinLayers, EvenLayerCountsAreExactAndOddOnesConverge) {
    for (int n : {2, 3, 5})
        EXPECT_NEAR(materials::plastic_moment_ratio({0.5, 0.5}, n), 1.0, 1e-14) << n;
    // Three equal layers of 3 points: the outer two exact (|z| is linear there), the middle one
    // with its kink: (1/3)^2 of the one-layer error. 1 - (1 - 0.8607) / 9.
    const double one = 10.0 / 9.0 * std::sqrt(0.6);
    EXPECT_NEAR(materials::plastic_moment_ratio({1.0, 1.0, 1.0}, 3), 1.0 - (1.0 - one) / 9.0, 1e-14);
    EXPECT_NEAR(materials::plastic_moment_ratio({1.0, 1.0, 1.0, 1.0, 1.0}, 3), 1.0 - (1.0 - one) / 25.0, 1e-14);
}

}  // namespace
