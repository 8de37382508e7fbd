// Storage of the frame element routines: current point values shared with the material laws.
#pragma once
#include "common/farray.hpp"

namespace frameel {

struct FrameElementState {
    // Current section point, read by the frame material law.
    double tptp = 0;  // temperature of the current section point
};

}  // namespace frameel
