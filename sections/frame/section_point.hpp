// Geometry of one quadrature point of a section triangle, shared by the section routines.
#pragma once
#include "model/context.hpp"
#include "model/numerics.hpp"

namespace framesec::detail {

// The cubic-triangle tables need room for ten nodes.
inline void need_shape_tables(model::ModelState& m) {
    if (m.sf.size() < 10) m.sf.allocate(10);
    if (m.dsf.extent(1) < 10 || m.dsf.extent(2) < 2) m.dsf.allocate(10, 2);
}

// At point p of table A in triangle t of section s: xi, eta, the shape functions (sf, dsf), the
// point's coordinates (ysec), the Jacobian of the map from (xi, eta) to (x1, x2) in jac3 and its
// signed determinant detj0.
inline void section_point_at(Ctx& c, int s, int t, int p) {
    auto& m = c.mdl;
    auto& f = c.fcs;
    m.xi = m.ptA(p, 1);
    m.eta = m.ptA(p, 2);
    model::ftri10(m);
    double y1 = 0, y2 = 0, j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(s, t, j);
        const double x1 = f.x1sec(s, n), x2 = f.x2sec(s, n);
        y1 += m.sf(j) * x1;
        y2 += m.sf(j) * x2;
        j11 += x1 * m.dsf(j, 1);
        j12 += x1 * m.dsf(j, 2);
        j21 += x2 * m.dsf(j, 1);
        j22 += x2 * m.dsf(j, 2);
    }
    m.ysec(1) = y1;
    m.ysec(2) = y2;
    m.jac3.fill(0.0);
    m.jac3(1, 1) = j11;
    m.jac3(1, 2) = j12;
    m.jac3(2, 1) = j21;
    m.jac3(2, 2) = j22;
    m.jac3(3, 3) = 1.0;
    m.detj0 = j11 * j22 - j12 * j21;
}

}  // namespace framesec::detail
