// Storage of the frame element routines: the stored frame element matrices and vectors, the
// element's nodal work tables and the data of the current section point. The point-kernel work
// arrays that the frame kernels share with the shell kernels (dadq2, dcdq, dedq*, wkm*, base0,
// tmp33, wkv*, vel1, fel, base3, trot) are declared once, in ShellElementState (c.sel).
#pragma once
#include "common/farray.hpp"

namespace model {
struct ModelState;
}

namespace frameel {

using fort::Arr2;
using fort::Arr3;

struct FrameElementState {
    double tptp = 0;                   // temperature of the current section point
    // ---- point data of the section-point kernels (the element's axial shape values sfp are a
    //      model array; the element-node loop counter is the model's ino)
    fort::FFixed<double, 30, 28> tfp;  // frame point table: (mode, column)
    fort::FFixed<double, 5> xpt;       // g1 in cells 1..3, first component of g2 in cell 5
    fort::FFixed<double, 3> wfp3;      // second and third components of g2 in cells 3 and 2
    fort::FFixed<double, 3> wsp;       // result vector of a point kernel
    int idofm = 0;                     // running parameter number
    int imodpl = 0;                    // current mode number

    // ---- stored per frame element (e = element number; N = ndofp notp rows, node-major
    //      ndofp (m-1) + b for parameter b of local node m)
    Arr3<double> kpor;  // (N, N, nelp): tangent of element e; elport adds into it
    Arr2<double> fpor;  // (N, nelp): internal plus inertia and damping force of element e; elport adds into it
    Arr3<double> mep;   // (N, N, nelp): mass matrix of element e, from massp
    Arr3<double> mlp;   // (3 notp, 3 notp, nelp): mass blocks of element e, from massp

    // ---- current frame element's nodal work tables (column = element node)
    Arr2<double> wkf1;  // (ndofp + 1, notp): nodal parameters of the element read by the section-point kernels
    Arr2<double> wkf2;  // (ndofp, notp): second nodal work table of the frame kernels
};

// Allocates, zeroed, the arrays above for the counts of m (nelp, notp, ndofp); called by the
// model reader's allocation block.
void allocate_frame_element_state(FrameElementState& s, const model::ModelState& m);

}  // namespace frameel
