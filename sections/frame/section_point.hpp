// Geometry of one quadrature point of a section triangle, shared by the section routines.
#pragma once
#include "model/context.hpp"
#include "model/numerics.hpp"

namespace framesec::detail {

// The cubic-triangle tables need room for ten nodes.
inline void need_shape_tables(PointWork& w) {
    if (w.sf.size() < 10) w.sf.allocate(10);
    if (w.dsf.extent(1) < 10 || w.dsf.extent(2) < 2) w.dsf.allocate(10, 2);
}

// At point p of table A in triangle t of section s: xi, eta, the shape functions (sf, dsf), the
// point's coordinates (ysec), the Jacobian of the map from (xi, eta) to (x1, x2) in jac3 and its
// signed determinant detj0.
inline void section_point_at(Ctx& c, int s, int t, int p) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& f = c.fcs;
    w.xi = m.ptA(p, 1);
    w.eta = m.ptA(p, 2);
    model::ftri10(w);
    double y1 = 0, y2 = 0, j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(s, t, j);
        const double x1 = f.x1sec(s, n), x2 = f.x2sec(s, n);
        y1 += w.sf(j) * x1;
        y2 += w.sf(j) * x2;
        j11 += x1 * w.dsf(j, 1);
        j12 += x1 * w.dsf(j, 2);
        j21 += x2 * w.dsf(j, 1);
        j22 += x2 * w.dsf(j, 2);
    }
    w.ysec(1) = y1;
    w.ysec(2) = y2;
    w.jac3.fill(0.0);
    w.jac3(1, 1) = j11;
    w.jac3(1, 2) = j12;
    w.jac3(2, 1) = j21;
    w.jac3(2, 2) = j22;
    w.jac3(3, 3) = 1.0;
    w.detj0 = j11 * j22 - j12 * j21;
}

}  // namespace framesec::detail
