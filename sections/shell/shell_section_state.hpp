// Storage of the layered shell section types and their materials.
#pragma once
#include "common/farray.hpp"

namespace shellsec {

struct ShellSectionState {
    int ntsc = 0;

    // ---- shared with the shell section reader: layers and per-step layer temperatures
    int maxcam = 0;
    fort::Arr1<int> ncamadas;          // (ntsc)
    fort::Arr2<int> itecc, imatcam;    // (ntsc, maxcam)
    fort::Arr2<double> tcinf, tcsup;   // (ntsc, maxcam)
};

}  // namespace shellsec
