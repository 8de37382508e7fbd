// The frame element with meshed cross-section: Lagrange interpolation along the axis, reference and
// current mapping at a section point, the element driver (forces and tangent), mass matrix, Cauchy
// stress and the skew-support rotation of the element's rows.
//
// Calling convention: the caller sets the current items in c.mdl (iel, icam, itec, imat, igaxial,
// igauss, xi, eta, ...) and the kernels leave their results in module storage (c.mdl, c.fel, and
// c.sel for the basis shared with the shell kernels). Each declaration says what it reads and
// what it leaves.
#pragma once
#include "model/context.hpp"

namespace frameel {

// Where the amplitudes of the modes sit among the parameters of a frame node: warping amplitude m
// (m >= 1), companion amplitude of warping mode m (m >= 2), plane-mode amplitude p (p >= 1).
struct ParamIndex {
    int nmodemp = 1;
    int warping(int m) const { return 11 + m; }
    int companion(int m) const { return 10 + nmodemp + m; }
    int plane(int p) const { return 10 + 2 * nmodemp + p; }
};

// ---- axial interpolation
// Lagrange values and derivatives of the notp element nodes (xieq) at the axial coordinate in
// c.mdl.xi, into sfpw, dsfpw and their copies sfp, dsfp.
void zerap(Ctx& c);
// Sets xieq to the element's node coordinates and evaluates zerap at axial coordinate s.
void axial_point(Ctx& c, double s);
// The same at element node k, with the Lagrange functions formed as products of ratios (the
// stations of the stress recovery).
void station_point(Ctx& c, int k);

// ---- reference geometry (element iel, triangle itec; sfp/dsfp and sf/dsf of the point)
// Leaves tang, base3, base0, wkf2, wkf1, itsec, ysec, ysecd, tptp, the reference section vectors
// in c.sel.xpt and wfp3, jac3 = A0, jaxis and detj0; stops the run on detj0 not positive.
void jac0p(Ctx& c);
// The part of jac0p that depends on the axial point only: tangent, basis, base0, wkf2, wkf1 and the
// axial values of the reference and current configuration (frame_work(c).ax).
void axial_frame(Ctx& c);
// The part that depends on the section point, after axial_frame at the same axial point.
void reference_at_section_point(Ctx& c);

// ---- current mapping
// Leaves jac3c = A1, itsec and the point tables c.sel.xpt, wfp3, c.sel.wfp1, wfp2, tfp; stops the
// run when the determinant of A1 is not positive or not finite. jac1p reads the axial values of axial_frame.
void jac1p(Ctx& c);
// Mode terms of plane mode fel.imodpl (termpl1) and of the companion term of warping mode
// fel.imodpl (termpl2) into tpl33, transposed.
void termpl1(Ctx& c);
void termpl2(Ctx& c);
// Point p of triangle table A after axial_frame: shape functions, A0, A1 and, through the shell's
// gradef (one routine for both elements), F and C in c.sel.fgrad, c.sel.cgreen and jac3inv.
void section_point_geometry(Ctx& c, int p);

// ---- element driver
// Gathers the element's nodal parameters: qpor, xpc, qnpor, rnpor.
void gathp(Ctx& c);
// Strain and stress of the current section point from c.sel.cgreen: c.sel.egl, epsgl, deps, tens,
// ddet, dtan.
void deforp(Ctx& c);
// Node-independent derivatives of A1 at the section point: dA1/dq(a, k) = L_k M_a + D_k N_a.
void dadqp(Ctx& c);
// The terms of warping mode c.fcs.imodemp (omega and its derivatives in c.sel.wfp1(11..13)).
void dadqe(Ctx& c);
// Strain rows of M_a and N_a at the point (B-matrix form).
void dcdqp(Ctx& c);
// Internal force of the point, weighted, into the section sums of M and N.
void forintp(Ctx& c, double w);
// Initial-stress weight W = A0^-1 S A0^-T of the point and the vectors vec(M_a W), vec(N_a W).
void d2cdqp(Ctx& c, double w);
// Material and initial-stress block of the point into the section sums.
void rigpor(Ctx& c);
// Frame element iel: kpor, fpor, fpor2 (added into; the caller zeroes them every pass).
void elport(Ctx& c);
// Consistent mass matrix of element iel: mlp and mep.
void massp(Ctx& c);
// Cauchy stress of the current point from c.sel.fgrad and tens into tens(1..6) and sigp (c.sel.sigc,
// c.sel.sigt on the way).
void cauchp(Ctx& c);
// kpor and fpor of element iel turned into the axes of the skew supports at its nodes, as the
// driver turns those nodes (the shared 3 x 3 block rotation).
void rbcelp(Ctx& c);

// ---- frame stress recovery of an output step
// esfp of every element: the six section resultants at the notp stations.
void tsaip(Ctx& c);
// One element (iel), added into esfp.
void tsaipe(Ctx& c);
// deforp at the current section point (iel, icam, igauss) reading the material history of axial
// point g, which is put back afterwards: the stress recovery and the further result routines
// evaluate points without changing the analysis. Leaves igaxial = g.
void deforp_on_saved_history(Ctx& c, int g);
// The current point's contribution to esfp(iel, igaxial, .).
void esfpac(Ctx& c);

}  // namespace frameel
