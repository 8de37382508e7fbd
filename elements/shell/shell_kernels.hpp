// The layered 10-node cubic shell triangle: point kernels, element driver, mass matrix and the
// stress recovery of output steps. (The skew rotation of the element matrices is the driver's
// block rotation, driver::skew_element_shell.)
//
// Calling convention: the caller sets the current item (c.mdl.iel, icam, imat, itec, igauss,
// igesp, xi, eta, zt, with sf/dsf filled by model::ftri10) and the kernels leave their results in
// module storage (c.mdl.jac3, jac3c, jac3inv, detj0, detj, tang; c.sel.base3, base0, wkc1, wkc2
// and the point values of c.sel). Every kernel below says what it reads and what it leaves.
#pragma once
#include "model/context.hpp"

namespace shellel {

// ---- point kernels (order at a point: ftri10, then jac0c, jac1c, gradef, poisc)

// Reference geometry of the point. Reads iel, imat, itec, zt, sf, dsf, xcas, xcasc, nexp and the
// layer's thickness and eccentricity. Leaves tang, base3 (columns e1, e2, n), base0 (leading 7x7
// block), wkc2 and wkc1 (nodal parameters in local components), c.sel.xpt (reference director),
// jac3 (A0), detj0 and detj = detj0 / (h/2).
void jac0c(Ctx& c);
// Current mapping gradient. Reads wkc1 of the jac0c call at the same point, itec, zt, sf, dsf.
// Leaves c.sel.xpt (current director), c.sel.wfp1 and jac3c (A1).
void jac1c(Ctx& c);
// Deformation gradient and right Cauchy-Green tensor. Reads jac3, detj0, jac3c. Leaves jac3inv,
// c.sel.fgrad (F in rows 1..3) and c.sel.cgreen (C = F^T F). The one gradient routine of both
// elements: the frame section points (jac0p, jac1p) call it too.
void gradef(Ctx& c);
// Thickness-direction data of the point. Reads c.sel.cgreen, iel, icam, igesp, itec, imat and the
// section tables. Leaves c.sel.egl(1:2), c.mat.spt2 (effective Poisson ratios yz, xz, yx, xy),
// c.sel.spt0, c.sel.spt1, c.sel.zlay, c.sel.kap1, c.sel.kap2.
void poisc(Ctx& c);
// Point strain and stress: poisc, the transverse shears of C scaled by zlay, the Green strain
// c.sel.egl, then the material point (thermal strain from c.sel.tpt, constitutive update, damage
// update when ia > 2) leaving c.mat.epsgl, deps, dmat1, ddet and tens.
void deforc(Ctx& c);

// ---- element driver

// Current nodal parameters of element iel: qcas, xcasc and, when ia = 0, the predictor terms
// rncas and qncas.
void gathc(Ctx& c);
// Shell element iel: adds its tangent into kcas(:,:,iel) and its internal plus inertia and
// damping force into fcas(:,iel), mirrored to a full symmetric matrix and turned into the axes of
// the skew supports at its nodes (driver::skew_element_shell, the 3x3 block rotation that the
// solution loop's own rotations match). Leaves vel1, fel and the values of the last point.
void elcas(Ctx& c);

// ---- set-up integrals

// Mass matrix of element iel into mlc(:,:,iel) and mcasca(:,:,iel). Stops the run when a point
// of a layer has a reference Jacobian determinant that is not positive or not finite, and when a
// layer's material direction is parallel to the element normal at a point of table A or B or at
// an element node (naming element, layer, material, direction and point). Leaves xi, eta, sf and
// dsf at the last node checked.
void massc(Ctx& c);

// ---- stress recovery of an output step

// The material history of element e's points (every layer, point index and thickness point)
// copied out into c.sel.keep_history (keep) or back (restore): the damage update of the recovery
// changes it. One element at a time, so the copy stays small whatever the model.
void element_history(Ctx& c, int e, bool keep);

// Determinant of the deformation gradient in c.sel.fgrad (rows 1..3).
double fgrad_determinant(const Ctx& c);
// Push-forward of the second Piola-Kirchhoff stress c.mat.tens(1..6) by F = c.sel.fgrad: leaves
// c.sel.sigt = F S F^T and c.sel.sigc = F S F^T / det (S F^T on the way), det being the determinant
// of F. The common step of the shell's cauchc and the frame's cauchp.
void push_forward(Ctx& c, double det);
// Cauchy stress of the current point from c.sel.fgrad and c.mat.tens: writes c.sel.sigc, c.sel.sigt,
// tens(1:6) and sig11 .. sig23 (iel, igauss). Stops the run on a deformation gradient whose
// determinant is not positive or not finite.
void cauchc(Ctx& c);
// Stresses and resultants of every shell element at its ten nodes into forc1..forc4,
// momc1..momc3 and sig11..sig23. The material history is evaluated on a copy and restored
// afterwards, so an output step does not change the analysis; a point reaching total damage
// still stops the run.
void tsaic(Ctx& c);

}  // namespace shellel
