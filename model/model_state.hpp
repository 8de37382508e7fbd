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

    // ---- shared with the model reader and numbering: incidences, node lists, parameters
    Arr2<int> inc;      // (nel, nne)
    Arr2<int> incp;     // (nelp, notp)
    Arr1<int> ncp;      // (nnos) frame elements at a node
    Arr1<int> ndofn;    // (nnos)
    Arr2<int> dof;      // (nnos, 120)
    Arr1<int> isec;     // (nel)
    Arr1<int> nitem;    // (nnos)

    // ---- shared with the model reader: side boundary conditions and impact cube
    int nbc = 0;
    Arr1<int> bcno;     // (nbc)
    Arr3<double> bcrot; // (nbc, 3, 3)
    double xc = 0, yc = 0, zc = 0, dc = 0;

    // ---- shared with the state arrays: vectors of length ndof
    Arr1<double> q0, qcur, vcur, acel, acelnew, qn, rn, dx, xprev, dxstep, fext, fint;
    Arr1<double> pnod, pdist, pdistp, pdistnc, pncons, urec;
    Arr1<int> dof_fixed, dof_contact;

    // ---- shared with the state arrays: element data, integrals and load intensities
    Arr3<double> m10;                 // (10, 10, nel)
    Arr3<double> mp;                  // (notp, notp, nelp)
    Arr2<double> qxc, qyc, qzc, qnc;  // (nel, 10)
    Arr2<double> qxp, qyp, qzp;       // (nelp, notp)
    Arr3<double> xcas, xcasc;         // (nel, 7, 10)
    Arr3<double> xp, xpc;             // (nelp, ndofp, notp)

    // ---- shared with the state arrays: Gauss-Legendre tables and the frame axial basis
    Arr1<double> zg1, wg1;            // (ng1)
    FFixed<double, 20> zg3, wg3;
    Arr1<double> xieq, sfpw, dsfpw, sfp, dsfp;  // (notp)

    // ---- shared with the frame element: axial Jacobian left by jac0p
    double jaxis = 0;
};


}  // namespace model
