// Solve of the linearised system of one Newton iteration: the tangent assembled in the triplet
// arrays, right-hand side in dx, increment back in dx.
#pragma once
#include "model/context.hpp"

namespace driver {

void ressis(Ctx& c);

}  // namespace driver
