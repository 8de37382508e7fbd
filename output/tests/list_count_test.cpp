#include <gtest/gtest.h>

#include "output/list_count.hpp"

// Counts line of the viewer files: (npt / nprint) * k with the quotient truncated, by hand.
TEST(ViewerListCount, QuotientOfStepsByTheIntervalTimesListsPerStep) {
    struct Case {
        long npt, nprint, k, want;
    };
    const Case cases[] = {
        {10, 3, 3, 9},   // 10/3 = 3 output steps of three lists
        {10, 3, 4, 12},  // esforcos1.txt: four lists per output step
        {10, 5, 3, 6},
        {2, 5, 3, 0},    // fewer steps than the interval
        {10, -3, 3, 9},  // a negative interval counts by its magnitude
        {10, 0, 3, 0},   // interval 0: only the first step writes; no division by zero
        {7, 1, 4, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output::announced_lists(c.npt, c.nprint, c.k), c.want) << c.npt << " " << c.nprint << " " << c.k;
}
