// The work area of the reference routines: the per-node and per-pair forms of the shell and frame
// point kernels, the dense skew-support rotation, the single-point basis routines (basec2,
// basep2), the frame's per-node mode derivatives. The analysis calls none of them; they are kept
// to check the fast element computations against the element as written (the reference element
// drivers, elements/shell/shell_reference.hpp and elements/frame/frame_reference.hpp). Their
// cursor (ntk1, ntk2) and scratch live here, apart from the element states and from the work
// areas of the element pass.
#pragma once
#include "common/farray.hpp"

namespace model {
struct ModelState;
}

struct ReferenceWork {
    using Arr1 = fort::Arr1<double>;
    using Arr2 = fort::Arr2<double>;
    using Arr4 = fort::Arr4<double>;
    template <long... N>
    using Fix = fort::FFixed<double, N...>;

    // ---- cursor: element node of the first derivatives; second node of a pair
    int ntk1 = 0, ntk2 = 0;

    // ---- per-node and per-pair shell forms (ndofp parameters a, b; element node k = 1..10)
    Arr4 dadq2;  // (3, 3, 10, ndofp): derivative of the current mapping gradient by parameter a of node k
    Arr4 dcdq;   // (3, 3, ndofp, 10): derivative of the right Cauchy-Green tensor by parameter a of node k
    // Derivatives of the Green strains by parameter a of node k: dedq1 E23, dedq2 E13, dedq3 E12,
    // dedq4 E33, dedq5 E22, dedq6 E11.
    Arr2 dedq1, dedq2, dedq3, dedq4, dedq5, dedq6;  // (ndofp, 10)
    Arr4 wkm33;  // (3, 3, ndofp, ndofp): second derivative of C for the current node pair
    // Derivatives of the parts of the transverse shear that the split of poisc reads (shellel::
    // parts::shear_split): (1, f) of cfirst(f), C13 or C23 of the first-order mapping y + z g,
    // (2, f) of dlen(f), the director-length shear metric; by parameter a of node k
    // (shear_split_derivatives) and for the current node pair (shear_split_second_derivatives).
    Arr4 dsdq;   // (2, 2, ndofp, 10)
    Arr4 wkmsd;  // (2, 2, ndofp, ndofp)
    // Second derivatives of the Green strains for the current node pair: wkm1 E13, wkm2 E23,
    // wkm3 E11, wkm4 E12, wkm5 E33, wkm6 E22.
    Arr2 wkm1, wkm2, wkm3, wkm4, wkm5, wkm6;  // (ndofp, ndofp)
    Arr2 wkm0;   // (ndofp, ndofp): element-kernel work matrix
    Arr2 tmp33;  // (ndofp, ndofp): node-pair block of rigcas
    Arr1 wkv2;   // (ndofp): internal force of the current element node at the current point
    Arr1 wkv1;   // (ndofp): the same after the node basis, before weighting into fcas / fpor
    Fix<3, 3> wk9a, wk9b;  // F, or the derivative of F by one parameter
    Fix<18> wk18;          // the two nine-component strain derivatives of a parameter pair
    // Second derivatives of rows 1, 2, 3 of the current mapping gradient for the node pair:
    // tz_r(j, a, b) = d2 A1(r, j) / dq_a(ntk1) dq_b(ntk2).
    Fix<3, 12, 12> tz1, tz2, tz3;

    // ---- dense skew-support rotation of an element matrix (rbcelc)
    Arr2 kwrk1, kwrk2;  // (10 ndofp, 10 ndofp): the matrix times the rotation, the result
    // (170, 170): the transformation of the element parameters, the identity but for the rotated
    // triples of one node.
    Arr2 tskew;

    // ---- basis routines of one point (basec2, basep2): rot9l takes the nine global components
    //      of a tensor to those in the axes of base3 (equal to trot), rot9g takes them back
    Fix<9, 9> rot9l, rot9g;

    // ---- per-node frame mode derivatives (dtermpl1, dtermpl2 fill dtfp; dadqm1, dadqm2 add it
    //      into dadq2 for element node ntk1)
    // Derivatives of the mode in hand at node ntk1: 1, 7, 13 row 1 of columns 1, 2, 3 by
    // parameter 5; 2, 8, 14 the same by parameter 9 (3-6, 9-12, 15-18 repeat these pairs, unused);
    // 19-21, 22-24, 25-27 rows 1-3 of columns 1, 2, 3 by the mode's amplitude.
    Fix<27> dtfp;
};

// Allocates, zeroed, the arrays above for the counts of m (ndofp); called by the model reader's
// allocation block.
void allocate_reference_work(ReferenceWork& r, const model::ModelState& m);
