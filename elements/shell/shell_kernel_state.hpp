// Storage of the shell point kernels and of the fast element computation: what the point kernels
// leave for the point that was computed last, and the work arrays of the element and of the
// stress recovery. Written by the shell element routines only; the frame element reads fgrad and
// cgreen through gradef.
#pragma once
#include <vector>

#include "common/farray.hpp"

namespace shellel {

using fort::FFixed;

// Data of one element node at the current point, in the form the element computation uses:
// the derivative of the deformation gradient with respect to each nodal parameter.
struct NodeDerivs {
    double w[3];     // position parameter along local axis r: dF = e_r w^T
    double u[3];     // director parameter along local axis r: dF = e_r u^T
    double t[3][3];  // thickness parameter: dF = t (row index first)
};

struct ShellKernelState {
    // ---- current point, left by jac1c, gradef and poisc
    FFixed<double, 3> xpt;          // interpolated director: reference (after jac0c), current (after jac1c)
    FFixed<double, 10> wfp1;        // p, p,xi, p,eta, g,xi (4..6), unused (7), g,eta (8..10)
    FFixed<double, 6, 3> fgrad;     // deformation gradient F in rows 1..3 (rows 4..6 zero)
    FFixed<double, 3, 3> cgreen;    // C = F^T F (shears scaled by zlay after the point strain)
    FFixed<double, 6> egl;          // Green strain 11, 22, 12, 33, 13, 23
    FFixed<double, 4> zlay;         // transverse-shear factors of E13, E23; thickness factor (3) = (4)
    FFixed<double, 2> spt1;         // plane-stress coupling k1 E11 + k2 E22; its denominator 1 - nxy nyx
    double spt0 = 0;                // orthotropic Poisson determinant
    double kap1 = 0, kap2 = 0;      // coupling factors nxz + nxy nyz and nyz + nyx nxz of the point
    FFixed<double, 3, 3> sigc;      // Cauchy stress of the point (after S F^T)
    FFixed<double, 3, 3> sigt;      // F S F^T before the division by det F

    // ---- element computation: the parameters of the element in local components are kept per
    // surface point and layer in wkc1/wkc2 of the model; these hold the sums over the nodes
    double ysum[2][3] = {};         // current y,xi and y,eta (local)
    double xsum[2][3] = {};         // reference X,xi and X,eta (local)
    double vsum[2][3] = {};         // reference director V,xi and V,eta (local)
    double gsum[3] = {};            // current director (local), interpolated
    double vbar[3] = {};            // reference director (local), interpolated

    // ---- element work (sized once, reused for every element)
    NodeDerivs nd[10] = {};                         // per node at the current point
    double bmat[6][70] = {};                        // strain derivatives, global parameter components
    double dbm[6][70] = {};                         // (D - Ddet) bmat times the point weight
    std::vector<double> kel = std::vector<double>(70 * 70);  // element tangent, column-major
    double fint[70] = {};                           // element internal force

    // ---- stress recovery: copies of the material history, restored after an output step
    std::vector<double> keep_hisc1, keep_hisc2, keep_dano, keep_eref;
};

}  // namespace shellel
