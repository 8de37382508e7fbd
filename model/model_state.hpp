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

    // ---- supports tied to shell element sides: node, element, side code and local axes
    int nbc = 0;
    Arr1<int> bcno, bcel, bctip;
    Arr3<double> bcrot;  // (nbc, 3, 3)

    // ---- shell elements whose thickness profile is written
    int nperfil = 0;
    Arr1<int> elperfil;

    // ---- incidences, end conditions and sections of the elements
    Arr2<int> inc;       // (nel, nne)
    Arr2<int> incp;      // (nelp, notp)
    Arr1<int> pa, pb;    // (nelp): key node and orientation code of a frame element
    Arr2<int> m1, m2;    // (nelp, 2): connection code and spring type at the first and last node
    Arr1<int> isec, isecp;
    Arr1<double> damp, dampp;

    // ---- node and key-node coordinates
    Arr1<double> coor;   // (3 nnos)
    Arr2<int> cidx;      // (nnos, 3): place of component j of node n in coor
    Arr1<double> xkey;   // (3 nkey)

    // ---- shell and frame elements at each node (at most 150 of a kind)
    Arr1<int> ncs, ncp;  // (nnos)
    Arr2<int> lcs, lcp;  // (nnos, 150)

    // ---- initial velocities and the impact cube
    int nvel = 0;
    double xc = 0, yc = 0, zc = 0, dc = 0;

    // ---- expanded mesh of the internal-force result files
    int nnoex = 0;
    Arr1<double> coordex;        // (3 nnoex)
    Arr2<int> incex, incpex;     // (nel, nne), (nelp, notp)
    Arr1<int> ncsex, ncpex;      // (nnoex)
    Arr2<double> lcsex, lcpex;   // (nnoex, 150): element numbers held as reals
    Arr1<double> vnoex;          // (nnoex): nodal accumulator of the writers

    // shared with numbering
    Arr1<int> ndofn;     // (nnos)
    Arr2<int> dof;       // (nnos, 120)
    Arr1<double> vcur;   // (ndof)

    // shared with frame node vectors
    Arr3<double> xp;     // (nelp, ndofp, notp)

    // ---- current point kernels' results shared across subsystems
    FFixed<double, 3, 3> jac3, jac3inv, jac3c;
    double detj0 = 0, detj = 0;
    FFixed<double, 2> ysec;
};

}  // namespace model
