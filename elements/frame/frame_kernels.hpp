// The frame element with meshed cross-section: Lagrange interpolation along the axis, reference and
// current mapping at a section point, the element driver (forces and tangent), mass matrix, Cauchy
// stress and the skew-support rotation of the element's rows.
//
// The point kernels and the element driver take the context of one element computation
// (FrameContext, model/element_context.hpp): the shared tables read-only, the work area c.pw()
// and the element's own slots (c.own) writable; the mass matrix, the stress recovery and the
// output routines take the run's Ctx.
//
// Calling convention: the caller sets the current item in the work area c.pw() (iel, icam, itec,
// imat, igaxial, igauss, xi, eta, ...) and the kernels leave their results there. Unless a line
// says otherwise, "reads" and "leaves" name members of the work area; model, section and element
// tables are named as such.
#pragma once
#include "model/context.hpp"
#include "model/element_context.hpp"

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
// Reads xi and xieq (the notp element nodes). Leaves the Lagrange values and derivatives in sfpw,
// dsfpw and their copies sfp, dsfp.
void zerap(const FrameContext& c);
// Leaves xieq (the element's node coordinates), xi = s and zerap's sfp, dsfp, sfpw, dsfpw.
void axial_point(const FrameContext& c, double s);
// The same at element node k, with the Lagrange functions formed as products of ratios (the
// stations of the stress recovery): leaves xieq, xi = xieq(k), sfp, dsfp.
void station_point(const FrameContext& c, int k);

// ---- reference geometry
// Reads iel, itec, sfp, dsfp, sf, dsf and the element's xp, xpc, pa, pb, section tables. Leaves
// tang, base3, base0, wkf2, wkf1, ax, itsec, ysec, ysecd, tptp, the reference section vectors in
// xpt and wfp3, jac3 = A0, jaxis and detj0; stops the run on detj0 not positive.
void jac0p(const FrameContext& c);
// The part of jac0p that depends on the axial point only. Reads iel, sfp, dsfp and the element's
// xp, xpc, pa, pb. Leaves tang, base3, base0, wkf2, wkf1 and the axial values of the reference and
// current configuration (ax).
void axial_frame(const FrameContext& c);
// The part that depends on the section point, after axial_frame at the same axial point. Reads
// iel, itec, sf, dsf, ax. Leaves itsec, ysec, ysecd, tptp, xpt, wfp3, jac3, jaxis, detj0.
void reference_at_section_point(const FrameContext& c);

// ---- current mapping
// Reads iel, itec, icam, igauss, ysec, ysecd, sf, dsf and the axial values ax of axial_frame.
// Leaves jac3c = A1, itsec, imodpl, tpl33 and the point tables xpt, wfp3, wfp1, wfp2, tfp; stops
// the run when the determinant of A1 is not positive or not finite.
void jac1p(const FrameContext& c);
// Mode terms of plane mode imodpl (termpl1) and of the companion term of warping mode imodpl
// (termpl2). Read tfp, xpt, wfp1, wfp3. Leave tpl33, transposed.
void termpl1(const FrameContext& c);
void termpl2(const FrameContext& c);
// Point p of triangle table A after axial_frame. Reads iel, itec, ax. Leaves igauss, xi, eta,
// zeta, sf, dsf, what reference_at_section_point and jac1p leave and, through the shell's gradef
// (one routine for both elements), jac3inv, fgrad and cgreen.
void section_point_geometry(const FrameContext& c, int p);

// ---- element driver
// Gathers the nodal parameters of element iel from the driver's qcur, rn, qn. Leaves the element's
// own qpor, xpc, qnpor, rnpor.
void gathp(const FrameContext& c);
// Strain and stress of the current section point. Reads cgreen, tptp, iel, icam, igaxial, igauss
// and the point's material history (hisp1, hisp2, eref_p, updated when ia > 2). Leaves egl, epsgl,
// deps, tens, dmat1, ddet, dtan and the curve tables of the material.
void deforp(const FrameContext& c);
// Node-independent derivatives of A1 at the section point: dA1/dq(a, k) = L_k M_a + D_k N_a.
// Reads xpt, wfp1, wfp2, wfp3, tfp, ysec, ysecd, sf, dsf, itsec, itec. Leaves dM, dN, wfp1(11..13),
// imodemp, imodpl, idofm.
void dadqp(const FrameContext& c);
// The terms of warping mode imodemp. Reads omega and its derivatives in wfp1(11..13), xpt, wfp1,
// wfp2, wfp3. Adds into dM, dN.
void dadqe(const FrameContext& c);
// Strain rows of M_a and N_a at the point (B-matrix form). Reads dM, dN, fgrad, jac3inv. Leaves
// eM, eN.
void dcdqp(const FrameContext& c);
// Internal force of the point, weighted by w. Reads tens, eM, eN. Adds into the section sums sfM,
// sfN.
void forintp(const FrameContext& c, double w);
// Initial-stress weight W = A0^-1 S A0^-T of the point and the vectors vec(M_a W), vec(N_a W).
// Reads tens, jac3inv, dM, dN. Leaves wgeo, wpoint = w and the stress parts of uM, uN, vM, vN.
void d2cdqp(const FrameContext& c, double w);
// Material and initial-stress block of the point. Reads dtan, eM, eN, wpoint and the vectors of
// d2cdqp. Leaves d6, the material parts of uM, uN, vM, vN, and vMT, vNT; adds into the section sums
// sMM, sMN, sNN.
void rigpor(const FrameContext& c);
// Frame element iel. Reads iel and the element's mep, dampp and the Newmark constants. Adds into
// the element's kpor (its full block own.kpor, the work area's PointWork::kpor, whose upper
// triangle the element pass then stores) and fpor (the caller zeroes them every pass), mirrored
// to a full symmetric matrix, and sets its fpor2; updates the element's point histories when
// ia > 2. Leaves vel1, fel, the section sums and the values of the last point.
void elport(const FrameContext& c);
// Consistent mass matrix of element iel. Reads iel. Leaves the element's mlp and mep and the values
// of the last point.
void massp(Ctx& c);
// Cauchy stress of the current point. Reads fgrad, tens, iel, igaxial, icam, igauss. Leaves
// tens(1..6), sigc, sigt and the section's sigp11..sigp23 of the point.
void cauchp(Ctx& c);
// The full block own.kpor and fpor of element iel turned into the axes of the skew supports at
// its nodes, as the driver turns those nodes (the shared 3 x 3 block rotation). Reads iel.
void rbcelp(const FrameContext& c);

// ---- frame stress recovery of an output step
// esfp of every element: the six section resultants at the notp stations.
void tsaip(Ctx& c);
// One element (iel), added into esfp; leaves the work area at its last point.
void tsaipe(Ctx& c);
// deforp at the current section point (iel, icam, igauss) reading the material history of axial
// point g, which is put back afterwards: the stress recovery and the further result routines
// evaluate points without changing the analysis. Leaves igaxial = g.
void deforp_on_saved_history(Ctx& c, int g);
// The current point's contribution to esfp(iel, igaxial, .). Reads tens, ysec, the point weight
// values and the cursor.
void esfpac(Ctx& c);

}  // namespace frameel
