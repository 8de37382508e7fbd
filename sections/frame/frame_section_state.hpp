// Storage of the meshed frame cross-sections and their materials.
#pragma once
#include "common/farray.hpp"

namespace framesec {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;
using fort::Arr4;

struct FrameSectionState {
    // ---- counts of the frame section file
    int nsecp = 0;             // section types
    int nmatp = 0;             // frame materials
    int maxtri = 0;            // largest triangle count of a section mesh
    int maxnnos = 0;           // largest node count of a section mesh
    int nmodpl = 0, nmodemp = 0;  // plane modes; warping modes (mode 1, the torsion warping, included)
    int npcmax = 0;            // largest curve point count of a material

    // ---- section meshes: s section, t triangle, n node
    Arr1<int> nelsec;          // (nsecp) triangles of section s
    Arr1<int> iptref;          // (nsecp) reference point code: 0 shear centre, -1 centroid, -2 given point, else a node
    Arr1<double> xref, yref;   // (nsecp) the given reference point
    Arr3<int> incsec;          // (nsecp, maxtri, 10) the ten nodes of triangle t
    Arr1<int> nnosec;          // (nsecp) nodes of section s
    Arr2<double> x1sec, x2sec; // (nsecp, maxnnos) node coordinates x1 (eta), x2 (delta)
    Arr2<int> matsec;          // (nsecp, maxtri) material of triangle t
    Arr2<int> ntrinod;         // (nsecp, maxnnos) incidence entries naming node n

    // ---- deformation modes of the sections (node values)
    Arr3<double> cy1, cy2, by1, by2;          // (nsecp, maxnnos, nmodpl) plane modes
    Arr3<double> cyp1, cyp2;                  // (nsecp, maxnnos, nmodpl) quadratic parts of the plane modes
    Arr3<double> wmod1, wmod2, wmod3;         // (nsecp, maxnnos, nmodemp) warping modes
    Arr3<double> wmodp1, wmodp2, wmodp3, wmodp4;  // (nsecp, maxnnos, nmodemp) in-plane fields of the warping modes

    // ---- frame materials: m material
    Arr1<double> exp, eyp, ezp;               // (nmatp) Young's moduli x, y, z
    Arr1<double> mixp, mip, mizp;             // (nmatp) Poisson ratios
    Arr1<double> rop, dilp;                   // (nmatp) density, thermal expansion
    Arr1<double> rgixyp, rgixzp, rgiyzp;      // (nmatp) shear moduli xy, xz, yz
    Arr1<double> gmat;                        // (nmatp) shear modulus E / (2 (1 + mix)) of the torsion problem
    Arr1<int> npcurv;                         // (nmatp) additional curve points
    Arr2<double> curvep1, curvep2, curvep3, curvep4, curvep5, curvep6;  // (nmatp, npcmax + 2) curve stresses
    Arr3<double> curvbp1, curvbp2, curvbp3;   // (nmatp, 2, npcmax + 2) curve strains, tension 1, compression 2

    // ---- yield-criterion tables of the frame materials
    Arr3<double> dmatp;                       // (nmatp, 9, 9) quadratic part
    Arr2<double> fatp;                        // (nmatp, 6) linear part

    // ---- per-step section temperatures
    Arr2<double> tport;                       // (nsecp, maxnnos)

    // ---- torsion and shear solver work: system of one section and its factors
    int nsys = 0;
    Arr2<double> rigsec;                      // (maxnnos, maxnnos)
    Arr1<double> fsec1, fsec2, fsec3, bsec;   // (maxnnos)
    Arr1<double> escsec;                      // (maxnnos) row scales of the factorisation
    Arr1<int> indsec;                         // (maxnnos) row exchanges of the factorisation

    // ---- loop counter of the mode-field step (its warping-mode counter is the work area's imodemp)
    int itipk = 0;
};

}  // namespace framesec
