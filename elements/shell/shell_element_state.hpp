// Storage of the shell element routines: the stored shell element matrices and vectors. The
// scratch of one element computation (current point, its values, the element work) is in the
// work area, model/point_work.hpp.
#pragma once
#include <algorithm>
#include <array>
#include <vector>

#include "common/farray.hpp"
#include "materials/material_state.hpp"

namespace model {
struct ModelState;
}
struct PointWork;

namespace shellel {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;
using fort::Arr4;
using fort::FFixed;

// Data of one element node at the current point, in the form the element computation uses:
// the derivative of the deformation gradient with respect to each nodal parameter.
struct NodeDerivs {
    double w[3];     // position parameter along local axis r: dF = e_r w^T
    double u[3];     // director parameter along local axis r: dF = e_r u^T
    double u1[3];    // the same for F of the first-order mapping (fgrad1): dF1 = e_r u1^T
    double t[3][3];  // thickness parameter: dF = t (row index first)
};

// What the geometry of one layer at a surface point leaves that the kernels after gradef read:
// the layer's local frame (point_frame) and the current sums p, p,xi, p,eta, g,xi, g,eta
// (wfp1(1..10)), g (gsum) and y,xi, y,eta (ysum) of current_sums, V and V,xi, V,eta (vbar, vsum)
// of point_frame. section_geometry keeps it so that the element's loop
// takes it instead of forming it again.
struct LayerGeometry {
    FFixed<double, 3, 3> base3;
    double wfp1[10] = {};
    double gsum[3] = {};
    // y,xi and y,eta; the reference director V (vbar) and V,xi, V,eta (vsum), which the shear
    // split of poisc reads.
    double ysum[2][3] = {};
    double vsum[2][3] = {};
    double vbar[3] = {};
};

// What the geometry of one thickness point leaves that the kernels after gradef read: jac3inv,
// fgrad and cgreen of gradef and detj0 of the reference Jacobian (kept by section_geometry, as
// LayerGeometry).
struct ThicknessPointGeometry {
    FFixed<double, 3, 3> jac3inv;
    FFixed<double, 6, 3> fgrad;
    FFixed<double, 3, 3> cgreen;
    double detj0 = 0;
};

// For each entry (r, q) of a shell element's 70 x 70 mass matrix, column-major, its place in the
// element's 20 x 20 mass block of mlc (column-major), or -1 where the entry is always zero. Rows
// and columns 7 (a - 1) + k: k = 1..3 position, 4 thickness, 5..7 director of node a.
constexpr std::array<short, 4900> mass_block_places() {
    std::array<short, 4900> t{};
    for (auto& x : t) x = -1;
    auto set = [&t](int r, int q, int i, int j) {
        t[static_cast<std::size_t>(70 * (q - 1) + (r - 1))] = static_cast<short>(20 * (j - 1) + (i - 1));
    };
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 10; ++b)
            for (int k = 1; k <= 3; ++k) {
                const int ra = 7 * (a - 1), cb = 7 * (b - 1);
                set(ra + k, cb + k, 2 * a - 1, 2 * b - 1);
                set(ra + 4 + k, cb + 4 + k, 2 * a, 2 * b);
                set(ra + 4 + k, cb + k, 2 * a, 2 * b - 1);
                set(ra + k, cb + 4 + k, 2 * a - 1, 2 * b);
            }
    return t;
}

struct ShellElementState {
    // ---- stored per shell element (e = element number)
    // (2485, nel): the tangent kcas of element e, node-major (7 (m-1) + q), which is symmetric:
    // its upper triangle only, column by column, entry (i, j) with i <= j at i + j (j - 1) / 2.
    // The element pass stores it from the full block that elcas adds into (PointWork::kcas);
    // read it through kcas(i, j, e) (or by columns, tangent_column).
    Arr2<double> tangent_triangle;
    Arr2<double> fcas;    // (70, nel): internal plus inertia and damping force of element e; elcas adds into it
    Arr3<double> mlc;     // (20, 20, nel): mass blocks of element e, from massc
    // (nel, 7, 10), written by gathc: current parameters of each element node (position 1-3, unit
    // director 5-7); qcur, qn, rn and velocities gathered per element node (reference: model xcas)
    Arr3<double> xcasc, qcas, qncas, rncas, velel;

    Arr2<double> tmp33;  // (ndofp, ndofp): work matrix of the shell face outputs

    // ---- stress recovery: the material history of the element in hand (hisc1, hisc2, dano and
    //      the six eref_c of every layer, point index and thickness point), restored after it
    materials::HistoryCopy keep_history;

    // Entry (r, q) of the 70 x 70 mass matrix of element e (10 nodes x 7 parameters), read from
    // its mass blocks mlc: not stored, since its 1,200 non-zero entries are copies of the 400 of
    // the element's block of mlc and the other 3,700 are zero. The position component k of node a
    // against the same component of node b is mlc(2a-1, 2b-1, e), director component k against
    // director component k is mlc(2a, 2b, e), director against position mlc(2a, 2b-1, e),
    // position against director mlc(2a-1, 2b, e); different components
    // and the thickness parameter (4) give zero.
    double mcasca(int r, int q, long e) const {
#ifdef FORT_BOUNDS_CHECK
        if (r < 1 || r > 70) fort::bounds_fail(1, r, 70);
        if (q < 1 || q > 70) fort::bounds_fail(2, q, 70);
#endif
        const int k = kMassBlockPlace[static_cast<std::size_t>(70 * (q - 1) + (r - 1))];
        if (k < 0) return 0.0;
        const double* block = &mlc(1, 1, e);
        return block[k];
    }

    static constexpr std::array<short, 4900> kMassBlockPlace = mass_block_places();

    // Place in tangent_triangle of entry (1, j), the first of column j.
    static constexpr long column_start(int j) { return 1 + static_cast<long>(j) * (j - 1) / 2; }
    // Column j of the stored triangle of element e: entries (1, j) .. (j, j) of its tangent.
    const double* tangent_column(int j, long e) const {
#ifdef FORT_BOUNDS_CHECK
        if (j < 1 || j > 70) fort::bounds_fail(2, j, 70);
#endif
        return &tangent_triangle(column_start(j), e);
    }
    // Entry (i, j) of the 70 x 70 tangent of element e, from its stored upper triangle: entry
    // (min(i, j), max(i, j)).
    const double& kcas(int i, int j, long e) const {
#ifdef FORT_BOUNDS_CHECK
        if (i < 1 || i > 70) fort::bounds_fail(1, i, 70);
#endif
        return i <= j ? tangent_column(j, e)[i - 1] : tangent_column(i, e)[j - 1];
    }
    // Stores the upper triangle of K (70 x 70, column-major) as the tangent of element e.
    void store_tangent(long e, const double* K) {
        for (int j = 1; j <= 70; ++j) std::copy_n(K + 70 * (j - 1), j, &tangent_triangle(column_start(j), e));
    }
};

// Allocates, zeroed, the arrays above for the counts of m (nel, ndofp); called by the model
// reader's allocation block.
void allocate_shell_element_state(ShellElementState& s, const model::ModelState& m);
// Sizes the shell's arrays of a work area for the counts of m (ndofp, ng3) and the largest layer
// count maxcam of the shell sections.
void allocate_shell_point_work(PointWork& w, const model::ModelState& m, int maxcam);

}  // namespace shellel
