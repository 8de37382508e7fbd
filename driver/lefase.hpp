// Reader of one load stage of the model file (unit 3), echoed to saida (unit 50).
#pragma once
#include "model/context.hpp"

namespace driver {

void lefase(Ctx& c);

}  // namespace driver
