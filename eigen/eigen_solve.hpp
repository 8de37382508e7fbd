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

#include "eigen/system_matrices.hpp"

namespace eigen {

struct ModeSet {
    std::vector<double> values;               // eigenvalues in ascending order
    std::vector<std::vector<double>> vectors; // their vectors, 0-based by equation
    double shift = 0.0;                       // shift used (vibration)
    int factorisations = 0;                   // factorisations made
    long solves = 0;                          // solves with the factors
    int negative_pivots = 0;                  // negative pivots of the last factorisation (indefinite path)
    int purified = 0;                         // modes applied the operator once more (vibration)
};

// The `count` eigenpairs of K phi = lambda M phi nearest sigma (sigma = 0: the lowest). K and M on
// the same pattern. active(i) (0-based) marks the equations that carry mass; the count is limited
// to one less than their number. When the factorisation of K - sigma M finds it singular (a
// structure free to move as a rigid body, sigma = 0), sigma is moved below 0 and the lowest are
// still the ones found. Vectors normalised to unit modal mass phi^T M phi = 1.
ModeSet vibration_modes(const SymmetricTriplets& K, const SymmetricTriplets& M, int count, double sigma);

// The `count` smallest positive load factors lambda of (K0 + lambda Kd) phi = 0, K0 positive
// definite (a stop says so where it is not), on the same pattern. Vectors normalised to a largest
// component of 1 in magnitude (the caller rescales them).
ModeSet buckling_modes(const SymmetricTriplets& K0, const SymmetricTriplets& Kd, int count);

}  // namespace eigen
