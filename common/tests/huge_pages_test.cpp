#include "common/huge_pages.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace fort;

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

// Fills a block with a pattern that depends on the place and on a seed.
void fill(void* p, std::size_t bytes, unsigned seed) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t k = 0; k < bytes; ++k) b[k] = static_cast<unsigned char>((k * 131 + seed) & 0xff);
}

std::size_t first_mismatch(const void* p, std::size_t bytes, unsigned seed) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < bytes; ++k)
        if (b[k] != static_cast<unsigned char>((k * 131 + seed) & 0xff)) return k;
    return bytes;
}

bool all_zero(const void* p, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < bytes; ++k)
        if (b[k] != 0) return false;
    return true;
}

}  // namespace

// Small and large blocks keep what is written into them, large ones start 64 bytes into a mapping
// aligned to 2 MB, and calloc gives zeros also when it reuses a block freed with data in it.
TEST(HugePages, BlocksHoldTheirDataAndCallocZeroes) {
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, kHugeBlockBytes - 1, kHugeBlockBytes,
                              kHugeBlockBytes + 12345, 9 * kMB}) {
        void* p = huge_malloc(bytes);
        ASSERT_NE(p, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << bytes;
        if (bytes >= kHugeBlockBytes) {
            EXPECT_EQ((reinterpret_cast<std::uintptr_t>(p) - 64) % (2 * kMB), 0u) << bytes;
        }
        fill(p, bytes, 7);
        EXPECT_EQ(first_mismatch(p, bytes, 7), bytes) << bytes;
        huge_free(p);
        // The same size again, zeroed: a large one comes back from the kept mappings.
        void* q = huge_calloc(bytes, 1);
        ASSERT_NE(q, nullptr) << bytes;
        EXPECT_TRUE(all_zero(q, bytes)) << bytes;
        huge_free(q);
    }
    huge_free(nullptr);
    EXPECT_EQ(huge_calloc(SIZE_MAX / 2, 4), nullptr);  // the product overflows
}

// realloc keeps the common part across every change of kind: small to small, small to large,
// large within its mapping, large to a larger mapping, large to small.
TEST(HugePages, ReallocKeepsTheContents) {
    const std::vector<std::size_t> sizes = {100, 3000, 5 * kMB, 5 * kMB + 100, 11 * kMB, 2000, 64};
    std::size_t have = 10;
    void* p = huge_realloc(nullptr, have);
    ASSERT_NE(p, nullptr);
    fill(p, have, 3);
    for (std::size_t bytes : sizes) {
        void* q = huge_realloc(p, bytes);
        ASSERT_NE(q, nullptr) << bytes;
        const std::size_t kept = std::min(have, bytes);
        EXPECT_EQ(first_mismatch(q, kept, 3), kept) << have << " -> " << bytes;
        fill(q, bytes, 3);
        p = q;
        have = bytes;
    }
    huge_free(p);
}

// Only the 2 MB pages wholly inside a block of at least kHugeBlockBytes are asked for.
TEST(HugePages, AdviceCoversTheAlignedInterior) {
    std::vector<char> small(kHugeBlockBytes - 1);
    EXPECT_EQ(advise_huge_pages(small.data(), small.size()), 0u);
    EXPECT_EQ(advise_huge_pages(nullptr, 16 * kMB), 0u);
    void* p = huge_malloc(12 * kMB);  // starts 64 bytes into a 2 MB page: 5 whole pages follow
    ASSERT_NE(p, nullptr);
    const std::size_t covered = advise_huge_pages(p, 12 * kMB);
    EXPECT_TRUE(covered == 0 || covered == 10 * kMB) << covered;  // 0 where huge pages do not exist
    huge_free(p);
}

// A freed large block is kept for reuse while it is at most 256 MB, and huge_release_kept gives
// every kept one back; small blocks never count.
TEST(HugePages, KeptBlocksAreBoundedAndReleased) {
    huge_release_kept();
    EXPECT_EQ(huge_kept_bytes(), 0u);
    huge_free(huge_malloc(1000));
    EXPECT_EQ(huge_kept_bytes(), 0u);
    huge_free(huge_malloc(9 * kMB));  // a mapping of 10 MB: 64 bytes of header room, 2 MB pages
    EXPECT_EQ(huge_kept_bytes(), 10 * kMB);
    huge_free(huge_malloc(300 * kMB));  // too large to keep: back to the system at once
    EXPECT_EQ(huge_kept_bytes(), 10 * kMB);
    void* p = huge_malloc(9 * kMB);  // the kept one serves the same size again
    EXPECT_EQ(huge_kept_bytes(), 0u);
    huge_free(p);
    huge_release_kept();
    EXPECT_EQ(huge_kept_bytes(), 0u);
}
