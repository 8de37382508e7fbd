// Storage of the frame element routines: the data of the current section point.
#pragma once
#include "common/farray.hpp"

namespace frameel {

struct FrameElementState {
    double tptp = 0;                   // temperature of the current section point
    // ---- point data of the section-point kernels (the element's nodal parameter table wkf1
    //      and axial shape values sfp are model arrays)
    fort::FFixed<double, 30, 28> tfp;  // frame point table: (mode, column)
    fort::FFixed<double, 5> xpt;       // g1 in cells 1..3, first component of g2 in cell 5
    fort::FFixed<double, 3> wfp3;      // second and third components of g2 in cells 3 and 2
    fort::FFixed<double, 3> wsp;       // result vector of a point kernel
    int idofm = 0;                     // running parameter number
    int ino = 0;                       // element-node loop counter
    int imodpl = 0;                    // current mode number
};

}  // namespace frameel
