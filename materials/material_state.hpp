// Storage of the material-point routines: the current point's strain, stress and matrices.
#pragma once
#include "common/farray.hpp"

namespace materials {

struct MaterialState {};

}  // namespace materials
