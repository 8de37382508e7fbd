// Per-node and per-pair forms of the shell point kernels, the dense skew-support rotation, the
// load-integral matrix and the stress recovery of one element.
//
// The analysis does not call these routines. The element computation (elcas) performs the steps
// of the derivative and stiffness routines below in B-matrix form over all nodes at once and
// turns skew-support nodes block by block, the set-up (driver::matcas) forms the load integrals
// of every element, and tsaic the recovery of every element; these routines do the same steps one
// node, one node pair or one element at a time, as plainly as they are defined, and are what the
// fast forms are checked against. d2cdqf and tzcas add the second derivative of the current
// mapping gradient, which the element tangent leaves out.
//
// Calling convention as in shell_kernels.hpp: the caller sets the current item (c.pw().iel, icam,
// imat, itec, igauss, igesp, xi, eta, zt, sf/dsf; c.ref.ntk1 and c.ref.ntk2 for the node and the
// node pair) and runs the point kernels up to the step each routine needs; the routines leave
// their results in the reference work area c.ref and the work area. An element, node, point, layer or material number outside its
// range stops the run with a message naming the routine.
#pragma once
#include <string>

#include "common/fatal.hpp"
#include "model/context.hpp"

namespace shellel {

namespace detail {
// Stops the run when an argument is outside lo..hi: "<routine>: <what> <value> is outside lo..hi".
inline void check_range(const char* routine, const char* what, long value, long lo, long hi) {
    if (value < lo || value > hi)
        throw fort::FatalStop(std::string(routine) + ": " + what + " " + std::to_string(value) + " is outside " +
                              std::to_string(lo) + ".." + std::to_string(hi));
}
}  // namespace detail

// ---- point geometry

// Not called by the analysis.
// Inverse of the reference mapping gradient: jac3inv = adj(jac3) / detj0, with the stored detj0
// (the first step of gradef alone). Reads jac3, detj0; leaves jac3inv.
void invjac0(Ctx& c);
// Not called by the analysis.
// The local frame of the point and the nodal parameters in its axes (the first steps of jac0c
// alone). Reads iel, imat, sf, dsf, xcas, xcasc, nexp. Leaves tang, base3 (e1, e2, n),
// base0 (leading 7 x 7 block, zero elsewhere), wkc2 and wkc1; not xpt, jac3, detj0 or detj.
void basec(Ctx& c);
// Not called by the analysis.
// The frame at surface point igauss of quadrature table B. Reads iel, imat, igauss, ptB, xcas,
// nexp. Sets xi, eta, zeta and sf, dsf (ftri10); leaves tang, base3 (its first column e1 = e2 x n
// without a last normalisation) and trot, the rotation of nine-component tensors (order 11, 22,
// 33, 12, 13, 23, 21, 31, 32) into the axes of base3: trot(p, q) = base3(k, i) base3(l, j) for
// p = (i, j), q = (k, l), so that trot X holds base3^T X base3 for the global components X and
// trot^T takes local components back to global ones.
void basec2(Ctx& c);

// ---- thickness-direction data (after gradef at the point)

// Not called by the analysis.
// poisc, then the first Green-strain derivatives of node ntk1 by the shell rule from
// dcdq(:, :, a, ntk1) and dsdq(:, :, a, ntk1) (shear_split_derivatives), a = 1..7: dedq6 E11,
// dedq5 E22, dedq3 E12, dedq2 E13 and dedq1 E23 (their first-order part scaled by zlay(1),
// zlay(2), the director-length and thickness parameter's parts not), dedq4 E33 with the
// thickness factor and the plane-stress coupling of the point held fixed. Leaves spt1(1) =
// k1 dedq6 + k2 dedq5 of parameter 7.
void poiscd(Ctx& c);
// Not called by the analysis.
// poisc, then the second Green-strain derivatives of the node pair by the shell rule from
// wkm33(:, :, a, b) and wkmsd(:, :, a, b) (shear_split_second_derivatives), a, b = 1..7: wkm3
// E11, wkm6 E22, wkm4 E12, wkm1 E13, wkm2 E23, wkm5 E33.
// Leaves spt1(1) = k1 wkm3 + k2 wkm6 of the pair (7, 7).
void poiscdd(Ctx& c);
// Not called by the analysis.
// poisc with the transverse-shear factors zlay(1:2) of zlayr instead of those of the shear
// enrichment values; zlay(3:4) keep the Poisson factor of poisc.
void poiscr(Ctx& c);
// Not called by the analysis.
// zlay alone, from the section's layer offsets layoff2, layoff3 (isec(iel), icam), its tables
// refc5..refc8 (isec(iel), itec), the moduli ex, ey of imat, the layer thickness and zt:
// zlay(1:2) the shear factors of the stretching profiles (as poisc takes them), whatever the
// strain, zlay(3) = zlay(4) = |secc8|.
void zlayr(Ctx& c);

// ---- strain derivatives and point stiffness (after jac0c, jac1c, gradef at the point)

// Not called by the analysis.
// Derivatives of the current mapping gradient A1 by the seven local parameters of node ntk1 into
// dadq2(:, :, ntk1, 1..7); writes only the entries that can be non-zero (the caller clears
// dadq2 at the point). Reads itec, zt, sf, dsf, c.pw().xpt and c.pw().wfp1 of jac1c.
void dadqc(Ctx& c);
// Not called by the analysis.
// Adds dC = F^T dF + dF^T F into dcdq(:, :, a, ntk1), a = 1..7, with F = jac3c jac3inv and
// dF = dadq2(:, :, ntk1, a) jac3inv. Leaves wk9a = F and wk9b = dF of parameter 7.
void dcdqc(Ctx& c);
// Not called by the analysis.
// Derivatives of the parts of the transverse shear that poisc splits (parts::shear_split), by
// the seven local parameters of node ntk1, from the first-order mapping y + z g formed anew from
// the element's current parameters (wkc1 of jac0c): dsdq(1, f, a, ntk1) of its C13 (f = 1) and
// C23 (f = 2), dsdq(2, f, a, ntk1) of the director-length metric dlen(f). Reads itec, zt, sf,
// dsf, wkc1, jac3inv. poiscd reads them.
void shear_split_derivatives(Ctx& c);
// Not called by the analysis.
// The same for the node pair (ntk1, ntk2), second derivatives: wkmsd(:, :, a, b), a, b = 1..7
// (the mapping is linear in the parameters, so exact). poiscdd reads them.
void shear_split_second_derivatives(Ctx& c);
// Not called by the analysis.
// First Green-strain derivatives of node ntk1 by the plain rule (each strain half the derivative
// of its component of C) for every parameter a = 1..ndofp: dedq1..dedq6(a, ntk1).
void d1edq(Ctx& c);
// Not called by the analysis.
// Second derivatives of C for the node pair (ntk1, ntk2) without the second derivative of A1:
// wkm33 cleared, then wkm33(:, :, a, b) = dFa^T dFb + dFb^T dFa, a, b = 1..7. Leaves wk9b = dFa
// and wk9a = dFb of the pair (7, 7).
void d2cdq(Ctx& c);
// Not called by the analysis.
// Second derivatives of A1 for the node pair (ntk1, ntk2) into tz1, tz2, tz3 (rows 1, 2, 3):
// non-zero only for the thickness parameter of one node with a director component of the other.
void tzcas(Ctx& c);
// Not called by the analysis.
// d2cdq with the second derivative of A1 (from tz1..tz3 of tzcas for the same pair and point):
// wkm33(:, :, a, b) also holds F^T d2F + d2F^T F, d2F = D jac3inv, D(r, j) = tz_r(j, a, b).
void d2cdqf(Ctx& c);
// Not called by the analysis.
// Second Green-strain derivatives by the plain rule for every parameter pair a, b = 1..ndofp:
// wkm1..wkm6 from wkm33.
void d2edq(Ctx& c);
// Not called by the analysis.
// Tangent block of the node pair at the point: wkm0(a, b) = u^T (dmat1 - ddet) v + S : d2E, with
// u, v the nine strain derivatives of parameter a of ntk1 and b of ntk2 (wk18), S = tens(1:6);
// tmp33 = base0 wkm0 base0^T, added into kcas(7 (ntk1 - 1) + i, 7 (ntk2 - 1) + j) of element iel
// (the work area's full block, PointWork::kcas) with the point weight wB(igauss) wg3(igesp) detj0.
void rigcas(Ctx& c);
// Not called by the analysis.
// Internal force of node ntk1 at the point: wkv2(a) = S : dE/dq_a (local parameters, from
// dedq1..dedq6 and tens), wkv1 = base0 wkv2, added into fcas(7 (ntk1 - 1) + r, iel) with the
// point weight wB(igauss) wg3(igesp) detj0.
void forintc(Ctx& c);

// ---- skew supports

// Not called by the analysis.
// The dense form of the skew-support rotation of one node of element iel: with T = tskew the
// identity but for bcrot(ibc, :, :) on the position and director triples of the element's node
// noloc, kcas(1:70, 1:70) of element iel (the work area's full block, PointWork::kcas) becomes
// T^T K T (kwrk2 = K T, kwrk1 = T^T K T) and fcas(1:70, iel) becomes T^T f (fel = T^T f, its
// inertia force lost). The element computation
// turns the node's 3 x 3 blocks instead (driver::skew_element_shell).
void rbcelc(Ctx& c);

// ---- stress recovery of output steps

// Not called by the analysis.
// Resultants of the current recovery point (iel, igauss) from the Cauchy stress in tens(1:6) at
// thickness point igesp of layer type itec, in the axes of the section (tsaic2 turns it there
// with section_axes_stress first): adds c w sigma11, c w sigma22, c w sigma13,
// c w sigma23 into forc4, forc3, forc2, forc1 and c w z times sigma11, sigma22, sigma12 into
// momc3, momc2, momc1, with c = h / 2, w = wg3(igesp) and z = e + zt h / 2.
void resulc(Ctx& c);
// Stresses and resultants of shell element iel at its ten nodes, as tsaic gives them for every
// element, without clearing the resultants first; the element's material history is restored
// afterwards as in tsaic. tsaic runs it for each element.
void tsaic2(Ctx& c);

}  // namespace shellel
