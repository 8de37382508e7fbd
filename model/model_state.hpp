// Model storage of the analysis program: counts and switches, mesh, numbering and tables read from
// files. The current item and point through which the element and point routines pass their
// inputs and results are in the work area (model/point_work.hpp). The vectors by equation and the
// sparse arrays live with the driver, the material histories with the materials, element, joint
// and output storage with those subsystems.
// Index letters: n node, e element, k element node, a parameter, j slot or item.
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
    double rdat1 = 0;           // read and not used
    double rdat2 = 0;           // numerator of the display scale of the result writers
    int querler = 0;            // non-zero: start from the restart file posicaoatual.txt
    int itmax = 0;              // iteration limit of a step (the value read minus 1)
    int itcasca = 0, itport = 0;  // 1: per-step shell / frame section temperatures are read
    double temperaturamax = 0, tempmin = 0;  // their mean is the reference temperature
    int noel = 0;               // nodes on a side of the shell triangle (4)
    int ng = 0;                 // read and echoed, not used
    int ng3 = 0;                // Gauss points through the thickness of each shell layer
    int nprint = 0;             // output interval in steps (0: first step only; negative: every step)
    int notp = 0;               // nodes per frame element
    int ng1 = 0;                // Gauss points along the frame axis
    long frame_counts_line = 0; // line of the model file that gave notp, ng1, nelp, nkey
    int nelp = 0;               // frame elements
    int nkey = 0;               // key nodes (orientation of the frame sections)
    int nnos = 0, nel = 0;      // nodes; shell elements
    int nfc = 0;                // load stages
    double tol = 0;             // convergence tolerance of the Newton iterations
    int ngf = 0, ngf1 = 0, ngf2 = 0;  // read and echoed, not used
    int nne = 0;                // nodes of a shell element, noel (noel + 1) / 2 = 10
    int ndofp = 0;              // parameters of a frame node: 10 + plane modes + 2 warping modes each
    long ndof = 0;              // equations

    // ---- triangle quadrature tables A (frame section meshes) and B (shell surface)
    int npga = 0, npgb = 0;          // points of tables A and B
    FFixed<double, 12, 3> ptA, ptB;  // (point, area coordinate 1..3)
    FFixed<double, 12> wA, wB;       // weights

    // ---- current node and slot of the numbering and of the node-vector and side-frame routines
    // i node being numbered; jel its slot; je frame element of the slot; ino local node of the
    // current frame element (node vectors, section-point kernels); ibc skew-support entry; noloc
    // position of the entry's node in the current element
    int i = 0, jel = 0, je = 0, ino = 0, ibc = 0, noloc = 0;

    // ---- supports tied to shell element sides: node, element, side code and local axes
    int nbc = 0;
    Arr1<int> bcno, bcel, bctip;  // (nbc): node, shell element and side code of each entry
    Arr3<double> bcrot;  // (nbc, 3, 3): local axes of each entry, one unit vector per column

    // ---- shell elements whose thickness profile is written
    int nperfil = 0;
    Arr1<int> elperfil;  // (nperfil): shell element numbers

    // ---- incidences, end conditions and sections of the elements
    Arr2<int> inc;       // (nel, nne): nodes of each shell element
    Arr2<int> incp;      // (nelp, notp): nodes of each frame element (first, interior, last)
    Arr1<int> pa, pb;    // (nelp): key node and orientation code of a frame element
    Arr2<int> m1, m2;    // (nelp, 2): connection code and spring type at the first and last node
    Arr1<long> end_conditions_line;  // (nelp): line of the model file that gave m1, m2 of element k
    Arr1<long> incidence_line;       // (nelp): line of the model file that gave the nodes of element k
    Arr1<int> isec, isecp;     // (nel), (nelp): section type of each shell / frame element
    Arr1<double> damp, dampp;  // (nel), (nelp): mass-proportional damping coefficient of each element

    // ---- node and key-node coordinates
    Arr1<double> coor;   // (3 nnos): node coordinates x, y, z
    Arr1<long> coor_line;  // (nnos): line of the model file that gave the coordinates of node n
    Arr2<int> cidx;      // (nnos, 3): place of component j of node n in coor
    Arr1<double> xkey;   // (3 nkey): key-node coordinates

    // ---- shell and frame elements at each node (at most 150 of a kind)
    Arr1<int> ncs, ncp;  // (nnos): number of shell / frame elements at node n
    Arr2<int> lcs, lcp;  // (nnos, 150 while reading, then the largest count): those elements, in incidence order

    // ---- initial velocities and the impact cube
    int nvel = 0;                            // nodes given an initial velocity
    double xc = 0, yc = 0, zc = 0, dc = 0;  // centre and half edge of the impact cube

    // ---- expanded mesh of the internal-force result files
    int nnoex = 0;               // nodes of the expanded mesh
    Arr1<double> coordex;        // (3 nnoex): their coordinates
    Arr2<int> incex, incpex;     // (nel, nne), (nelp, notp): element incidences in the expanded mesh
    Arr1<int> ncsex, ncpex;      // (nnoex): shell / frame elements at each expanded node
    Arr2<double> lcsex, lcpex;   // (nnoex, 150 while reading, then the largest count): element numbers held as reals
    Arr1<double> vnoex;          // (nnoex): nodal accumulator of the writers

    // ---- parameter and equation numbering
    Arr1<int> ndofn;  // (nnos): parameters of node n (7 at a shell node, ndofp or more at a frame node)
    Arr2<int> dof;    // (nnos, 120): equation of parameter a of node n
    int ndofcnt = 0;  // running count of numbered equations while numbering
    Arr1<double> q0;  // (ndof): reference vector: node positions, zero elsewhere

    // ---- frame-element slots at the nodes and joint items; slots and items: the largest frame
    //      element and joint item counts of a node (at most 38 each), none without frame elements
    Arr3<int> nodtab;   // (nnos, slots, ndofp): node parameter of element parameter a of the element in slot j
    SlotTable nodpos;   // (nnos, nelp), stored per node: slot of frame element e at node n
    Arr1<int> nitem;    // (nnos): joint items at node n
    Arr2<int> itemno;   // (nnos, items): slot of the second side of item j (the first side is slot 1)
    Arr3<int> itemel;   // (nnos, items, 2): vector number (1 or 2) of side s of item j
    Arr2<int> item_spring;  // (nnos, items): spring material of item j (set after the numbering by choose_item_springs)
    FFixed<int, 38> iend;            // end (1 first, 2 last) of the element of each slot of the node being numbered
    FFixed<double, 38, 2, 3> vnmel;  // its two unit vectors, one row per slot of the node being numbered
    Arr1<int> incpaux, incpexaux;    // (notp): work copies of one frame incidence

    // ---- frame reference nodal data
    Arr3<double> xp;  // (nelp, ndofp, notp): reference parameters of each frame element node
                      // (position 1-3, first unit vector 5-7, second unit vector 9-11)

    // ---- spring materials (mola.txt)
    int nmatmola = 0;     // spring materials
    Arr1<double> rigidez;   // (nmatmola): elastic stiffness k0
    Arr1<int> ntrechos;     // (nmatmola): diagram segments
    // (nmatmola, 100): moment and rotation of diagram point k; slope of segment k; hinge stiffness
    // k0 kseg / (k0 - kseg) of segment k (+infinity for a segment as steep as k0)
    Arr2<double> momento, giro, kseg, kplast;

    // ---- per-element load integrals and load intensities
    Arr3<double> m10;  // (10, 10, nel): integrals of N_i N_j over each shell element, from matcas
    Arr3<double> mp;   // (notp, notp, nelp): integrals of L_i L_j along each frame element axis, from matpor
    // (nel, 10), (nelp, notp): distributed load intensities x, y, z (and follower) at the element nodes
    Arr2<double> qxc, qyc, qzc, qnc, qxp, qyp, qzp;

    // ---- Gauss-Legendre tables, extrapolation matrices, side node lists
    Arr1<double> zg1, wg1, zg3, wg3;             // points and weights along the frame axis / through a layer
    FFixed<double, 10, 10> extrA, extrB, extrW;  // point-to-node extrapolation of tables A, B, and of the frame
    Arr1<int> sid1, sid2, sid3;                  // local nodes of the three sides of the cubic triangle, in
                                                 // their order along the side (read by bclado)

    // ---- reference directors
    // (nel, 7, 10): reference parameters of each shell element node (position 1-3, unit director
    // 5-7), written by the director routines of the model (medir0)
    Arr3<double> xcas;

    // ---- node partition reports
    int nwork = 0;                     // blocks of the last partition
    Arr2<int> worknum, worknump;       // (nel | nelp, 7): local number of element e in work w, 0 if none
    Arr2<int> flagadic, nosadic;       // (4, nnos): node listed as additional; (4, ..): those nodes
    Arr1<int> nelwork, nelpwork, procnum;  // elements numbered in each work; additional nodes per processor
};


}  // namespace model
