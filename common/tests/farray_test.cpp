#include <gtest/gtest.h>

#include "common/farray.hpp"

TEST(FArray, OneBasedColumnMajorZeroFilled) {
    fort::Arr3<double> a(2, 3, 4);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_EQ(a(2, 3, 4), 0.0);
    a(2, 1, 1) = 5;
    a(1, 2, 1) = 6;
    a(1, 1, 2) = 7;
    EXPECT_EQ(a.data()[1], 5.0);  // first index varies fastest
    EXPECT_EQ(a.data()[2], 6.0);
    EXPECT_EQ(a.data()[6], 7.0);
    fort::Arr1<int> empty(0);
    EXPECT_TRUE(empty.allocated());
    EXPECT_EQ(empty.size(), 0u);
}

#ifdef FORT_BOUNDS_CHECK
TEST(FArrayDeathTest, IndexOutsideItsExtentStops) {
    fort::Arr2<double> a(2, 2);
    EXPECT_DEATH(a(3, 1) = 1, "out of bounds");
    EXPECT_DEATH(a(1, 0) = 1, "out of bounds");
    fort::FFixed<double, 9, 9> f;
    EXPECT_DEATH(f(10, 1) = 1, "out of bounds");
}
#endif
