#include "driver/sparse_solver.hpp"

#include <cholmod.h>
#include <dmumps_c.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "common/fatal.hpp"
#include "common/huge_pages.hpp"
#include "driver/parallel_blas.hpp"
#include "driver/pass_threads.hpp"
#include "driver/supernodal_cholesky.hpp"
#include "driver/supernodal_solve.hpp"

namespace driver {

namespace {

constexpr int kJobInit = -1, kJobEnd = -2, kJobAnalyse = 1, kJobFactorise = 2, kJobSolve = 3;
constexpr int kUseCommWorld = -987654;
constexpr int kMaxRetries = 8;
constexpr int kOrderingAmf = 2, kOrderingPord = 4;
constexpr long kMillion = 1000000L;

// MUMPS counts that do not fit its integers come back negative, in millions.
long big_count(int v) { return v < 0 ? -static_cast<long>(v) * kMillion : static_cast<long>(v); }

std::string phase_name(int job) {
    switch (job) {
        case kJobAnalyse: return "analysis";
        case kJobFactorise: return "factorisation";
        case kJobSolve: return "solve";
        default: return "initialisation";
    }
}

std::string failure_text(int job, int info1, int info2) {
    std::string what;
    switch (info1) {
        case -6: what = "structurally singular matrix"; break;
        case -10: what = "singular matrix (zero pivot)"; break;
        case -5: case -7: case -13: case -19: what = "out of memory"; break;
        case -8: case -9: case -11: case -14: case -15: what = "workspace too small"; break;
        case -16: what = "invalid system order"; break;
        case -2: what = "invalid number of entries"; break;
        default: what = "failure"; break;
    }
    return "sparse solver: " + what + " in the " + phase_name(job) + " (MUMPS INFOG(1) = " + std::to_string(info1) +
           ", INFOG(2) = " + std::to_string(info2) + ")";
}

std::string cholmod_failure_text(const char* phase, int status) {
    const std::string what = status == CHOLMOD_OUT_OF_MEMORY ? "out of memory" : "failure";
    return std::string("sparse solver: ") + what + " in the Cholesky " + phase + " (CHOLMOD status " +
           std::to_string(status) + ")";
}

// Adds the wall-clock time of its lifetime to a counter.
class AddTime {
public:
    explicit AddTime(double& sum) : sum_(sum), t0_(std::chrono::steady_clock::now()) {}
    ~AddTime() { sum_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count(); }
    AddTime(const AddTime&) = delete;
    AddTime& operator=(const AddTime&) = delete;

private:
    double& sum_;
    std::chrono::steady_clock::time_point t0_;
};

// CHOLMOD's memory (the factors, the matrix and the work arrays of every factorisation) on huge
// pages: its allocation functions are the SuiteSparse-wide hooks, set once before the first CHOLMOD
// call of the process.
void use_huge_pages_for_cholmod() {
    static std::once_flag once;
    std::call_once(once, [] {
        SuiteSparse_config.malloc_func = fort::huge_malloc;
        SuiteSparse_config.calloc_func = fort::huge_calloc;
        SuiteSparse_config.realloc_func = fort::huge_realloc;
        SuiteSparse_config.free_func = fort::huge_free;
    });
}

}  // namespace

struct SparseSolver::Mumps {
    DMUMPS_STRUC_C id;
    bool started = false;
    // Real workspace handed to MUMPS and kept between factorisations (it also holds the factors
    // until the next factorisation), and its length in reals; on huge pages.
    struct HugeFree {
        void operator()(double* p) const { fort::huge_free(p); }
    };
    std::unique_ptr<double, HugeFree> ws;
    long ws_len = 0;
    int analysis_relax = 0;  // workspace relaxation (percent) the last analysis estimated with
    Mumps() { std::memset(&id, 0, sizeof(id)); }
};

namespace {

// CHOLMOD's entries for one width of its integers: the int version (indices of 4 bytes) and the
// SuiteSparse_long one (8 bytes) take the same arguments.
struct CholmodCalls {
    decltype(&cholmod_start) start;
    decltype(&cholmod_finish) finish;
    decltype(&cholmod_free_factor) free_factor;
    decltype(&cholmod_free_sparse) free_sparse;
    decltype(&cholmod_free_dense) free_dense;
    decltype(&cholmod_allocate_sparse) allocate_sparse;
    decltype(&cholmod_reallocate_sparse) reallocate_sparse;
    decltype(&cholmod_analyze) analyze;
    decltype(&cholmod_change_factor) change_factor;
    decltype(&cholmod_sparse_xtype) sparse_xtype;
    decltype(&cholmod_solve2) solve2;
};
constexpr CholmodCalls kNarrowCalls{&cholmod_start,         &cholmod_finish,         &cholmod_free_factor,
                                    &cholmod_free_sparse,   &cholmod_free_dense,     &cholmod_allocate_sparse,
                                    &cholmod_reallocate_sparse, &cholmod_analyze,
                                    &cholmod_change_factor, &cholmod_sparse_xtype,   &cholmod_solve2};
constexpr CholmodCalls kWideCalls{&cholmod_l_start,         &cholmod_l_finish,         &cholmod_l_free_factor,
                                  &cholmod_l_free_sparse,   &cholmod_l_free_dense,     &cholmod_l_allocate_sparse,
                                  &cholmod_l_reallocate_sparse, &cholmod_l_analyze,
                                  &cholmod_l_change_factor, &cholmod_l_sparse_xtype,   &cholmod_l_solve2};

// One of CHOLMOD's index arrays (column starts, row indices, supernode tables, permutation), of
// ints or of SuiteSparse_longs as the analysis chose.
class Indices {
public:
    Indices(void* a, bool wide) : a_(a), wide_(wide) {}
    long operator[](std::size_t k) const {
        return wide_ ? static_cast<const SuiteSparse_long*>(a_)[k] : static_cast<const int*>(a_)[k];
    }
    void set(std::size_t k, long v) const {
        if (wide_)
            static_cast<SuiteSparse_long*>(a_)[k] = v;
        else
            static_cast<int*>(a_)[k] = static_cast<int>(v);
    }

private:
    void* a_;
    bool wide_;
};

}  // namespace

struct SparseSolver::Cholmod {
    cholmod_common cm;
    bool started = false;
    // Indices of 8 bytes (SuiteSparse_long) instead of 4: only for a factor whose entries do not
    // fit an int, or when asked (set_cholesky_wide_indices). The int version holds the matrix's
    // row indices and the factor's in half the memory; the factors are the same bits.
    bool wide = false;
    const CholmodCalls* api = &kNarrowCalls;
    cholmod_sparse* A = nullptr;  // lower triangle of P A P' by columns, pattern of the analysis
    cholmod_factor* L = nullptr;  // analysis, and the factors once factorised
    SupernodalCholesky numeric;   // the plan of the numeric factorisation, from L's analysis
    SupernodalSolve threaded;     // the plan of the solves on several threads, made at their first
    cholmod_dense *X = nullptr, *Y = nullptr, *E = nullptr;  // solution and work of the solves
    // Place in A's values of each entry of the combined list (caller's entries, then diagonals).
    std::vector<int> slot;
    std::vector<long> perm;     // equation at each place of the fill-reducing order
    std::vector<double> work;   // right-hand side in that order
    // While the list of positions is dropped: for entry k of the list, whether its first equation
    // (irn) is the one of the larger place in the fill-reducing order (the row of A), so that the
    // list comes back exactly as the caller gave it.
    std::vector<bool> first_is_row;
    // The caller's arrays while an analysis reads them in place (no list of the solver's own).
    const int* given_irn = nullptr;
    const int* given_icn = nullptr;

    Indices indices(void* a) const { return Indices(a, wide); }
    // f called with a value of the index type in use (int or SuiteSparse_long), for the loops
    // over every entry.
    template <class F>
    decltype(auto) with_index_type(F f) const {
        return wide ? f(SuiteSparse_long{}) : f(int{});
    }

    // Started for indices of the width asked for: a change of width ends the other one's work.
    void start(bool want_wide) {
        if (started && wide == want_wide) return;
        if (started) {
            free_analysis();
            api->finish(&cm);
            started = false;
        }
        wide = want_wide;
        api = wide ? &kWideCalls : &kNarrowCalls;
        use_huge_pages_for_cholmod();
        api->start(&cm);
        started = true;
        cm.print = 0;  // silent
        cm.supernodal = CHOLMOD_SUPERNODAL;  // the analysis is supernodal: the numeric factorisation needs it
    }
    void free_analysis() {
        if (!started) return;
        api->free_factor(&L, &cm);
        api->free_sparse(&A, &cm);
        numeric.clear();
        threaded.clear();
        api->free_dense(&X, &cm);
        api->free_dense(&Y, &cm);
        api->free_dense(&E, &cm);
        slot = std::vector<int>();
        perm = std::vector<long>();
        first_is_row = std::vector<bool>();
        work = std::vector<double>();
    }
    ~Cholmod() {
        if (!started) return;
        free_analysis();
        api->finish(&cm);
    }
};

SparseSolver::SparseSolver() : mu_(std::make_unique<Mumps>()), ch_(std::make_unique<Cholmod>()) {}

SparseSolver::~SparseSolver() {
    if (mu_ && mu_->started) {
        mu_->id.job = kJobEnd;
        dmumps_c(&mu_->id);
    }
}

void SparseSolver::begin_step(long step) {
    if (step == step_) return;
    step_ = step;
    cholesky_barred_ = false;
}

// ---------------------------------------------------------------------------------------------
// Indefinite path: sequential MUMPS.

void SparseSolver::mumps_start() {
    if (mu_->started) return;
    DMUMPS_STRUC_C& id = mu_->id;
    id.comm_fortran = kUseCommWorld;
    id.par = 1;  // the host works
    id.sym = 2;  // general symmetric: indefinite, pivoting
    id.job = kJobInit;
    dmumps_c(&id);
    if (id.infog[0] < 0) throw fort::FatalStop(failure_text(kJobInit, id.infog[0], id.infog[1]));
    mu_->started = true;
    // Silent: no error, diagnostic or global output, no statistics.
    id.icntl[0] = -1;
    id.icntl[1] = -1;
    id.icntl[2] = -1;
    id.icntl[3] = 0;
    // Ordering from the pattern alone. No column permutation or compressed ordering, which would
    // need the values at analysis time.
    id.icntl[5] = 0;
    id.icntl[11] = 1;
    id.icntl[27] = 1;  // sequential analysis
}

void SparseSolver::mumps_run(int job) {
    DMUMPS_STRUC_C& id = mu_->id;
    for (int attempt = 0;; ++attempt) {
        id.job = job;
        dmumps_c(&id);
        const int info1 = id.infog[0];
        if (info1 >= 0) return;
        const bool workspace = info1 == -8 || info1 == -9;
        if (workspace && job == kJobFactorise && attempt < kMaxRetries) {
            // Relax the workspace estimate of the analysis, enlarge the kept workspace to it and
            // factorise again. A workspace that cannot be had then fails as the factorisation.
            relax_ = std::max(10, id.icntl[13]) * 2;
            id.icntl[13] = relax_;
            try {
                if (keep_ws_) mumps_size_workspace();
            } catch (const fort::FatalStop& e) {
                throw fort::runaway_symptom(e);
            }
            continue;
        }
        if (job == kJobAnalyse) mumps_analysed_ = false;
        const fort::FatalStop stop(failure_text(job, info1, id.infog[1]));
        // The pivots a factorisation delays, and so its workspace, and whether it meets a zero
        // pivot, depend on the values: a tangent that diverges with the iterates fails so.
        if (job == kJobFactorise) throw fort::runaway_symptom(stop);
        throw stop;
    }
}

// True when every pair of equations is coupled: the graph is one clique.
bool SparseSolver::pattern_complete() const {
    const long n = n_;
    const long pairs = n * (n - 1) / 2;
    if (static_cast<long>(irn_.size()) < pairs + n) return false;  // too few entries
    std::vector<std::pair<int, int>> off;
    for (std::size_t k = 0; k < irn_.size(); ++k)
        if (irn_[k] != icn_[k]) off.emplace_back(std::min(irn_[k], icn_[k]), std::max(irn_[k], icn_[k]));
    std::sort(off.begin(), off.end());
    return std::unique(off.begin(), off.end()) - off.begin() == pairs;
}

void SparseSolver::mumps_analyse() {
    mumps_start();
    DMUMPS_STRUC_C& id = mu_->id;
    // PORD stops the whole program when the graph of the matrix is one clique (one vertex once
    // indistinguishable equations are merged); such a matrix is dense and small, and approximate
    // minimum fill orders it as well as anything.
    id.icntl[6] = ordering_ == kOrderingPord && pattern_complete() ? kOrderingAmf : ordering_;
    if (relax_ >= 0) id.icntl[13] = relax_;
    id.n = n_;
    id.nz = 0;
    id.nnz = static_cast<long>(irn_.size());
    id.irn = irn_.data();
    id.jcn = icn_.data();
    id.a = nullptr;
    mumps_analysed_ = false;
    mumps_run(kJobAnalyse);
    mu_->analysis_relax = id.icntl[13];
    mumps_analysed_ = true;
}

// The workspace the analysis asks for (INFO(8): the factors and the frontal stack, relaxed by the
// percentage in force at the analysis), scaled to the current percentage; the kept one is
// enlarged when it is smaller, never shrunk. Lengths beyond the integer range are passed in
// millions, as MUMPS expects.
void SparseSolver::mumps_size_workspace() {
    DMUMPS_STRUC_C& id = mu_->id;
    const double estimate = static_cast<double>(big_count(id.info[7]));
    const double scale = (100.0 + std::max(0, id.icntl[13])) / (100.0 + std::max(0, mu_->analysis_relax));
    long need = static_cast<long>(std::ceil(estimate * std::max(1.0, scale))) + 1;
    if (need > INT_MAX) need = (need + kMillion - 1) / kMillion * kMillion;
    if (mu_->ws_len < need) {
        mu_->ws.reset();
        mu_->ws_len = 0;
        mu_->ws.reset(static_cast<double*>(fort::huge_malloc(sizeof(double) * static_cast<std::size_t>(need))));
        if (!mu_->ws)
            throw fort::FatalStop("sparse solver: out of memory for the workspace of the factorisation (" +
                                  std::to_string(need / 131072) + " MB)");
        mu_->ws_len = need;
    }
    id.wk_user = mu_->ws.get();
    id.lwk_user = mu_->ws_len <= INT_MAX ? static_cast<int>(mu_->ws_len) : -static_cast<int>(mu_->ws_len / kMillion);
}

void SparseSolver::release_indefinite_workspace() {
    val_ = std::vector<double>();
    if (!mu_->ws) return;
    mu_->ws.reset();
    mu_->ws_len = 0;
    mu_->id.wk_user = nullptr;
    mu_->id.lwk_user = 0;
}

void SparseSolver::mumps_factorise(const double* a) {
    DMUMPS_STRUC_C& id = mu_->id;
    if (relax_ >= 0) id.icntl[13] = relax_;
    if (keep_ws_) {
        mumps_size_workspace();
    } else {  // MUMPS allocates its own
        id.wk_user = nullptr;
        id.lwk_user = 0;
    }
    // The values, then the diagonal of the solver's own.
    val_.resize(irn_.size());
    std::copy(a, a + nz_, val_.begin());
    std::copy(diag_.begin(), diag_.end(), val_.begin() + nz_);
    id.a = val_.data();
    id.cntl[0] = threshold_;
    const BlasThreads blas(indefinite_threads_);
    mumps_run(kJobFactorise);
    relax_ = id.icntl[13];
    id.a = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Cholesky path: CHOLMOD, supernodal.

// The combined list of positions (caller's entries, then one diagonal per equation) as a sparse
// matrix by columns: entry k at column col(k), row row(k) (row >= col for the lower triangle, <=
// for the upper), rows ascending within each column, each position once. slot(k) receives the
// place of entry k among the values.
template <class Col, class Row>
cholmod_sparse* SparseSolver::gather_positions(int stype, Col col, Row row) {
    Cholmod& c = *ch_;
    const long total = nz_ + n_;
    const int n = n_;
    // Counting sort by row, then a stable one by column: rows ascend within each column.
    std::vector<int> start(static_cast<std::size_t>(n) + 1), by_row(total), by_col(total);
    for (long k = 0; k < total; ++k) ++start[row(k) + 1];
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    for (long k = 0; k < total; ++k) by_row[start[row(k)]++] = static_cast<int>(k);
    std::fill(start.begin(), start.end(), 0);
    for (long k = 0; k < total; ++k) ++start[col(k) + 1];
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    const std::vector<int> colptr(start);
    for (int k : by_row) by_col[start[col(k)]++] = k;
    by_row = std::vector<int>();
    // Distinct positions, column by column, allocated for all entries and packed afterwards.
    cholmod_sparse* a = c.api->allocate_sparse(n, n, total, 1, 1, stype, CHOLMOD_PATTERN, &c.cm);
    if (!a) throw fort::FatalStop(cholmod_failure_text("analysis", c.cm.status));
    const Indices ap = c.indices(a->p), ai = c.indices(a->i);
    c.slot.assign(total, 0);
    long distinct = 0;
    ap.set(0, 0);
    for (int j = 0; j < n; ++j) {
        long last = -1;
        for (int p = colptr[j]; p < colptr[j + 1]; ++p) {
            const int k = by_col[p];
            const long r = row(k);
            if (r != last) {
                ai.set(static_cast<std::size_t>(distinct++), r);
                last = r;
            }
            c.slot[k] = static_cast<int>(distinct - 1);
        }
        ap.set(static_cast<std::size_t>(j) + 1, distinct);
    }
    if (!c.api->reallocate_sparse(distinct, a, &c.cm)) {
        c.api->free_sparse(&a, &c.cm);
        throw fort::FatalStop(cholmod_failure_text("analysis", c.cm.status));
    }
    return a;
}

// The fill-reducing ordering P comes from CHOLMOD's analysis of the matrix as given (AMD, or METIS
// when that fills less). Over an analysis and 20 factorisations (bench/ordering_bench) no single
// method did better on both kinds of model: AMD alone fills far more on large shells, METIS or
// nested dissection alone more on frames, and CHOLMOD's choice costs only a second ordering. The
// matrix is then kept as the lower triangle of P A P' and analysed again in its natural order:
// every factorisation reads it as it stands, instead of forming a permuted copy of it each time,
// and the solves apply P themselves.
// The analysis is made with indices of 4 bytes, and made again with 8 when CHOLMOD finds that the
// factor's entries overflow them.
void SparseSolver::cholmod_analyse() {
    cholmod_analysed_ = false;
    if (nz_ + n_ > INT_MAX) throw fort::FatalStop("sparse solver: too many entries for the Cholesky factorisation");
    if (!chol_wide_ && cholmod_analyse_as(false)) return;
    cholmod_analyse_as(true);
}

bool SparseSolver::cholmod_analyse_as(bool wide) {
    Cholmod& c = *ch_;
    c.start(wide);
    c.free_analysis();
    // A failure of the analysis: false when only the width of the indices is at fault.
    auto failed = [&]() {
        if (!wide && c.cm.status == CHOLMOD_TOO_LARGE) return false;
        throw fort::FatalStop(cholmod_failure_text("analysis", c.cm.status));
    };
    const int n = n_;
    // Equations of entry k of the combined list, 1-based: the solver's own list, or the caller's
    // arrays read in place followed by the diagonal.
    const bool own = !irn_.empty();
    const int* gi = c.given_irn;
    const int* gj = c.given_icn;
    const long nz = nz_;
    auto ir = [&](long k) -> int { return own ? irn_[k] : k < nz ? gi[k] : static_cast<int>(k - nz) + 1; };
    auto ic = [&](long k) -> int { return own ? icn_[k] : k < nz ? gj[k] : static_cast<int>(k - nz) + 1; };
    {
        cholmod_sparse* upper = gather_positions(
            1, [&](long k) { return static_cast<long>(std::max(ir(k), ic(k))) - 1; },
            [&](long k) { return static_cast<long>(std::min(ir(k), ic(k))) - 1; });
        const int nmethods0 = c.cm.nmethods, method0 = c.cm.method[0].ordering;
        if (chol_ordering_ >= 0) {
            c.cm.nmethods = 1;
            c.cm.method[0].ordering = chol_ordering_;
        }
        cholmod_factor* ordering = c.api->analyze(upper, &c.cm);
        c.cm.nmethods = nmethods0;
        c.cm.method[0].ordering = method0;
        c.api->free_sparse(&upper, &c.cm);
        if (!ordering || c.cm.status < CHOLMOD_OK) {
            const int status = c.cm.status;
            c.api->free_factor(&ordering, &c.cm);
            c.cm.status = status;
            return failed();
        }
        const Indices perm = c.indices(ordering->Perm);
        c.perm.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) c.perm[static_cast<std::size_t>(k)] = perm[static_cast<std::size_t>(k)];
        c.api->free_factor(&ordering, &c.cm);
    }
    // The blocks the ordering freed are not asked for again: they go back to the system instead
    // of staying resident among the kept ones (common/huge_pages.hpp).
    fort::huge_release_kept();
    std::vector<long> place(n);  // position of equation i in the new order
    for (int k = 0; k < n; ++k) place[c.perm[k]] = k;
    auto pr = [&](long k) { return place[ir(k) - 1]; };
    auto pc = [&](long k) { return place[ic(k) - 1]; };
    c.A = gather_positions(
        -1, [&](long k) { return std::min(pr(k), pc(k)); }, [&](long k) { return std::max(pr(k), pc(k)); });
    // Natural order, no postordering: P already holds CHOLMOD's postorder.
    const int nmethods = c.cm.nmethods, ord = c.cm.method[0].ordering, post = c.cm.postorder;
    c.cm.nmethods = 1;
    c.cm.method[0].ordering = CHOLMOD_NATURAL;
    c.cm.postorder = 0;
    c.L = c.api->analyze(c.A, &c.cm);
    c.cm.nmethods = nmethods;
    c.cm.method[0].ordering = ord;
    c.cm.postorder = post;
    if (!c.L || c.cm.status < CHOLMOD_OK) return failed();
    if (!c.L->is_super) throw fort::FatalStop(cholmod_failure_text("analysis", c.cm.status));
    c.numeric.plan(*c.L, wide);
    c.threaded.clear();
    c.work.assign(n, 0.0);
    // Without a list of the solver's own, the triangle each entry was given in, to form the list
    // again exactly when the indefinite path needs it.
    if (!own) {
        c.first_is_row.assign(static_cast<std::size_t>(nz + n), false);
        for (long k = 0; k < nz + n; ++k) c.first_is_row[static_cast<std::size_t>(k)] = pr(k) >= pc(k);
    }
    fort::huge_release_kept();
    cholmod_analysed_ = true;
    return true;
}

bool SparseSolver::cholmod_factorise(const double* a) {
    Cholmod& c = *ch_;
    if (c.A->xtype == CHOLMOD_PATTERN && !c.api->sparse_xtype(CHOLMOD_REAL, c.A, &c.cm))
        throw fort::FatalStop(cholmod_failure_text("factorisation", c.cm.status));
    double* ax = static_cast<double*>(c.A->x);
    std::fill(ax, ax + c.A->nzmax, 0.0);
    const int* slot = c.slot.data();
    for (long k = 0; k < nz_; ++k) ax[slot[k]] += a[k];
    for (int i = 0; i < n_; ++i) ax[slot[nz_ + i]] += diag_[i];
    // The factor's values in CHOLMOD's supernodal layout (allocated once, kept between
    // factorisations), computed by the solver's own numeric factorisation on CHOLMOD's analysis.
    if (c.L->xtype != CHOLMOD_REAL && !c.api->change_factor(CHOLMOD_REAL, 1, 1, 1, 1, c.L, &c.cm))
        throw fort::FatalStop(cholmod_failure_text("factorisation", c.cm.status));
    bool definite = false;
    {
        const BlasThreads blas(1);
        // The program's own count takes one thread per share of the factorisation's work (a small
        // model's factorisation is over before a team would have woken); a count asked for stands.
        int threads = cholesky_threads();
        if (chol_threads_ == 0) threads = pass_threads(c.numeric.work(), kFlopsPerThread, threads);
        last_chol_threads_ = threads;
        most_threads_ = std::max(most_threads_, threads);
        definite = c.numeric.factorise(*c.A, *c.L, threads);
    }
    return definite && pivots_sound();
}

// A pivot that kept less than kPivotFloor of its diagonal is rounding noise: the matrix is
// singular, or too close to it for a factorisation without pivoting, to working accuracy.
// Such a matrix goes to the indefinite path, which pivots and reports a singular one.
bool SparseSolver::pivots_sound() const {
    constexpr double kPivotFloor = 1e-12;
    const Cholmod& c = *ch_;
    const cholmod_factor* l = c.L;
    if (!l->is_super) return false;
    const Indices super = c.indices(l->super), pi = c.indices(l->pi), px = c.indices(l->px);
    const auto* lx = static_cast<const double*>(l->x);
    const Indices ap = c.indices(c.A->p);
    const auto* ax = static_cast<const double*>(c.A->x);
    for (std::size_t s = 0; s < l->nsuper; ++s) {
        const long k1 = super[s], ncols = super[s + 1] - k1, nrows = pi[s + 1] - pi[s];
        for (long jj = 0; jj < ncols; ++jj) {
            const double d = lx[px[s] + jj * nrows + jj];
            // rows ascend from the diagonal in the lower triangle
            const double ajj = ax[ap[static_cast<std::size_t>(k1 + jj)]];
            if (!(d * d > kPivotFloor * ajj)) return false;
        }
    }
    return true;
}

// Keeps the analysis, frees the values of a failed factorisation and of the matrix: the indefinite
// path works on its own copy for the rest of the step.
void SparseSolver::release_cholesky_values() {
    Cholmod& c = *ch_;
    if (c.L && c.L->xtype != CHOLMOD_PATTERN)
        c.api->change_factor(CHOLMOD_PATTERN, c.L->is_ll, c.L->is_super, 1, 1, c.L, &c.cm);
    if (c.A && c.A->xtype != CHOLMOD_PATTERN) c.api->sparse_xtype(CHOLMOD_PATTERN, c.A, &c.cm);
}

// ---------------------------------------------------------------------------------------------

void SparseSolver::analyse(int n, long nz, const int* irn, const int* icn) {
    const AddTime timer(sec_analyse_);
    analysed_ = false;
    factorised_ = false;
    mumps_analysed_ = false;
    cholmod_analysed_ = false;
    ch_->free_analysis();
    n_ = n;
    nz_ = nz;
    irn_ = std::vector<int>();
    icn_ = std::vector<int>();
    empty_.clear();
    if (n <= 0) {  // an empty system: nothing to analyse, factorise or solve
        irn_.assign(irn, irn + nz);
        icn_.assign(icn, icn + nz);
        analysed_ = true;
        return;
    }
    val_ = std::vector<double>();
    diag_.assign(n, 0.0);
    // The path the next factorisation uses is analysed now, the other one when first needed. The
    // Cholesky analysis reads the caller's arrays in place and keeps the positions itself; the
    // indefinite path works on a list of the solver's own.
    const bool chol = mode_ == Mode::cholesky_only || (mode_ == Mode::automatic && !cholesky_barred_);
    if (chol) {
        ch_->given_irn = irn;
        ch_->given_icn = icn;
        try {
            cholmod_analyse();
        } catch (...) {
            ch_->given_irn = ch_->given_icn = nullptr;
            throw;
        }
        ch_->given_irn = ch_->given_icn = nullptr;
    } else {
        irn_.reserve(static_cast<std::size_t>(nz + n));
        icn_.reserve(static_cast<std::size_t>(nz + n));
        irn_.assign(irn, irn + nz);
        icn_.assign(icn, icn + nz);
        for (int i = 1; i <= n; ++i) {
            irn_.push_back(i);
            icn_.push_back(i);
        }
        mumps_analyse();
    }
    analysed_ = true;
}

// The positions are held once: as a list of the solver's own (irn_, icn_) while the indefinite
// path is analysed on it or no Cholesky analysis exists, otherwise only by the Cholesky analysis
// (slot, perm and the pattern of A), from which the list is formed again when the indefinite path
// needs it. The list is as long as the matrix's entries: kept beside the analysis it would cost as
// much as the caller's own arrays.
void SparseSolver::drop_position_list() {
    if (irn_.empty() || mumps_analysed_ || !cholmod_analysed_) return;
    Cholmod& c = *ch_;
    std::vector<long> place(static_cast<std::size_t>(n_));
    for (int k = 0; k < n_; ++k) place[static_cast<std::size_t>(c.perm[static_cast<std::size_t>(k)])] = k;
    c.first_is_row.assign(irn_.size(), false);
    for (std::size_t k = 0; k < irn_.size(); ++k)
        c.first_is_row[k] = place[static_cast<std::size_t>(irn_[k] - 1)] >= place[static_cast<std::size_t>(icn_[k] - 1)];
    irn_ = std::vector<int>();
    icn_ = std::vector<int>();
}

// Column of each distinct position of the Cholesky path's matrix A (permuted order).
std::vector<int> SparseSolver::position_columns() const {
    const Cholmod& c = *ch_;
    const Indices ap = c.indices(c.A->p);
    std::vector<int> col(static_cast<std::size_t>(ap[static_cast<std::size_t>(n_)]));
    for (int j = 0; j < n_; ++j)
        for (long p = ap[static_cast<std::size_t>(j)]; p < ap[static_cast<std::size_t>(j) + 1]; ++p)
            col[static_cast<std::size_t>(p)] = j;
    return col;
}

// The caller's list of positions (with the diagonal of the solver's own), formed again from the
// Cholesky analysis: entry k sits at row ai[slot[k]], column col[slot[k]] of P A P', that is at
// equations perm of those, its first equation the row's or the column's as first_is_row says.
void SparseSolver::restore_position_list() {
    if (!irn_.empty() || n_ <= 0) return;
    const Cholmod& c = *ch_;
    const Indices ai = c.indices(c.A->i);
    const std::vector<int> col = position_columns();
    const std::size_t total = c.slot.size();
    irn_.resize(total);
    icn_.resize(total);
    for (std::size_t k = 0; k < total; ++k) {
        const int p = c.slot[k];
        const int row = static_cast<int>(c.perm[static_cast<std::size_t>(ai[p])]) + 1;
        const int column = static_cast<int>(c.perm[static_cast<std::size_t>(col[static_cast<std::size_t>(p)])]) + 1;
        irn_[k] = c.first_is_row[k] ? row : column;
        icn_[k] = c.first_is_row[k] ? column : row;
    }
    ch_->first_is_row = std::vector<bool>();
}

bool SparseSolver::same_pattern(int n, long nz, const int* irn, const int* icn) const {
    if (!analysed_ || n != n_ || nz != nz_) return false;
    if (nz == 0 || n <= 0) return true;
    if (!irn_.empty())
        return std::memcmp(irn, irn_.data(), sizeof(int) * nz) == 0 &&
               std::memcmp(icn, icn_.data(), sizeof(int) * nz) == 0;
    // Only the Cholesky analysis holds the positions: entry k must fall on the place slot[k] of A.
    const Cholmod& c = *ch_;
    std::vector<long> place(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) place[static_cast<std::size_t>(c.perm[static_cast<std::size_t>(k)])] = k;
    return c.with_index_type([&](auto index) {
        using I = decltype(index);
        const auto* ap = static_cast<const I*>(c.A->p);
        const auto* ai = static_cast<const I*>(c.A->i);
        for (long k = 0; k < nz; ++k) {
            if (irn[k] < 1 || irn[k] > n || icn[k] < 1 || icn[k] > n) return false;
            const long r = place[static_cast<std::size_t>(irn[k] - 1)], q = place[static_cast<std::size_t>(icn[k] - 1)];
            const long row = std::max(r, q), col = std::min(r, q);
            const long p = c.slot[static_cast<std::size_t>(k)];
            if (p < ap[col] || p >= ap[col + 1] || ai[p] != row ||
                (r >= q) != c.first_is_row[static_cast<std::size_t>(k)])
                return false;
        }
        return true;
    });
}

void SparseSolver::factorise(const double* a) {
    const AddTime timer(sec_factorise_);
    if (!analysed_) throw fort::FatalStop("sparse solver: factorisation without analysis");
    if (n_ <= 0) {
        factorised_ = true;
        return;
    }
    // The diagonal of the solver's own: 1 at the equations that no non-zero value touches, 0
    // elsewhere.
    std::fill(diag_.begin(), diag_.end(), 1.0);
    if (!irn_.empty()) {
        for (long k = 0; k < nz_; ++k)
            if (a[k] != 0.0) {
                diag_[irn_[k] - 1] = 0.0;
                diag_[icn_[k] - 1] = 0.0;
            }
    } else {  // the positions through the Cholesky analysis: those given a non-zero value
        const Cholmod& c = *ch_;
        c.with_index_type([&](auto index) {
            using I = decltype(index);
            const auto* ap = static_cast<const I*>(c.A->p);
            const auto* ai = static_cast<const I*>(c.A->i);
            std::vector<char> valued(static_cast<std::size_t>(ap[n_]), 0);
            for (long k = 0; k < nz_; ++k)
                if (a[k] != 0.0) valued[static_cast<std::size_t>(c.slot[static_cast<std::size_t>(k)])] = 1;
            for (int j = 0; j < n_; ++j)
                for (I p = ap[j]; p < ap[j + 1]; ++p)
                    if (valued[static_cast<std::size_t>(p)]) {
                        diag_[static_cast<std::size_t>(c.perm[static_cast<std::size_t>(ai[p])])] = 0.0;
                        diag_[static_cast<std::size_t>(c.perm[static_cast<std::size_t>(j)])] = 0.0;
                    }
        });
    }
    empty_.clear();
    for (int i = 0; i < n_; ++i)
        if (diag_[i] != 0.0) empty_.push_back(i);
    factorised_ = false;

    const bool chol = mode_ == Mode::cholesky_only || (mode_ == Mode::automatic && !cholesky_barred_);
    if (chol) {
        // The indefinite path's workspace and values hold nothing needed any more: freed before
        // the Cholesky factors are formed, so that the two never add up.
        release_indefinite_workspace();
        if (!cholmod_analysed_) {
            cholmod_analyse();
            drop_position_list();
        }
        if (cholmod_factorise(a)) {
            path_ = Path::cholesky;
            ++count_chol_;
            factorised_ = true;
            return;
        }
        ++count_fail_;
        release_cholesky_values();
        if (mode_ == Mode::cholesky_only)
            throw fort::FatalStop("sparse solver: matrix not positive definite in the Cholesky factorisation");
        cholesky_barred_ = true;
    }
    if (!mumps_analysed_) {
        restore_position_list();
        mumps_analyse();
    }
    mumps_factorise(a);
    most_threads_ = std::max(most_threads_, 1);
    path_ = Path::indefinite;
    ++count_indef_;
    factorised_ = true;
}

void SparseSolver::solve(double* rhs) {
    const AddTime timer(sec_solve_);
    if (!factorised_) throw fort::FatalStop("sparse solver: solve without factorisation");
    if (n_ <= 0) return;
    const BlasThreads blas(1);
    for (int i : empty_) rhs[i] = 0.0;
    if (path_ == Path::cholesky) {
        Cholmod& c = *ch_;
        // The factors are those of P A P': permute the right-hand side, solve, permute back.
        for (int k = 0; k < n_; ++k) c.work[k] = rhs[c.perm[k]];
        cholmod_dense b;
        std::memset(&b, 0, sizeof(b));
        b.nrow = b.nzmax = b.d = static_cast<std::size_t>(n_);
        b.ncol = 1;
        b.x = c.work.data();
        b.xtype = CHOLMOD_REAL;
        b.dtype = CHOLMOD_DOUBLE;
        if (!c.api->solve2(CHOLMOD_A, c.L, &b, nullptr, &c.X, nullptr, &c.Y, &c.E, &c.cm))
            throw fort::FatalStop(cholmod_failure_text("solve", c.cm.status));
        const double* x = static_cast<const double*>(c.X->x);
        for (int k = 0; k < n_; ++k) rhs[c.perm[k]] = x[k];
        return;
    }
    DMUMPS_STRUC_C& id = mu_->id;
    id.rhs = rhs;
    id.nrhs = 1;
    id.lrhs = n_;
    id.icntl[19] = 0;  // dense right-hand side
    id.icntl[20] = 0;  // solution returned in rhs
    mumps_run(kJobSolve);
    id.rhs = nullptr;
}

void SparseSolver::solve_on_threads(double* rhs) {
    if (path_ != Path::cholesky || !factorised_ || n_ <= 0) {
        solve(rhs);
        return;
    }
    const AddTime timer(sec_solve_);
    Cholmod& c = *ch_;
    if (!c.threaded.planned()) c.threaded.plan(*c.L, c.wide);
    if (!c.threaded.planned()) {
        solve(rhs);
        return;
    }
    for (int i : empty_) rhs[i] = 0.0;
    for (int k = 0; k < n_; ++k) c.work[k] = rhs[c.perm[k]];
    // The solves call no BLAS: every thread the program's OpenMP setting gives (or the count set
    // for the factorisation), at most one per processor.
    const int threads = std::min(chol_threads_ > 0 ? chol_threads_ : omp_get_max_threads(), omp_get_num_procs());
    c.threaded.solve(*c.L, c.work.data(), threads);
    for (int k = 0; k < n_; ++k) rhs[c.perm[k]] = c.work[k];
}

long SparseSolver::factor_entries() const {
    if (path_ == Path::cholesky) {
        const cholmod_factor* l = ch_->L;
        if (!l) return 0;
        return static_cast<long>(l->is_super ? l->xsize : l->nzmax);
    }
    return big_count(mu_->id.infog[28]);
}

long SparseSolver::factor_megabytes() const {
    if (path_ == Path::cholesky) return static_cast<long>(ch_->cm.memory_inuse / 1048576);
    return mu_->id.infog[21];
}

int SparseSolver::cholesky_threads() const { return factorisation_threads(chol_threads_); }

int SparseSolver::cholesky_index_bytes() const {
    if (!cholmod_analysed_) return 0;
    return ch_->wide ? static_cast<int>(sizeof(SuiteSparse_long)) : static_cast<int>(sizeof(int));
}

int SparseSolver::negative_pivots() const { return path_ == Path::cholesky ? 0 : mu_->id.infog[11]; }
int SparseSolver::ordering_used() const { return mu_->id.infog[6]; }
int SparseSolver::workspace_increase() const { return relax_ >= 0 ? relax_ : mu_->id.icntl[13]; }
long SparseSolver::workspace_entries() const { return mu_->ws_len; }

}  // namespace driver
