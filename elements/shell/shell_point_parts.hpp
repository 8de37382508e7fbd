// Steps of the shell point kernels, so that the element computation can form what depends only
// on the surface point and the layer once and the rest per thickness point.
#pragma once
#include "model/context.hpp"

namespace shellel::parts {

// Reads iel, imat, sf, dsf (work area) and the element's xcas, xcasc. Leaves tang, the local frame
// base3, nodal parameters in local components (wkc2 reference, wkc1 current) and the reference
// sums over the nodes (xsum, vsum, vbar).
void point_frame(Ctx& c);
// Reads base3. Leaves base0: zero, then base3 on the position and director triples and 1 at the
// thickness parameter.
void fill_base0(Ctx& c);
// Reads wkc1, sf, dsf. Leaves the current sums over the nodes: gsum, ysum, wfp1(1..10).
void current_sums(Ctx& c);
// Reads zt, itec and the reference sums xsum, vsum, vbar. Leaves A0 in jac3, detj0, detj and
// xpt = reference director.
void reference_jacobian(Ctx& c);
// Reads zt, itec and the current sums gsum, ysum, wfp1. Leaves A1 in jac3c and xpt = current
// director.
void current_jacobian(Ctx& c);
// Distance of the current thickness point (zt, itec) from the reference surface: e + zt h / 2.
double point_height(const Ctx& c);

}  // namespace shellel::parts
