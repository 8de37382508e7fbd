#include "driver/sparse_solver.hpp"

#include <dmumps_c.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/fatal.hpp"

namespace driver {

namespace {

constexpr int kJobInit = -1, kJobEnd = -2, kJobAnalyse = 1, kJobFactorise = 2, kJobSolve = 3;
constexpr int kUseCommWorld = -987654;
constexpr int kOrderingAmf = 2;
constexpr int kMaxRetries = 8;

// MUMPS counts that do not fit its integers come back negative, in millions.
long big_count(int v) { return v < 0 ? -static_cast<long>(v) * 1000000L : static_cast<long>(v); }

std::string phase_name(int job) {
    switch (job) {
        case kJobAnalyse: return "análise";
        case kJobFactorise: return "fatoração";
        case kJobSolve: return "solução";
        default: return "inicialização";
    }
}

std::string failure_text(int job, int info1, int info2) {
    std::string what;
    switch (info1) {
        case -6: what = "matriz estruturalmente singular"; break;
        case -10: what = "matriz singular (pivô nulo)"; break;
        case -5: case -7: case -13: case -19: what = "memória insuficiente"; break;
        case -8: case -9: case -11: case -14: case -15: what = "área de trabalho insuficiente"; break;
        case -16: what = "ordem do sistema inválida"; break;
        case -2: what = "número de entradas inválido"; break;
        default: what = "falha"; break;
    }
    return "solver esparso: " + what + " na " + phase_name(job) + " (MUMPS INFOG(1) = " + std::to_string(info1) +
           ", INFOG(2) = " + std::to_string(info2) + ")";
}

}  // namespace

struct SparseSolver::Impl {
    DMUMPS_STRUC_C id;
    bool started = false;
};

SparseSolver::SparseSolver() : p_(std::make_unique<Impl>()) { std::memset(&p_->id, 0, sizeof(p_->id)); }

SparseSolver::~SparseSolver() {
    if (p_ && p_->started) {
        p_->id.job = kJobEnd;
        dmumps_c(&p_->id);
    }
}

void SparseSolver::start() {
    if (p_->started) return;
    DMUMPS_STRUC_C& id = p_->id;
    id.comm_fortran = kUseCommWorld;
    id.par = 1;  // the host works
    id.sym = 2;  // general symmetric: indefinite, pivoting
    id.job = kJobInit;
    dmumps_c(&id);
    if (id.infog[0] < 0) throw fort::FatalStop(failure_text(kJobInit, id.infog[0], id.infog[1]));
    p_->started = true;
    // Silent: no error, diagnostic or global output, no statistics.
    id.icntl[0] = -1;
    id.icntl[1] = -1;
    id.icntl[2] = -1;
    id.icntl[3] = 0;
    // Ordering from the pattern alone, approximate minimum fill: fast on shell models and the
    // same from run to run. No column permutation or compressed ordering, which would need the
    // values at analysis time.
    id.icntl[5] = 0;
    id.icntl[6] = kOrderingAmf;
    id.icntl[11] = 1;
    id.icntl[27] = 1;  // sequential analysis
}

void SparseSolver::run(int job) {
    DMUMPS_STRUC_C& id = p_->id;
    for (int attempt = 0;; ++attempt) {
        id.job = job;
        dmumps_c(&id);
        const int info1 = id.infog[0];
        if (info1 >= 0) return;
        const bool workspace = info1 == -8 || info1 == -9;
        if (workspace && job == kJobFactorise && attempt < kMaxRetries) {
            // Relax the workspace estimate of the analysis and factorise again.
            id.icntl[13] = std::max(10, id.icntl[13]) * 2;
            continue;
        }
        if (job == kJobFactorise) factorised_ = false;
        if (job == kJobAnalyse) analysed_ = false;
        throw fort::FatalStop(failure_text(job, info1, id.infog[1]));
    }
}

void SparseSolver::analyse(int n, long nz, const int* irn, const int* icn) {
    analysed_ = false;
    factorised_ = false;
    n_ = n;
    nz_ = nz;
    irn_.assign(irn, irn + nz);
    icn_.assign(icn, icn + nz);
    empty_.clear();
    if (n <= 0) {  // an empty system: nothing to analyse, factorise or solve
        analysed_ = true;
        return;
    }
    for (int i = 1; i <= n; ++i) {
        irn_.push_back(i);
        icn_.push_back(i);
    }
    val_.assign(irn_.size(), 0.0);
    start();
    DMUMPS_STRUC_C& id = p_->id;
    id.n = n;
    id.nz = 0;
    id.nnz = static_cast<long>(irn_.size());
    id.irn = irn_.data();
    id.jcn = icn_.data();
    id.a = nullptr;
    run(kJobAnalyse);
    analysed_ = true;
}

bool SparseSolver::same_pattern(int n, long nz, const int* irn, const int* icn) const {
    if (!analysed_ || n != n_ || nz != nz_) return false;
    if (nz == 0) return true;
    return std::memcmp(irn, irn_.data(), sizeof(int) * nz) == 0 &&
           std::memcmp(icn, icn_.data(), sizeof(int) * nz) == 0;
}

void SparseSolver::factorise(const double* a) {
    if (!analysed_) throw fort::FatalStop("solver esparso: fatoração sem análise");
    if (n_ <= 0) {
        factorised_ = true;
        return;
    }
    // The values, then the diagonal of the solver's own: 1 at the equations that no non-zero
    // value touches, 0 elsewhere.
    std::copy(a, a + nz_, val_.begin());
    std::fill(val_.begin() + nz_, val_.end(), 1.0);
    double* diag = val_.data() + nz_;
    for (long k = 0; k < nz_; ++k)
        if (a[k] != 0.0) {
            diag[irn_[k] - 1] = 0.0;
            diag[icn_[k] - 1] = 0.0;
        }
    empty_.clear();
    for (int i = 0; i < n_; ++i)
        if (diag[i] != 0.0) empty_.push_back(i);
    DMUMPS_STRUC_C& id = p_->id;
    id.a = val_.data();
    id.cntl[0] = threshold_;
    if (relax_ >= 0) id.icntl[13] = relax_;
    factorised_ = false;
    run(kJobFactorise);
    relax_ = id.icntl[13];
    id.a = nullptr;
    factorised_ = true;
}

void SparseSolver::solve(double* rhs) {
    if (!factorised_) throw fort::FatalStop("solver esparso: solução sem fatoração");
    if (n_ <= 0) return;
    for (int i : empty_) rhs[i] = 0.0;
    DMUMPS_STRUC_C& id = p_->id;
    id.rhs = rhs;
    id.nrhs = 1;
    id.lrhs = n_;
    id.icntl[19] = 0;  // dense right-hand side
    id.icntl[20] = 0;  // solution returned in rhs
    run(kJobSolve);
    id.rhs = nullptr;
}

long SparseSolver::factor_entries() const { return big_count(p_->id.infog[28]); }
long SparseSolver::factor_megabytes() const { return p_->id.infog[21]; }
int SparseSolver::negative_pivots() const { return p_->id.infog[11]; }
int SparseSolver::ordering_used() const { return p_->id.infog[6]; }
int SparseSolver::workspace_increase() const { return relax_ >= 0 ? relax_ : p_->id.icntl[13]; }

}  // namespace driver
