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
// The geometry that section_geometry formed for layer icam at surface point slot igauss, as the
// kernels after gradef read it: base3, wfp1(1..10) and gsum (point_frame and current_sums). Valid
// after section_geometry at that surface point of the same element and state; the other values
// of point_frame and current_sums (tang, wkc1, wkc2, the sums) stay those of the last layer
// section_geometry passed.
void take_layer_geometry(const ShellContext& c);
// The same for thickness point igesp of layer icam at slot igauss: jac3inv, fgrad, cgreen and
// detj0 (the reference Jacobian and gradef); jac3, jac3c, detj and xpt stay those of the last
// point section_geometry passed.
void take_point_geometry(const ShellContext& c);
// Distance of the current thickness point (zt, itec) from the reference surface: e + zt h / 2.
double point_height(const ShellContext& c);

// The one place that says which part of the transverse shear the section's profile scales
// (poisc calls it once zlay(1:2) are set). Reads ysum, gsum, wfp1 (the layer's current sums),
// jac3inv, zt, itec and zlay(1:2). Leaves fgrad1 (F of the first-order mapping y + z g), cfirst
// (its C13, C23), dlen (the director-length shear metric) and the factors zoff, zlev, so that
//   E13 = 1/2 (C13 - zoff(1) cfirst(1) + zlev(1) dlen(1))
// (E23 with (2)) is the first-order shear y,a . g scaled by zlay, the director-length shear
// z l l,a and the thickness parameter's terms unscaled. The point strain, the element's force
// and tangent and the stress recovery all read these.
void shear_split(const ShellContext& c);

// The strain and stress of the point from cgreen and the factors of poisc: the transverse shears
// of cgreen by the split of shear_split, forms egl and runs the material point (deforc after its
// poisc).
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

}  // namespace shellel::parts
