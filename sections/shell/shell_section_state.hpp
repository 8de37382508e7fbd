// Storage of the layered shell section types and their materials.
#pragma once
#include "common/farray.hpp"

namespace shellsec {

struct ShellSectionState {
    int ntsc = 0;
    // shared with the shell section reader: layers of each section type
    fort::Arr1<int> ncamadas;  // (ntsc)
};

}  // namespace shellsec
