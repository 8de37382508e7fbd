// Eigenvalues and eigenvectors of a real symmetric matrix by cyclic Jacobi rotations with a
// threshold. The principal-stress routines call it on the 3 x 3 Cauchy stress of a point.
#pragma once

namespace extra {

// Largest order the routine accepts (the size of its two work vectors).
constexpr int kAutosimMaxOrder = 50;

// a: np x np, stored by columns; only the diagonal and the strict upper triangle of the leading
//    n x n block are read, and the strict upper triangle is driven to zero in place.
// d: the n eigenvalues, d(k) belonging to column k of v, in no particular order.
// v: its leading n x n block receives the orthonormal eigenvectors as columns; nothing else of v
//    is touched.
// At most 50 sweeps; without convergence d and v hold the state after the last sweep.
// An order outside 1..50 or above np stops with a message instead of overrunning the storage.
void autosim(double* a, int n, int np, double* d, double* v);

}  // namespace extra
