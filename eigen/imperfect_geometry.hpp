// A stress-free imperfection: the model's reference geometry moved by a shape (an amplitude times
// a mode) before any step, and the reference quantities formed from it again.
#pragma once
#include <vector>

#include "model/context.hpp"

namespace eigen {

// Moves the reference configuration by u (a value per equation, 0-based; zero at restrained
// equations) and starts the state there, unstressed:
//  - node positions (q0, the frame elements' reference nodes xp, the shell elements' xcas) by the
//    translations of u;
//  - the reference section vectors of the frame elements and the directors of the shell elements
//    by the change u gives them, scaled back to unit length as the set-up forms them;
//  - the current positions qcur by the same translations (the vector parameters of qcur are
//    changes from the reference and stay 0), so that the start is the new reference itself;
//  - the element mass matrices, reference Jacobians and load integrals formed again on the moved
//    geometry (the set-up's own routines), and the nodal vectors of the distributed loads.
// Only for a run from the model's own positions, before its first step.
void move_reference_geometry(Ctx& c, const std::vector<double>& u);

}  // namespace eigen
