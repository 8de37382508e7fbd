#include "driver/supernodal_cholesky.hpp"

#include <cholmod.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <queue>
#include <utility>

#include "driver/parallel_blas.hpp"

namespace driver {

namespace {

// A supernode's updates are cut into blocks of its columns when it has at least this many columns
// and its updates cost at least kBlockedFlops: then into blocks of kBlockCount or fewer, each at
// least kMinBlockWidth columns wide (a multiple of 8, the kernels' register blocks). Smaller ones are
// one block: cutting them would cost more in kernel calls than it gains.
constexpr int kMinBlockedColumns = 64;
constexpr double kBlockedFlops = 4.0e6;
constexpr int kBlockCount = 16;
constexpr int kMinBlockWidth = 32;
// The subtrees dealt one per thread each hold at most 1 / (kSubtreesPerThread * threads) of the
// whole work, so that dealing them largest first leaves the threads about equally loaded.
constexpr double kSubtreesPerThread = 4.0;
// An update of fewer multiply-adds than this is computed by small_update, not by the BLAS: below it
// the loop measured as fast as the BLAS on one thread (above it, up to a third slower).
constexpr double kSmallUpdate = 3.0e4;
// A supernode above the subtrees whose dense kernels (columns^2 x rows) stay below this runs them on
// one thread, beside the others of its level; a larger one cuts them into tiles over all threads.
constexpr double kSmallDense = 2.0e7;

int round_up8(long v) { return static_cast<int>((v + 7) / 8 * 8); }

// Flops of the update of a supernode by one descendant of k columns: `rows` rows of the descendant
// from its first one in the supernode on, `inside` of them among the supernode's columns.
double update_flops(long inside, long rows, long k) {
    return static_cast<double>(inside) * static_cast<double>(inside + 1) * static_cast<double>(k) +
           2.0 * static_cast<double>(rows - inside) * static_cast<double>(inside) * static_cast<double>(k);
}

// C = L L(0..n-1, :)' for the m x k matrix L (leading dimension ldl): C is m x n with leading
// dimension m, and only its entries on and below the diagonal (i >= j) are wanted. For the small
// updates, where a call of the BLAS costs more than its arithmetic, and where many threads calling
// the BLAS at once wait on one another. Four columns of C at a time share each load of L; each entry
// is the sum over L's columns in ascending order, so its bits depend only on the sizes.
void small_update(int n, int m, int k, const double* __restrict l, int ldl, double* __restrict c) {
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        double* __restrict c0 = c + static_cast<long>(j) * m;
        double* __restrict c1 = c0 + m;
        double* __restrict c2 = c1 + m;
        double* __restrict c3 = c2 + m;
        for (int i = j; i < m; ++i) c0[i] = c1[i] = c2[i] = c3[i] = 0.0;
        for (int q = 0; q < k; ++q) {
            const double* __restrict lq = l + static_cast<long>(q) * ldl;
            const double b0 = lq[j], b1 = lq[j + 1], b2 = lq[j + 2], b3 = lq[j + 3];
            for (int i = j; i < m; ++i) {
                const double a = lq[i];
                c0[i] += a * b0;
                c1[i] += a * b1;
                c2[i] += a * b2;
                c3[i] += a * b3;
            }
        }
    }
    for (; j < n; ++j) {
        double* __restrict cj = c + static_cast<long>(j) * m;
        for (int i = j; i < m; ++i) cj[i] = 0.0;
        for (int q = 0; q < k; ++q) {
            const double* __restrict lq = l + static_cast<long>(q) * ldl;
            const double b = lq[j];
            for (int i = j; i < m; ++i) cj[i] += lq[i] * b;
        }
    }
}

}  // namespace

template <class Index>
void SupernodalCholesky::make_plan(const cholmod_factor& L) {
    const auto* super = static_cast<const Index*>(L.super);
    const auto* pi = static_cast<const Index*>(L.pi);
    const auto* ls = static_cast<const Index*>(L.s);
    n_ = static_cast<int>(L.n);
    nsuper_ = static_cast<int>(L.nsuper);
    const int ns = nsuper_;
    std::vector<int> super_of(static_cast<std::size_t>(n_));
    for (int s = 0; s < ns; ++s)
        for (Index j = super[s]; j < super[s + 1]; ++j) super_of[static_cast<std::size_t>(j)] = s;

    // The updates, by walking each descendant's rows below its columns: consecutive rows that fall
    // in one supernode's columns make one update of that supernode. Counted first, then listed; d
    // ascends in every list since the walk takes the descendants in ascending order.
    auto walk = [&](auto on_update) {
        for (int d = 0; d < ns; ++d) {
            const Index end = pi[d + 1];
            Index p = pi[d] + (super[d + 1] - super[d]);
            while (p < end) {
                const int s = super_of[static_cast<std::size_t>(ls[p])];
                Index q = p;
                while (q < end && ls[q] < super[s + 1]) ++q;
                on_update(s, d, static_cast<long>(p), static_cast<int>(q - p));
                p = q;
            }
        }
    };
    first_.assign(static_cast<std::size_t>(ns) + 1, 0);
    walk([&](int s, int, long, int) { ++first_[static_cast<std::size_t>(s) + 1]; });
    for (int s = 0; s < ns; ++s) first_[static_cast<std::size_t>(s) + 1] += first_[static_cast<std::size_t>(s)];
    const long total = first_[static_cast<std::size_t>(ns)];
    upd_d_.assign(static_cast<std::size_t>(total), 0);
    upd_row_.assign(static_cast<std::size_t>(total), 0);
    upd_count_.assign(static_cast<std::size_t>(total), 0);
    {
        std::vector<long> next(first_.begin(), first_.end() - 1);
        walk([&](int s, int d, long p, int count) {
            const auto k = static_cast<std::size_t>(next[static_cast<std::size_t>(s)]++);
            upd_d_[k] = d;
            upd_row_[k] = p;
            upd_count_[k] = count;
        });
    }

    // Parents (the supernode of the first row below a supernode's columns), the work of each
    // supernode, its column blocks and the largest workspaces.
    parent_.assign(static_cast<std::size_t>(ns), -1);
    work_.assign(static_cast<std::size_t>(ns), 0.0);
    own_work_.assign(static_cast<std::size_t>(ns), 0.0);
    block_width_.assign(static_cast<std::size_t>(ns), 0);
    block_count_.assign(static_cast<std::size_t>(ns), 0);
    largest_update_ = 1;
    largest_rows_ = 1;
    for (int s = 0; s < ns; ++s) {
        const long ncol = super[s + 1] - super[s], nrow = pi[s + 1] - pi[s];
        if (nrow > ncol) parent_[static_cast<std::size_t>(s)] = super_of[static_cast<std::size_t>(ls[pi[s] + ncol])];
        largest_rows_ = std::max(largest_rows_, static_cast<int>(nrow));
        double updates = 0;
        for (long u = first_[static_cast<std::size_t>(s)]; u < first_[static_cast<std::size_t>(s) + 1]; ++u) {
            const int d = upd_d_[static_cast<std::size_t>(u)];
            const long rows = pi[d + 1] - upd_row_[static_cast<std::size_t>(u)];
            updates += update_flops(upd_count_[static_cast<std::size_t>(u)], rows, super[d + 1] - super[d]);
        }
        int width = static_cast<int>(ncol);
        if (ncol >= kMinBlockedColumns && updates >= kBlockedFlops)
            width = std::max(kMinBlockWidth, round_up8((ncol + kBlockCount - 1) / kBlockCount));
        block_width_[static_cast<std::size_t>(s)] = width;
        block_count_[static_cast<std::size_t>(s)] = static_cast<int>((ncol + width - 1) / width);
        for (long u = first_[static_cast<std::size_t>(s)]; u < first_[static_cast<std::size_t>(s) + 1]; ++u) {
            const int d = upd_d_[static_cast<std::size_t>(u)];
            const long rows = pi[d + 1] - upd_row_[static_cast<std::size_t>(u)];
            const long inside = std::min<long>(upd_count_[static_cast<std::size_t>(u)], width);
            largest_update_ = std::max(largest_update_, static_cast<std::size_t>(rows * inside));
        }
        const double nc = static_cast<double>(ncol);
        work_[static_cast<std::size_t>(s)] = updates + nc * nc * nc / 3.0 + static_cast<double>(nrow - ncol) * nc * nc;
        own_work_[static_cast<std::size_t>(s)] = work_[static_cast<std::size_t>(s)];
    }

    // An order with every subtree together and children before parents (depth first from the
    // roots), the subtrees' sizes and work.
    std::vector<long>& child_start = child_start_;
    child_start.assign(static_cast<std::size_t>(ns) + 1, 0);
    for (int s = 0; s < ns; ++s)
        if (parent_[static_cast<std::size_t>(s)] >= 0) ++child_start[static_cast<std::size_t>(parent_[static_cast<std::size_t>(s)]) + 1];
    for (int s = 0; s < ns; ++s) child_start[static_cast<std::size_t>(s) + 1] += child_start[static_cast<std::size_t>(s)];
    std::vector<int>& children = children_;
    children.assign(static_cast<std::size_t>(ns), 0);
    {
        std::vector<long> next(child_start.begin(), child_start.end() - 1);
        for (int s = 0; s < ns; ++s)
            if (parent_[static_cast<std::size_t>(s)] >= 0)
                children[static_cast<std::size_t>(next[static_cast<std::size_t>(parent_[static_cast<std::size_t>(s)])]++)] = s;
    }
    total_work_ = 0;
    order_.clear();
    order_.reserve(static_cast<std::size_t>(ns));
    subtree_size_.assign(static_cast<std::size_t>(ns), 1);
    std::vector<std::pair<int, long>> stack;  // supernode, next child to visit
    for (int root = 0; root < ns; ++root) {
        if (parent_[static_cast<std::size_t>(root)] >= 0) continue;
        stack.emplace_back(root, child_start[static_cast<std::size_t>(root)]);
        while (!stack.empty()) {
            auto& [s, next] = stack.back();
            if (next < child_start[static_cast<std::size_t>(s) + 1]) {
                const int c = children[static_cast<std::size_t>(next++)];
                stack.emplace_back(c, child_start[static_cast<std::size_t>(c)]);
                continue;
            }
            const int done = s;
            stack.pop_back();
            order_.push_back(done);
            const int p = parent_[static_cast<std::size_t>(done)];
            if (p >= 0) {
                subtree_size_[static_cast<std::size_t>(p)] += subtree_size_[static_cast<std::size_t>(done)];
                work_[static_cast<std::size_t>(p)] += work_[static_cast<std::size_t>(done)];
            } else {
                total_work_ += work_[static_cast<std::size_t>(done)];
            }
        }
    }
    place_.assign(static_cast<std::size_t>(ns), 0);
    for (int k = 0; k < ns; ++k) place_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])] = k;
}

void SupernodalCholesky::plan(const cholmod_factor& L, bool wide) {
    clear();
    wide_ = wide;
    if (wide)
        make_plan<SuiteSparse_long>(L);
    else
        make_plan<int>(L);
}

// The subtrees run one per thread: split from the roots down, the largest first, until every
// subtree left holds at most its share of the work; the supernodes split off run above them, in
// the order of order_. With one thread every tree is one subtree.
void SupernodalCholesky::choose_phases(int threads) {
    phases_for_ = threads;
    subtree_roots_.clear();
    top_.clear();
    double total = 0;
    using Entry = std::pair<double, int>;  // work of a subtree, its root
    std::priority_queue<Entry> queue;
    for (int s = 0; s < nsuper_; ++s)
        if (parent_[static_cast<std::size_t>(s)] < 0) {
            queue.emplace(work_[static_cast<std::size_t>(s)], s);
            total += work_[static_cast<std::size_t>(s)];
        }
    const double share = total / (kSubtreesPerThread * threads);
    while (threads > 1 && !queue.empty() && queue.top().first > share) {
        const int s = queue.top().second;
        queue.pop();
        top_.push_back(s);
        for (long c = child_start_[static_cast<std::size_t>(s)]; c < child_start_[static_cast<std::size_t>(s) + 1]; ++c) {
            const int child = children_[static_cast<std::size_t>(c)];
            queue.emplace(work_[static_cast<std::size_t>(child)], child);
        }
    }
    while (!queue.empty()) {  // largest first, as the queue gives them
        subtree_roots_.push_back(queue.top().second);
        queue.pop();
    }
    // Levels: 0 for a supernode whose children all head subtrees, else one above its highest child.
    std::sort(top_.begin(), top_.end(), [&](int a, int b) { return place_[static_cast<std::size_t>(a)] < place_[static_cast<std::size_t>(b)]; });
    std::vector<int> level(static_cast<std::size_t>(nsuper_), -1);
    int levels = 0;
    for (const int s : top_) {  // children first
        int l = 0;
        for (long c = child_start_[static_cast<std::size_t>(s)]; c < child_start_[static_cast<std::size_t>(s) + 1]; ++c)
            l = std::max(l, level[static_cast<std::size_t>(children_[static_cast<std::size_t>(c)])] + 1);
        level[static_cast<std::size_t>(s)] = l;
        levels = std::max(levels, l + 1);
    }
    std::sort(top_.begin(), top_.end(), [&](int a, int b) {
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
        if (level[ua] != level[ub]) return level[ua] < level[ub];
        if (own_work_[ua] != own_work_[ub]) return own_work_[ua] > own_work_[ub];
        return a < b;
    });
    level_start_.assign(static_cast<std::size_t>(levels) + 1, 0);
    level_job_start_.assign(static_cast<std::size_t>(levels) + 1, 0);
    top_jobs_.clear();
    for (std::size_t k = 0; k < top_.size(); ++k) {
        const int s = top_[k];
        const auto l = static_cast<std::size_t>(level[static_cast<std::size_t>(s)]);
        ++level_start_[l + 1];
        level_job_start_[l + 1] += block_count_[static_cast<std::size_t>(s)];
        for (int b = 0; b < block_count_[static_cast<std::size_t>(s)]; ++b) top_jobs_.emplace_back(s, b);
    }
    for (std::size_t l = 0; l < static_cast<std::size_t>(levels); ++l) {
        level_start_[l + 1] += level_start_[l];
        level_job_start_[l + 1] += level_job_start_[l];
    }
}

// The factorisation proper, for one width of the indices.
template <class Index>
bool SupernodalCholesky::run(const cholmod_sparse& A, cholmod_factor& L, int threads) {
    const auto* super = static_cast<const Index*>(L.super);
    const auto* pi = static_cast<const Index*>(L.pi);
    const auto* px = static_cast<const Index*>(L.px);
    const auto* ls = static_cast<const Index*>(L.s);
    auto* lx = static_cast<double*>(L.x);
    const auto* ap = static_cast<const Index*>(A.p);
    const auto* ai = static_cast<const Index*>(A.i);
    const auto* ax = static_cast<const double*>(A.x);
    std::atomic<bool> failed{false};
    std::atomic<long> minor{static_cast<long>(n_)};

    // map[i]: the place of row i among the rows of supernode s, in the worker's workspace.
    auto map_of = [&](int s, Workspace& ws) {
        if (ws.map_of != s) {
            for (Index p = pi[s]; p < pi[s + 1]; ++p) ws.map[static_cast<std::size_t>(ls[p])] = static_cast<int>(p - pi[s]);
            ws.map_of = s;
        }
        return ws.map.data();
    };
    // Columns of block b of supernode s: cleared, given A's entries, then every update in
    // ascending d restricted to these columns. Reads the map of s; ws gives the update's space.
    auto update_block = [&](int s, int b, const int* map, Workspace& ws) {
        const Index k1 = super[s];
        const long ncol = super[s + 1] - k1, nrow = pi[s + 1] - pi[s];
        const long width = block_width_[static_cast<std::size_t>(s)];
        const long c0 = b * width, c1 = std::min(ncol, c0 + width);
        double* lxs = lx + px[s];
        std::memset(lxs + c0 * nrow, 0, sizeof(double) * static_cast<std::size_t>((c1 - c0) * nrow));
        for (long j = c0; j < c1; ++j) {
            double* column = lxs + j * nrow;
            for (Index p = ap[k1 + j]; p < ap[k1 + j + 1]; ++p) column[map[ai[p]]] = ax[p];
        }
        int* relative = ws.relative.data();
        double* c = ws.c.data();
        for (long u = first_[static_cast<std::size_t>(s)]; u < first_[static_cast<std::size_t>(s) + 1]; ++u) {
            const int d = upd_d_[static_cast<std::size_t>(u)];
            const Index* rows = ls + upd_row_[static_cast<std::size_t>(u)];
            const Index* rows_end = rows + upd_count_[static_cast<std::size_t>(u)];
            // d's rows among the block's columns (rows ascend).
            const Index* r1 = std::lower_bound(rows, rows_end, static_cast<Index>(k1 + c0));
            const Index* r2 = std::lower_bound(r1, rows_end, static_cast<Index>(k1 + c1));
            const int inside = static_cast<int>(r2 - r1);
            if (inside == 0) continue;
            const long first_row = r1 - ls;  // place in L's rows
            const int m = static_cast<int>(pi[d + 1] - first_row);
            const int k = static_cast<int>(super[d + 1] - super[d]);
            const int ldd = static_cast<int>(pi[d + 1] - pi[d]);
            const double* ld = lx + px[d] + (first_row - pi[d]);
            // C = L_d(rows r1..) L_d(rows r1..r2)': the triangle by dsyrk, the rows below by dgemm.
            // (Whether the kernels or the loop of small_update compute it follows from the sizes.)
            if (static_cast<double>(inside) * m * k < kSmallUpdate) {
                small_update(inside, m, k, ld, ldd, c);
            } else {
                blas_dsyrk('L', 'N', inside, k, 1.0, ld, ldd, 0.0, c, m);
                if (m > inside)
                    blas_dgemm('N', 'T', m - inside, inside, k, 1.0, ld + inside, ldd, ld, ldd, 0.0, c + inside, m);
            }
            for (int i = 0; i < m; ++i) relative[i] = map[r1[i]];
            for (int j = 0; j < inside; ++j) {
                double* target = lxs + static_cast<long>(relative[j]) * nrow;
                const double* cj = c + static_cast<long>(j) * m;
                for (int i = j; i < m; ++i) target[relative[i]] -= cj[i];
            }
        }
    };
    // The diagonal block's factor and the rows below it; false on a failed pivot.
    auto factor_block = [&](int s, int kernel_threads) {
        const Index k1 = super[s];
        const int ncol = static_cast<int>(super[s + 1] - k1), nrow = static_cast<int>(pi[s + 1] - pi[s]);
        double* lxs = lx + px[s];
        const int info = split_dpotrf('L', ncol, lxs, nrow, kernel_threads);
        if (info != 0) {
            long seen = minor.load();
            const long column = static_cast<long>(k1) + info - 1;
            while (column < seen && !minor.compare_exchange_weak(seen, column)) {
            }
            failed.store(true);
            return false;
        }
        if (nrow > ncol) split_dtrsm('R', 'L', 'T', 'N', nrow - ncol, ncol, 1.0, lxs, nrow, lxs + ncol, nrow, kernel_threads);
        return true;
    };

    // Subtrees, one per thread.
    run_jobs(static_cast<int>(subtree_roots_.size()), threads, [&](int job, int worker) {
        Workspace& ws = workspaces_[static_cast<std::size_t>(worker)];
        const int root = subtree_roots_[static_cast<std::size_t>(job)];
        const int last = place_[static_cast<std::size_t>(root)];
        for (int k = last - subtree_size_[static_cast<std::size_t>(root)] + 1; k <= last; ++k) {
            if (failed.load(std::memory_order_relaxed)) return;
            const int s = order_[static_cast<std::size_t>(k)];
            const int* map = map_of(s, ws);
            for (int b = 0; b < block_count_[static_cast<std::size_t>(s)]; ++b) update_block(s, b, map, ws);
            if (!factor_block(s, 1)) return;
        }
    });
    // The supernodes above them, level by level: the column blocks of all of a level's supernodes
    // over all threads, then their dense kernels, those of the small ones side by side on one
    // thread each, the large ones one after the other, cut into tiles over all threads.
    for (std::size_t l = 0; l + 1 < level_start_.size() && !failed.load(); ++l) {
        const int first_job = level_job_start_[l];
        run_jobs(level_job_start_[l + 1] - first_job, threads, [&](int job, int worker) {
            const auto [s, b] = top_jobs_[static_cast<std::size_t>(first_job + job)];
            Workspace& ws = workspaces_[static_cast<std::size_t>(worker)];
            update_block(s, b, map_of(s, ws), ws);
        });
        const int first = level_start_[l], count = level_start_[l + 1] - first;
        run_jobs(count, threads, [&](int k, int) {
            const int s = top_[static_cast<std::size_t>(first + k)];
            const double ncol = static_cast<double>(super[s + 1] - super[s]);
            if (ncol * ncol * static_cast<double>(pi[s + 1] - pi[s]) < kSmallDense) factor_block(s, 1);
        });
        for (int k = 0; k < count; ++k) {
            const int s = top_[static_cast<std::size_t>(first + k)];
            const double ncol = static_cast<double>(super[s + 1] - super[s]);
            if (ncol * ncol * static_cast<double>(pi[s + 1] - pi[s]) >= kSmallDense && !factor_block(s, threads)) break;
        }
    }
    L.minor = static_cast<std::size_t>(minor.load());
    return !failed.load();
}

bool SupernodalCholesky::factorise(const cholmod_sparse& A, cholmod_factor& L, int threads) {
    threads = std::max(1, threads);
    if (phases_for_ != threads) choose_phases(threads);
    if (static_cast<int>(workspaces_.size()) < threads) workspaces_.resize(static_cast<std::size_t>(threads));
    for (Workspace& ws : workspaces_) {
        ws.map_of = -1;
        ws.map.resize(static_cast<std::size_t>(n_));
        ws.relative.resize(static_cast<std::size_t>(largest_rows_));
        ws.c.resize(largest_update_);
    }
    return wide_ ? run<SuiteSparse_long>(A, L, threads) : run<int>(A, L, threads);
}

}  // namespace driver
