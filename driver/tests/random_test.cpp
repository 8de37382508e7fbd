#include <gtest/gtest.h>

#include <cstdint>

#include "driver/random.hpp"

using driver::DriverState;

namespace {
// The generator worked out in integers: X' = 9228907 X mod 2^32, u = X' / 2^32.
std::uint64_t next_state(std::uint64_t x) { return (9228907ULL * x) % 4294967296ULL; }
}  // namespace

TEST(RandomNumbers, SequenceFollowsTheCongruentialFormula) {
    DriverState d;
    std::uint64_t x = 65536ULL * 21845 + 21845;  // initial halves
    for (int k = 0; k < 1000; ++k) {
        x = next_state(x);
        const double u = driver::aleatr(d, 0);
        ASSERT_EQ(u, static_cast<double>(x) / 4294967296.0) << "draw " << k + 1;
        int s1, s2;
        driver::semler(d, s1, s2);
        ASSERT_EQ(static_cast<std::uint64_t>(s1) * 65536 + s2, x);
    }
}

TEST(RandomNumbers, FirstDrawsFromTheInitialState) {
    DriverState d;
    const std::uint64_t x1 = next_state(1431655765ULL), x2 = next_state(x1), x3 = next_state(x2);
    EXPECT_EQ(x1, 1428579463ULL);
    EXPECT_EQ(x2, 257344109ULL);
    EXPECT_EQ(x3, 3898387855ULL);
    EXPECT_EQ(driver::aleatr(d, 1), x1 / 4294967296.0);
    int s1, s2;
    driver::semler(d, s1, s2);
    EXPECT_EQ(s1, 21798);
    EXPECT_EQ(s2, 25735);
    EXPECT_EQ(driver::aleatr(d, 0), x2 / 4294967296.0);
    EXPECT_EQ(driver::aleatr(d, 0), x3 / 4294967296.0);
}

TEST(RandomNumbers, NegativeArgumentGivesSymmetricRange) {
    DriverState d;
    const double u = next_state(1431655765ULL) / 4294967296.0;
    EXPECT_EQ(driver::aleatr(d, -1), 2.0 * u - 1.0);
}

TEST(RandomNumbers, IntegersInOneToMax) {
    DriverState d;
    int r = 0;
    driver::aleati(d, 6, r);
    EXPECT_EQ(r, 2);  // u = 0.3326..., 6u = 1.99...
    DriverState e;
    for (int k = 0; k < 50; ++k) {
        driver::aleati(e, 1, r);
        EXPECT_EQ(r, 1);
    }
    DriverState f;
    std::uint64_t x = 1431655765ULL;
    for (int k = 0; k < 200; ++k) {
        x = next_state(x);
        driver::aleati(f, 97, r);
        EXPECT_EQ(r, static_cast<int>((x * 97) >> 32) + 1);
    }
}

TEST(RandomNumbers, SeedSetAndRead) {
    DriverState d;
    const int cases[][2] = {{0, 0}, {1, 65535}, {65535, 1}, {12345, 54321}};
    for (auto& cs : cases) {
        driver::semdef(d, cs[0], cs[1]);
        int a, b;
        driver::semler(d, a, b);
        EXPECT_EQ(a, cs[0]);
        EXPECT_EQ(b, cs[1]);
    }
    // The sequence restarts from a set state.
    driver::semdef(d, 21845, 21845);
    EXPECT_EQ(driver::aleatr(d, 0), 1428579463ULL / 4294967296.0);
}
