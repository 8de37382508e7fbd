// Storage of the shell element routines: the stored shell element matrices and vectors, the
// shell element's gathered parameters, the local basis of the current point and the work arrays
// of the integration-point kernels.
//
// The point-kernel work arrays below (marked "shared") serve the frame element kernels as well:
// both elements run the same strain-derivative and stiffness steps on them, one element at a
// time. They are declared once, here; the frame element reads and writes them as c.sel.<name>.
#pragma once
#include <vector>

#include "common/farray.hpp"

namespace model {
struct ModelState;
}

namespace shellel {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;
using fort::Arr4;
using fort::FFixed;

// Data of one element node at the current point, in the form the element computation uses:
// the derivative of the deformation gradient with respect to each nodal parameter.
struct NodeDerivs {
    double w[3];     // position parameter along local axis r: dF = e_r w^T
    double u[3];     // director parameter along local axis r: dF = e_r u^T
    double t[3][3];  // thickness parameter: dF = t (row index first)
};

struct ShellElementState {
    // ---- current point of a shell layer or frame section point, read by the material laws
    double tpt = 0;  // temperature at the current shell thickness point (the frame's is c.fel.tptp)
    // Local basis of the current point, one unit vector per column in global components (column 3
    // the normal). Written by the shell and frame reference-geometry kernels (jac0c, jac0p) and,
    // as a left-over of their vector work, by the frame node vectors (normbar, geobar), the shell
    // directors and the side frames of the model reader; read by rotanc and rotanp.
    FFixed<double, 3, 3> base3;
    // Component transformation of nine-component tensors to the axes of base3 (order 11, 22, 33,
    // 12, 13, 23, 21, 31, 32): entry ((i,j),(k,l)) = base3(k,i) base3(l,j). Filled by the shell
    // and frame basis routines; read by the rotation routines of the material laws.
    FFixed<double, 9, 9> trot;
    // The same tables as the basis routines of one point (basec2, basep2) leave them: rot9l takes
    // the nine global components of a tensor to those in the axes of base3 (equal to trot), rot9g
    // takes them back. Nothing in the analysis reads them.
    FFixed<double, 9, 9> rot9l, rot9g;

    // ---- stored per shell element (e = element number)
    Arr3<double> kcas;    // (70, 70, nel): tangent of element e, node-major (7 (m-1) + q); elcas adds into it
    Arr2<double> fcas;    // (70, nel): internal plus inertia and damping force of element e; elcas adds into it
    Arr3<double> mcasca;  // (70, 70, nel): mass matrix of element e (10 nodes x 7 parameters), from massc
    Arr3<double> mlc;     // (20, 20, nel): mass blocks of element e, from massc

    // ---- current shell element's nodal parameters in the local axes of the point
    Arr2<double> wkc1;  // (7, 10): current parameters of each node (base0^T applied)
    Arr2<double> wkc2;  // (7, 10): reference parameters of each node (base0^T applied)

    // ---- shared point-kernel work arrays (ndofp parameters a, b; element node k = 1..10)
    // Rotation of one node's parameters into the local basis: base3 in the blocks of parameters
    // 1-3, 5-7 (and 9-11 at a frame node), 1 elsewhere on the diagonal. Written by jac0c / jac0p.
    Arr2<double> base0;  // (ndofp, ndofp)
    Arr4<double> dadq2;  // (3, 3, 10, ndofp): derivative of the current mapping gradient by parameter a of node k
    Arr4<double> dcdq;   // (3, 3, ndofp, 10): derivative of the right Cauchy-Green tensor by parameter a of node k
    // Derivatives of the Green strains by parameter a of node k: dedq1 E23, dedq2 E13, dedq3 E12,
    // dedq4 E33, dedq5 E22, dedq6 E11.
    Arr2<double> dedq1, dedq2, dedq3, dedq4, dedq5, dedq6;  // (ndofp, 10)
    Arr4<double> wkm33;  // (3, 3, ndofp, ndofp): second derivative of C for the current node pair
    // Second derivatives of the Green strains for the current node pair: wkm1 E13, wkm2 E23,
    // wkm3 E11, wkm4 E12, wkm5 E33, wkm6 E22.
    Arr2<double> wkm1, wkm2, wkm3, wkm4, wkm5, wkm6;  // (ndofp, ndofp)
    Arr2<double> wkm0;   // (ndofp, ndofp): element-kernel work matrix
    Arr2<double> tmp33;  // (ndofp, ndofp): work matrix of the material and stress kernels
    Arr1<double> wkv2;   // (ndofp): internal force of the current element node at the current point
    Arr1<double> wkv1;   // (ndofp): the same after the node basis, before weighting into fcas / fpor
    // Skew-support rotation of an element matrix in the dense form (rbcelc; the driver's block
    // rotation, driver/skew.hpp, needs neither): kwrk2 the matrix times the rotation, kwrk1 the result.
    Arr2<double> kwrk1, kwrk2;  // (10 ndofp, 10 ndofp)
    Arr1<double> vel1;  // (10 ndofp): acceleration-plus-damping vector of the current element
    // (10 ndofp): inertia and damping force of the current element, mass matrix times vel1 (the
    // name is the element vector's; the frame element's storage is the Ctx member c.fel).
    Arr1<double> fel;

    // ---- shared values of the current point (shell thickness point or frame section point). Both
    //      elements write them, one point at a time, and read them back within that point.
    // Shell: interpolated director in 1..3, reference (jac0c) then current (jac1c). Frame: g1 in
    // 1..3 and the first component of g2 in 5 (jac0p reference, jac1p current; the end-section
    // outputs set them too); read by the frame kernels and the section-mode kernels.
    FFixed<double, 5> xpt;
    // Shell: p, p,xi, p,eta, g,xi (4..6), unused (7), g,eta (8..10), from jac1c. Frame (jac1p, the
    // element driver, the end-section outputs): a1, a1', a2', g1' (4..6), a2, g2' (8..10), omega
    // and its xi, eta derivatives (11..13), warping amplitude W_m (13 + m).
    FFixed<double, 40> wfp1;
    // Deformation gradient F = A1 A0^-1 in rows 1..3 (rows 4..6 zero) and C = F^T F, from gradef
    // at a shell or frame point; read by the point strain (deforc, deforp), the element drivers,
    // the Cauchy stresses (cauchc, cauchp) and the face outputs. After deforc the shears of the
    // shell's cgreen are scaled by zlay.
    FFixed<double, 6, 3> fgrad;
    FFixed<double, 3, 3> cgreen;
    FFixed<double, 6> egl;          // Green strain 11, 22, 12, 33, 13, 23 (deforc, deforp)
    FFixed<double, 4> zlay;         // transverse-shear factors of E13, E23; thickness factor (3) = (4)
    FFixed<double, 2> spt1;         // plane-stress coupling k1 E11 + k2 E22; its denominator 1 - nxy nyx
    double spt0 = 0;                // orthotropic Poisson determinant
    double kap1 = 0, kap2 = 0;      // coupling factors nxz + nxy nyz and nyz + nyx nxz of the point
    // Cauchy stress of the point (S F^T on the way), from cauchc or cauchp; read by the principal
    // stress outputs of faces and end sections.
    FFixed<double, 3, 3> sigc;
    FFixed<double, 3, 3> sigt;      // F S F^T before the division by det F (cauchc, cauchp)

    // ---- element computation: the parameters of the element in local components are kept per
    // surface point and layer in wkc1/wkc2; these hold the sums over the nodes
    double ysum[2][3] = {};         // current y,xi and y,eta (local)
    double xsum[2][3] = {};         // reference X,xi and X,eta (local)
    double vsum[2][3] = {};         // reference director V,xi and V,eta (local)
    double gsum[3] = {};            // current director (local), interpolated
    double vbar[3] = {};            // reference director (local), interpolated

    // ---- element work (sized once, reused for every element)
    NodeDerivs nd[10] = {};                         // per node at the current point
    double bmat[6][70] = {};                        // strain derivatives, global parameter components
    double dbm[6][70] = {};                         // (D - Ddet) bmat times the point weight
    std::vector<double> kel = std::vector<double>(70 * 70);  // element tangent, column-major
    double fint_el[70] = {};                        // internal force of the current element

    // ---- per-node and per-pair forms of the point kernels (elements/shell/shell_reference.hpp),
    //      which the element computation does not call: it performs their steps in B-matrix form
    int ntk1 = 0, ntk2 = 0;          // element node of the first derivatives; second node of a pair
    FFixed<double, 3, 3> wk9a, wk9b;  // F, or the derivative of F by one parameter
    FFixed<double, 18> wk18;          // the two nine-component strain derivatives of a parameter pair
    // Second derivatives of rows 1, 2, 3 of the current mapping gradient for the node pair:
    // tz_r(j, a, b) = d2 A1(r, j) / dq_a(ntk1) dq_b(ntk2).
    FFixed<double, 3, 12, 12> tz1, tz2, tz3;
    // (170, 170): the transformation of the element parameters of the dense skew-support rotation
    // (rbcelc), the identity but for the rotated triples of one node.
    Arr2<double> tskew;

    // ---- stress recovery: the material history of the element in hand (hisc1, hisc2, dano and
    //      the six eref_c of every layer, point index and thickness point), restored after it
    std::vector<double> keep_history;
};

// Allocates, zeroed, the arrays above for the counts of m (nel, ndofp); called by the model
// reader's allocation block.
void allocate_shell_element_state(ShellElementState& s, const model::ModelState& m);

}  // namespace shellel
