// Storage of the layered shell section types and their materials.
#pragma once
#include "common/farray.hpp"

namespace shellsec {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;

struct ShellSectionState {
    // ---- counts of the shell section file
    int ntsc = 0;    // section types
    int nmat = 0;    // shell materials
    int maxcam = 0;  // largest layer count: layer extent of the section-by-layer arrays
    int nexc = 0;    // layer types
    int npmax = 0;   // largest curve point count: curve tables hold npmax + 2 rows

    // ---- section types: layer count, layer type and material of each layer
    Arr1<int> ncamadas;                  // (ntsc)
    Arr2<int> itecc;                     // (ntsc, maxcam)
    Arr2<int> imatcam;                   // (ntsc, maxcam)
    // ---- layer types
    Arr1<double> espessura;              // (nexc) thickness
    Arr1<double> excentricidade;         // (nexc) reference surface to layer mid-surface

    // ---- materials: orthotropic constants, density, expansion, orientation
    Arr1<double> ex, ey, ez;             // (nmat)
    Arr1<double> mix, miy, miz;          // (nmat)
    Arr1<double> ro, dilatacao;          // (nmat)
    Arr1<double> rgixy, rgixz, rgiyz;    // (nmat)
    Arr2<double> nexp;                   // (nmat, 3)

    // ---- material curves, directions x, y, z (tables 1, 2, 3); rows 1 .. npts(m) + 1 read
    Arr1<int> npts;                              // (nmat)
    Arr2<double> curve1a, curve2a, curve3a;      // (nmat, npmax + 2) tensile stress
    Arr3<double> curve1b, curve2b, curve3b;      // (nmat, 2, npmax + 2) tensile, compressive strain
    Arr2<double> curve1c, curve2c, curve3c;      // (nmat, npmax + 2) compressive stress

    // ---- yield-criterion tables per material: quadratic and linear part
    Arr3<double> dmatc;                  // (nmat, 9, 9)
    Arr2<double> fatc;                   // (nmat, 6)

    // ---- layer offsets from the weighted reference surfaces and the layer sums
    Arr1<double> layw1, layw2, layw3;            // (maxcam) per-layer integrals of one section type
    Arr2<double> layoff1, layoff2, layoff3;      // (ntsc, maxcam)
    Arr2<double> refc1, refc2, refc3, refc4, refc5, refc6, refc7, refc8;  // (ntsc, nexc)
    Arr2<double> secc1, secc2, secc3, secc4, secc5, secc6, secc7, secc8;  // (ntsc, nexc)

    // ---- through-thickness shear enrichment (section type, layer, thickness point)
    Arr3<double> enri1, enri2, enri3, enri4;     // (ntsc, maxcam, ng3)

    // ---- face temperatures of each layer, filled at every step by the temperature reader
    Arr2<double> tcsup, tcinf;                   // (ntsc, maxcam)

    // ---- where the records came from, for the messages on bad data (0: never given)
    struct RecordLines {
        Arr1<long> camadas;   // (ntsc) layer count record of each section type
        Arr1<long> tipos;     // (ntsc) layer type record of each section type
        Arr1<long> mats;      // (ntsc) material record of each section type
        Arr1<long> espes;     // (nexc) thickness record of each layer type
        Arr1<long> elast;     // (nmat) moduli record of each material
        Arr1<long> cisal;     // (nmat) shear moduli record
        Arr1<long> direc;     // (nmat) orientation record
        Arr1<long> curvas;    // (nmat) curve block (line of its material number)
    } linha;
};

}  // namespace shellsec
