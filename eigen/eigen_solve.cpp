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
    if (A.n != B.n || A.irn != B.irn || A.icn != B.icn)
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

// The factors of a matrix on the pattern of A, solved on demand: the operators below share them.
struct Factors {
    driver::SparseSolver solver;
    long solves = 0;
    int factorisations = 0;
    explicit Factors(const SymmetricTriplets& A) { solver.analyse(A.n, A.entries(), A.irn.data(), A.icn.data()); }
    void factorise(const std::vector<double>& vals) {
        solver.begin_step(++factorisations);
        solver.factorise(vals.data());
    }
    void solve(const double* x, double* y) {
        std::copy(x, x + solver.order(), y);
        solver.solve(y);
        ++solves;
    }
};

// (K - sigma M)^-1 x, factorised at each shift.
class ShiftInvertOp {
public:
    using Scalar = double;
    ShiftInvertOp(const SymmetricTriplets& K, const SymmetricTriplets& M, Factors& f) : K_(K), M_(M), f_(f) {}
    Eigen::Index rows() const { return K_.n; }
    Eigen::Index cols() const { return K_.n; }
    void set_shift(double sigma) {
        std::vector<double> v(K_.val.size());
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = K_.val[k] - sigma * M_.val[k];
        f_.factorise(v);
    }
    void perform_op(const double* x, double* y) const { f_.solve(x, y); }

private:
    const SymmetricTriplets& K_;
    const SymmetricTriplets& M_;
    Factors& f_;
};

// y = s A x for a symmetric matrix A (s = -1 gives -A).
class ProductOp {
public:
    using Scalar = double;
    ProductOp(const SymmetricTriplets& A, double s) : A_(A), s_(s) {}
    Eigen::Index rows() const { return A_.n; }
    Eigen::Index cols() const { return A_.n; }
    void perform_op(const double* x, double* y) const {
        A_.multiply(x, y);
        if (s_ != 1.0)
            for (int i = 0; i < A_.n; ++i) y[i] *= s_;
    }

private:
    const SymmetricTriplets& A_;
    double s_;
};

// B x and B^-1 x for the positive definite B of the buckling problem (B = K0).
class InverseOp {
public:
    using Scalar = double;
    InverseOp(const SymmetricTriplets& B, Factors& f) : B_(B), f_(f) {}
    Eigen::Index rows() const { return B_.n; }
    Eigen::Index cols() const { return B_.n; }
    void perform_op(const double* x, double* y) const { B_.multiply(x, y); }
    void solve(const double* x, double* y) const { f_.solve(x, y); }

private:
    const SymmetricTriplets& B_;
    Factors& f_;
};

// The entries of A that are not 0.
SymmetricTriplets nonzero_entries(const SymmetricTriplets& A) {
    SymmetricTriplets z;
    z.n = A.n;
    for (long k = 0; k < A.entries(); ++k)
        if (A.val[k] != 0.0) {
            z.irn.push_back(A.irn[k]);
            z.icn.push_back(A.icn[k]);
            z.val.push_back(A.val[k]);
        }
    return z;
}

// Krylov dimension for `count` eigenvalues in a space of `dim` active equations.
int krylov_size(int count, int dim) { return std::min(std::max(2 * count + 1, count + 20), dim); }

constexpr double kTolerance = 1e-10;
constexpr int kMaxRestarts = 1000;

}  // namespace

void SymmetricTriplets::multiply(const double* x, double* y) const {
    std::fill(y, y + n, 0.0);
    for (std::size_t k = 0; k < val.size(); ++k) {
        const int i = irn[k] - 1, j = icn[k] - 1;
        y[i] += val[k] * x[j];
        if (i != j) y[j] += val[k] * x[i];
    }
}

ModeSet vibration_modes(const SymmetricTriplets& K, const SymmetricTriplets& M, int count, double sigma) {
    check_same_pattern(K, M);
    ModeSet out;
    const std::vector<char> active = diagonal_entries(M);
    const int dim = static_cast<int>(std::count(active.begin(), active.end(), 1));
    count = std::min(count, dim - 1);
    if (count < 1) return out;
    const int ncv = krylov_size(count, dim);
    Factors f(K);
    ShiftInvertOp op(K, M, f);
    // The products with M, the Lanczos iterations' inner products, on its non-zero entries only: a
    // consistent mass couples only like components (a shell element's, 1,200 of its 4,900
    // entries), so most of the assembly's positions hold 0 in M.
    const SymmetricTriplets Mnz = nonzero_entries(M);
    ProductOp mop(Mnz, 1.0);
    using Solver = Spectra::SymGEigsShiftSolver<ShiftInvertOp, ProductOp, Spectra::GEigsMode::ShiftInvert>;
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
            if (K.irn[k] == K.icn[k] && active[static_cast<std::size_t>(K.irn[k] - 1)]) {
                kd += std::fabs(K.val[k]);
                md += std::fabs(M.val[k]);
            }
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
    eigs->compute(Spectra::SortRule::LargestMagn, kMaxRestarts, kTolerance);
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
    return out;
}

ModeSet buckling_modes(const SymmetricTriplets& K0, const SymmetricTriplets& Kd, int count) {
    check_same_pattern(K0, Kd);
    ModeSet out;
    const std::vector<char> active = diagonal_entries(K0);
    const int dim = static_cast<int>(std::count(active.begin(), active.end(), 1));
    count = std::min(count, dim - 1);
    if (count < 1) return out;
    Factors f(K0);
    f.factorise(K0.val);
    if (f.solver.last_path() == driver::SparseSolver::Path::indefinite) {
        out.negative_pivots = f.solver.negative_pivots();
        throw fort::FatalStop("the tangent stiffness of the state is not positive definite (" +
                              std::to_string(out.negative_pivots) +
                              " negative pivots): the state is past a critical point, or the structure has a mode "
                              "without stiffness (a mechanism: check its supports); no buckling load factor above it "
                              "is defined");
    }
    ProductOp aop(Kd, -1.0);
    InverseOp bop(K0, f);
    Spectra::SymGEigsSolver<ProductOp, InverseOp, Spectra::GEigsMode::RegularInverse> eigs(aop, bop, count,
                                                                                          krylov_size(count, dim));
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
    return out;
}

}  // namespace eigen
