// Storage of the frame element routines: the stored frame element matrices and vectors, and the
// type of the axial values of a frame point. The scratch of one element computation (nodal work
// tables, section-point data, the B-matrix work) is in the work area, model/point_work.hpp.
#pragma once
#include <vector>

#include "common/farray.hpp"

namespace model {
struct ModelState;
}
struct PointWork;

namespace frameel {

using fort::Arr2;
using fort::Arr3;
using fort::Arr4;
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
    // ---- stored per frame element (e = element number; N = ndofp notp rows, node-major
    //      ndofp (m-1) + b for parameter b of local node m)
    Arr3<double> kpor;  // (N, N, nelp): tangent of element e; elport adds into it
    Arr2<double> fpor;  // (N, nelp): internal plus inertia and damping force of element e; elport adds into it
    Arr2<double> fpor2; // (N, nelp): the stress part of fpor alone
    Arr3<double> mep;   // (N, N, nelp): mass matrix of element e, from massp
    // (nelp, ndofp, notp), written by gathp: current parameters, qcur, qn, rn and velocities
    // gathered per element node (reference parameters: model xp)
    Arr3<double> xpc, qpor, qnpor, rnpor, velelp;
    // (nelp, max(ng1,1), maxtri, npga): stresses of each element, axial point, triangle and triangle
    // point, written by the frame stress recovery (allocated by the frame section reader)
    Arr4<double> sigp11, sigp22, sigp33, sigp12, sigp13, sigp23;
    Arr3<double> mlp;   // (3 notp, 3 notp, nelp): mass blocks of element e, from massp
};

// Sizes the B-matrix work vectors of a work area for ndofp parameters per node (nothing when
// already so).
void size_point_work(PointWork& w, int ndofp);
// Sizes the frame's arrays of a work area for the counts of m (notp, ndofp).
void allocate_frame_point_work(PointWork& w, const model::ModelState& m);

// Allocates, zeroed, the arrays above for the counts of m (nelp, notp, ndofp); called by the
// model reader's allocation block.
void allocate_frame_element_state(FrameElementState& s, const model::ModelState& m);

}  // namespace frameel
