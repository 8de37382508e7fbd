// Large arrays on transparent huge pages (2 MB instead of 4 KB on x86-64): a factor of a sparse
// matrix or an array of element blocks spans hundreds of megabytes, and walking it through 4 KB
// pages costs a translation miss every few hundred reads. Huge pages are asked for with
// madvise(MADV_HUGEPAGE), which the system honours when its transparent huge page setting is
// "always" or "madvise" and ignores otherwise: nothing here changes a value, only where it lives.
#pragma once
#include <cstddef>

namespace fort {

// Blocks of at least this many bytes are worth huge pages.
constexpr std::size_t kHugeBlockBytes = std::size_t{4} << 20;

// Asks for huge pages on the 2 MB-aligned pages inside [p, p + bytes) when bytes is at least
// kHugeBlockBytes; pages already touched keep their size until the system merges them. Call it on
// memory just obtained and not yet written. Returns the bytes covered (0 when nothing was asked).
std::size_t advise_huge_pages(void* p, std::size_t bytes);

// malloc, calloc, realloc and free in one family: a block of at least kHugeBlockBytes gets a
// mapping of its own, aligned to 2 MB and marked for huge pages, and goes back to the system when
// freed (the last few freed ones of up to 256 MB are kept for requests of the same size, which a
// repeated factorisation makes); a smaller one comes from malloc. Every block carries a header saying which it is, so a
// block must be given back to huge_free or huge_realloc (never to free). All four may be called
// from any thread. huge_malloc(0) returns a valid block, as malloc may.
void* huge_malloc(std::size_t bytes);
void* huge_calloc(std::size_t count, std::size_t size);
void* huge_realloc(void* p, std::size_t bytes);
void huge_free(void* p);

// The freed mappings kept for reuse are resident memory: a phase that frees large blocks it will
// not ask for again (the analysis of a sparse matrix) gives them back with huge_release_kept.
// huge_kept_bytes says how much is kept.
void huge_release_kept();
std::size_t huge_kept_bytes();

}  // namespace fort
