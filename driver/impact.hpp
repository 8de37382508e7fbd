// Frictionless impact against the faces of the cube that contains the structure.
#pragma once
#include "model/context.hpp"

namespace driver {

// Moves every node's x, y, z (global values) back inside the cube, flags the clamped equations in
// dof_contact and leaves in clamp_move how far each position equation was moved (zero where it
// was not).
void impacto(Ctx& c);

}  // namespace driver
