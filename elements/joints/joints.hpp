// Spring joints between frame elements at a shared node: each joint item is a rotational spring
// between one nodal vector of the node's first frame element and one of another frame element
// there (model/topology builds the items). The assembly evaluates every item of a node with
// ligang and adds it with monlig in every Newton pass; ligatu stores each item's angle after the
// Newmark corrector of every step.
#pragma once
#include "elements/joints/joint_math.hpp"
#include "model/context.hpp"

namespace joints {

// Work storage of the item evaluated last: ligang leaves it, monlig reads fjun and kjun.
struct JointWork {
    Vec3 a{}, b{}, a0{}, b0{};  // side-1 and side-2 current and reference vectors
    Vec3 t{};                   // reference normal ligvb0 x ligva0 of the item
    Orientation ori;            // tjun, wo, vvesc
    AngleDerivatives der;       // dwo, d2wo, dvvesc, dteta, d2teta
    double tetaes = 0;          // continuous current angle of the pair
    double detet = 0;           // spring rotation: tetaes less the reference angle
    SpringResult spring;        // kmolap, gmolap, kmolas, mmola, kmola
    Vec6 fjun{};                // force of the item on (a1, a2, a3, b1, b2, b3)
    Mat6 kjun{};                // its tangent, symmetric
};
JointWork& joint_work(Ctx& c);

// Spring material of item j of node n from the spring codes (m2) of the two element ends at the
// node: the softer of two named materials (the first on a tie), the one named when the other end
// names none, material 1 when neither names one and mola.txt holds exactly one. Depends on
// nothing but the model, so the order in which items are evaluated does not matter.
int item_spring(const Ctx& c, int n, int j);

// Evaluates item j of node n at the current nodal vectors (xpc as the frame element left it):
// angle, spring update, force and tangent into joint_work; when ia = 0 writes nine diagnostic
// records to saida.
void ligang(Ctx& c, int n, int j);
// Adds the item just evaluated: all six forces into fint, the tangent entries whose row and
// column equations are both free into the node's row block krow.
void monlig(Ctx& c, int n, int j);
// End of step: the continuous angle of the item at the converged configuration becomes the
// reference against which the next step's angles are continued.
void ligatu(Ctx& c, int n, int j);

}  // namespace joints
