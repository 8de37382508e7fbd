// Small helpers shared by the frame kernels: the current section vectors as the point tables hold
// them, the columns of the mode-term table, and the setting of a section point.
#pragma once
#include "model/context.hpp"
#include "model/element_context.hpp"
#include "model/numerics.hpp"

namespace frameel::detail {

// Current g1, g2, g1', g2' from the point tables of the work area that jac1p leaves (g1 in
// xpt(1..3), g2 split over xpt(5), wfp3(3), wfp3(2); g1', g2' in wfp1(4..6), (8..10)).
inline void point_vectors(const FrameContext& c, double g1[3], double g2[3], double g1p[3], double g2p[3]) {
    const auto& w = c.pw();
    for (int i = 0; i < 3; ++i) {
        g1[i] = w.xpt(i + 1);
        g1p[i] = w.wfp1(4 + i);
        g2p[i] = w.wfp1(8 + i);
    }
    g2[0] = w.xpt(5);
    g2[1] = w.wfp3(3);
    g2[2] = w.wfp3(2);
}

// Columns of the mode-term table tfp: amplitude and its axial derivative, the quadratic (Q) and
// linear (L) coefficients along g1 and g2, and their xi and eta derivatives.
struct ModeColumns {
    int amp, ampd, q1, q2, l1, l2, q1x, q2x, l1x, l2x, q1e, q2e, l1e, l2e;
};
inline constexpr ModeColumns kPlaneCols{13, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr ModeColumns kCompanionCols{15, 16, 17, 18, 21, 22, 19, 20, 23, 24, 25, 26, 27, 28};

// Section triangle t of the element's section: icam, itec and its material.
inline void set_triangle(const FrameContext& c, int is, int t) {
    auto& w = c.pw();
    w.icam = t;
    w.itec = t;
    w.imat = c.fcs.matsec(is, t);
}

// Point p of triangle table A: igauss, xi, eta, zeta and the cubic-triangle shape functions.
inline void set_section_point(const FrameContext& c, int p) {
    auto& w = c.pw();
    auto& m = c.mdl;
    w.igauss = p;
    w.xi = m.ptA(p, 1);
    w.eta = m.ptA(p, 2);
    w.zeta = 1.0 - w.xi - w.eta;
    model::ftri10(w);
}

// The section axes of frame element e at the current point from the axis tangent t and the cross
// axes c2, c3 (unnormalised): stops the run when t or the cross axes have no direction (nodes that
// coincide, key node p on the axis); leaves the unit vectors t, c2, c3 as the columns of base3.
void store_section_axes(const FrameContext& c, int e, int p, const double t[3], double c2[3], double c3[3]);

}  // namespace frameel::detail
