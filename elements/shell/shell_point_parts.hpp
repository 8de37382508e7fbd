// Steps of the shell point kernels, so that the element computation can form what depends only
// on the surface point and the layer once and the rest per thickness point.
#pragma once
#include <cmath>

#include "model/context.hpp"
#include "model/element_context.hpp"

namespace shellel::parts {

// Reads iel, imat, sf, dsf (work area) and the element's xcas, xcasc. Leaves tang, the local frame
// base3, nodal parameters in local components (wkc2 reference, wkc1 current) and the reference
// sums over the nodes (xsum, vsum, vbar).
void point_frame(const ShellContext& c);
// Reads base3. Leaves base0: zero, then base3 on the position and director triples and 1 at the
// thickness parameter.
void fill_base0(const ShellContext& c);
// Reads wkc1, sf, dsf. Leaves the current sums over the nodes: gsum, ysum, wfp1(1..10).
void current_sums(const ShellContext& c);
// Reads zt, itec and the reference sums xsum, vsum, vbar. Leaves A0 in jac3, detj0, detj and
// xpt = reference director.
void reference_jacobian(const ShellContext& c);
// Reads zt, itec and the current sums gsum, ysum, wfp1. Leaves A1 in jac3c and xpt = current
// director.
void current_jacobian(const ShellContext& c);
// Distance of the current thickness point (zt, itec) from the reference surface: e + zt h / 2.
double point_height(const ShellContext& c);

// The strain and stress of the point from cgreen and the factors of poisc: scales the transverse
// shears of cgreen by zlay(1:2), forms egl and runs the material point (deforc after its poisc).
void point_strain(const ShellContext& c);

// Blend weights of the transverse-shear factors by how the point is strained in its plane:
// w = (a1, b1, a2, b2), a1 = |C11 - 1| / S1 and b1 = |C12| / S1 with S1 = |C12| + |C11 - 1|
// (likewise a2, b2 with C22), 0.5 each when S is not above 1e-9.
inline void shear_blend_weights(const fort::FFixed<double, 3, 3>& C, double w[4]) {
    const double c12 = std::fabs(C(1, 2)), d11 = std::fabs(C(1, 1) - 1.0), d22 = std::fabs(C(2, 2) - 1.0);
    const double s1 = c12 + d11, s2 = c12 + d22;
    w[0] = w[1] = w[2] = w[3] = 0.5;
    if (s1 > 1e-9) {
        w[0] = d11 / s1;
        w[1] = c12 / s1;
    }
    if (s2 > 1e-9) {
        w[2] = d22 / s2;
        w[3] = c12 / s2;
    }
}

}  // namespace shellel::parts
