#include "eigen/eigen_solve.hpp"

// GCC 12 warns inside its own vector intrinsics as Eigen instantiates them here (a false
// "may be used uninitialized" in avx512fintrin.h): not this file's code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Spectra's dense steps run on one thread: results must not depend on the thread count.
#define EIGEN_DONT_PARALLELIZE
#include <Eigen/Core>
#include <Spectra/SymGEigsShiftSolver.h>
#include <Spectra/SymGEigsSolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include "common/fatal.hpp"
#include "driver/sparse_solver.hpp"

namespace eigen {

namespace {

// A starting vector that is the same on every run: pseudo-random values in (0.5, 1.5) on the
// active equations (a linear congruential sequence), 0 elsewhere.
std::vector<double> start_vector(const std::vector<char>& active) {
    std::vector<double> v(active.size(), 0.0);
    std::uint64_t s = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = 0; i < v.size(); ++i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        if (active[i]) v[i] = 0.5 + static_cast<double>(s >> 11) / 9007199254740992.0;
    }
    return v;
}

// Equations whose diagonal in A is not zero.
std::vector<char> diagonal_entries(const SymmetricTriplets& A) {
    std::vector<char> on(static_cast<std::size_t>(A.n), 0);
    for (long k = 0; k < A.entries(); ++k)
        if (A.irn[k] == A.icn[k] && A.val[k] != 0.0) on[static_cast<std::size_t>(A.irn[k] - 1)] = 1;
    return on;
}

void check_same_pattern(const SymmetricTriplets& A, const SymmetricTriplets& B) {
    if (A.n != B.n || A.entries() != B.entries() || A.irn != B.irn || A.icn != B.icn)
        throw fort::FatalStop("eigen-analysis: the two matrices of the problem are not on one pattern");
}

// Scales v so that its component of largest magnitude (the first of them) is positive: the sign
// of a mode is then the same on every run.
void fix_sign(std::vector<double>& v) {
    std::size_t big = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[big])) big = i;
    if (!v.empty() && v[big] < 0)
        for (double& x : v) x = -x;
}

// (K - sigma M)^-1 x, factorised at each shift. K - sigma M is formed in K's own values, at M's
// places only, which are put back to K's after the factorisation (kept exactly, not recomputed).
class ShiftInvertOp {
public:
    using Scalar = double;
    ShiftInvertOp(const AssembledMatrix& K, const MassMatrix& M, BorrowedSolver& f) : K_(K), M_(M), f_(f) {}
    Eigen::Index rows() const { return K_.n; }
    Eigen::Index cols() const { return K_.n; }
    void set_shift(double sigma) {
        const std::size_t m = M_.place.size();
        std::vector<double> kept(m);
        for (std::size_t k = 0; k < m; ++k) kept[k] = K_.val[M_.place[k]];
        for (std::size_t k = 0; k < m; ++k) K_.val[M_.place[k]] = kept[k] - sigma * M_.value[k];
        try {
            f_.factorise(K_.val);
        } catch (...) {
            for (std::size_t k = 0; k < m; ++k) K_.val[M_.place[k]] = kept[k];
            throw;
        }
        for (std::size_t k = 0; k < m; ++k) K_.val[M_.place[k]] = kept[k];
    }
    void perform_op(const double* x, double* y) const { f_.solve(x, y); }

private:
    const AssembledMatrix& K_;
    const MassMatrix& M_;
    BorrowedSolver& f_;
};

// y = s A x for a symmetric matrix A (s = -1 gives -A), held as triplets or by rows.
template <class Matrix>
class ProductOp {
public:
    using Scalar = double;
    ProductOp(const Matrix& A, double s, double* seconds = nullptr) : A_(A), s_(s), seconds_(seconds) {}
    Eigen::Index rows() const { return A_.n; }
    Eigen::Index cols() const { return A_.n; }
    void perform_op(const double* x, double* y) const {
        const auto t0 = std::chrono::steady_clock::now();
        A_.multiply(x, y);
        if (s_ != 1.0)
            for (int i = 0; i < A_.n; ++i) y[i] *= s_;
        if (seconds_) *seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    const Matrix& A_;
    double s_;
    double* seconds_;  // time of the products, added up when not null
};

// B x and B^-1 x for the positive definite B of the buckling problem (B = K0).
class InverseOp {
public:
    using Scalar = double;
    InverseOp(const SymmetricTriplets& B, BorrowedSolver& f) : B_(B), f_(f) {}
    Eigen::Index rows() const { return B_.n; }
    Eigen::Index cols() const { return B_.n; }
    void perform_op(const double* x, double* y) const { B_.multiply(x, y); }
    void solve(const double* x, double* y) const { f_.solve(x, y); }

private:
    const SymmetricTriplets& B_;
    BorrowedSolver& f_;
};


constexpr double kTolerance = 1e-10;
constexpr int kMaxRestarts = 1000;

}  // namespace

int krylov_size(int count, int dim) { return std::min(std::max(2 * count + 1, count + 20), dim); }

BorrowedSolver::BorrowedSolver(driver::SparseSolver& s, int n, long nz, const int* irn, const int* icn)
    : solver(s), memory_(s.step_memory()), analysing0_(s.seconds_analysing()),
      factorising0_(s.seconds_factorising()), solving0_(s.seconds_solving()) {
    // The solution loop analyses these positions before its first factorisation (and keeps the
    // analysis while they stay): an analysis made here is the one it would make.
    if (!s.same_pattern(n, nz, irn, icn)) s.analyse(n, nz, irn, icn);
}

BorrowedSolver::~BorrowedSolver() { solver.restore_step_memory(memory_); }

void BorrowedSolver::factorise(const double* values) {
    // A step number of its own: every factorisation tries Cholesky first.
    solver.begin_step(memory_.step + 1 + ++factorisations);
    solver.factorise(values);
}

void BorrowedSolver::solve(const double* x, double* y) {
    std::copy(x, x + solver.order(), y);
    // The Lanczos iterations run one solve after another: each on every core.
    solver.solve_on_threads(y);
    ++solves;
}

double BorrowedSolver::seconds_analysing() const { return solver.seconds_analysing() - analysing0_; }
double BorrowedSolver::seconds_factorising() const { return solver.seconds_factorising() - factorising0_; }
double BorrowedSolver::seconds_solving() const { return solver.seconds_solving() - solving0_; }

SymmetricRows::SymmetricRows(int order, long nz, const int* irn, const int* icn, const double* values) : n(order) {
    start.assign(static_cast<std::size_t>(n) + 1, 0);
    for (long k = 0; k < nz; ++k) {
        if (values[k] == 0.0) continue;
        ++start[irn[k]];
        if (irn[k] != icn[k]) ++start[icn[k]];
    }
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    col.resize(static_cast<std::size_t>(start[n]));
    val.resize(col.size());
    std::vector<long> next(start.begin(), start.end() - 1);
    for (long k = 0; k < nz; ++k) {
        const double v = values[k];
        if (v == 0.0) continue;
        const int i = irn[k] - 1, j = icn[k] - 1;
        col[next[i]] = j;
        val[next[i]++] = v;
        if (i != j) {
            col[next[j]] = i;
            val[next[j]++] = v;
        }
    }
}

void SymmetricRows::multiply(const double* x, double* y) const {
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (long k = start[i]; k < start[i + 1]; ++k) s += val[k] * x[col[k]];
        y[i] = s;
    }
}

void AssembledMatrix::multiply(const double* x, double* y) const {
    std::fill(y, y + n, 0.0);
    for (long k = 0; k < nz; ++k) {
        const int i = irn[k] - 1, j = icn[k] - 1;
        y[i] += val[k] * x[j];
        if (i != j) y[j] += val[k] * x[i];
    }
}

void SymmetricTriplets::multiply(const double* x, double* y) const {
    std::fill(y, y + n, 0.0);
    for (std::size_t k = 0; k < val.size(); ++k) {
        const long kk = static_cast<long>(k);
        const int i = irn[kk] - 1, j = icn[kk] - 1;
        y[i] += val[k] * x[j];
        if (i != j) y[j] += val[k] * x[i];
    }
}

ModeSet vibration_modes(BorrowedSolver& f, const AssembledMatrix& K, const MassMatrix& M, int count, double sigma,
                        int ncv) {
    if (M.rows.n != K.n) throw fort::FatalStop("eigen-analysis: the two matrices of the problem are not of one order");
    ModeSet out;
    // The equations that carry mass, and the diagonal of M.
    std::vector<char> active(static_cast<std::size_t>(K.n), 0);
    std::vector<double> mdiag(active.size(), 0.0);
    for (int i = 0; i < M.rows.n; ++i)
        for (long k = M.rows.start[i]; k < M.rows.start[i + 1]; ++k)
            if (M.rows.col[k] == i) {
                active[i] = 1;
                mdiag[i] += M.rows.val[k];
            }
    const int dim = static_cast<int>(std::count(active.begin(), active.end(), 1));
    count = std::min(count, dim - 1);
    if (count < 1) return out;
    ncv = ncv > count ? std::min(ncv, dim) : krylov_size(count, dim);
    ShiftInvertOp op(K, M, f);
    // The products with M, the Lanczos iterations' inner products, on its rows (entries not 0
    // only).
    const SymmetricRows& Mnz = M.rows;
    ProductOp<SymmetricRows> mop(Mnz, 1.0, &out.seconds_mass_products);
    using Solver =
        Spectra::SymGEigsShiftSolver<ShiftInvertOp, ProductOp<SymmetricRows>, Spectra::GEigsMode::ShiftInvert>;
    auto make = [&](double s) { return std::make_unique<Solver>(op, mop, count, ncv, s); };
    std::unique_ptr<Solver> eigs;
    bool singular = false;
    try {
        eigs = make(sigma);
        singular = sigma == 0.0 && f.solver.last_path() == driver::SparseSolver::Path::indefinite;
    } catch (const fort::FatalStop&) {
        if (sigma != 0.0) throw;
        singular = true;
    }
    if (singular) {
        // K is not positive definite: singular (a structure free to move as a rigid body, or a
        // mechanism) or indefinite (a state past a critical point). Where every eigenvalue is at
        // least 0, K - sigma M is positive definite below 0; a shift small against the mean ratio
        // of stiffness to mass keeps the lowest ones well separated in the transformed spectrum.
        // Where some are negative, those nearest the shift are found, as negative omega^2.
        double kd = 0, md = 0;
        for (long k = 0; k < K.entries(); ++k)
            if (K.irn[k] == K.icn[k] && active[static_cast<std::size_t>(K.irn[k] - 1)])
                kd += std::fabs(K.val[static_cast<std::size_t>(k)]);
        for (std::size_t i = 0; i < mdiag.size(); ++i) md += std::fabs(mdiag[i]);
        sigma = -1e-6 * kd / md;
        eigs = make(sigma);
    }
    out.shift = sigma;
    out.negative_pivots = f.solver.last_path() == driver::SparseSolver::Path::indefinite ? f.solver.negative_pivots() : 0;
    // Start in the range of the operator: no component along the equations without mass.
    const std::vector<double> r = start_vector(active);
    std::vector<double> mr(r.size()), v0(r.size());
    Mnz.multiply(r.data(), mr.data());
    op.perform_op(mr.data(), v0.data());
    eigs->init(v0.data());
    const auto t0 = std::chrono::steady_clock::now();
    eigs->compute(Spectra::SortRule::LargestMagn, kMaxRestarts, kTolerance);
    out.seconds_iterations = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.krylov_size = ncv;
    const Eigen::VectorXd lam = eigs->eigenvalues();
    const Eigen::MatrixXd vec = eigs->eigenvectors();
    std::vector<int> order(static_cast<std::size_t>(lam.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return lam(a) < lam(b); });
    std::vector<double> mphi(static_cast<std::size_t>(K.n)), kphi(mphi.size());
    for (int k : order) {
        std::vector<double> p(vec.col(k).data(), vec.col(k).data() + K.n);
        // Every Lanczos vector lies in the range of the operator, so the massless components of a
        // converged mode are those condensed from the others, and its residual K phi - lambda M
        // phi is small. Where it is not (the iterations restarted from a vector of their own),
        // the mode is purified: (K - sigma M)^-1 M phi is the same mode with those components
        // condensed. Then unit modal mass.
        Mnz.multiply(p.data(), mphi.data());
        K.multiply(p.data(), kphi.data());
        double rr = 0, kk = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const double res = kphi[i] - lam(k) * mphi[i];
            rr += res * res;
            kk += kphi[i] * kphi[i];
        }
        if (!(rr <= 1e-12 * kk)) {
            op.perform_op(mphi.data(), p.data());
            ++out.purified;
        }
        Mnz.multiply(p.data(), mphi.data());
        const double mm = std::inner_product(p.begin(), p.end(), mphi.begin(), 0.0);
        if (!(mm > 0)) continue;
        for (double& x : p) x /= std::sqrt(mm);
        fix_sign(p);
        out.values.push_back(lam(k));
        out.vectors.push_back(std::move(p));
    }
    out.factorisations = f.factorisations;
    out.solves = f.solves;
    out.seconds_analysing = f.seconds_analysing();
    out.seconds_factorising = f.seconds_factorising();
    out.seconds_solving = f.seconds_solving();
    return out;
}

ModeSet buckling_modes(BorrowedSolver& f, const SymmetricTriplets& K0, const SymmetricTriplets& Kd, int count) {
    check_same_pattern(K0, Kd);
    ModeSet out;
    const std::vector<char> active = diagonal_entries(K0);
    const int dim = static_cast<int>(std::count(active.begin(), active.end(), 1));
    count = std::min(count, dim - 1);
    if (count < 1) return out;
    if (f.factorisations == 0) f.factorise(K0.val.data());
    if (f.solver.last_path() == driver::SparseSolver::Path::indefinite) {
        out.negative_pivots = f.solver.negative_pivots();
        throw fort::FatalStop("the tangent stiffness of the state is not positive definite (" +
                              std::to_string(out.negative_pivots) +
                              " negative pivots): the state is past a critical point, or the structure has a mode "
                              "without stiffness (a mechanism: check its supports); no buckling load factor above it "
                              "is defined");
    }
    ProductOp<SymmetricTriplets> aop(Kd, -1.0);
    InverseOp bop(K0, f);
    Spectra::SymGEigsSolver<ProductOp<SymmetricTriplets>, InverseOp, Spectra::GEigsMode::RegularInverse> eigs(
        aop, bop, count, krylov_size(count, dim));
    const std::vector<double> r = start_vector(active);
    std::vector<double> t(r.size()), v0(r.size());
    aop.perform_op(r.data(), t.data());
    bop.solve(t.data(), v0.data());
    eigs.init(v0.data());
    eigs.compute(Spectra::SortRule::LargestAlge, kMaxRestarts, kTolerance);
    const Eigen::VectorXd mu = eigs.eigenvalues();
    const Eigen::MatrixXd vec = eigs.eigenvectors();
    std::vector<int> order;
    // mu = 1 / lambda: only positive mu are load factors of the load's own sense; the largest mu
    // first is the smallest lambda first.
    double mu_max = 0;
    for (int k = 0; k < mu.size(); ++k) mu_max = std::max(mu_max, std::fabs(mu(k)));
    for (int k = 0; k < mu.size(); ++k)
        if (mu(k) > 1e-12 * mu_max) order.push_back(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return mu(a) > mu(b); });
    for (int k : order) {
        std::vector<double> phi(vec.col(k).data(), vec.col(k).data() + K0.n), p(phi.size());
        aop.perform_op(phi.data(), t.data());
        bop.solve(t.data(), p.data());
        double big = 0;
        for (double x : p) big = std::max(big, std::fabs(x));
        if (!(big > 0)) continue;
        for (double& x : p) x /= big;
        fix_sign(p);
        out.values.push_back(1.0 / mu(k));
        out.vectors.push_back(std::move(p));
    }
    out.factorisations = f.factorisations;
    out.solves = f.solves;
    out.seconds_analysing = f.seconds_analysing();
    out.seconds_factorising = f.seconds_factorising();
    out.seconds_solving = f.seconds_solving();
    return out;
}

}  // namespace eigen
