// Storage of the meshed frame cross-sections and their materials.
#pragma once
#include "common/farray.hpp"

namespace framesec {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;

struct FrameSectionState {
    int nsecp = 0;
    int nmodpl = 0, nmodemp = 0;
    // shared with the frame section reader: triangles of each section mesh
    fort::Arr1<int> nelsec;  // (nsecp)

    // ---- shared with the frame section reader: section meshes and per-step node temperatures
    int maxnnos = 0;
    fort::Arr1<int> nnosec;            // (nsecp)
    fort::Arr2<double> tport;          // (nsecp, maxnnos)

    // shared with the frame section reader: triangle materials and frame materials
    Arr2<int> matsec;                                // (nsecp, maxtri)
    Arr1<double> exp, eyp, ezp, mixp, mip, mizp;     // (nmatp)
    Arr1<double> rgixyp, rgixzp, rgiyzp, dilp;       // (nmatp)
    Arr1<int> npcurv;                                // (nmatp)
    // curves: tensile stress x, y, z in curvep3, 2, 1; compressive in curvep6, 5, 4;
    // strains (tensile, compressive) of x, y, z in curvbp3, 2, 1
    Arr2<double> curvep1, curvep2, curvep3, curvep4, curvep5, curvep6;  // (nmatp, npcmax + 2)
    Arr3<double> curvbp1, curvbp2, curvbp3;                             // (nmatp, 2, npcmax + 2)
    // yield criterion tables
    Arr3<double> dmatp;  // (nmatp, 9, 9)
    Arr2<double> fatp;   // (nmatp, 6)
    // work tables of the frame material law
    Arr2<double> curp1, curp2, curp3, curp4, curp5, curp6, curp7;  // (2, npcmax + 2)
    Arr1<double> curvp1, curvp2, curvp3, curvp4, curvp5, curvp6;   // (npcmax + 2)
};

}  // namespace framesec
