// Storage of the layered shell section types and their materials.
#pragma once
#include "common/farray.hpp"

namespace shellsec {

struct ShellSectionState {
    int ntsc = 0;
};

}  // namespace shellsec
