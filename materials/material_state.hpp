// Storage of the material-point routines: the current point's strain, stress and matrices.
#pragma once
#include "common/farray.hpp"

namespace materials {

using fort::FFixed;

struct MaterialState {
    // ---- current material point: strain, strain about the reference, stress
    // Nine-component tensors are ordered 11, 22, 33, 12, 13, 23, 21, 31, 32 (7 to 9 repeat the
    // shears); six-component ones stop at 23. Shears are tensor components.
    FFixed<double, 6> epsgl;  // strain of the point, thermal strain taken off the normal components
    FFixed<double, 9> deps;   // strain less the reference (permanent) strain of the point
    FFixed<double, 9> tens;   // stress of the point

    // ---- elastic matrices of the current material
    FFixed<double, 9, 9> cmat1, cmat2;  // compliance (both hold the same values after a build)
    FFixed<double, 9, 9> dmat1, dmat2;  // stiffness, inverse of cmat1 and cmat2
    FFixed<double, 4> spt2;             // effective Poisson ratios: y-z, x-z, x-y pair

    // ---- yield criterion of the current point
    FFixed<double, 9, 9> dmatl;  // quadratic part (upper left 6 x 6 used); scratch of rotanc/rotanp
    FFixed<double, 6> fatl;      // linear part
    double xcrit = 0;            // threshold

    // ---- tangent of the point
    FFixed<double, 9, 9> ddet;  // correction that the damage update leaves (zero when elastic)
    FFixed<double, 9, 9> dtan;  // material tangent dmat1 - ddet, formed by the point sequences
};

}  // namespace materials
