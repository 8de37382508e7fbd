/*
 * Builds the triangle quadrature tables of the model state, the cubic-triangle basis in the work
 * area, a dense matrix inverse and 1-D Lagrange bases. Each quadrature setter clears its table and
 * then writes it row by row, so a table holds only the last rule given to it. ftri10 leaves sf,
 * dsf and zeta in the work area. surface_tangents reads dsf from there, so it must follow ftri10
 * at the same point. Both Lagrange forms get their derivative numerator from one shared helper and
 * differ only in where they divide.
 */
#include "model/numerics.hpp"

#include <cmath>
#include <vector>

namespace model {

namespace {

using Table = FFixed<double, 12, 3>;
using Weights = FFixed<double, 12>;

// All 12 rows are zeroed so that a shorter rule set after a longer one keeps none of the longer
// rule's points: rule3 after rule7 leaves rows 4 to 12 at zero weight.
void clear(Table& pt, Weights& w) {
    pt.fill(0.0);
    w.fill(0.0);
}

void put(Table& pt, Weights& w, int p, double l1, double l2, double l3, double wt) {
    pt(p, 1) = l1;
    pt(p, 2) = l2;
    pt(p, 3) = l3;
    w(p) = wt;
}

// Seven-point rule of degree 5.
void rule7(Table& pt, Weights& w) {
    clear(pt, w);
    const double a = 0.797426985353087, b = 0.101286507323456, c = 0.470142064105115, d = 0.05971587178977;
    const double t = 1.0 / 3.0;
    const double w2 = 0.0629695902724135, w5 = 0.066197076394253;
    // The weights of each rule add up to 1/2, the area of the natural triangle: here 0.1125 + 3
    // (0.0629695902724135 + 0.066197076394253) = 0.5.
    put(pt, w, 1, t, t, t, 0.1125);
    put(pt, w, 2, a, b, b, w2);
    put(pt, w, 3, b, a, b, w2);
    put(pt, w, 4, b, b, a, w2);
    put(pt, w, 5, c, c, d, w5);
    put(pt, w, 6, d, c, c, w5);
    put(pt, w, 7, c, d, c, w5);
}

// Three edge-midpoint rule; the weight is 1/6 in single precision.
void rule3(Table& pt, Weights& w) {
    clear(pt, w);
    const double wt = static_cast<double>(1.0f / 6.0f);
    put(pt, w, 1, 0.5, 0.5, 0.0, wt);
    put(pt, w, 2, 0.0, 0.5, 0.5, wt);
    put(pt, w, 3, 0.5, 0.0, 0.5, wt);
}

// Four-point rule of degree 3 with negative centroid weight; 0.6 and 0.2 in single precision.
void rule4(Table& pt, Weights& w) {
    clear(pt, w);
    const double t = 1.0 / 3.0;
    const double a = static_cast<double>(0.6f), b = static_cast<double>(0.2f);
    const double wo = 0.2604166666666667;
    put(pt, w, 1, t, t, t, -0.28125);
    put(pt, w, 2, a, b, b, wo);
    put(pt, w, 3, b, a, b, wo);
    put(pt, w, 4, b, b, a, wo);
}

}  // namespace

void qtri7a(ModelState& m) { rule7(m.ptA, m.wA); }
void qtri7b(ModelState& m) { rule7(m.ptB, m.wB); }
void qtri3a(ModelState& m) { rule3(m.ptA, m.wA); }
void qtri3b(ModelState& m) { rule3(m.ptB, m.wB); }
void qtri4a(ModelState& m) { rule4(m.ptA, m.wA); }
void qtri4b(ModelState& m) { rule4(m.ptB, m.wB); }

void triangle_node_point(int k, double& xi, double& eta) {
    const double t1 = static_cast<double>(1.0f / 3.0f), t2 = static_cast<double>(2.0f / 3.0f);
    // Node 1 is the vertex xi = 1, node 4 the vertex eta = 1 and node 10 the vertex zeta = 1.
    // Nodes 2 and 3 lie on the side zeta = 0, nodes 5 and 8 on eta = 0, nodes 7 and 9 on xi = 0,
    // and node 6 is the centroid. k must be 1..10.
    const double tab[10][2] = {{1, 0}, {t2, t1}, {t1, t2}, {0, 1}, {t2, 0}, {t1, t1}, {0, t2}, {t1, 0}, {0, t1}, {0, 0}};
    xi = tab[k - 1][0];
    eta = tab[k - 1][1];
}

void ftri10(PointWork& w) {
    const double x = w.xi, e = w.eta;
    const double z = 1.0 - x - e;
    w.zeta = z;
    auto& N = w.sf;
    auto& D = w.dsf;
    // Each N_k is 1 at its own node and 0 at the other nine. At node 1 (x = 1, e = z = 0), N(1) =
    // 0.5 (1)(2)(1) = 1, and every other function has a factor e or z.
    N(1) = 0.5 * x * (3 * x - 1) * (3 * x - 2);
    N(2) = 4.5 * x * e * (3 * x - 1);
    N(3) = 4.5 * x * e * (3 * e - 1);
    N(4) = 0.5 * e * (3 * e - 1) * (3 * e - 2);
    N(5) = 4.5 * x * z * (3 * x - 1);
    N(6) = 27 * x * e * z;
    N(7) = 4.5 * e * z * (3 * e - 1);
    N(8) = 4.5 * x * z * (3 * z - 1);
    N(9) = 4.5 * e * z * (3 * z - 1);
    N(10) = 0.5 * z * (3 * z - 1) * (3 * z - 2);

    // Derivatives use zeta = 1 - xi - eta, so every z factor adds -d/dz to both columns. N(1) has
    // no eta and N(4) has no xi, hence their zero entries. N(10) depends on zeta alone, so its two
    // columns are equal.
    D(1, 1) = (0.5 * (3 * x - 2) + 1.5 * x) * (3 * x - 1) + 1.5 * x * (3 * x - 2);
    D(1, 2) = 0.0;
    D(2, 1) = 4.5 * e * (6 * x - 1);
    D(2, 2) = 4.5 * x * (3 * x - 1);
    D(3, 1) = 4.5 * e * (3 * e - 1);
    D(3, 2) = 4.5 * x * (6 * e - 1);
    D(4, 1) = 0.0;
    D(4, 2) = (0.5 * (3 * e - 2) + 1.5 * e) * (3 * e - 1) + 1.5 * e * (3 * e - 2);
    D(5, 1) = 4.5 * ((6 * x - 1) * z - x * (3 * x - 1));
    D(5, 2) = -4.5 * x * (3 * x - 1);
    D(6, 1) = 27 * e * (z - x);
    D(6, 2) = 27 * x * (z - e);
    D(7, 1) = -4.5 * e * (3 * e - 1);
    D(7, 2) = 4.5 * ((6 * e - 1) * z - e * (3 * e - 1));
    D(8, 1) = 4.5 * ((3 * (z - x) - 1) * z - x * (3 * z - 1));
    D(8, 2) = -4.5 * x * (3 * z - 1) - 13.5 * x * z;
    D(9, 1) = -4.5 * e * (3 * z - 1) - 13.5 * e * z;
    D(9, 2) = 4.5 * ((3 * (z - e) - 1) * z - e * (3 * z - 1));
    D(10, 1) = 1.5 * z * (3 - 6 * z) - 0.5 * (3 * z - 1) * (3 * z - 2);
    D(10, 2) = D(10, 1);
}

void invgj(int n, double* a, double* ainv) {
    auto A = [&](int r, int c) -> double& { return a[(c - 1) * n + (r - 1)]; };
    auto B = [&](int r, int c) -> double& { return ainv[(c - 1) * n + (r - 1)]; };
    const double small = 1e-10;
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r) B(r, c) = r == c ? 1.0 : 0.0;

    // Repair practically zero diagonal entries by adding every row with a usable entry in that
    // column, in both matrices, so the inverse is still that of the matrix passed in.
    for (int i = 1; i <= n; ++i) {
        // Example a = [0 1; 1 0]. Row 1 gets row 2, giving A = [1 1; 1 0] and B = [1 1; 0 1]. Row
        // 2 then gets row 1 and, once its own entry is no longer small, itself as well, giving A =
        // [1 1; 4 2] and B = [1 1; 2 4]. The elimination then brings B to [0 1; 1 0].
        if (std::fabs(A(i, i)) < small) {
            for (int j = 1; j <= n; ++j) {
                if (std::fabs(A(j, i)) > small) {
                    for (int k = 1; k <= n; ++k) {
                        A(i, k) += A(j, k);
                        B(i, k) += B(j, k);
                    }
                }
            }
        }
    }

    // Work copy: small sizes stay on the stack.
    double stackbuf[16 * 16];
    std::vector<double> heap;
    double* w = stackbuf;
    if (n > 16) {
        heap.resize(static_cast<std::size_t>(n) * n);
        w = heap.data();
    }
    auto W = [&](int r, int c) -> double& { return w[(c - 1) * n + (r - 1)]; };
    // The elimination runs on this copy, so a is left as the repair made it rather than reduced to
    // the identity.
    for (int k = 0; k < n * n; ++k) w[k] = a[k];

    // Forward pass: each pivot row is divided by its diagonal entry, then its multiples are
    // subtracted from the rows below, leaving W upper triangular with a unit diagonal.
    for (int p = 1; p <= n; ++p) {
        const double d = W(p, p);
        for (int k = 1; k <= n; ++k) {
            W(p, k) /= d;
            B(p, k) /= d;
        }
        for (int l = p + 1; l <= n; ++l) {
            const double h = W(l, p);
            if (h != 0.0) {  // true for NaN as well
                for (int k = 1; k <= n; ++k) {
                    W(l, k) -= h * W(p, k);
                    B(l, k) -= h * B(p, k);
                }
            }
        }
    }
    // Back pass: the columns from the last to the second clear the entries above the diagonal, so
    // W becomes the identity and B holds the inverse.
    for (int c = n; c >= 2; --c) {
        for (int r = c - 1; r >= 1; --r) {
            const double g = W(r, c);
            if (g != 0.0) {
                for (int k = 1; k <= n; ++k) {
                    W(r, k) -= g * W(c, k);
                    B(r, k) -= g * B(c, k);
                }
            }
        }
    }
}

void surface_tangents(const PointWork& w, const Arr3<double>& x, int e, double* t1, double* t2) {
    for (int r = 0; r < 3; ++r) t1[r] = t2[r] = 0.0;
    for (int k = 1; k <= 10; ++k)
        for (int r = 0; r < 3; ++r) {
            t1[r] += w.dsf(k, 1) * x(e, r + 1, k);
            t2[r] += w.dsf(k, 2) * x(e, r + 1, k);
        }
}

bool unit_vector(double* v) {
    const double l = std::sqrt(dot(v, v));
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    for (int r = 0; r < 3; ++r) v[r] /= l;
    return true;
}

void turn_about_third_axis(double c, double s, double* t) {
    // The old components are read first because each new component mixes several of them. Example
    // c = 0, s = 1 (a1 = b2): 11 and 22 swap, 12 changes sign, and (13, 23) becomes (-23, 13).
    const double t11 = t[0], t22 = t[1], t12 = t[3], t13 = t[4], t23 = t[5];
    const double cc = c * c, ss = s * s, cs = c * s;
    t[0] = cc * t11 + ss * t22 - 2.0 * cs * t12;
    t[1] = ss * t11 + cc * t22 + 2.0 * cs * t12;
    t[3] = cs * (t11 - t22) + (cc - ss) * t12;
    t[4] = c * t13 - s * t23;
    t[5] = s * t13 + c * t23;
}

namespace {

// Sum over j != k of the products over i != k, j of (xi - x_i): the numerator of dl_k.
double derivative_numerator(int n, const double* x, double xi, int k) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) {
        if (j == k) continue;
        double p = 1.0;
        for (int i = 0; i < n; ++i)
            if (i != k && i != j) p *= (xi - x[i]);
        s += p;
    }
    return s;
}

}  // namespace

// The nodes must be distinct, since every x_k - x_j divides. Example x = (-1, 0, 1), xi = 0.5: l =
// (-0.125, 0.75, 0.375), and dl_1 = (-0.5 + 1.5) / 1 / (-1) = -1, the slope of 1 - xi^2 at that
// point.
void lagrange_stepwise(int n, const double* x, double xi, double* l, double* dl) {
    for (int k = 0; k < n; ++k) {
        if (l) {
            double v = 1.0;
            for (int j = 0; j < n; ++j)
                if (j != k) v = v * (xi - x[j]) / (x[k] - x[j]);
            l[k] = v;
        }
        if (dl) {
            double s = derivative_numerator(n, x, xi, k);
            for (int j = 0; j < n; ++j)
                if (j != k) s /= (x[k] - x[j]);
            dl[k] = s;
        }
    }
}

void lagrange_by_ratios(int n, const double* x, double xi, double* l, double* dl) {
    for (int k = 0; k < n; ++k) {
        double v = 1.0, den = 1.0;
        for (int j = 0; j < n; ++j) {
            if (j == k) continue;
            v *= (xi - x[j]) / (x[k] - x[j]);
            den *= x[k] - x[j];
        }
        if (l) l[k] = v;
        if (dl) dl[k] = derivative_numerator(n, x, xi, k) / den;
    }
}

}  // namespace model
