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

    // shared with numbering and state arrays
    // (numbering, node-to-element lists, frame connection tables, restraint codes, equation
    // vectors, element results and the sparse-system arrays, as the assembly and solvers use them)
    Arr1<int> ndofn;             // (nnos)
    Arr2<int> dof;               // (nnos, 120)
    Arr1<int> ncs, ncp;          // (nnos)
    Arr2<int> lcs, lcp;          // (nnos, 150)
    Arr2<int> inc;               // (nel, nne)
    Arr2<int> incp;              // (nelp, notp)
    Arr3<int> nodtab;            // (nnos, 38, ndofp)
    Arr2<int> nodpos;            // (nnos, nelp)
    Arr1<int> nitem;             // (nnos)
    Arr1<int> dof_fixed;         // (ndof)
    Arr1<double> dx, fint, fglob3, wsv1, wsv2, wsv3;  // (ndof)
    Arr3<double> kcas, kpor;     // (10*ndofp, 10*ndofp, nel / nelp)
    Arr2<double> fcas, fpor;     // (10*ndofp, nel / nelp)
    int LA = 0, LIW = 0;
    Arr1<int> irn, icn, nodnz, rownz;  // (LA)
    Arr1<double> a27;                  // (LA)
    Arr1<double> rhs27;                // (ndof)
    Arr2<double> krow;                 // (10*ndofp, ndof)
};

}  // namespace model
