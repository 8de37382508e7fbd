#include "output/extra/autosim.hpp"

#include <cmath>
#include <string>

#include "common/fatal.hpp"

namespace extra {

void autosim(double* a, int n, int np, double* d, double* v) {
    if (n < 1 || n > kAutosimMaxOrder || n > np)
        throw fort::FatalStop("autosim: matrix order " + std::to_string(n) + " is outside 1.." +
                              std::to_string(kAutosimMaxOrder) + " or above its leading dimension " +
                              std::to_string(np));
    // Column-major, 1-based access to a and v.
    auto A = [&](int i, int j) -> double& { return a[(j - 1) * np + (i - 1)]; };
    auto V = [&](int i, int j) -> double& { return v[(j - 1) * np + (i - 1)]; };
    double diag0[kAutosimMaxOrder + 1], dcorr[kAutosimMaxOrder + 1];

    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) V(i, j) = (i == j) ? 1.0 : 0.0;
    for (int p = 1; p <= n; ++p) {
        diag0[p] = A(p, p);
        d[p - 1] = diag0[p];
        dcorr[p] = 0.0;
    }
    if (n <= 1) return;

    auto rotate = [](double& y, double& w, double s, double tau) {
        const double y0 = y, w0 = w;
        y = y0 - s * (w0 + y0 * tau);
        w = w0 + s * (y0 - w0 * tau);
    };

    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sm = 0.0;
        for (int p = 1; p <= n - 1; ++p)
            for (int q = p + 1; q <= n; ++q) sm += std::fabs(A(p, q));
        if (sm == 0.0) return;
        const double tresh = sweep <= 3 ? 0.2 * sm / static_cast<double>(n * n) : 0.0;

        for (int p = 1; p <= n - 1; ++p) {
            for (int q = p + 1; q <= n; ++q) {
                const double x = A(p, q);
                const double g = 100.0 * std::fabs(x);
                const double dp = std::fabs(d[p - 1]), dq = std::fabs(d[q - 1]);
                if (sweep > 4 && dp + g == dp && dq + g == dq) {
                    A(p, q) = 0.0;
                    continue;
                }
                if (!(std::fabs(x) > tresh)) continue;
                double h = d[q - 1] - d[p - 1];
                double t;
                if (std::fabs(h) + g == std::fabs(h)) {
                    t = x / h;
                } else {
                    const double theta = 0.5 * h / x;
                    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                    if (theta < 0.0) t = -t;
                }
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * x;
                dcorr[p] -= h;
                dcorr[q] += h;
                d[p - 1] -= h;
                d[q - 1] += h;
                A(p, q) = 0.0;
                for (int j = 1; j <= p - 1; ++j) rotate(A(j, p), A(j, q), s, tau);
                for (int j = p + 1; j <= q - 1; ++j) rotate(A(p, j), A(j, q), s, tau);
                for (int j = q + 1; j <= n; ++j) rotate(A(p, j), A(q, j), s, tau);
                for (int j = 1; j <= n; ++j) rotate(V(j, p), V(j, q), s, tau);
            }
        }
        for (int p = 1; p <= n; ++p) {
            diag0[p] += dcorr[p];
            d[p - 1] = diag0[p];
            dcorr[p] = 0.0;
        }
    }
}

}  // namespace extra
