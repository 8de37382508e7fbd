// Model storage of the analysis program: counts, incidences, coordinates, numbering and the
// shared current-item and current-point variables through which the element and point routines
// pass their inputs and results.
#pragma once
#include <string>

#include "common/farray.hpp"

namespace model {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;
using fort::Arr4;
using fort::Arr5;
using fort::FFixed;

struct ModelState {
    // ---- counts and switches of the model file header
    double rdat1 = 0, rdat2 = 0;
    int querler = 0, itmax = 0, itcasca = 0, itport = 0;
    double temperaturamax = 0, tempmin = 0;
    int noel = 0, ng = 0, ng3 = 0, nprint = 0;
    int notp = 0, ng1 = 0, nelp = 0, nkey = 0;
    int nnos = 0, nel = 0, nfc = 0;
    double tol = 0;
    int ngf = 0, ngf1 = 0, ngf2 = 0;
    int nne = 0;
    int ndofp = 0;
    long ndof = 0;

    // ---- triangle quadrature tables A (frame section meshes) and B (shell surface)
    int npga = 0, npgb = 0;
    FFixed<double, 12, 3> ptA, ptB;
    FFixed<double, 12> wA, wB;

    // ---- cubic triangle: current point and its shape functions
    double xi = 0, eta = 0, zeta = 0, zt = 0;
    Arr1<double> sf;   // (nne)
    Arr2<double> dsf;  // (nne, 2)

    // ---- current item
    int iel = 0, icam = 0, imat = 0, itec = 0, itsec = 0, igauss = 0, igesp = 0, igaxial = 0;
    int i = 0, jel = 0, je = 0, ino = 0, ibc = 0, noloc = 0;

    // ---- current point kernels' results shared across subsystems
    FFixed<double, 3, 3> jac3, jac3inv, jac3c;
    double detj0 = 0, detj = 0;
    FFixed<double, 2> ysec;

    // shared with the topology reader: section type of each shell and frame element
    Arr1<int> isec;   // (nel)
    Arr1<int> isecp;  // (nelp)

    // shared with the topology reader: history of the material points
    // shell points (element, layer, in-plane point, thickness point[, component])
    Arr4<double> hisc1, hisc2, dano;  // (nel, 200, 10, ng3)
    Arr5<double> eref_c;              // (nel, 200, 10, ng3, 6)
    // frame points (element, section triangle, axial point, section point[, component])
    Arr4<double> hisp1, hisp2;  // (nelp, 200, ng1, 10)
    Arr5<double> eref_p;        // (nelp, 200, ng1, 10, 6)
};

}  // namespace model
