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
// The geometry that section_strain formed for layer icam at surface point slot igauss, as the
// kernels after gradef read it: base3, wfp1(1..10) and gsum (point_frame and current_sums). Valid
// after section_strain (or element_strain) at that surface point of the same element and state;
// the other values of point_frame and current_sums (tang, wkc1, wkc2, the sums) stay those of the
// last layer section_strain passed.
void take_layer_geometry(const ShellContext& c);
// The same for thickness point igesp of layer icam at slot igauss: jac3inv, fgrad, cgreen and
// detj0 (the reference Jacobian and gradef); jac3, jac3c, detj and xpt stay those of the last
// point section_strain passed.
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
// shear) at a point, from three neighbourhoods of it, each with its |C11 - 1| (or |C22 - 1|) and
// |C12| in the point's axes: the element (ea, eb, the means over its surface points), the section
// at the point's surface point (ma, mb, the thickness means) and the point itself (pa, pb).
//
// A transverse shear is the gradient of the in-plane stress along the surface (3D equilibrium,
// tau13 = -integral of (s11,1 + s12,2) dz), and the profile of a family is the one of the in-plane
// mode that carries it. A point's own strain tells that mode where the point is clearly strained;
// where it is small beside its section's (a point near the neutral surface of a bending section),
// the section's mode is the one at that height too; where the whole section is small beside its
// element's (at a hinged support, where the moment vanishes but the shear is largest), the mode is
// that of the strain around it, the element's. So the rule goes from the widest neighbourhood in:
// each level takes t = x^4 / (1 + x^4) of its own ratio and leaves 1 - t to the ratio so far, x
// its strain over the scale so far (which moves alike): a level strained twice as much as the one
// around it takes 94 % of its own ratio, one strained half as much 6 %. The rule starts from 0.5
// each at the scale 1e-9, below which a sum is no strain to read (its ratio would be that of
// round-off): an unstrained element, or one strained only by round-off, has 0.5 each, and a level
// strained well beyond 1e-9 has its own say, without a jump at 1e-9 that an iterate could turn
// over from one iteration to the next. A point of a uniformly strained element, or any point
// clearly strained beside its surroundings, gets its own ratio |C11 - 1| / (|C12| + |C11 - 1|).
// Free of any strain scale above 1e-9, so that a linear problem's weights do not depend on the
// size of its load.
inline void family_weights(double pa, double pb, double ma, double mb, double ea, double eb, double& a,
                           double& b) {
    double qa = 0.5, qb = 0.5, scale = 1e-9;
    auto level = [&](double la, double lb) {
        const double sum = la + lb;
        if (!(sum > 0)) return;
        // t = x^4 / (1 + x^4) with x = sum / scale, as 1 / (1 + r^4), r = 1 / x.
        const double inv = 1.0 / sum, r = scale * inv, r4 = (r * r) * (r * r), t = 1.0 / (1.0 + r4);
        qa = t * (la * inv) + (1.0 - t) * qa;
        qb = t * (lb * inv) + (1.0 - t) * qb;
        scale = t * sum + (1.0 - t) * scale;
    };
    level(ea, eb);
    level(ma, mb);
    level(pa, pb);
    a = qa;
    b = qb;
}

// Blend weights of the transverse-shear factors, w = (a1, b1, a2, b2), from the in-plane strain of
// the point (cgreen), section = (|C11 - 1|, |C22 - 1|, |C12|) the thickness means of its section
// and element the same over its element, in the point's axes (section_strain, element_strain):
// (a1, b1) of the E13 factor from C11 and C12, (a2, b2) of the E23 factor from C22 and C12
// (family_weights).
inline void shear_blend_weights(const fort::FFixed<double, 3, 3>& C, const double section[3], const double element[3],
                                double w[4]) {
    const double p11 = std::fabs(C(1, 1) - 1.0), p22 = std::fabs(C(2, 2) - 1.0), p12 = std::fabs(C(1, 2));
    family_weights(p11, p12, section[0], section[2], element[0], element[2], w[0], w[1]);
    family_weights(p22, p12, section[1], section[2], element[1], element[2], w[2], w[3]);
}

// The blend weights of the current point: its cgreen, the section means of its layer icam at its
// surface point igauss and the element means of that layer.
inline void point_blend_weights(const PointWork& w, double bw[4]) {
    const int l = w.icam, g = w.igauss;
    const double section[3] = {w.section_means(1, l, g), w.section_means(2, l, g), w.section_means(3, l, g)};
    const double element[3] = {w.element_means(1, l), w.element_means(2, l), w.element_means(3, l)};
    shear_blend_weights(w.cgreen, section, element, bw);
}

}  // namespace shellel::parts
