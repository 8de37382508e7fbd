// Storage of the frame element routines: the point data of the current section point.
#pragma once
#include "common/farray.hpp"

namespace frameel {

struct FrameElementState {
    // ---- point data of the section-point kernels
    fort::FFixed<double, 30, 28> tfp;  // frame point table: (mode, column)
    fort::Arr2<double> wkf1;           // (ndofp + 1, notp) nodal parameters of the current element
    fort::FFixed<double, 5> xpt;       // g1 in cells 1..3, first component of g2 in cell 5
    fort::FFixed<double, 3> wfp3;      // second and third components of g2 in cells 3 and 2
    fort::Arr1<double> sfp;            // (notp) axial shape values of the element nodes
    fort::FFixed<double, 3> wsp;       // result vector of a point kernel
    int idofm = 0;                     // running parameter number
    int ino = 0;                       // element-node loop counter
    int imodpl = 0;                    // current mode number
};

}  // namespace frameel
