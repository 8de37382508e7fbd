// Follower (non-conservative) loads of the stage as a nodal vector pdistnc for the current step.
#pragma once
#include "model/context.hpp"

namespace driver {

// Not called by the analysis (follower loads are read and echoed only). Pressure qnc along the
// current shell directors.
void cargdnc(Ctx& c);
// Not called by the analysis. Nodal values pncons along the current frame nodal vectors.
void cargnnc(Ctx& c);

}  // namespace driver
