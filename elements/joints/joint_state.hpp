// Storage of the joint routines (rotational springs between frame elements at a shared node):
// the state of every joint item, kept from step to step, and the work storage of the item evaluated
// last. The items themselves (nitem, itemno, itemel) and the spring materials (rigidez, momento,
// giro, kseg, kplast) are model tables.
//
// Indices: n node, j item 1..nitem(n) at the node, r vector component 1..3; the second extent is
// the largest item count of a node (at most 38; none in a model without joint items). Side 1 of an item is
// the node's first frame element, side 2 the element of slot itemno(n, j). All zero at the start
// of the run; written by ligang (each evaluation: the angle's records) and ligatu (end of step:
// the angle and the spring's history).
#pragma once
#include "common/farray.hpp"
#include "elements/joints/joint_math.hpp"

namespace model {
struct ModelState;
}

namespace joints {

using fort::Arr2;
using fort::Arr3;

// Work storage of one joint item evaluation (held in the work area, model/point_work.hpp).
struct JointWork {
    Vec3 a{}, b{}, a0{}, b0{};  // side-1 and side-2 current and reference vectors
    Vec3 t{};                   // reference normal ligvb0 x ligva0 of the item
    Orientation ori;            // tjun, wo, vvesc
    AngleDerivatives der;       // dwo, d2wo, dvvesc, dteta, d2teta
    double tetaes = 0;          // continuous current angle of the pair
    double detet = 0;           // spring rotation: tetaes less the reference angle
    SpringResult spring;        // kmolap, kmolas, mmola, kmola
    Vec6 fjun{};                // force of the item on (a1, a2, a3, b1, b2, b3)
    Mat6 kjun{};                // its tangent, symmetric
};

struct JointState {
    Arr2<double> teta0;     // (nnos, items): unwrapping reference of the joint angle: the reference angle at
                            // step 1, afterwards the angle at the end of the previous step (ligatu)
    Arr2<double> tetamarc;  // (nnos, items): joint angle at the previous evaluation of the item
    // The spring's history at the end of the previous step (see joints::molaep for the law). The
    // evaluations of the Newton iterations start from it and leave it as it is; ligatu brings it
    // to the end of the step, so that a step's result depends on its converged configuration
    // only, not on the iterates that led there.
    Arr2<double> ligst1;    // (nnos, items): largest moment reached, in size, above the moment of point 1
    Arr2<double> ligst2;    // (nnos, items): relative rotation of the item at the last spring update
    Arr2<double> ligst3;    // (nnos, items): plastic rotation of the hinge
    Arr2<double> ligst4;    // (nnos, items): plastic rotation accumulated in either sense (hardening)
    Arr3<double> ligvb0;    // (nnos, items, 3): side-1 reference vector, stored at step 1 (changes sign when
                            // the sign-change search of the angle fails)
    Arr3<double> ligva0;    // (nnos, items, 3): side-2 reference vector, stored at step 1
    Arr3<double> ligvb;     // (nnos, items, 3): side-1 current vector at the previous evaluation
    Arr3<double> ligva;     // (nnos, items, 3): side-2 current vector at the previous evaluation

    // ---- force and tangent of every item, kept by ligang for monlig: item j of node n is item
    //      number item_first(n) + j - 1 (sized by size_item_blocks)
    fort::Arr1<int> item_first;       // (nnos + 1): number of the first item of node n; item_first(nnos + 1) - 1 items
    fort::Arr2<double> item_force;    // (6, items): fjun of each item
    fort::Arr3<double> item_tangent;  // (6, 6, items): kjun of each item, kjun[r][q] at (r + 1, q + 1)
};

// Allocates, zeroed, the item state arrays above for nnos nodes and `items` items per node (the
// item blocks: size_item_blocks); called where the model reader allocates the joint-item tables
// (38 items before the numbering) and again once the numbering has counted them.
void allocate_joint_state(JointState& s, const model::ModelState& m, int items);

}  // namespace joints
