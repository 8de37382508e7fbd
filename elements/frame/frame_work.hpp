// Work storage of the frame element kernels that the model arrays do not hold: the point tables of
// the current mapping, the deformation gradient of the point, the axial values shared by all the
// section points of one axial point, and the section sums of the element driver.
#pragma once
#include <vector>

#include "common/farray.hpp"

struct Ctx;

namespace frameel {

using fort::FFixed;

// Largest counts the point tables hold.
inline constexpr int kMaxPlaneModes = 30;
inline constexpr int kMaxWarpingModes = 27;

// Where the amplitudes of the modes sit among the parameters of a frame node: warping amplitude m
// (m >= 1), companion amplitude of warping mode m (m >= 2), plane-mode amplitude p (p >= 1).
struct ParamIndex {
    int nmodemp = 1;
    int warping(int m) const { return 11 + m; }
    int companion(int m) const { return 10 + nmodemp + m; }
    int plane(int p) const { return 10 + 2 * nmodemp + p; }
};

// Values along the element axis at the current axial point: the Lagrange values L and their
// derivatives D are in the model's sfp and dsfp; these are the interpolants built from them, in
// the local basis of the point (primes are derivatives along the axis).
struct AxialValues {
    // reference configuration
    double x0p[3]{}, g10[3]{}, g10p[3]{}, g20[3]{}, g20p[3]{};
    // current configuration
    double xcp[3]{}, g1[3]{}, g1p[3]{}, g2[3]{}, g2p[3]{};
    double a1 = 0, a1p = 0, a2 = 0, a2p = 0;
    // warping amplitudes W_m and W_m' (m = 1..nmodemp), companion V_m, V_m' (m = 2..nmodemp),
    // plane P_p, P_p' (p = 1..nmodpl); index 0 unused
    double w[kMaxWarpingModes + 1]{}, wp[kMaxWarpingModes + 1]{};
    double v[kMaxWarpingModes + 1]{}, vp[kMaxWarpingModes + 1]{};
    double p[kMaxPlaneModes + 1]{}, pp[kMaxPlaneModes + 1]{};
};

struct FrameWork {
    // ---- point tables of the current mapping (see jac1p)
    FFixed<double, 40> wfp1;     // a1, a1', a2', g1', a2, g2', omega and its derivatives, W_m
    FFixed<double, 32> wfp2;     // W_m' in cells 3 + m
    FFixed<double, 4> ysecd;     // dx1/dxi, dx2/deta, dx2/dxi, dx1/deta at the point
    FFixed<double, 3, 3> tpl33;  // term of the mode in hand, transposed
    // ---- deformation of the point
    FFixed<double, 6, 3> fgrad;   // F = A1 A0^-1 in rows 1-3
    FFixed<double, 3, 3> cgreen;  // C = F^T F
    FFixed<double, 6> egl;        // Green strain 11, 22, 12, 33, 13, 23
    FFixed<double, 3, 3> sigc, sigt;  // work of the Cauchy stress
    // ---- stress part of the element forces, (notp ndofp, nelp)
    fort::Arr2<double> fpor2;

    // ---- values of the current axial point
    AxialValues ax;

    // ---- B-matrix form of the element driver. At a section point the derivative of A1 with
    //      respect to parameter a of element node k is L_k M_a + D_k N_a; dM and dN hold M_a and
    //      N_a (3 x 3, column-major, 9 per parameter).
    int np = 0;
    std::vector<double> dM, dN;
    // Strain rows of M_a and N_a (6 per parameter, tensor shears), and the weighted vectors whose
    // products give the point block: u = w (D e, vec(M W)), v = (e, vec(M)), 16 per parameter.
    std::vector<double> eM, eN, uM, uN, vM, vN;
    std::vector<double> vMT, vNT;  // v transposed: 15 rows of np
    double wpoint = 0;             // weight of the current point
    // Sums over the section of the current axial point: blocks MM, MN, NN (np x np, row-major
    // a * np + b) and the forces of M and N.
    std::vector<double> sMM, sMN, sNN, sfM, sfN;
    // Initial-stress weight W = A0^-1 S A0^-T of the point and the point's material block.
    double wgeo[9]{};
    double d6[36]{};

    void size_for(int ndofp);
};

// The frame work storage of this context.
FrameWork& frame_work(Ctx& c);

}  // namespace frameel
