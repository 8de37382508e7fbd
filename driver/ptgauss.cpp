#include "driver/ptgauss.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fatal.hpp"

namespace driver {

int legendre_newton(int n, double& z, double& pp) {
    const double dn = static_cast<double>(n);
    // The cap only guards against a cycle at the rounding level or a start where the derivative
    // vanishes (the iterate is then no number and the change never small), far beyond the few
    // steps a root needs: the iteration stops there and keeps its last values.
    int steps = 0;
    while (steps < legendre_newton_cap) {
        ++steps;
        double p1 = 1.0, p2 = 0.0, p3 = 0.0;
        for (int j = 1; j <= n; ++j) {
            p3 = p2;
            p2 = p1;
            p1 = ((2.0 * j - 1.0) * z * p2 - (j - 1.0) * p3) / j;
        }
        pp = dn * (z * p1 - p2) / (z * z - 1.0);
        const double z1 = z;
        z = z1 - p1 / pp;
        if (std::fabs(z - z1) <= 1e-15) break;
    }
    return steps;
}

void ptgauss(int n, double* x, double* w) {
    const double pi = 3.141592653589793;
    const int m = (n + 1) / 2;
    const double dn = static_cast<double>(n);
    for (int i = 1; i <= m; ++i) {
        double z = std::cos(pi * (static_cast<double>(i) - 0.25) / (dn + 0.5));
        double pp = 0;
        // Newton on P_n; the weight takes the derivative at the value before the last update.
        legendre_newton(n, z, pp);
        x[i - 1] = -z;
        x[n - i] = z;
        const double wi = 2.0 / ((1.0 - z * z) * pp * pp);
        w[i - 1] = wi;
        w[n - i] = wi;
    }
}

void ptgauss_capacity_fail(int n, long capacity) {
    throw fort::FatalStop("ptgauss: " + std::to_string(n) + " Gauss points asked for, the table holds " +
                          std::to_string(capacity));
}

void ptgauss(int n, fort::Arr1<double>& x, fort::Arr1<double>& w) {
    if (n > x.extent(1) || n > w.extent(1)) ptgauss_capacity_fail(n, std::min(x.extent(1), w.extent(1)));
    ptgauss(n, x.data(), w.data());
}

}  // namespace driver
