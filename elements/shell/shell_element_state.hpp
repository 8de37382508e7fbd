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

    Arr2<double> tmp33;  // (ndofp, ndofp): work matrix of the shell face outputs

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
