/*
 * Solves the assembled system by conjugate gradients, reading the triplet arrays irn, icn and a27
 * as the upper triangle of a symmetric matrix, so each off-diagonal entry acts at both (i, j) and
 * (j, i). gradcj takes the right-hand side from dx and starts from a guess scaled by the diagonal.
 * It iterates in wsv1, wsv2, wsv3 and fglob3, overwriting whatever they held, and copies the last
 * iterate back into dx.
 */
#include "driver/cg.hpp"

#include <cmath>

namespace driver {

namespace {

// y = A·u, A the symmetric matrix of the stored upper-triangle entries.
void symmetric_product(const Ctx& c, const double* u, double* y) {
    const auto& m = c.mdl;
    std::fill(y, y + m.ndof, 0.0);
    const int* irn = c.drv.irn.data();
    const int* icn = c.drv.icn.data();
    const double* a = c.drv.a27.data();
    for (long k = 0; k < c.drv.NZ; ++k) {
        const int i = irn[k] - 1, j = icn[k] - 1;
        y[i] += a[k] * u[j];
        // The mirror term makes the stored upper triangle act as the full matrix; a diagonal entry
        // is added once.
        if (i != j) y[j] += a[k] * u[i];
    }
}

double dot(const double* u, const double* v, long n) {
    double s = 0.0;
    for (long i = 0; i < n; ++i) s += u[i] * v[i];
    return s;
}

}  // namespace

CgResult gradcj(Ctx& c, long maxit) {
    auto& m = c.mdl;
    const long n = m.ndof;
    // The default of -1 gives ndof iterations, the count at which exact arithmetic would finish.
    if (maxit < 0) maxit = n;
    double* b = c.drv.dx.data();
    double* x = c.drv.wsv1.data();
    // p is the search direction, g the gradient (minus the residual) and t the scratch product;
    // fglob3 is lost.
    double* p = c.drv.fglob3.data();
    double* g = c.drv.wsv3.data();
    double* t = c.drv.wsv2.data();
    const int* irn = c.drv.irn.data();
    const int* icn = c.drv.icn.data();
    const double* a = c.drv.a27.data();
    const long nz = c.drv.NZ;

    // First guess scaled by the diagonal; an equation without a (non-zero) diagonal starts at 0.
    std::fill(x, x + n, 0.0);
    for (long k = 0; k < nz; ++k)
        if (irn[k] == icn[k] && a[k] != 0.0) x[irn[k] - 1] = b[irn[k] - 1] / a[k];

    symmetric_product(c, x, t);
    for (long i = 0; i < n; ++i) {
        // The residual of the guess, b - A·x, is the first search direction.
        p[i] = b[i] - t[i];
        g[i] = -p[i];
    }

    CgResult res;
    // The large start makes the loop run at least once unless maxit is 0.
    double err = 1.0e6;
    long count = 0;
    bool breakdown = false;
    while (err > m.tol && count < maxit) {
        const double rho = dot(g, g, n);
        if (rho == 0.0) {  // the iterate solves the system exactly
            err = 0.0;
            break;
        }
        // p·A·p entry by entry, each off-diagonal entry counted twice.
        double pap = 0.0;
        for (long k = 0; k < nz; ++k) {
            const int i = irn[k] - 1, j = icn[k] - 1;
            pap += a[k] * p[i] * p[j];
            if (i != j) pap += a[k] * p[j] * p[i];
        }
        if (pap == 0.0 || !std::isfinite(pap)) {  // no step length: stop with the last iterate
            breakdown = true;
            break;
        }
        ++count;
        const double alpha = rho / pap;
        for (long i = 0; i < n; ++i) x[i] += alpha * p[i];
        symmetric_product(c, p, t);
        // t becomes g + alpha·A·p, the gradient at the new iterate.
        for (long i = 0; i < n; ++i) t[i] = alpha * t[i] + g[i];
        const double rho1 = dot(t, t, n);
        for (long i = 0; i < n; ++i) {
            // The ratio rho1 / rho of the new and old squared gradients weights the previous
            // direction.
            p[i] = (rho1 / rho) * p[i] - t[i];
            g[i] = t[i];
        }
        // The step size relative to the iterate; 0 / 0 gives NaN and is treated as a breakdown.
        err = std::sqrt((alpha * alpha * dot(p, p, n)) / dot(x, x, n));
        if (std::isnan(err)) {
            breakdown = true;
            break;
        }
    }
    res.iterations = count;
    res.err = err;
    // A zero residual at any iteration sets err to 0 and counts as converged.
    res.converged = !breakdown && err <= m.tol;

    c.io.con().list({static_cast<int>(count)});
    if (!res.converged)
        c.io.con().list({"conjugate gradients did not converge: iterations", static_cast<int>(count), "error", err});
    // dx receives the iterate even when the iterations did not converge.
    std::copy(x, x + n, b);
    return res;
}

}  // namespace driver
