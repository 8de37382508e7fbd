// The sense of an arc-length predictor's load factor change: the rule of the tangent's negative
// pivots, with the last increment's direction where the pivots cannot tell.
#include <gtest/gtest.h>

#include "driver/path_control.hpp"

namespace {

struct SenseCase {
    const char* what;
    int last_sense, last_pivots, pivots, along;
    int expected;
};

// Expected senses from the theory of regular paths: λ' changes sign exactly where det K does
// (one pivot changes), and at a bifurcation the tangent displacement keeps its direction.
const SenseCase cases[] = {
    {"first increment of a stage goes with the load", 0, 0, 0, -1, 1},
    {"first increment on an unstable start still goes with the load", 0, 0, 1, 1, 1},
    {"rising path, no pivot changed, tangent forward", 1, 0, 0, 1, 1},
    {"falling path past a limit point, no pivot changed, tangent forward", -1, 1, 1, -1, -1},
    {"path bent by more than a right angle: the pivots keep the sense", 1, 0, 0, -1, 1},
    {"same on the falling branch", -1, 1, 1, 1, -1},
    {"limit point passed: one pivot turned negative, tangent turned back", 1, 0, 1, -1, -1},
    {"second limit point passed: the pivot turned back", -1, 1, 0, 1, 1},
    {"one pivot changed, tangent still forward: a bifurcation point passed", 1, 1, 2, 1, 1},
    {"two pivots at once: the last increment's direction", 1, 0, 2, -1, -1},
    {"two pivots at once, tangent forward", 1, 2, 0, 1, 1},
};

TEST(PredictorSense, PivotsDecideUnlessTheyCannotTell) {
    for (const auto& c : cases)
        EXPECT_EQ(driver::predictor_sense(c.last_sense, c.last_pivots, c.pivots, c.along), c.expected) << c.what;
}

}  // namespace
