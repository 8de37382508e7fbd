// Per-step section temperatures: shell layers from tc.txt (unit 37, echo stempcasc.txt, unit 57)
// and frame section nodes from tp.txt (unit 38, echo stempportico.txt, unit 58).
#pragma once
#include "model/context.hpp"

namespace driver {

void letempc(Ctx& c);
void letempp(Ctx& c);

}  // namespace driver
