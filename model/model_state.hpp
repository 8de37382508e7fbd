// Model storage of the analysis program: counts, incidences, coordinates, numbering and the
// shared current-item and current-point variables through which the element and point routines
// pass their inputs and results.
#pragma once
#include <string>

#include "common/farray.hpp"
#include "model/slot_table.hpp"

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

    // ---- current point kernels' results shared across subsystems
    FFixed<double, 3, 3> jac3, jac3inv, jac3c;
    double detj0 = 0, detj = 0;
    FFixed<double, 2> ysec;
    // Tangent vectors of the current point in global components (columns 1 and 2; a frame point
    // leaves column 2 zero). Its local basis is c.sel.base3.
    FFixed<double, 3, 2> tang;

    // ---- parameter and equation numbering
    Arr1<int> ndofn;  // (nnos)
    Arr2<int> dof;    // (nnos, 120)
    int ndofcnt = 0;
    Arr1<double> q0;  // (ndof)

    // ---- frame-element slots at the nodes and joint items
    Arr3<int> nodtab;   // (nnos, 38, ndofp)
    SlotTable nodpos;   // (nnos, nelp), stored per node
    Arr1<int> nitem;    // (nnos)
    Arr2<int> itemno;   // (nnos, 38)
    Arr3<int> itemel;   // (nnos, 38, 2)
    FFixed<int, 38> iend;
    FFixed<double, 38, 2, 3> vnmel;  // one row per slot of the node being numbered
    Arr1<int> incpaux, incpexaux;    // (notp)

    // ---- frame reference nodal data and the frame Lagrange basis
    Arr3<double> xp;                           // (nelp, ndofp, notp)
    Arr1<double> sfp, dsfp, sfpw, dsfpw, xieq;  // (notp)

    // ---- spring materials (mola.txt)
    int nmatmola = 0, imola = 0;
    Arr1<double> rigidez;                      // (nmatmola)
    Arr1<int> ntrechos;                        // (nmatmola)
    Arr2<double> momento, giro, kseg, kplast;  // (nmatmola, 100)

    // ---- sparse solver sizes and arrays
    long LA = 0, LIW = 0;
    Arr1<int> irn, icn, nodnz, rownz;  // (LA)
    Arr1<double> a27;                  // (LA)
    Arr1<int> iw27;                    // (0): the sparse solver keeps its own workspace
    Arr1<double> w27;                  // (0)
    Arr1<int> iw1;                     // (2*ndof)
    Arr2<int> ikeep;                   // (ndof, 3)
    Arr1<double> rhs27;                // (ndof)
    Arr2<double> krow;                 // (largest ndofn, ndof)

    // ---- vectors by equation
    Arr1<double> qcur, xprev, dxstep, dx, vcur, acel, acelnew, rn, qn, fext, fint, fglob3;
    Arr1<double> wsv1, wsv2, wsv3, urec, pnod, pdist, pdistp, pdistnc, pncons;
    Arr1<int> dof_fixed, dof_contact;

    // ---- material history per integration point
    // (layer extent: largest layer count maxcam; triangle extent: largest triangle count maxtri;
    // shell point extent 10: surface points and the ten element nodes of the stress recovery;
    // frame point extent: the points of table A)
    Arr4<double> hisc1, hisc2, dano;  // (nel, maxcam, 10, ng3)
    Arr5<double> eref_c;              // (nel, maxcam, 10, ng3, 6)
    Arr4<double> hisp1, hisp2;        // (nelp, maxtri, ng1, npga)
    Arr5<double> eref_p;              // (nelp, maxtri, ng1, npga, 6)

    // ---- per-element load integrals and load intensities
    Arr3<double> m10;  // (10, 10, nel): integrals of N_i N_j over each shell element, from matcas
    Arr3<double> mp;   // (notp, notp, nelp): integrals of L_i L_j along each frame element axis, from matpor
    Arr2<double> qxc, qyc, qzc, qnc, qxp, qyp, qzp;

    // ---- Gauss-Legendre tables, extrapolation matrices, side node lists
    Arr1<double> zg1, wg1, zg3, wg3;
    FFixed<double, 10, 10> extrA, extrB, extrW;
    Arr1<int> sid1, sid2, sid3;

    // ---- nodal parameters gathered per element
    Arr3<double> xcas, xcasc, qcas, qncas, rncas, velel;  // (nel, 7, 10)
    Arr3<double> xpc, qpor, qnpor, rnpor, velelp;         // (nelp, ndofp, notp)

    // ---- node partition reports
    int nwork = 0;
    Arr2<int> worknum, worknump, flagadic, nosadic;
    Arr1<int> nelwork, nelpwork, procnum;
    // ---- axial Jacobian of the current frame point, left by the reference kernel
    double jaxis = 0;
};


}  // namespace model
