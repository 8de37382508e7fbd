#include "driver/supernodal_solve.hpp"

#include <cholmod.h>
#include <omp.h>

#include <algorithm>
#include <chrono>

namespace driver {

namespace {

// Multiply-adds of one product job: the rows below of a supernode are cut into jobs of about this
// many entries (whole rows forward, whole columns backward), by sizes alone.
constexpr long kJobEntries = 32768;

}  // namespace

template <class Index>
static void read_supernodes(const cholmod_factor_struct& L, std::vector<int>& col, std::vector<long>& rowstart,
                            std::vector<int>& row, std::vector<long>& valstart) {
    const auto* super = static_cast<const Index*>(L.super);
    const auto* pi = static_cast<const Index*>(L.pi);
    const auto* px = static_cast<const Index*>(L.px);
    const auto* s = static_cast<const Index*>(L.s);
    const std::size_t ns = L.nsuper;
    col.resize(ns + 1);
    rowstart.resize(ns + 1);
    valstart.resize(ns + 1);
    for (std::size_t k = 0; k <= ns; ++k) {
        col[k] = static_cast<int>(super[k]);
        rowstart[k] = static_cast<long>(pi[k]);
        valstart[k] = static_cast<long>(px[k]);
    }
    row.resize(static_cast<std::size_t>(rowstart[ns]));
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<int>(s[k]);
}

void SupernodalSolve::plan(const cholmod_factor_struct& L, bool wide) {
    clear();
    if (!L.is_super || L.nsuper == 0) return;
    if (wide)
        read_supernodes<SuiteSparse_long>(L, col_, rowstart_, row_, valstart_);
    else
        read_supernodes<int>(L, col_, rowstart_, row_, valstart_);
    n_ = static_cast<int>(L.n);
    const int ns = static_cast<int>(L.nsuper);
    auto ncols = [&](int s) { return col_[s + 1] - col_[s]; };
    auto nrows = [&](int s) { return static_cast<int>(rowstart_[s + 1] - rowstart_[s]); };
    std::vector<int> owner(static_cast<std::size_t>(n_));
    for (int s = 0; s < ns; ++s)
        for (int k = col_[s]; k < col_[s + 1]; ++k) owner[k] = s;
    // The parent: the supernode of the first row below. Its columns come after the child's, so
    // ascending supernodes meet every child before its parent.
    std::vector<int> parent(static_cast<std::size_t>(ns), -1);
    below_.assign(static_cast<std::size_t>(ns) + 1, 0);
    for (int s = 0; s < ns; ++s) {
        if (nrows(s) > ncols(s)) parent[s] = owner[row_[rowstart_[s] + ncols(s)]];
        below_[s + 1] = below_[s] + (nrows(s) - ncols(s));
        largest_rows_ = std::max(largest_rows_, nrows(s));
    }
    child_start_.assign(static_cast<std::size_t>(ns) + 1, 0);
    for (int s = 0; s < ns; ++s)
        if (parent[s] >= 0) ++child_start_[parent[s] + 1];
    for (int s = 0; s < ns; ++s) child_start_[s + 1] += child_start_[s];
    children_.resize(static_cast<std::size_t>(child_start_[ns]));
    {
        std::vector<long> next(child_start_.begin(), child_start_.end() - 1);
        for (int s = 0; s < ns; ++s)
            if (parent[s] >= 0) children_[next[parent[s]]++] = s;
    }
    // Where each row below of s sits among its parent's rows (they are among them: the parent's
    // columns, then its rows below, both ascending).
    rel_.resize(static_cast<std::size_t>(below_[ns]));
    for (int s = 0; s < ns; ++s) {
        const int p = parent[s];
        if (p < 0) continue;
        const int* prow = row_.data() + rowstart_[p];
        const int pn = nrows(p);
        for (int i = 0; i < nrows(s) - ncols(s); ++i) {
            const int r = row_[rowstart_[s] + ncols(s) + i];
            const int* at = std::lower_bound(prow, prow + pn, r);
            if (at == prow + pn || *at != r) {
                // Not a factor whose supernodes nest so: no plan, the caller solves as before.
                clear();
                return;
            }
            rel_[below_[s] + i] = static_cast<int>(at - prow);
        }
    }
    parent_ = std::move(parent);
    nsuper_ = ns;
    schedule_for_ = 0;
    upd_.assign(static_cast<std::size_t>(below_[ns]), 0.0);
}

void SupernodalSolve::schedule(int threads) {
    const int ns = nsuper_;
    auto ncols = [&](int s) { return col_[s + 1] - col_[s]; };
    auto nrows = [&](int s) { return static_cast<int>(rowstart_[s + 1] - rowstart_[s]); };
    subtree_start_.assign(1, 0);
    subtree_members_.clear();
    up_.clear();
    up_start_.assign(1, 0);
    down_.clear();
    down_start_.assign(1, 0);
    up_jobs_.clear();
    down_jobs_.clear();
    up_job_start_.assign(1, 0);
    down_job_start_.assign(1, 0);
    schedule_for_ = threads;
    // Entries of each subtree (children come before their parents in ascending order).
    std::vector<double> work(static_cast<std::size_t>(ns), 0.0);
    double total = 0;
    for (int s = 0; s < ns; ++s) {
        work[s] += static_cast<double>(nrows(s)) * ncols(s);
        if (parent_[s] >= 0)
            work[parent_[s]] += work[s];
        else
            total += work[s];
    }
    // Subtrees of one thread each: the roots, the largest split into its children (its supernode
    // goes to the top part) while it holds more than an eighth of a thread's share; on one thread
    // the whole tree is one part.
    std::vector<char> top(static_cast<std::size_t>(ns), 0);
    std::vector<int> roots;
    for (int s = 0; s < ns; ++s)
        if (parent_[s] < 0) roots.push_back(s);
    if (threads > 1) {
        const double limit = total / (8.0 * threads);
        for (bool split = true; split;) {
            split = false;
            std::vector<int> next;
            for (int r : roots) {
                if (work[r] > limit && child_start_[r + 1] > child_start_[r]) {
                    top[r] = 1;
                    for (long c = child_start_[r]; c < child_start_[r + 1]; ++c) next.push_back(children_[c]);
                    split = true;
                } else {
                    next.push_back(r);
                }
            }
            roots.swap(next);
        }
    }
    // Largest first, so that the last to finish is a small one.
    std::stable_sort(roots.begin(), roots.end(), [&](int a, int b) { return work[a] > work[b]; });
    std::vector<int> owner(static_cast<std::size_t>(ns), -1);
    for (std::size_t k = 0; k < roots.size(); ++k) owner[roots[k]] = static_cast<int>(k);
    for (int s = ns - 1; s >= 0; --s)
        if (!top[s] && owner[s] < 0 && parent_[s] >= 0) owner[s] = owner[parent_[s]];
    subtree_start_.assign(roots.size() + 1, 0);
    for (int s = 0; s < ns; ++s)
        if (owner[s] >= 0) ++subtree_start_[owner[s] + 1];
    for (std::size_t k = 0; k < roots.size(); ++k) subtree_start_[k + 1] += subtree_start_[k];
    subtree_members_.resize(static_cast<std::size_t>(subtree_start_.back()));
    {
        std::vector<long> next(subtree_start_.begin(), subtree_start_.end() - 1);
        for (int s = 0; s < ns; ++s)
            if (owner[s] >= 0) subtree_members_[next[owner[s]]++] = s;
    }
    // The top part by levels: forward by height above the subtrees, backward by depth below the
    // roots.
    std::vector<int> height(static_cast<std::size_t>(ns), 0), depth(static_cast<std::size_t>(ns), 0);
    for (int s = 0; s < ns; ++s)
        if (top[s] && parent_[s] >= 0) height[parent_[s]] = std::max(height[parent_[s]], height[s] + 1);
    for (int s = ns - 1; s >= 0; --s)
        if (top[s] && parent_[s] >= 0) depth[s] = depth[parent_[s]] + 1;
    auto levels = [&](const std::vector<int>& level, std::vector<int>& list, std::vector<int>& start,
                      std::vector<Job>& jobs, std::vector<long>& job_start, bool by_rows) {
        int nl = 0;
        for (int s = 0; s < ns; ++s)
            if (top[s]) nl = std::max(nl, level[s] + 1);
        start.assign(static_cast<std::size_t>(nl) + 1, 0);
        for (int s = 0; s < ns; ++s)
            if (top[s]) ++start[level[s] + 1];
        for (int l = 0; l < nl; ++l) start[l + 1] += start[l];
        list.resize(static_cast<std::size_t>(start[nl]));
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int s = 0; s < ns; ++s)
            if (top[s]) list[next[level[s]]++] = s;
        job_start.assign(static_cast<std::size_t>(nl) + 1, 0);
        for (int l = 0; l < nl; ++l) {
            for (int k = start[l]; k < start[l + 1]; ++k) {
                const int s = list[k];
                const int nb = nrows(s) - ncols(s), nc = ncols(s);
                if (nb == 0) continue;
                // Forward: blocks of rows below; backward: blocks of columns.
                const int extent = by_rows ? nb : nc, other = by_rows ? nc : nb;
                const int step = static_cast<int>(std::max<long>(1, kJobEntries / std::max(1, other)));
                for (int a = 0; a < extent; a += step) jobs.push_back({s, a, std::min(extent, a + step)});
            }
            job_start[l + 1] = static_cast<long>(jobs.size());
        }
    };
    levels(height, up_, up_start_, up_jobs_, up_job_start_, true);
    levels(depth, down_, down_start_, down_jobs_, down_job_start_, false);
}

// Forward, supernode s: gathers its children's rows below, solves its diagonal block and starts its
// own rows below with what its children pass up (acc: room for its rows).
void SupernodalSolve::forward_diagonal(const double* Lx, int s, double* x, double* acc) {
    const int k1 = col_[s], nc = col_[s + 1] - k1;
    const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]), nb = nr - nc;
    const double* a = Lx + valstart_[s];
    std::fill(acc, acc + nr, 0.0);
    for (long c = child_start_[s]; c < child_start_[s + 1]; ++c) {
        const int ch = children_[c];
        for (long i = below_[ch]; i < below_[ch + 1]; ++i) acc[rel_[i]] += upd_[i];
    }
    for (int j = 0; j < nc; ++j) x[k1 + j] -= acc[j];
    for (int j = 0; j < nc; ++j) {
        const double* colj = a + static_cast<long>(j) * nr;
        const double xj = (x[k1 + j] /= colj[j]);
        for (int i = j + 1; i < nc; ++i) x[k1 + i] -= colj[i] * xj;
    }
    for (int i = 0; i < nb; ++i) upd_[below_[s] + i] = acc[nc + i];
}

// Forward, supernode s: its rows below first .. last - 1 times its solution, added to what it
// passes up (every entry sums over the columns in ascending order, however the rows are cut).
void SupernodalSolve::forward_rows(const double* Lx, int s, int first, int last, const double* x) {
    const int k1 = col_[s], nc = col_[s + 1] - k1;
    const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]);
    const double* a = Lx + valstart_[s] + nc;
    double* u = upd_.data() + below_[s];
    for (int j = 0; j < nc; ++j) {
        const double* colj = a + static_cast<long>(j) * nr;
        const double xj = x[k1 + j];
        for (int i = first; i < last; ++i) u[i] += colj[i] * xj;
    }
}

// Backward, supernode s: columns first .. last - 1 less their rows below times the solution there.
void SupernodalSolve::backward_columns(const double* Lx, int s, int first, int last, double* x) const {
    const int k1 = col_[s], nc = col_[s + 1] - k1;
    const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]), nb = nr - nc;
    const int* rows = row_.data() + rowstart_[s] + nc;
    const double* a = Lx + valstart_[s] + nc;
    for (int j = first; j < last; ++j) {
        const double* colj = a + static_cast<long>(j) * nr;
        double d = 0.0;
        for (int i = 0; i < nb; ++i) d += colj[i] * x[rows[i]];
        x[k1 + j] -= d;
    }
}

// Backward, supernode s: its diagonal block.
void SupernodalSolve::backward_diagonal(const double* Lx, int s, double* x) const {
    const int k1 = col_[s], nc = col_[s + 1] - k1;
    const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]);
    const double* a = Lx + valstart_[s];
    for (int j = nc - 1; j >= 0; --j) {
        const double* colj = a + static_cast<long>(j) * nr;
        double t = x[k1 + j];
        for (int i = j + 1; i < nc; ++i) t -= colj[i] * x[k1 + i];
        x[k1 + j] = t / colj[j];
    }
}

void SupernodalSolve::solve(const cholmod_factor_struct& L, double* x, int threads) {
    threads = std::max(1, threads);
    if (threads == 1 || chosen_ > 0) {
        run(L, x, std::min(threads, std::max(1, chosen_)));
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const bool first = seconds_many_ < 0;
    run(L, x, first ? threads : 1);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (first) {
        seconds_many_ = t;
    } else {
        seconds_one_ = t;
        chosen_ = seconds_one_ <= seconds_many_ ? 1 : threads;
    }
}

void SupernodalSolve::run(const cholmod_factor_struct& L, double* x, int threads) {
    const double* Lx = static_cast<const double*>(L.x);
    if (threads != schedule_for_) schedule(threads);
    const long nsub = static_cast<long>(subtree_start_.size()) - 1;
    const int nup = static_cast<int>(up_start_.size()) - 1, ndown = static_cast<int>(down_start_.size()) - 1;
    auto whole_rows = [&](int s) { return static_cast<int>(rowstart_[s + 1] - rowstart_[s]) - (col_[s + 1] - col_[s]); };
    auto whole_cols = [&](int s) { return col_[s + 1] - col_[s]; };
    if (threads == 1) {
        // One part: the whole tree in ascending order, then descending.
        std::vector<double> acc(static_cast<std::size_t>(largest_rows_));
        for (long m = 0; m < static_cast<long>(subtree_members_.size()); ++m) {
            const int s = subtree_members_[m];
            forward_diagonal(Lx, s, x, acc.data());
            forward_rows(Lx, s, 0, whole_rows(s), x);
        }
        for (long m = static_cast<long>(subtree_members_.size()) - 1; m >= 0; --m) {
            const int s = subtree_members_[m];
            backward_columns(Lx, s, 0, whole_cols(s), x);
            backward_diagonal(Lx, s, x);
        }
        return;
    }
#pragma omp parallel num_threads(threads)
    {
        std::vector<double> acc(static_cast<std::size_t>(largest_rows_));
        // Forward: L y = b; the subtrees, one thread each, then the top part level by level.
#pragma omp for schedule(dynamic, 1)
        for (long q = 0; q < nsub; ++q)
            for (long m = subtree_start_[q]; m < subtree_start_[q + 1]; ++m) {
                const int s = subtree_members_[m];
                forward_diagonal(Lx, s, x, acc.data());
                forward_rows(Lx, s, 0, whole_rows(s), x);
            }
        for (int l = 0; l < nup; ++l) {
#pragma omp for schedule(dynamic, 1)
            for (int k = up_start_[l]; k < up_start_[l + 1]; ++k) forward_diagonal(Lx, up_[k], x, acc.data());
#pragma omp for schedule(dynamic, 1)
            for (long q = up_job_start_[l]; q < up_job_start_[l + 1]; ++q)
                forward_rows(Lx, up_jobs_[q].s, up_jobs_[q].first, up_jobs_[q].last, x);
        }
        // Backward: L' x = y; the top part level by level from the roots, then the subtrees.
        for (int l = 0; l < ndown; ++l) {
#pragma omp for schedule(dynamic, 1)
            for (long q = down_job_start_[l]; q < down_job_start_[l + 1]; ++q)
                backward_columns(Lx, down_jobs_[q].s, down_jobs_[q].first, down_jobs_[q].last, x);
#pragma omp for schedule(dynamic, 1)
            for (int k = down_start_[l]; k < down_start_[l + 1]; ++k) backward_diagonal(Lx, down_[k], x);
        }
#pragma omp for schedule(dynamic, 1)
        for (long q = 0; q < nsub; ++q)
            for (long m = subtree_start_[q + 1] - 1; m >= subtree_start_[q]; --m) {
                const int s = subtree_members_[m];
                backward_columns(Lx, s, 0, whole_cols(s), x);
                backward_diagonal(Lx, s, x);
            }
    }
}

}  // namespace driver
