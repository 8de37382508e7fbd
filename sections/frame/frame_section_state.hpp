// Storage of the meshed frame cross-sections and their materials.
#pragma once
#include "common/farray.hpp"

namespace framesec {

struct FrameSectionState {
    int nsecp = 0;
    int nmodpl = 0, nmodemp = 0;
    // shared with the frame section reader: triangles of each section mesh
    fort::Arr1<int> nelsec;  // (nsecp)

    // ---- shared with the frame section reader: section meshes and per-step node temperatures
    int maxnnos = 0;
    fort::Arr1<int> nnosec;            // (nsecp)
    fort::Arr2<double> tport;          // (nsecp, maxnnos)
};

}  // namespace framesec
