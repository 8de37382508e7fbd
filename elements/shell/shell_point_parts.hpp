// Steps of the shell point kernels, so that the element computation can form what depends only
// on the surface point and the layer once and the rest per thickness point.
#pragma once
#include "model/context.hpp"

namespace shellel::parts {

// Tangents, local frame base3, nodal parameters in local components (wkc2 reference, wkc1
// current) and the reference sums over the nodes (shk.xsum, shk.vsum, shk.vbar). Needs iel, imat,
// sf, dsf.
void point_frame(Ctx& c);
// base0: zero, then base3 on the position and director triples and 1 at the thickness parameter.
void fill_base0(Ctx& c);
// Current sums over the nodes from wkc1: shk.gsum, shk.ysum, shk.wfp1.
void current_sums(Ctx& c);
// A0, detj0, detj at the thickness coordinate zt of layer type itec, from the reference sums;
// leaves shk.xpt = reference director.
void reference_jacobian(Ctx& c);
// A1 at zt from the current sums; leaves shk.xpt = current director.
void current_jacobian(Ctx& c);
// Distance of the current thickness point from the reference surface: e + zt h / 2.
double point_height(const Ctx& c);

}  // namespace shellel::parts
