// Frictionless impact against the faces of the cube that contains the structure.
#pragma once
#include "model/context.hpp"

namespace driver {

// Moves every node's x, y, z (global values) back inside the cube and flags the clamped
// equations in dof_contact.
void impacto(Ctx& c);

}  // namespace driver
