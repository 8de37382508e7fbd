// The symmetric generalised eigen-problems of the analyses, solved by Lanczos iterations (Spectra,
// the restarted Lanczos method of ARPACK's family) over the program's sparse factorisation
// (driver::SparseSolver: supernodal Cholesky where the matrix is positive definite, symmetric
// indefinite MUMPS where it is not).
//
// Vibration: K phi = lambda M phi in shift-invert mode, (K - sigma M)^-1 M phi = phi / (lambda -
// sigma): the eigenvalues nearest sigma converge first. Buckling: (K0 + lambda K') phi = 0 as
// -K' phi = mu K0 phi with mu = 1 / lambda, K0 positive definite: the largest mu, the smallest
// positive load factors, converge first.
//
// Equations out of the problem: an equation whose rows in both matrices are empty (a restrained
// equation, which the assembly leaves out) is decoupled by the factorisation and every iterate is
// 0 there. An equation with stiffness and no mass (the shell's thickness parameter, whose mass is
// zero) belongs to the range of K - sigma M but not to that of M: its eigenvalue is infinite, the
// transformed one 0, so it never converges among the sought ones; the iterations start from a
// vector in the range of the operator, which every Lanczos vector then stays in, so that a mode's
// massless components are those statically condensed from the others; a mode whose residual
// K phi - lambda M phi says otherwise is applied the operator once more ("purified").
#pragma once
#include <vector>

#include "driver/sparse_solver.hpp"
#include "eigen/system_matrices.hpp"

namespace eigen {

// The solution loop's sparse solver (c.drv.sps), lent to an analysis for as long as this object
// lives: the analysis factorises its matrices on the loop's analysis of the assembly's positions
// (the ordering and the supernodes; made here when the loop has made none yet, as the loop would
// make it), in the loop's factor storage, so that it holds no factorisation of its own. When the
// object ends, the solver's step memory is given back: the loop's next iteration factorises its
// own tangent before it solves (as every iteration does) and takes the path it would have taken,
// so the run goes on with the same bits.
class BorrowedSolver {
public:
    BorrowedSolver(driver::SparseSolver& s, int n, long nz, const int* irn, const int* icn);
    template <class Matrix>
    BorrowedSolver(driver::SparseSolver& s, const Matrix& A) : BorrowedSolver(s, A.n, A.entries(), A.irn, A.icn) {}
    ~BorrowedSolver();
    BorrowedSolver(const BorrowedSolver&) = delete;
    BorrowedSolver& operator=(const BorrowedSolver&) = delete;
    // Factorises values on the positions of A (Cholesky tried first at every factorisation).
    void factorise(const double* values);
    // y = A^-1 x with the last factors.
    void solve(const double* x, double* y);
    // Wall-clock seconds of the solver's analysis, factorisations and solves since the loan.
    double seconds_analysing() const;
    double seconds_factorising() const;
    double seconds_solving() const;

    driver::SparseSolver& solver;
    long solves = 0;         // solves since the loan
    int factorisations = 0;  // factorisations since the loan

private:
    driver::SparseSolver::StepMemory memory_;
    double analysing0_, factorising0_, solving0_;
};

struct ModeSet {
    std::vector<double> values;               // eigenvalues in ascending order
    std::vector<std::vector<double>> vectors; // their vectors, 0-based by equation
    double shift = 0.0;                       // shift used (vibration)
    int factorisations = 0;                   // factorisations made
    long solves = 0;                          // solves with the factors
    int negative_pivots = 0;                  // negative pivots of the last factorisation (indefinite path)
    int purified = 0;                         // modes applied the operator once more (vibration)
    int krylov_size = 0;                      // Lanczos basis size (ncv)
    // Wall-clock seconds (figures for benchmarks): the solver's analysis, factorisations and solves
    // during the loan, the Lanczos iterations as a whole (Spectra's compute, the solves and products
    // within it included), and the products with M.
    double seconds_analysing = 0, seconds_factorising = 0, seconds_solving = 0;
    double seconds_iterations = 0, seconds_mass_products = 0;
};

// The `count` eigenpairs of K phi = lambda M phi nearest sigma (sigma = 0: the lowest). K where the
// assembly left it, on the positions the solver f was lent for, M's places among them (K - sigma
// M is formed in K's values and K put back). active(i) (0-based) marks the equations that carry
// mass; the count is limited to one less than their number. When the factorisation of K - sigma M
// finds it singular (a structure free to move as a rigid body, sigma = 0), sigma is moved below 0
// and the lowest are still the ones found. Vectors normalised to unit modal mass phi^T M phi = 1.
// ncv: the Lanczos basis size, 0 for krylov_size's.
ModeSet vibration_modes(BorrowedSolver& f, const AssembledMatrix& K, const MassMatrix& M, int count, double sigma,
                        int ncv = 0);

// The `count` smallest positive load factors lambda of (K0 + lambda Kd) phi = 0, K0 positive
// definite (a stop says so where it is not), on the same positions, those the solver f was lent
// for; f holds the factors of K0 when it has factorised (the caller's linear response), else
// K0 is factorised here. Vectors normalised to a largest component of 1 in magnitude (the caller
// rescales them).
ModeSet buckling_modes(BorrowedSolver& f, const SymmetricTriplets& K0, const SymmetricTriplets& Kd, int count);

// Lanczos basis size for `count` eigenvalues in a space of `dim` active equations.
int krylov_size(int count, int dim);

}  // namespace eigen
