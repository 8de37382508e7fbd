// Storage of the layered shell section types and their materials.
#pragma once
#include "common/farray.hpp"

namespace shellsec {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;

struct ShellSectionState {
    int ntsc = 0;

    // shared with the shell section reader: layers and materials
    int nmat = 0;
    Arr2<int> itecc, imatcam;                     // (ntsc, maxcam)
    Arr1<double> ex, ey, ez, mix, miy, miz;       // (nmat)
    Arr1<double> rgixy, rgixz, rgiyz, dilatacao;  // (nmat)
    Arr1<int> npts;                               // (nmat)
    // curves of directions x, y, z: tensile stress (a), strains (b), compressive stress (c)
    Arr2<double> curve1a, curve2a, curve3a;  // (nmat, npmax + 2)
    Arr3<double> curve1b, curve2b, curve3b;  // (nmat, 2, npmax + 2)
    Arr2<double> curve1c, curve2c, curve3c;  // (nmat, npmax + 2)
    // yield criterion tables
    Arr3<double> dmatc;  // (nmat, 9, 9)
    Arr2<double> fatc;   // (nmat, 6)
    // work tables of the shell material law
    Arr2<double> curc1, curc2, curc3, curc4, curc5, curc6, curc7;  // (2, npmax + 2)
    Arr1<double> curv1, curv2, curv3, curv4, curv5, curv6;         // (npmax + 2)
};

}  // namespace shellsec
