#include "common/huge_pages.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fort {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A large block's data starts this far into its mapping (a cache line: the data stays aligned to
// 64 bytes); the header sits just before the data in either kind of block.
constexpr std::size_t kLargeOffset = 64;
constexpr std::uint32_t kSmall = 0x5e11a0c1u, kLarge = 0x5e11a0c2u;

struct Header {
    std::size_t bytes;   // the caller's size
    std::uint32_t kind;  // kSmall or kLarge
    std::uint32_t pad;
};
static_assert(sizeof(Header) == 16, "the header keeps malloc's 16-byte alignment");

Header* header_of(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - sizeof(Header)); }

std::size_t round_up(std::size_t v, std::size_t a) { return (v + a - 1) / a * a; }

std::size_t mapping_bytes(std::size_t bytes) { return round_up(kLargeOffset + bytes, kHugePage); }

// Freed mappings kept for the next request of the same length: a factorisation allocates and frees
// the same work arrays every time, and a fresh mapping would be faulted in page by page again.
// At most kCachedBlocks mappings of at most kCachedBytes each are kept.
constexpr int kCachedBlocks = 4;
constexpr std::size_t kCachedBytes = std::size_t{256} << 20;

struct Cache {
    std::mutex lock;
    char* base[kCachedBlocks] = {};
    std::size_t len[kCachedBlocks] = {};

    char* take(std::size_t want) {
        std::lock_guard<std::mutex> g(lock);
        for (int k = 0; k < kCachedBlocks; ++k)
            if (base[k] && len[k] == want) {
                char* b = base[k];
                base[k] = nullptr;
                return b;
            }
        return nullptr;
    }
    // Gives every kept mapping back to the system.
    void release() {
        std::lock_guard<std::mutex> g(lock);
        for (int k = 0; k < kCachedBlocks; ++k)
            if (base[k]) {
                munmap(base[k], len[k]);
                base[k] = nullptr;
                len[k] = 0;
            }
    }
    std::size_t bytes() {
        std::lock_guard<std::mutex> g(lock);
        std::size_t sum = 0;
        for (int k = 0; k < kCachedBlocks; ++k)
            if (base[k]) sum += len[k];
        return sum;
    }
    bool keep(char* b, std::size_t l) {
        if (l > kCachedBytes) return false;
        std::lock_guard<std::mutex> g(lock);
        for (int k = 0; k < kCachedBlocks; ++k)
            if (!base[k]) {
                base[k] = b;
                len[k] = l;
                return true;
            }
        return false;
    }
};

Cache& cache() {
    static Cache* c = new Cache;  // never destroyed: blocks may be freed during the program's exit
    return *c;
}

void set_header(char* base, std::size_t bytes) {
    Header* h = reinterpret_cast<Header*>(base + kLargeOffset - sizeof(Header));
    h->bytes = bytes;
    h->kind = kLarge;
}

// A mapping of the size the block needs, starting on a 2 MB boundary: a larger one is mapped and
// the ends beyond the aligned part given back. zero: the block must read as zeros (a fresh
// mapping does; a kept one is cleared).
void* large_block(std::size_t bytes, bool zero) {
    const std::size_t len = mapping_bytes(bytes);
    if (char* kept = cache().take(len)) {
        set_header(kept, bytes);
        if (zero) std::memset(kept + kLargeOffset, 0, bytes);
        return kept + kLargeOffset;
    }
    void* raw = mmap(nullptr, len + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = round_up(start, kHugePage);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + len, end = start + len + kHugePage;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    char* base = reinterpret_cast<char*>(aligned);
    madvise(base, len, MADV_HUGEPAGE);  // refused only where huge pages do not exist: no harm
    set_header(base, bytes);
    return base + kLargeOffset;
}

void* small_block(std::size_t bytes, bool zero) {
    void* raw = zero ? std::calloc(1, sizeof(Header) + bytes) : std::malloc(sizeof(Header) + bytes);
    if (!raw) return nullptr;
    Header* h = static_cast<Header*>(raw);
    h->bytes = bytes;
    h->kind = kSmall;
    return h + 1;
}

}  // namespace

std::size_t advise_huge_pages(void* p, std::size_t bytes) {
    if (!p || bytes < kHugeBlockBytes) return 0;
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = round_up(a, kHugePage), last = (a + bytes) / kHugePage * kHugePage;
    if (last <= first) return 0;
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) return 0;
    return last - first;
}

void* huge_malloc(std::size_t bytes) {
    return bytes >= kHugeBlockBytes ? large_block(bytes, false) : small_block(bytes, false);
}

void* huge_calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const std::size_t bytes = count * size;
    return bytes >= kHugeBlockBytes ? large_block(bytes, true) : small_block(bytes, true);
}

void huge_free(void* p) {
    if (!p) return;
    Header* h = header_of(p);
    if (h->kind == kLarge) {
        char* base = static_cast<char*>(p) - kLargeOffset;
        const std::size_t len = mapping_bytes(h->bytes);
        if (!cache().keep(base, len)) munmap(base, len);
    } else {
        std::free(h);
    }
}

void huge_release_kept() { cache().release(); }

std::size_t huge_kept_bytes() { return cache().bytes(); }

void* huge_realloc(void* p, std::size_t bytes) {
    if (!p) return huge_malloc(bytes);
    Header* h = header_of(p);
    if (h->kind == kSmall && bytes < kHugeBlockBytes) {
        void* raw = std::realloc(h, sizeof(Header) + bytes);
        if (!raw) return nullptr;  // the old block stays valid, as with realloc
        h = static_cast<Header*>(raw);
        h->bytes = bytes;
        return h + 1;
    }
    if (h->kind == kLarge && mapping_bytes(bytes) == mapping_bytes(h->bytes)) {  // fits its mapping
        h->bytes = bytes;
        return p;
    }
    void* q = huge_malloc(bytes);
    if (!q) return nullptr;
    std::memcpy(q, p, std::min(bytes, h->bytes));
    huge_free(p);
    return q;
}

}  // namespace fort
