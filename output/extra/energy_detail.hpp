// Point and element sums shared by the shell and frame energy routines.
#pragma once
#include "model/context.hpp"

namespace extra::detail {

// S : (E - Eref) of the current point, each shear product counted twice.
inline double point_work(const Ctx& c) {
    auto& w = c.pw();
    const auto& s = w.tens;
    const auto& d = w.deps;
    return s(1) * d(1) + s(2) * d(2) + s(3) * d(3) + 2.0 * (s(4) * d(4) + s(5) * d(5) + s(6) * d(6));
}

// fel = M vel1 over the first n entries, M(j, i) giving entry (j, i) of the matrix, then adds
// fel . vel1 / 2 to u entry by entry.
template <class Matrix>
void add_half_vmv(Ctx& c, const Matrix& M, int n, double& u) {
    auto& w = c.pw();
    auto& v = w.vel1;
    auto& f = w.fel;
    for (int i = 1; i <= n; ++i) {
        const double vi = v(i);
        for (int j = 1; j <= n; ++j) f(j) += M(j, i) * vi;
    }
    for (int j = 1; j <= n; ++j) u += 0.5 * f(j) * v(j);
}

}  // namespace extra::detail
