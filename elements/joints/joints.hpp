// Spring joints between frame elements at a shared node: each joint item is a rotational spring
// between one nodal vector of the node's first frame element and one of another frame element
// there (model/topology builds the items). The assembly evaluates every item of a node with
// ligang and adds it with monlig in every Newton pass; ligatu stores each item's angle after the
// Newmark corrector of every step.
#pragma once
#include "elements/joints/joint_math.hpp"
#include "model/context.hpp"

namespace joints {

// Evaluates item j of node n at the current nodal vectors (xpc as the frame element left it).
// Reads the item's state (teta0, tetamarc, ligst*, ligv*) and spring material; updates the
// angle's records (tetamarc, ligv*), while the spring starts from its history at the end of the
// previous step and leaves it unchanged.
// Leaves imola and the angle, spring update, force fjun and tangent kjun in the work area's joint,
// and keeps fjun and kjun in the item's block (keep_item). When ia = 0 writes nine diagnostic
// records to saida.
void ligang(Ctx& c, int n, int j);
// The spring update of item n, j that keeps its result: reads the work area's spring rotation
// detet and spring material imola and the item's history ligst1..4; updates the history and leaves
// kmolap, kmolas, mmola and kmola in the work area's joint spring result. ligatu calls it at the
// end of every step.
void molaep(Ctx& c, int n, int j);
// Adds item j of node n as its block holds it: all six forces into fint, the tangent entries
// whose row and column equations are both free into the node's row block krow.
void monlig(Ctx& c, int n, int j);
// Numbers the items of every node (item_first) and sizes item_force and item_tangent for them.
void size_item_blocks(Ctx& c);
// Keeps fjun and kjun of the work area's joint as the block of item j of node n (sizing the blocks
// first when they are not sized for the model's nodes).
void keep_item(Ctx& c, int n, int j);
// End of step: the continuous angle of the item at the converged configuration becomes the
// reference against which the next step's angles are continued, and the spring's history is
// updated to the spring rotation there (from the history of the previous step's end).
void ligatu(Ctx& c, int n, int j);

}  // namespace joints
