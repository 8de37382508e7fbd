// Steps of the shell point kernels, so that the element computation can form what depends only
// on the surface point and the layer once and the rest per thickness point.
#pragma once
#include <cmath>

#include "model/context.hpp"
#include "model/element_context.hpp"
#include "model/numerics.hpp"
#include "model/point_work.hpp"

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
// The geometry that section_strain formed for layer icam at the current surface point, as the
// kernels after gradef read it: base3, wfp1(1..10) and gsum (point_frame and current_sums). Valid
// after section_strain at the same surface point of the same element and state; the other values
// of point_frame and current_sums (tang, wkc1, wkc2, the sums) stay those of the section's last
// layer.
void take_layer_geometry(const ShellContext& c);
// The same for thickness point igesp of layer icam: jac3inv, fgrad, cgreen and detj0 (the
// reference Jacobian and gradef); jac3, jac3c, detj and xpt stay those of the section's last point.
void take_point_geometry(const ShellContext& c);
// Distance of the current thickness point (zt, itec) from the reference surface: e + zt h / 2.
double point_height(const ShellContext& c);

// The strain and stress of the point from cgreen and the factors of poisc: scales the transverse
// shears of cgreen by zlay(1:2), forms egl and runs the material point (deforc after its poisc).
void point_strain(const ShellContext& c);

// Sets surface point ig of the element's table (igauss, xi, eta) and its shape functions
// (ftri10), and copies their values and xi, eta derivatives into N, Nx, Ny. Inline, so that the
// element's loop keeps its shape function arrays to itself.
[[gnu::always_inline]] inline void surface_point(const ShellContext& c, int ig, double N[10], double Nx[10],
                                                 double Ny[10]) {
    auto& m = c.mdl;
    auto& w = c.pw();
    w.igauss = ig;
    w.xi = m.ptB(ig, 1);
    w.eta = m.ptB(ig, 2);
    model::ftri10(w);
    for (int n = 0; n < 10; ++n) {
        N[n] = w.sf(n + 1);
        Nx[n] = w.dsf(n + 1, 1);
        Ny[n] = w.dsf(n + 1, 2);
    }
}
// Force and tangent of the current point, after its strain and stress, added into the work area's
// fint_el and kel (upper triangle); N, Nx, Ny the shape functions and their xi, eta derivatives at
// the surface point. Reads jac3inv, fgrad, base3, wfp1(1..10), gsum, detj0, zlay, kap1, kap2,
// spt1, tens, dmat1, ddet and the cursor.
void point_stiffness(const ShellContext& c, const double N[10], const double Nx[10], const double Ny[10]);

// Weights (a, b) of one family of shear profiles (the stretching profile against that of in-plane
// shear) at a point: pa, pb the point's |C11 - 1| (or |C22 - 1|) and |C12|, ma, mb the thickness
// means of the same over its section at that surface point, in the point's axes. The section's own
// ratio (ma, mb) / (ma + mb) and the point's (pa, pb) / (pa + pb) are blended by
// t = x^4 / (1 + x^4), x = (pa + pb) / (ma + mb): a point strained twice as much as its section's
// mean takes 94 % of its own ratio, one strained half as much 6 %, a point on the neutral surface
// none. The rule is free of any strain scale, so that a linear problem's weights do not depend on the
// size of its load. A section with no strain at all in the family leaves the point's own ratio,
// 0.5 each when the point's is not above 1e-9.
inline void family_weights(double pa, double pb, double ma, double mb, double& a, double& b) {
    const double s = pa + pb, S = ma + mb;
    a = b = 0.5;
    if (!(S > 0)) {
        if (s > 1e-9) a = pa / s, b = pb / s;
        return;
    }
    const double x = s / S, x4 = (x * x) * (x * x), t = x4 / (1.0 + x4);
    a = (1.0 - t) * (ma / S);
    b = (1.0 - t) * (mb / S);
    if (s > 0) a += t * (pa / s), b += t * (pb / s);
}

// Blend weights of the transverse-shear factors, w = (a1, b1, a2, b2), from the in-plane strain of
// the point (cgreen) and mean = (|C11 - 1|, |C22 - 1|, |C12|) of its section, in the point's axes
// (section_strain): (a1, b1) of the E13 factor from C11 and C12, (a2, b2) of the E23 factor from
// C22 and C12 (family_weights). With a zero section mean they are the point's ratio alone:
// a1 = |C11 - 1| / S1, b1 = |C12| / S1, S1 = |C12| + |C11 - 1|, 0.5 each when S1 is not above 1e-9.
inline void shear_blend_weights(const fort::FFixed<double, 3, 3>& C, const double mean[3], double w[4]) {
    const double p11 = std::fabs(C(1, 1) - 1.0), p22 = std::fabs(C(2, 2) - 1.0), p12 = std::fabs(C(1, 2));
    family_weights(p11, p12, mean[0], mean[2], w[0], w[1]);
    family_weights(p22, p12, mean[1], mean[2], w[2], w[3]);
}

// The blend weights of the current point: its cgreen and the section means of its layer icam.
inline void point_blend_weights(const PointWork& w, double bw[4]) {
    const double mean[3] = {w.section_means(1, w.icam), w.section_means(2, w.icam), w.section_means(3, w.icam)};
    shear_blend_weights(w.cgreen, mean, bw);
}

}  // namespace shellel::parts
