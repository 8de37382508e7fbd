// Storage of the frame element routines: the stored frame element matrices and vectors, the
// element's nodal work tables and the data of the current section point. The point-kernel work
// arrays that the frame kernels share with the shell kernels (dadq2, dcdq, dedq*, wkm*, base0,
// tmp33, wkv*, vel1, fel, base3, trot, and the point values xpt, wfp1, fgrad, cgreen, egl, sigc,
// sigt) are declared once, in ShellElementState (c.sel).
#pragma once
#include <vector>

#include "common/farray.hpp"

namespace model {
struct ModelState;
}

namespace frameel {

using fort::Arr2;
using fort::Arr3;
using fort::FFixed;

// Largest counts the point tables hold.
inline constexpr int kMaxPlaneModes = 30;
inline constexpr int kMaxWarpingModes = 27;

// Values along the element axis at the current axial point, built from the Lagrange values L and
// derivatives D (the model's sfp, dsfp) in the local basis of the point (primes: along the axis).
struct AxialValues {
    // reference configuration: axis derivative, section vectors and their derivatives
    double x0p[3]{}, g10[3]{}, g10p[3]{}, g20[3]{}, g20p[3]{};
    // current configuration, and the quadratic coefficients a1, a2
    double xcp[3]{}, g1[3]{}, g1p[3]{}, g2[3]{}, g2p[3]{};
    double a1 = 0, a1p = 0, a2 = 0, a2p = 0;
    // warping amplitudes W_m, W_m' (m = 1..nmodemp), companion V_m, V_m' (m = 2..nmodemp), plane
    // P_p, P_p' (p = 1..nmodpl); index 0 unused
    double w[kMaxWarpingModes + 1]{}, wp[kMaxWarpingModes + 1]{};
    double v[kMaxWarpingModes + 1]{}, vp[kMaxWarpingModes + 1]{};
    double p[kMaxPlaneModes + 1]{}, pp[kMaxPlaneModes + 1]{};
};

struct FrameElementState {
    double tptp = 0;                   // temperature of the current section point
    // ---- point data of the section-point kernels (the element's axial shape values sfp are a
    //      model array; the element-node loop counter is the model's ino)
    fort::FFixed<double, 30, 28> tfp;  // frame point table: (mode, column)
    fort::FFixed<double, 3> wfp3;      // second and third components of g2 in cells 3 and 2 (the
                                       // first is c.sel.xpt(5), g1 is c.sel.xpt(1..3))
    fort::FFixed<double, 3> wsp;       // result vector of a point kernel
    int idofm = 0;                     // running parameter number
    int imodpl = 0;                    // current mode number
    FFixed<double, 32> wfp2;           // W_m' in cell 3 + m (W_m is c.sel.wfp1(13 + m))
    FFixed<double, 4> ysecd;           // dx1/dxi, dx2/deta, dx2/dxi, dx1/deta at the point
    FFixed<double, 3, 3> tpl33;        // term of the mode in hand, transposed
    // ---- per-node mode derivatives (dtermpl1, dtermpl2 fill dtfp; dadqm1, dadqm2 add it into
    //      c.sel.dadq2 for element node c.sel.ntk1)
    // Derivatives of the mode in hand at node c.sel.ntk1: 1, 7, 13 row 1 of columns 1, 2, 3 by parameter
    // 5; 2, 8, 14 the same by parameter 9 (3-6, 9-12, 15-18 repeat these pairs, unused); 19-21,
    // 22-24, 25-27 rows 1-3 of columns 1, 2, 3 by the mode's amplitude.
    FFixed<double, 27> dtfp;
    AxialValues ax;                    // values of the current axial point

    // ---- stored per frame element (e = element number; N = ndofp notp rows, node-major
    //      ndofp (m-1) + b for parameter b of local node m)
    Arr3<double> kpor;  // (N, N, nelp): tangent of element e; elport adds into it
    Arr2<double> fpor;  // (N, nelp): internal plus inertia and damping force of element e; elport adds into it
    Arr2<double> fpor2; // (N, nelp): the stress part of fpor alone
    Arr3<double> mep;   // (N, N, nelp): mass matrix of element e, from massp
    Arr3<double> mlp;   // (3 notp, 3 notp, nelp): mass blocks of element e, from massp

    // ---- current frame element's nodal work tables (column = element node)
    Arr2<double> wkf1;  // (ndofp + 1, notp): nodal parameters of the element read by the section-point kernels
    Arr2<double> wkf2;  // (ndofp, notp): second nodal work table of the frame kernels

    // ---- B-matrix form of the element driver. At a section point the derivative of A1 with
    //      respect to parameter a of element node k is L_k M_a + D_k N_a; dM and dN hold M_a and
    //      N_a (3 x 3 column-major, 9 per parameter), eM and eN their strain rows (6 per
    //      parameter, tensor shears), uM/uN = w (D e, vec(M W)) and vM/vN = (e, vec(M)) (16 per
    //      parameter; the point block is u . v), vMT/vNT the v transposed (15 rows of np).
    int np = 0;  // parameters per node the vectors are sized for
    std::vector<double> dM, dN, eM, eN, uM, uN, vM, vN, vMT, vNT;
    // Sums over the section at the current axial point: blocks MM, MN, NN (np x np, row-major
    // a np + b) and the forces of M and N.
    std::vector<double> sMM, sMN, sNN, sfM, sfN;
    double wgeo[9]{};  // initial-stress weight W = A0^-1 S A0^-T of the point, column-major
    double d6[36]{};   // material matrix of the point on the six strain components
    double wpoint = 0; // weight of the current point
};

// Sizes the B-matrix work vectors for ndofp parameters per node (nothing when already so).
void size_point_work(FrameElementState& s, int ndofp);

// Allocates, zeroed, the arrays above for the counts of m (nelp, notp, ndofp); called by the
// model reader's allocation block.
void allocate_frame_element_state(FrameElementState& s, const model::ModelState& m);

}  // namespace frameel
