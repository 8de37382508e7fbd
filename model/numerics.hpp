// Numeric routines of the model subsystem that the other subsystems call: triangle quadrature
// tables, the cubic triangle shape functions, the dense Gauss-Jordan inverse, and the small
// vector and 1-D interpolation toolbox that every subsystem uses (no private copies elsewhere).
#pragma once
#include "model/model_state.hpp"
#include "model/point_work.hpp"

namespace model {

// Fill a quadrature table with a rule (rows beyond the rule's points and their weights are zeroed).
void qtri7a(ModelState& m);
void qtri7b(ModelState& m);
void qtri3a(ModelState& m);
void qtri3b(ModelState& m);
// Not called by the analysis (its tables use the 7- and 3-point rules).
void qtri4a(ModelState& m);
void qtri4b(ModelState& m);

// Shape functions of the 10-node cubic triangle at the work area's (xi, eta): leaves sf, dsf, zeta.
void ftri10(PointWork& w);
// Surface tangents t1 = sum N_k,xi x_k and t2 = sum N_k,eta x_k of the cubic triangle e whose
// node positions x(e, 1..3, k) hold, at the point whose derivatives w.dsf hold (after ftri10).
void surface_tangents(const PointWork& w, const Arr3<double>& x, int e, double* t1, double* t2);
// Natural coordinates (xi, eta) of node k = 1..10 of the cubic triangle, in ftri10's node order;
// the thirds are single-precision values widened, as the node stations have always been formed.
void triangle_node_point(int k, double& xi, double& eta);

// Inverse of the n x n matrix a (column-major, leading dimension n) into ainv, by Gauss-Jordan
// elimination without row exchanges after repairing near-zero diagonal entries; a may be changed
// by the repair (see the .cpp).
void invgj(int n, double* a, double* ainv);

// ---- 3-vectors (plain arrays of three components)
inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// r = a x b (r must not alias a or b).
inline void cross(const double* a, const double* b, double* r) {
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}
// Divides v by its length sqrt(v.v), component by component. Refuses (returns false and leaves v
// unchanged) when the length is zero or not finite, so that a degenerate geometry never turns
// into a vector of infinities or NaNs; the caller says what was degenerate.
bool unit_vector(double* v);
// A symmetric tensor t[0..5] = (11, 22, 33, 12, 13, 23) given in right-handed orthonormal axes
// (a1, a2, n), turned into the axes (b1, b2, n) that share the third: c = a1.b1 and s = a1.b2, so
// that a1 = c b1 + s b2 and a2 = -s b1 + c b2. The plane part turns as a 2-D tensor, the pair
// (13, 23) as a 2-D vector, 33 stays: t' = Q t Q^T with Q = [c -s 0; s c 0; 0 0 1].
void turn_about_third_axis(double c, double s, double* t);

// ---- 1-D Lagrange basis through n nodes x[0..n-1] at the point xi: values l[k] and derivatives
// dl[k], k = 0..n-1 (l or dl may be null when not wanted). Two forms, equal in exact arithmetic,
// whose roundings differ; each routine that uses one keeps its own form so that its results stay
// as they are:
// - stepwise: l_k built factor by factor as (l_k (xi - x_j)) / (x_k - x_j); dl_k the sum over
//   j != k of the products over l != k, j of (xi - x_l), then divided by each (x_k - x_l) in turn
//   (the frame node vectors at the element nodes);
// - by ratios: l_k the product of the ratios (xi - x_j) / (x_k - x_j); dl_k the same sum divided
//   once by the product of the (x_k - x_j) (load integrals, side frames, stations of the frame
//   stress recovery).
void lagrange_stepwise(int n, const double* x, double xi, double* l, double* dl);
void lagrange_by_ratios(int n, const double* x, double xi, double* l, double* dl);

}  // namespace model
