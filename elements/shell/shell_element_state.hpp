// Storage of the shell element routines: the stored shell element matrices and vectors. The
// scratch of one element computation (current point, its values, the element work) is in the
// work area, model/point_work.hpp.
#pragma once
#include <vector>

#include "common/farray.hpp"
#include "materials/material_state.hpp"

namespace model {
struct ModelState;
}
struct PointWork;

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
    // ---- stored per shell element (e = element number)
    Arr3<double> kcas;    // (70, 70, nel): tangent of element e, node-major (7 (m-1) + q); elcas adds into it
    Arr2<double> fcas;    // (70, nel): internal plus inertia and damping force of element e; elcas adds into it
    Arr3<double> mcasca;  // (70, 70, nel): mass matrix of element e (10 nodes x 7 parameters), from massc
    Arr3<double> mlc;     // (20, 20, nel): mass blocks of element e, from massc
    // (nel, 7, 10), written by gathc: current parameters of each element node (position 1-3, unit
    // director 5-7); qcur, qn, rn and velocities gathered per element node (reference: model xcas)
    Arr3<double> xcasc, qcas, qncas, rncas, velel;

    // ---- work arrays of the written point-by-point form of the element kernels (ndofp parameters
    //      a, b; element node k = 1..10). The element computation in use does not write them (its
    //      scratch is the work area, model/point_work.hpp).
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
    Arr2<double> tmp33;  // (ndofp, ndofp): work matrix of the shell face outputs
    Arr1<double> wkv2;   // (ndofp): internal force of the current element node at the current point
    Arr1<double> wkv1;   // (ndofp): the same after the node basis, before weighting into fcas / fpor
    // Skew-support rotation of an element matrix in the dense form (rbcelc; the driver's block
    // rotation, driver/skew.hpp, needs neither): kwrk2 the matrix times the rotation, kwrk1 the result.
    Arr2<double> kwrk1, kwrk2;  // (10 ndofp, 10 ndofp)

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
    materials::HistoryCopy keep_history;
};

// Allocates, zeroed, the arrays above for the counts of m (nel, ndofp); called by the model
// reader's allocation block.
void allocate_shell_element_state(ShellElementState& s, const model::ModelState& m);
// Sizes the shell's arrays of a work area for the counts of m (ndofp).
void allocate_shell_point_work(PointWork& w, const model::ModelState& m);

}  // namespace shellel
