// Gauss-Legendre points and weights on [-1, 1].
#pragma once
#include "common/farray.hpp"

namespace driver {

// Newton steps on the Legendre polynomial P_n from z, until the change of z is at most 1e-15 or
// legendre_newton_cap steps have run; leaves the root in z and in pp the derivative at the value
// before the last update; returns the number of steps run.
inline constexpr int legendre_newton_cap = 1000;
int legendre_newton(int n, double& z, double& pp);

// n-point rule: abscissae x[0..n-1] ascending, weights w[0..n-1]; nothing is written for n <= 0.
void ptgauss(int n, double* x, double* w);

// The same into 1-based tables; a rule longer than the table stops the run with a message.
void ptgauss(int n, fort::Arr1<double>& x, fort::Arr1<double>& w);
template <long N>
void ptgauss(int n, fort::FFixed<double, N>& x, fort::FFixed<double, N>& w);
void ptgauss_capacity_fail(int n, long capacity);

template <long N>
void ptgauss(int n, fort::FFixed<double, N>& x, fort::FFixed<double, N>& w) {
    if (n > N) ptgauss_capacity_fail(n, N);
    ptgauss(n, x.data(), w.data());
}

}  // namespace driver
