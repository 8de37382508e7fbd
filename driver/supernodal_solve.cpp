#include "driver/supernodal_solve.hpp"

#include <cholmod.h>
#include <omp.h>

#include <algorithm>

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
    // Levels: forward by height above the leaves, backward by depth below the roots.
    std::vector<int> height(static_cast<std::size_t>(ns), 0), depth(static_cast<std::size_t>(ns), 0);
    for (int s = 0; s < ns; ++s)
        if (parent[s] >= 0) height[parent[s]] = std::max(height[parent[s]], height[s] + 1);
    for (int s = ns - 1; s >= 0; --s)
        if (parent[s] >= 0) depth[s] = depth[parent[s]] + 1;
    auto levels = [&](const std::vector<int>& level, std::vector<int>& list, std::vector<int>& start,
                      std::vector<Job>& jobs, std::vector<long>& job_start, bool by_rows) {
        const int nl = ns > 0 ? *std::max_element(level.begin(), level.end()) + 1 : 0;
        start.assign(static_cast<std::size_t>(nl) + 1, 0);
        for (int s = 0; s < ns; ++s) ++start[level[s] + 1];
        for (int l = 0; l < nl; ++l) start[l + 1] += start[l];
        list.resize(static_cast<std::size_t>(ns));
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int s = 0; s < ns; ++s) list[next[level[s]]++] = s;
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
    nsuper_ = ns;
    upd_.assign(static_cast<std::size_t>(below_[ns]), 0.0);
}

void SupernodalSolve::solve(const cholmod_factor_struct& L, double* x, int threads) {
    const double* Lx = static_cast<const double*>(L.x);
    double* upd = upd_.data();
    const int nup = static_cast<int>(up_start_.size()) - 1, ndown = static_cast<int>(down_start_.size()) - 1;
    threads = std::max(1, threads);
#pragma omp parallel num_threads(threads)
    {
        std::vector<double> acc(static_cast<std::size_t>(largest_rows_));
        // Forward: L y = b.
        for (int l = 0; l < nup; ++l) {
#pragma omp for schedule(dynamic, 1)
            for (int k = up_start_[l]; k < up_start_[l + 1]; ++k) {
                const int s = up_[k];
                const int k1 = col_[s], nc = col_[s + 1] - k1;
                const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]), nb = nr - nc;
                const double* a = Lx + valstart_[s];
                std::fill(acc.begin(), acc.begin() + nr, 0.0);
                for (long c = child_start_[s]; c < child_start_[s + 1]; ++c) {
                    const int ch = children_[c];
                    for (long i = below_[ch]; i < below_[ch + 1]; ++i) acc[rel_[i]] += upd[i];
                }
                for (int j = 0; j < nc; ++j) x[k1 + j] -= acc[j];
                for (int j = 0; j < nc; ++j) {
                    const double* colj = a + static_cast<long>(j) * nr;
                    const double xj = (x[k1 + j] /= colj[j]);
                    for (int i = j + 1; i < nc; ++i) x[k1 + i] -= colj[i] * xj;
                }
                for (int i = 0; i < nb; ++i) upd[below_[s] + i] = acc[nc + i];
            }
#pragma omp for schedule(dynamic, 1)
            for (long q = up_job_start_[l]; q < up_job_start_[l + 1]; ++q) {
                const Job& jb = up_jobs_[q];
                const int s = jb.s, k1 = col_[s], nc = col_[s + 1] - k1;
                const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]);
                const double* a = Lx + valstart_[s] + nc;
                double* u = upd + below_[s];
                for (int j = 0; j < nc; ++j) {
                    const double* colj = a + static_cast<long>(j) * nr;
                    const double xj = x[k1 + j];
                    for (int i = jb.first; i < jb.last; ++i) u[i] += colj[i] * xj;
                }
            }
        }
        // Backward: L' x = y.
        for (int l = 0; l < ndown; ++l) {
#pragma omp for schedule(dynamic, 1)
            for (long q = down_job_start_[l]; q < down_job_start_[l + 1]; ++q) {
                const Job& jb = down_jobs_[q];
                const int s = jb.s, k1 = col_[s], nc = col_[s + 1] - k1;
                const int nr = static_cast<int>(rowstart_[s + 1] - rowstart_[s]), nb = nr - nc;
                const int* rows = row_.data() + rowstart_[s] + nc;
                const double* a = Lx + valstart_[s] + nc;
                for (int j = jb.first; j < jb.last; ++j) {
                    const double* colj = a + static_cast<long>(j) * nr;
                    double d = 0.0;
                    for (int i = 0; i < nb; ++i) d += colj[i] * x[rows[i]];
                    x[k1 + j] -= d;
                }
            }
#pragma omp for schedule(dynamic, 1)
            for (int k = down_start_[l]; k < down_start_[l + 1]; ++k) {
                const int s = down_[k];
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
        }
    }
}

}  // namespace driver
