// Storage of the frame element routines: the stored frame element matrices and vectors, and the
// type of the axial values of a frame point. The scratch of one element computation (nodal work
// tables, section-point data, the B-matrix work) is in the work area, model/point_work.hpp.
#pragma once
#include <algorithm>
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
    // (N (N + 1) / 2, nelp): the tangent kpor of element e, which is symmetric: its upper triangle
    // only, column by column, entry (i, j) with i <= j at i + j (j - 1) / 2. The element pass
    // stores it from the full block that elport adds into (PointWork::kpor); read it through
    // kpor(i, j, e). tangent_order is N.
    Arr2<double> tangent_triangle;
    int tangent_order = 0;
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

    // Room for the tangents of nelp elements of order n, zeroed.
    void allocate_tangents(int n, long nelp) {
        tangent_order = n;
        tangent_triangle.allocate(static_cast<long>(n) * (n + 1) / 2, nelp);
    }
    // Place in tangent_triangle of entry (1, j), the first of column j.
    static constexpr long column_start(int j) { return 1 + static_cast<long>(j) * (j - 1) / 2; }
    // Entry (i, j) of the N x N tangent of element e, from its stored upper triangle: entry
    // (min(i, j), max(i, j)).
    const double& kpor(int i, int j, long e) const {
#ifdef FORT_BOUNDS_CHECK
        if (i < 1 || i > tangent_order) fort::bounds_fail(1, i, tangent_order);
        if (j < 1 || j > tangent_order) fort::bounds_fail(2, j, tangent_order);
#endif
        return i <= j ? tangent_triangle(column_start(j) + i - 1, e) : tangent_triangle(column_start(i) + j - 1, e);
    }
    // Stores the upper triangle of K (N x N, column-major) as the tangent of element e.
    void store_tangent(long e, const double* K) {
        const long n = tangent_order;
        for (int j = 1; j <= n; ++j) std::copy_n(K + n * (j - 1), j, &tangent_triangle(column_start(j), e));
    }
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
