// The expanded mesh of the internal-force result files, read from multex.txt (unit 32).
#pragma once
#include "model/context.hpp"

namespace model {

// Reads the expanded mesh (node count, shell and frame incidences, node coordinates), echoes it
// to saida in the layout the generator writes, and builds the element lists of its nodes.
// Needs nel, nne, nelp and notp of the model file.
void lemultex(Ctx& c);

}  // namespace model
