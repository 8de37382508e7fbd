// Frame routines that the analysis does not call: the local basis of an axial point written out
// whole (the reference the fast basis of axial_frame is checked against), the basis at an element
// node with its nine-component tensor rotations, the reference offsets of section nodes for the
// section view arrays, and the mode derivatives of one element node in two stages (the reference
// for the mode part of the fast derivatives dadqp leaves).
//
// Same calling convention as the kernels (frame_kernels.hpp): the caller sets the current items,
// the routine leaves its results in module storage. Each routine checks its element, node, mode and
// array positions and stops the run with a message naming the routine when one is out of range.
#pragma once
#include "model/context.hpp"

namespace frameel {

// Not called by the analysis.
// Local basis of element iel at the axial point whose Lagrange values are in sfp, dsfp, written
// out whole: reads xp, xpc, xkey, pa, pb; leaves tang (column 1 the axis tangent, column 2 zero),
// c.pw().base3, the full node basis c.pw().base0 and wkf2 = base0^T xp, wkf1 = base0^T xpc node by
// node (row ndofp + 1 of wkf1 zero). Stops the run on an orientation code other than 0 or 1 or a
// basis that cannot be formed.
void basep(Ctx& c);

// Not called by the analysis.
// Basis of element iel at its node igaxial: xi = the node's natural coordinate and xieq (both in
// single precision), the Lagrange values there (sfpw, dsfpw, sfp, dsfp), tang and c.pw().base3 with
// the second and third axes of basep reversed; then rot9l, rot9g and c.pw().trot (= rot9l, for
// the rotation routines of the material laws). Leaves base0, wkf1 and wkf2 alone.
void basep2(Ctx& c);

// Not called by the analysis.
// Reference offset of one section node of element iel: the section coordinates of the point whose
// shape values are in sf (triangle itec of the element's section) into itsec and ysec, the section
// vectors g1, g2 interpolated with sfp in global components into c.pw().xpt(1..3) and (g2)
// c.pw().xpt(5), wfp3(3), wfp3(2); then x2 g1 + x1 g2 added into posp6, posp5, posp4 (x, y, z) at
// (iel, igaxial, icam, igauss), igaxial the station and igauss the local node of the triangle.
void possec0(Ctx& c);

// Not called by the analysis.
// Derivatives of plane mode imodpl (dtermpl1, table columns 1-14) or of the companion term of
// warping mode imodpl (dtermpl2, columns 15-28) at element node ntk1 into dtfp, from tfp and the
// point tables that jac1p leaves.
void dtermpl1(Ctx& c);
void dtermpl2(Ctx& c);
// Not called by the analysis.
// dtfp added into c.ref.dadq2(., ., ntk1, .): row 1 of parameters 5 and 9 and the mode's
// amplitude parameter idofm + imodpl, with idofm = 2 nmodemp + 10 (dadqm1, plane modes) or
// nmodemp + 10 (dadqm2, companion terms), left in idofm.
void dadqm1(Ctx& c);
void dadqm2(Ctx& c);

}  // namespace frameel
