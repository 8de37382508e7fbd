#include <gtest/gtest.h>

#include "model/slot_table.hpp"

TEST(SlotTable, ReadsLikeADenseTableOfSlots) {
    model::SlotTable t;
    t.allocate(3, 1000);
    EXPECT_EQ(t.extent(1), 3);
    EXPECT_EQ(t.extent(2), 1000);
    t.insert(2, 700, 1);
    t.insert(2, 5, 2);
    t.insert(2, 700, 3);  // a second insert replaces the first
    const auto& r = t;
    EXPECT_EQ(r(2, 700), 3);
    EXPECT_EQ(r(2, 5), 2);
    EXPECT_EQ(r(2, 6), 0);    // never set
    EXPECT_EQ(r(1, 700), 0);  // set at another node only
    EXPECT_EQ(t(1, 700), 0);  // a read through a writable table adds no pair
    for (int e = 1; e <= model::SlotTable::kCap; ++e) t.insert(3, e, e);
    for (int e = 1; e <= model::SlotTable::kCap; ++e) EXPECT_EQ(r(3, e), e);
}
