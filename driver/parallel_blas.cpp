#include "driver/parallel_blas.hpp"

#include <dlfcn.h>
#include <sched.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <omp.h>

#include "common/fatal.hpp"

namespace driver {

namespace {

// ---------------------------------------------------------------------------------------------
// The loaded BLAS's own entries (the next definitions after this program's, in load order). The
// hidden lengths of the character arguments, which Fortran callers pass, are given as 1.

using GemmEntry = void (*)(const char*, const char*, const int*, const int*, const int*, const double*,
                           const double*, const int*, const double*, const int*, const double*, double*,
                           const int*, std::size_t, std::size_t);
using SyrkEntry = void (*)(const char*, const char*, const int*, const int*, const double*, const double*,
                           const int*, const double*, double*, const int*, std::size_t, std::size_t);
using TrsmEntry = void (*)(const char*, const char*, const char*, const char*, const int*, const int*,
                           const double*, const double*, const int*, double*, const int*, std::size_t,
                           std::size_t, std::size_t, std::size_t);
using PotrfEntry = void (*)(const char*, const int*, double*, const int*, int*, std::size_t);

template <class Entry>
Entry next_entry(const char* name) {
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) throw fort::FatalStop(std::string("sparse solver: the BLAS loaded has no ") + name);
    return reinterpret_cast<Entry>(p);
}

template <class Entry>
const void* address(Entry e) {
    return reinterpret_cast<const void*>(e);
}

// The load address of the library that holds `entry`, and its file; nullptr when none does.
const void* library_of(const void* entry, std::string& file) {
    Dl_info info{};
    if (!entry || !dladdr(entry, &info) || !info.dli_fname || !info.dli_fbase) return nullptr;
    file = info.dli_fname;
    return info.dli_fbase;
}

// The four entries and the library that dgemm's entry lies in, found together at the first call
// through any of them or the first question about the BLAS. The POSIX-threads OpenBLAS is held at
// one thread of its own before any call goes through here (its threaded routines give other bits
// than its one-thread ones).
struct Entries {
    GemmEntry gemm;
    SyrkEntry syrk;
    TrsmEntry trsm;
    PotrfEntry potrf;
    LoadedBlas library;
};
const Entries& entries() {
    static const Entries found = [] {
        Entries e{next_entry<GemmEntry>("dgemm_"), next_entry<SyrkEntry>("dsyrk_"), next_entry<TrsmEntry>("dtrsm_"),
                  next_entry<PotrfEntry>("dpotrf_"), {}};
        LoadedBlas& l = e.library;
        l = identify_blas(address(e.gemm));
        // The kernels the tiles call side by side, all from dgemm's library, or the library is not
        // trusted with concurrent calls. (dpotrf runs on the calling thread alone.)
        std::string gemm_file;
        const void* gemm_lib = library_of(address(e.gemm), gemm_file);
        for (const auto& [name, entry] : {std::pair{"dsyrk_", address(e.syrk)}, std::pair{"dtrsm_", address(e.trsm)}}) {
            std::string file = "an unknown file";
            if (library_of(entry, file) != gemm_lib) {
                l.kernels_together = false;
                l.name += std::string("; ") + name + " from " + file;
            }
        }
        if (l.kind == LoadedBlas::Kind::openblas_pthreads) l.set_threads(1);
        return e;
    }();
    return found;
}

thread_local int g_worker = 0;  // 0 on every thread but a team thread, which holds its number + 1

// ---------------------------------------------------------------------------------------------
// The team: threads that sleep until a call is cut into tiles, then take tiles one at a time.
//
// A call publishes its tiles as a job: the job's number and the next tile to take share one 64-bit
// word, so that taking a tile (a compare-and-swap that adds one to the tile) only succeeds while
// that job is the current one and has tiles left. The job's description sits in one of four
// slots, written before the job is published and not written again before three more jobs have
// finished: a thread that read a slot and then took a tile of the same job read it whole. The
// calling thread waits for its tiles' count of finished ones; it never waits for a thread that has
// not taken a tile.
class Team {
public:
    // How long an idle team thread stays awake for the next call before it sleeps: the
    // factorisation's calls come close together, and waking a sleeping thread costs more than a
    // small tile. While awake it gives its core to any other thread that waits for one.
    static constexpr std::chrono::microseconds kIdleSpin{300};

    using TileFn = void (*)(const void* ctx, int tile);

    static Team& instance() {
        static Team team;
        return team;
    }

    // Runs fn(ctx, 0 .. tiles - 1), on this thread and at most threads - 1 team threads. Only one
    // call at a time uses the team; another one meanwhile runs its tiles alone.
    void run(int tiles, int threads, TileFn fn, const void* ctx) {
        std::unique_lock<std::mutex> lock(use_, std::try_to_lock);
        if (!lock.owns_lock() || threads <= 1) {
            for (int t = 0; t < tiles; ++t) fn(ctx, t);
            return;
        }
        grow(threads - 1);
        const std::uint32_t job = ++last_job_;
        Slot& s = slots_[job & 3];
        s.fn.store(fn, std::memory_order_relaxed);
        s.ctx.store(ctx, std::memory_order_relaxed);
        s.tiles.store(tiles, std::memory_order_relaxed);
        s.helpers.store(threads - 1, std::memory_order_relaxed);
#if defined(__SSE__)
        s.csr.store(_mm_getcsr(), std::memory_order_relaxed);
#endif
        s.done.store(0, std::memory_order_relaxed);
        word_.store(static_cast<std::uint64_t>(job) << 32, std::memory_order_release);
        wake_.fetch_add(1, std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_seq_cst) > 0) wake_.notify_all();
        take_tiles(job, s, tiles, fn, ctx);
        // The tiles taken by team threads: wait for them, spinning briefly, then giving the core away.
        for (int spins = 0; s.done.load(std::memory_order_acquire) < tiles; ++spins) {
            if (spins < 2000)
                pause();
            else
                sched_yield();
        }
    }

    ~Team() {
        stop_.store(true, std::memory_order_seq_cst);
        wake_.fetch_add(1, std::memory_order_seq_cst);
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    struct Slot {
        std::atomic<TileFn> fn{nullptr};
        std::atomic<const void*> ctx{nullptr};
        std::atomic<int> tiles{0};
        std::atomic<int> helpers{0};  // team threads allowed to take tiles: those numbered below
        std::atomic<unsigned> csr{0};
        std::atomic<int> done{0};
    };

    static void pause() {
#if defined(__SSE__)
        _mm_pause();
#endif
    }

    void take_tiles(std::uint32_t job, Slot& s, int tiles, TileFn fn, const void* ctx) {
        std::uint64_t w = word_.load(std::memory_order_acquire);
        for (;;) {
            if (static_cast<std::uint32_t>(w >> 32) != job) return;
            const int next = static_cast<int>(w & 0xffffffffu);
            if (next >= tiles) return;
            if (!word_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            fn(ctx, next);
            s.done.fetch_add(1, std::memory_order_release);
            w = word_.load(std::memory_order_acquire);
        }
    }

    // Starts team threads up to `helpers`; they take part from the job after the last published.
    void grow(int helpers) {
        while (static_cast<int>(threads_.size()) < helpers) {
            const int index = static_cast<int>(threads_.size());
            const std::uint32_t seen = last_job_;
            threads_.emplace_back([this, index, seen] { serve(index, seen); });
        }
    }

    // A team thread: takes the tiles of every new job it may help with, then waits for the next.
    void serve(int index, std::uint32_t seen) {
        g_worker = index + 1;
#if defined(__SSE__)
        unsigned csr = _mm_getcsr();
#endif
        for (;;) {
            // Wait for a job after `seen`: spin a little (the factorisation's calls come close
            // together), then sleep until a call wakes the team.
            std::uint64_t w = word_.load(std::memory_order_acquire);
            auto idle_since = std::chrono::steady_clock::now();
            for (int spins = 0; static_cast<std::uint32_t>(w >> 32) == seen; ++spins) {
                if (stop_.load(std::memory_order_relaxed)) return;
                if (spins % 64 != 63) {
                    pause();
                } else if (std::chrono::steady_clock::now() - idle_since < kIdleSpin) {
                    sched_yield();  // the core to any thread waiting for it, else straight back
                } else {
                    sleepers_.fetch_add(1, std::memory_order_seq_cst);
                    const unsigned ticket = wake_.load(std::memory_order_seq_cst);
                    if (static_cast<std::uint32_t>(word_.load(std::memory_order_seq_cst) >> 32) == seen &&
                        !stop_.load(std::memory_order_seq_cst))
                        wake_.wait(ticket, std::memory_order_seq_cst);
                    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
                    idle_since = std::chrono::steady_clock::now();
                }
                w = word_.load(std::memory_order_acquire);
            }
            if (stop_.load(std::memory_order_relaxed)) return;
            const std::uint32_t job = static_cast<std::uint32_t>(w >> 32);
            seen = job;
            Slot& s = slots_[job & 3];
            const TileFn fn = s.fn.load(std::memory_order_relaxed);
            const void* ctx = s.ctx.load(std::memory_order_relaxed);
            const int tiles = s.tiles.load(std::memory_order_relaxed);
            if (index >= s.helpers.load(std::memory_order_relaxed)) continue;
#if defined(__SSE__)
            const unsigned job_csr = s.csr.load(std::memory_order_relaxed);
            if (job_csr != csr) {
                _mm_setcsr(job_csr);
                csr = job_csr;
            }
#endif
            // A slot read while the job was current is whole; take_tiles checks that it still is.
            take_tiles(job, s, tiles, fn, ctx);
        }
    }

    std::mutex use_;
    std::uint32_t last_job_ = 0;
    std::atomic<std::uint64_t> word_{0};
    std::atomic<unsigned> wake_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<bool> stop_{false};
    Slot slots_[4];
    std::vector<std::thread> threads_;
};

template <class F>
void run_tiles(int tiles, int threads, const F& f) {
    if (tiles <= 0) return;
    if (threads <= 1 || tiles == 1 || !blas_takes_concurrent_calls()) {
        for (int t = 0; t < tiles; ++t) f(t);
        return;
    }
    Team::instance().run(
        tiles, threads, [](const void* ctx, int t) { (*static_cast<const F*>(ctx))(t); }, &f);
}

// ---------------------------------------------------------------------------------------------
// Cutting rules: sizes only.

constexpr int kMaxTiles = 256;
constexpr int kEdgeStep = 8;  // tile edges are multiples of this (the kernels' register blocks)
// Tiles along the edge of a triangle: nb (nb + 1) / 2 tiles for nb of them, no more than kMaxTiles.
constexpr int kMaxTriangleTiles = 22;
static_assert(kMaxTriangleTiles * (kMaxTriangleTiles + 1) / 2 <= kMaxTiles);

bool transposed(char t) { return t != 'N' && t != 'n'; }
bool is_lower(char u) { return u == 'L' || u == 'l'; }

int round_up(long v, int step) { return static_cast<int>((v + step - 1) / step * step); }
int parts(int total, int edge) { return (total + edge - 1) / edge; }

// Tile edges (rows, columns) of an m x n result whose tiles each cost 2 k flops per entry: halve
// the longer edge until there are enough tiles for the work, or the edges are short.
void gemm_edges(int m, int n, int k, int& em, int& en) {
    em = m;
    en = n;
    const double flops = 2.0 * m * n * k;
    const int wanted = static_cast<int>(std::min<double>(kMaxTiles, std::floor(flops / kTileFlops)));
    while (parts(m, em) * parts(n, en) < wanted) {
        if (em >= en && em >= 4 * kEdgeStep)
            em = round_up((em + 1) / 2, kEdgeStep);
        else if (en >= 4 * kEdgeStep)
            en = round_up((en + 1) / 2, kEdgeStep);
        else if (em >= 4 * kEdgeStep)
            em = round_up((em + 1) / 2, kEdgeStep);
        else
            break;
    }
}

// Square tile edge of an n x n triangle whose entries each cost 2 k flops; at most
// kMaxTriangleTiles tiles along an edge.
int triangle_edge(int n, int k) {
    int e = round_up(static_cast<long>(std::ceil(std::sqrt(kTileFlops / (2.0 * std::max(k, 1))))), kEdgeStep);
    e = std::max(e, 4 * kEdgeStep);
    if (parts(n, e) > kMaxTriangleTiles) e = round_up(parts(n, kMaxTriangleTiles), kEdgeStep);
    return e;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Jobs on the team.

void run_jobs(int jobs, int threads, JobFn fn, const void* ctx) {
    // A job runs on one thread; the worker numbers of the threads of one call are distinct: the
    // calling thread's is 0 (it is no team thread), a team thread's its place in the team + 1,
    // below `threads` since only the team threads numbered below threads - 1 take part.
    run_tiles(jobs, threads, [&](int job) { fn(ctx, job, g_worker); });
}

// ---------------------------------------------------------------------------------------------
// The library the calls reach, and the factorisation's thread count.

LoadedBlas identify_blas(const void* entry) {
    LoadedBlas b;
    b.name = "not OpenBLAS";
    std::string file;
    if (!library_of(entry, file)) return b;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    b.file = ec ? file : real.string();  // the file itself, past the links that named it
    // The library is loaded already: a handle to it loads nothing. A lookup through the handle
    // searches the library, then the libraries it loads, in their order: Debian's libblas.so.3 of
    // OpenBLAS holds the BLAS entries and finds OpenBLAS's own functions in libopenblas.so.0.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return b;
    auto parallel = reinterpret_cast<int (*)()>(dlsym(handle, "openblas_get_parallel"));
    auto config = reinterpret_cast<const char* (*)()>(dlsym(handle, "openblas_get_config"));
    b.get_threads = reinterpret_cast<int (*)()>(dlsym(handle, "openblas_get_num_threads"));
    b.set_threads = reinterpret_cast<void (*)(int)>(dlsym(handle, "openblas_set_num_threads"));
    dlclose(handle);  // the library stays loaded, as before the handle was taken
    if (!parallel) return b;
    b.name = config ? config() : "OpenBLAS";
    // openblas_get_parallel: 0 serial, 1 POSIX threads, 2 OpenMP.
    switch (parallel()) {
        case 0: b.kind = LoadedBlas::Kind::openblas_serial; break;
        case 1: b.kind = b.set_threads ? LoadedBlas::Kind::openblas_pthreads : LoadedBlas::Kind::openblas_unknown; break;
        case 2: b.kind = LoadedBlas::Kind::openblas_openmp; break;
        default: b.kind = LoadedBlas::Kind::openblas_unknown; break;
    }
    return b;
}

const LoadedBlas& loaded_blas() { return entries().library; }

bool blas_takes_concurrent_calls() {
    const LoadedBlas& b = loaded_blas();
    return b.kind == LoadedBlas::Kind::openblas_pthreads && b.kernels_together;
}

int factorisation_threads(const LoadedBlas& blas, int asked, int requested, int processors) {
    if (blas.kind != LoadedBlas::Kind::openblas_pthreads || !blas.kernels_together) return 1;
    if (asked > 0) return asked;
    return std::clamp(requested, 1, std::max(1, processors));
}

int factorisation_threads(int asked) {
    return factorisation_threads(loaded_blas(), asked, omp_get_max_threads(), omp_get_num_procs());
}

std::string factorisation_line(int used) {
    const LoadedBlas& b = loaded_blas();
    std::string line = std::string(kFactorisationCaption) + " " + std::to_string(used) + " of " +
                       std::to_string(factorisation_threads()) + "; BLAS: " + b.name;
    switch (b.kind) {
        case LoadedBlas::Kind::openblas_serial: line += ", serial build"; break;
        case LoadedBlas::Kind::openblas_pthreads: line += ", POSIX-threads build"; break;
        case LoadedBlas::Kind::openblas_openmp: line += ", OpenMP build"; break;
        case LoadedBlas::Kind::openblas_unknown: line += ", threading unknown"; break;
        case LoadedBlas::Kind::other: break;
    }
    if (!b.file.empty()) line += " (" + b.file + ")";
    return line;
}

// ---------------------------------------------------------------------------------------------
// The settings the factorisation holds.

BlasThreads::BlasThreads(int n) : blas_(loaded_blas()) {
    if (blas_.kind == LoadedBlas::Kind::openblas_unknown)
        throw fort::FatalStop("sparse solver: the BLAS loaded, " + blas_.name +
                              ", uses a threading that the factorisation cannot run safely: point "
                              "libblas.so.3 and liblapack.so.3 at the OpenBLAS built with POSIX "
                              "threads or at the serial one (scripts/setup.sh)");
    if (blas_.kind == LoadedBlas::Kind::openblas_openmp) {
        omp_threads_ = omp_get_max_threads();
        omp_set_num_threads(1);
    } else if (blas_.kind == LoadedBlas::Kind::openblas_pthreads) {
        set(std::clamp(n, 1, omp_get_num_procs()));
    }
}

BlasThreads::~BlasThreads() {
    if (blas_.kind == LoadedBlas::Kind::openblas_openmp) omp_set_num_threads(omp_threads_);
    if (blas_.kind == LoadedBlas::Kind::openblas_pthreads) set(1);
}

void BlasThreads::set(int n) const {
    if (blas_.get_threads && blas_.get_threads() == n) return;
    blas_.set_threads(n);
}


void blas_dgemm(char transa, char transb, int m, int n, int k, double alpha, const double* a, int lda,
                const double* b, int ldb, double beta, double* c, int ldc) {
    entries().gemm(&transa, &transb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}

void blas_dsyrk(char uplo, char trans, int n, int k, double alpha, const double* a, int lda, double beta,
                double* c, int ldc) {
    entries().syrk(&uplo, &trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
}

void blas_dtrsm(char side, char uplo, char transa, char diag, int m, int n, double alpha, const double* a,
                int lda, double* b, int ldb) {
    entries().trsm(&side, &uplo, &transa, &diag, &m, &n, &alpha, a, &lda, b, &ldb, 1, 1, 1, 1);
}

int lapack_dpotrf(char uplo, int n, double* a, int lda) {
    int info = 0;
    entries().potrf(&uplo, &n, a, &lda, &info, 1);
    return info;
}

// C (m x n) = alpha op(A) op(B) + beta C by tiles of C: tile (rows r0.., columns c0..) reads rows
// r0.. of op(A) and columns c0.. of op(B).
void split_dgemm(char transa, char transb, int m, int n, int k, double alpha, const double* a, int lda,
                 const double* b, int ldb, double beta, double* c, int ldc, int threads) {
    if (m <= 0 || n <= 0 || 2.0 * m * n * std::max(k, 0) < 2.0 * kTileFlops) {
        blas_dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
        return;
    }
    int em = 0, en = 0;
    gemm_edges(m, n, k, em, en);
    const int pm = parts(m, em), pn = parts(n, en);
    const bool ta = transposed(transa), tb = transposed(transb);
    run_tiles(pm * pn, threads, [&](int t) {
        const int r0 = (t % pm) * em, c0 = (t / pm) * en;
        const int rows = std::min(em, m - r0), cols = std::min(en, n - c0);
        const double* at = ta ? a + static_cast<std::ptrdiff_t>(r0) * lda : a + r0;
        const double* bt = tb ? b + c0 : b + static_cast<std::ptrdiff_t>(c0) * ldb;
        blas_dgemm(transa, transb, rows, cols, k, alpha, at, lda, bt, ldb, beta,
                   c + r0 + static_cast<std::ptrdiff_t>(c0) * ldc, ldc);
    });
}

// The lower triangle of C (n x n) = alpha op(A) op(A)' + beta C by square tiles: the tiles on the
// diagonal by dsyrk, those below it by dgemm.
void split_dsyrk(char uplo, char trans, int n, int k, double alpha, const double* a, int lda, double beta,
                 double* c, int ldc, int threads) {
    const double flops = static_cast<double>(n) * (n + 1) * std::max(k, 0);
    if (!is_lower(uplo) || n <= 0 || flops < 2.0 * kTileFlops) {
        blas_dsyrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc);
        return;
    }
    const int e = triangle_edge(n, k);
    const int nb = parts(n, e);
    if (nb < 2) {
        blas_dsyrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc);
        return;
    }
    const bool t = transposed(trans);
    // Tile (i, j), i >= j, in the order of the columns of tiles: column j of tiles starts at tile
    // first[j]. triangle_edge keeps nb within kMaxTiles tiles, so the table has a fixed size.
    std::array<int, kMaxTriangleTiles + 2> first{};
    for (int j = 0; j < nb; ++j) first[static_cast<std::size_t>(j) + 1] = first[static_cast<std::size_t>(j)] + nb - j;
    auto row_block = [&](int r0) { return t ? a + static_cast<std::ptrdiff_t>(r0) * lda : a + r0; };
    run_tiles(first[static_cast<std::size_t>(nb)], threads, [&](int tile) {
        int j = 0;
        while (first[static_cast<std::size_t>(j) + 1] <= tile) ++j;
        const int i = j + (tile - first[static_cast<std::size_t>(j)]);
        const int r0 = i * e, c0 = j * e;
        const int rows = std::min(e, n - r0), cols = std::min(e, n - c0);
        double* ct = c + r0 + static_cast<std::ptrdiff_t>(c0) * ldc;
        if (i == j)
            blas_dsyrk(uplo, trans, rows, k, alpha, row_block(r0), lda, beta, ct, ldc);
        else if (t)
            blas_dgemm('T', 'N', rows, cols, k, alpha, row_block(r0), lda, row_block(c0), lda, beta, ct, ldc);
        else
            blas_dgemm('N', 'T', rows, cols, k, alpha, row_block(r0), lda, row_block(c0), lda, beta, ct, ldc);
    });
}

// B = alpha op(A)^-1 B (side 'L', B's columns independent) or alpha B op(A)^-1 (side 'R', B's rows
// independent) by blocks of B's independent columns or rows.
void split_dtrsm(char side, char uplo, char transa, char diag, int m, int n, double alpha, const double* a,
                 int lda, double* b, int ldb, int threads) {
    const bool left = side == 'L' || side == 'l';
    const int order = left ? m : n;   // order of the triangle
    const int count = left ? n : m;   // independent columns (left) or rows (right) of B
    const double per_line = static_cast<double>(order) * order;
    if (m <= 0 || n <= 0 || per_line * count < 2.0 * kTileFlops) {
        blas_dtrsm(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
        return;
    }
    int edge = round_up(static_cast<long>(std::ceil(kTileFlops / per_line)), kEdgeStep);
    edge = std::max(edge, 2 * kEdgeStep);
    if (parts(count, edge) > kMaxTiles) edge = round_up(parts(count, kMaxTiles), kEdgeStep);
    run_tiles(parts(count, edge), threads, [&](int tile) {
        const int l0 = tile * edge, lines = std::min(edge, count - l0);
        if (left)
            blas_dtrsm(side, uplo, transa, diag, m, lines, alpha, a, lda, b + static_cast<std::ptrdiff_t>(l0) * ldb, ldb);
        else
            blas_dtrsm(side, uplo, transa, diag, lines, n, alpha, a, lda, b + l0, ldb);
    });
}

int split_dpotrf(char uplo, int n, double* a, int lda, int threads) {
    if (!is_lower(uplo) || n < 2 * kPanelColumns) return lapack_dpotrf(uplo, n, a, lda);
    for (int j = 0; j < n; j += kPanelColumns) {
        const int jb = std::min(kPanelColumns, n - j);
        double* diag = a + j + static_cast<std::ptrdiff_t>(j) * lda;
        const int info = lapack_dpotrf('L', jb, diag, lda);
        if (info != 0) return j + info;
        const int rest = n - j - jb;
        if (rest == 0) break;
        double* below = diag + jb;
        // The panel below the diagonal block: L21 = A21 L11^-T; then A22 -= L21 L21'.
        split_dtrsm('R', 'L', 'T', 'N', rest, jb, 1.0, diag, lda, below, lda, threads);
        split_dsyrk('L', 'N', rest, jb, -1.0, below, lda, 1.0, below + static_cast<std::ptrdiff_t>(jb) * lda, lda,
                    threads);
    }
    return 0;
}

}  // namespace driver

// ---------------------------------------------------------------------------------------------
// The Fortran entries the libraries call (CHOLMOD's solves, MUMPS), each passed on whole to the
// loaded BLAS. A caller's hidden character lengths, if any, are not read.

extern "C" {

void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc) {
    driver::entries().gemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc) {
    driver::entries().syrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}

void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb) {
    driver::entries().trsm(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, 1, 1, 1, 1);
}

void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info) {
    driver::entries().potrf(uplo, n, a, lda, info, 1);
}

}  // extern "C"
