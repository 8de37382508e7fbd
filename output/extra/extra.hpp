// Further result routines of the analysis program, offered for an output step to call once the
// state of the step is complete (positions in qcur, velocities in vcur, material history up to
// date, ia the iteration count of the step). Nothing in the solution loop calls them.
//
// Calling convention: as the element routines, they take the run's storage and work on the
// current-item variables; the forms named "current element" read c.pw().iel from the caller and
// leave it unchanged, the all-element forms leave it one past the last element.
//
// These routines never change the analysis: where a point computation runs the damage update
// (ia > 2) it works on a copy of the point's history, which is put back after the point, and the
// element's gathered parameters are put back after the element; a point reaching total damage
// still stops the run. Every shell point gets its temperature from the layer's face temperatures
// before its strain, as in the shell element.
#pragma once
#include "model/context.hpp"

namespace extra {

// ---- shell face stresses: Cauchy stress at the points of surface table B of the top face (last
// layer, its last thickness point, zt = +1) or the bottom face (layer 1, thickness point 1,
// zt = -1) into c.out.sig11 .. sig23 (iel, point). The "r" forms push S forward after turning it
// into global components (cauchr); the others keep the local axes of the point (cauchc).
void sigsupr(Ctx& c);   // all shell elements, top, rotated
void sigsupre(Ctx& c);  // current element, top, rotated
void sigsup(Ctx& c);    // all, top
void sigsupe(Ctx& c);   // current element, top
void siginfr(Ctx& c);   // all, bottom, rotated
void siginfre(Ctx& c);  // current element, bottom, rotated
void siginf(Ctx& c);    // all, bottom
void siginfe(Ctx& c);   // current element, bottom
// Push-forward of the current point into global components: S and F, both in the axes of the
// point, are turned by its basis R (base0), sigma = (R F R^T)(R S R^T)(R F R^T)^T / det F, into
// sigc, tens(1..6) and the six slots at (iel, igauss). Stops on det F not positive or not finite.
void cauchr(Ctx& c);
// Damage of the faces into the slots: sig11 bottom, sig22 top, sig33 bottom again (slots 4 to 6
// untouched), for every shell element and surface point.
void danosai(Ctx& c);

// ---- principal stresses of the shell faces (rotated face chain, then the eigenvalues of sigma
// into slots 1 to 3 in the solver's order; slots 4 to 6 keep the shears)
void sprsup(Ctx& c);   // all, top
void sprsupe(Ctx& c);  // current element, top
void sprinf(Ctx& c);   // all, bottom
void sprinfe(Ctx& c);  // current element, bottom

// ---- through-thickness profile of the listed shell elements (elperfil) at the element centre:
// title, then per element a heading and one record z, S11 .. S23 per layer and thickness point,
// to unit 78 on every call.
void wperfil(Ctx& c);
// One record of the current point: z of the point and the stress tens(1..6), (7(1X,F27.10)).
void wperl(Ctx& c);
// The same record with the Cauchy stress of the point: sigt = F S F^T and sigc = sigt / det F
// from F = fgrad (rows and columns 1 to 3) and S = tens(1..6), then tens(1..6) = sigma 11, 22,
// 33, 12, 13, 23, so tens holds sigma afterwards. Not called by wperfil. Stops, writing nothing,
// when itec is not a layer type or det F is not positive and finite.
void wperlc(Ctx& c);

// ---- energies. edefc / edefp add the strain energy of element iel to ustr_c / ustr_p, ecinc /
// ecinp its kinetic energy 1/2 v^T M v to ukin_c / ukin_p; energc / energp clear both sums, add
// every element and write "passo, strain, kinetic" to unit 68 (shells) / 67 (frames).
void edefc(Ctx& c);
void ecinc(Ctx& c);
void energc(Ctx& c);
void edefp(Ctx& c);
void ecinp(Ctx& c);
void energp(Ctx& c);

// ---- frame end-section stresses at the element end xi = +1 (its last local node), at every
// point of table A of every section triangle, into axial slot 1 of c.frm.sigp11 .. sigp23. The
// points read the history of the axial Gauss point nearest to the end, without changing it.
void sigpore(Ctx& c);  // current element
void sprpore(Ctx& c);  // current element, then principal stresses into sigp11, sigp22, sigp33
void sprpor(Ctx& c);   // every frame element, principal

// ---- deformed section geometry at the element end: reference position of every triangle node
// into posp6, posp5, posp4 (x, y, z), current position into posp3, posp2, posp1, axial slot 1.
// sigpgeo clears the six arrays, then runs the end-section stresses and geosecp per element.
void sigpgeo(Ctx& c);
// Element iel: adds the positions (the entries must hold 0; wkf1 must hold the element's current
// parameters as the reference kernel leaves them, which sigpgeo provides).
void geosecp(Ctx& c);
// Current offset of the section point (ysec, sf of triangle itec) from the axis point, added to
// posp3, posp2, posp1 at (iel, igaxial, icam, igauss).
void possec1(Ctx& c);

// ---- node-averaged shell stress lists (viewer files on fixed units; header at step 1, lists at
// step 1 and on output steps): the slot values at the points of table B extrapolated to the
// element nodes and averaged over the shell elements at each node.
void wtenc(Ctx& c);    // unit 9: sx, sy, sz
void wprinc(Ctx& c);   // unit 29: s1, s2, s3
void wprinc2(Ctx& c);  // unit 19: s1, s2, s3
void wprinc3(Ctx& c);  // unit 69: s1, s2, s3
void wtenc6(Ctx& c);   // unit 59: sx, sy, sz, sxy, sxz, syz
void wprinc6(Ctx& c);  // unit 79: s1, s2, s3, s12, s13, s23
void wepc(Ctx& c);     // unit 88: "ep prim", "ep ult" (slots 1 and 2)

// ---- per-element frame section files of frame element iel (1..nelp, checked), named from the
// stem and the element number in ten columns: the section mesh at axial slot 1, header at step
// 1 (the file written anew), lists appended at step 1 and on output steps.
void wtenp(Ctx& c);   // "ten_norm_elem_": sx, sy, sz averaged at the section nodes
void wcisp(Ctx& c);   // "ten_cisa_elem_": sxy, sxz, syz
void wprinp(Ctx& c);  // "ten_princ_elem_": s1, s2, s3 (after the principal end-section pass)
void wposp(Ctx& c);   // "posi_elem_": dx, dy, dz of the section nodes
// The file name of frame element e for a stem: the stem, then e right-aligned in ten columns.
std::string element_file_name(const char* stem, int e);

}  // namespace extra
