// The layered 10-node cubic shell triangle: point kernels, element driver, mass matrix and the
// stress recovery of output steps. (The skew rotation of the element matrices is the driver's
// block rotation, driver::skew_element_shell.)
//
// The point kernels and the element driver take the context of one element computation
// (ShellContext, model/element_context.hpp): model, section, material and element tables read-only; the work area c.pw()
// and the element's own slots (c.own) writable. A caller holding the run's Ctx passes it and gets
// the context of element c.pw().iel.
//
// Calling convention: the caller sets the current item in the work area c.pw() (iel, icam, imat,
// itec, igauss, igesp, xi, eta, zt, with sf/dsf filled by model::ftri10) and the kernels leave
// their results there (jac3, jac3c, jac3inv, detj0, detj, tang, base3, base0, wkc1, wkc2 and the
// point values). Unless a line says otherwise, "reads" and "leaves" name members of the work area;
// model and section tables are named as such.
#pragma once

#include <vector>
#include "model/context.hpp"
#include "model/element_context.hpp"

namespace shellel {

// ---- point kernels
// elcas runs them in this order: per surface point ftri10 and section_geometry, which runs the
// geometry of every layer (the first halves of jac0c and jac1c: the point frame with the local
// nodal parameters, then the current sums over the nodes) and of every thickness point (their
// second halves, the reference and current mapping gradients, and gradef) and keeps what the
// later kernels read of it; then per layer and thickness point it takes that back into the work
// area (parts::take_layer_geometry, parts::take_point_geometry) and runs deforc (which runs
// poisc). elcas does not fill base0. A caller of the whole kernels runs ftri10, jac0c, jac1c,
// gradef, deforc.

// Reference geometry of the point. Reads iel, imat, itec, zt, sf, dsf; the model's xcas, the
// element's own xcasc (left by gathc), the section's nexp and the layer's thickness and eccentricity. Leaves tang, base3 (columns e1,
// e2, n), base0 (leading 7x7 block), wkc2 and wkc1 (nodal parameters in local components), the
// reference sums xsum, vsum, vbar, xpt (reference director), jac3 (A0), detj0 and
// detj = detj0 / (h/2).
void jac0c(const ShellContext& c);
// Current mapping gradient. Reads wkc1 of the jac0c call at the same point, itec, zt, sf, dsf.
// Leaves ysum, gsum, xpt (current director), wfp1 and jac3c (A1).
void jac1c(const ShellContext& c);
// Deformation gradient and right Cauchy-Green tensor. Reads jac3, detj0, jac3c. Leaves jac3inv,
// fgrad (F in rows 1..3) and cgreen (C = F^T F). The one gradient routine of both elements: the
// frame section points (jac0p, jac1p) call it too.
void gradef(const ElementContext& c);
// Thickness-direction data of the point. Reads cgreen, iel, icam, igesp, itec, imat, the section
// tables and, for the split of the transverse shear, jac3inv, zt and the layer's current sums
// (ysum, gsum, wfp1; vsum, vbar of the reference). Leaves egl(1:2), spt2 (effective Poisson ratios
// yz, xz, yx, xy), spt0, spt1, zlay, kap1, kap2 and the split (parts::shear_split: fgrad1, cfirst,
// dlen, zoff, zlev). The transverse-shear factors zlay(1:2) are the stretching profiles of the
// section read in the layer's axes, enri4 and enri3 at (section, icam, igesp), whatever the strain;
// they scale the first-order part of the shear only.
void poisc(const ShellContext& c);
// The geometry of the section at the current surface point. Reads iel, igauss (the slot it
// fills), sf, dsf, the element's xcasc and the section tables; runs the geometry and gradef at
// every thickness point of every layer and keeps what the kernels after gradef read of it
// (section_layer_geometry, section_point_geometry at slot igauss), so that the callers' own loops
// over the section take it instead of forming it per point. Keeps the cursor (icam, imat, itec,
// igesp, zt); leaves the other point values of its last point.
void section_geometry(const ShellContext& c);
// Point strain and stress. Reads cgreen, tpt and the cursor of poisc; the point's material
// history (hisc1, hisc2, dano, eref_c: slots of the context's element, which iel must be). Runs poisc, scales the first-order part of the
// transverse shears of cgreen by zlay (the split of poisc), forms egl, then the material point (thermal strain from tpt, constitutive update, damage
// update when ia > 2, which updates the history). Leaves egl, epsgl, deps, dmat1, ddet, dtan,
// tens and the curve tables of the material.
void deforc(const ShellContext& c);
// ---- element driver

// Current nodal parameters of element iel. Reads iel and the driver's qcur, rn, qn. Leaves the
// element's own qcas, xcasc and, when ia = 0, the predictor terms rncas and qncas.
void gathc(const ShellContext& c);
// Shell element iel. Reads iel and the element's mcasca, damp and the Newmark constants. Adds its
// tangent into its full block own.kcas (the work area's PointWork::kcas, whose upper triangle the
// element pass then stores) and its internal plus inertia and damping force into fcas(:,iel),
// mirrored to a full symmetric matrix and turned into the axes of the skew supports at its nodes
// (driver::skew_element_shell, the 3x3 block rotation that the solution loop's own rotations
// match); updates the element's point histories when ia > 2; runs section_geometry at each
// surface point and deforc at each point. Leaves vel1, fel, kel, fint_el and the values of the
// last point.
void elcas(const ShellContext& c);

// ---- set-up integrals

// Mass matrix of element iel. Reads iel and the section tables. Leaves mlc(:,:,iel) (which
// mcasca reads) and the point values of the last node checked. Stops the run when a point of a
// layer has a reference Jacobian determinant that is not positive or not finite, and when a
// layer's material direction is parallel to the element normal at a point of table A or B or at
// an element node (naming element, layer, material, direction and point).
void massc(Ctx& c);

// ---- stress recovery of an output step

// The material history of element e's points (every layer, point index and thickness point)
// copied out into c.sel.keep_history (keep) or back (restore): the damage update of the recovery
// changes it. One element at a time, so the copy stays small whatever the model.
void element_history(Ctx& c, int e, bool keep);

// Determinant of the deformation gradient in fgrad (rows 1..3).
double fgrad_determinant(const ShellContext& c);
// Push-forward of the second Piola-Kirchhoff stress tens(1..6) by F = fgrad: leaves
// sigt = F S F^T and sigc = F S F^T / det (S F^T on the way), det being the determinant of F. The
// common step of the shell's cauchc and the frame's cauchp.
void push_forward(const ShellContext& c, double det);
// Cauchy stress of the current point. Reads fgrad, tens, iel, igauss. Leaves sigc, sigt, tens(1:6)
// and the output's sig11 .. sig23 (iel, igauss). Stops the run on a deformation gradient whose
// determinant is not positive or not finite.
void cauchc(Ctx& c);
// The stress tens(1:6) of the current layer point, in the layer's axes (base3), turned into the
// axes of its section at the surface point: those of the section's first layer, which
// section_strain left in section_layer_geometry(1, igauss). The axes share the surface normal, so
// the turn is in the plane (model::turn_about_third_axis). A layer whose axes are the first
// layer's keeps its stress as it is. The resultants of a section sum its layers in these axes.
void section_axes_stress(const ShellContext& c);
// Stresses and resultants of every shell element at its ten nodes into forc1..forc4,
// momc1..momc3 and sig11..sig23: sig11..sig23 in the axes of the layer, the resultants in those of
// the section (section_axes_stress). The material history is evaluated on a copy and restored
// afterwards, so an output step does not change the analysis; a point reaching total damage
// still stops the run. Leaves the work area at the last point.
void tsaic(Ctx& c);
// The same for element e when a point of it has yielded (materials::shell_element_yielded): the
// stresses at its own surface points of table B, each on its own history, carried to the ten
// nodes with extrB; the resultants are added into forc1..forc4, momc1..momc3 at (e, node) and
// sig11..sig23 (e, node) set. The histories are put back afterwards.
void recover_from_surface_points(Ctx& c, int e);
// The Cauchy stress (cauchc, layer axes) of every layer ic and thickness point jg of element e at
// its ten nodes k, into out[6 ((k - 1) L P + (ic - 1) P + jg - 1) + t], L the section's layers, P
// the thickness points (ng3), t = 0..5 for S11, S22, S33, S12, S13, S23: evaluated at the nodes
// for an element that never yielded, carried from its surface points (as
// recover_from_surface_points) for one that has. The histories, iel and igauss are put back.
void node_layer_stresses(Ctx& c, int e, std::vector<double>& out);

}  // namespace shellel
