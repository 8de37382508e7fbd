#include <gtest/gtest.h>

#include <new>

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

// Extents whose product passes the size of the address space (2^31 cubed wraps round to 0 in 64
// bits) are refused as memory that cannot be had, never allocated as a wrapped, too small array;
// an empty extent still gives an empty array whatever the others are.
TEST(FArray, SizeBeyondTheAddressSpaceIsRefused) {
    const long big = 1L << 31;
    fort::Arr3<int> a;
    EXPECT_THROW(a.allocate(big, big, big), std::bad_alloc);
    EXPECT_EQ(a.size(), 0u);
    fort::Arr4<double> b;
    EXPECT_THROW(b.allocate(big, big, 2, 2), std::bad_alloc);
    a.allocate(big, big, 0);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.extent(1), big);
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
