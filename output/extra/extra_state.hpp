// Storage of the further result routines: the energy sums of shells and frames, the eigenpairs of
// the last principal-stress point, and the work of the per-element section files.
#pragma once
#include <vector>

#include "common/farray.hpp"

namespace extra {

struct ExtraState {
    // ---- energy sums; energc / energp clear them, edefc, ecinc, edefp, ecinp add to them
    double ustr_c = 0, ukin_c = 0;  // shell strain energy, shell kinetic energy
    double ustr_p = 0, ukin_p = 0;  // frame strain energy, frame kinetic energy

    // ---- principal stresses of the last point handled (shell faces and frame end sections)
    fort::FFixed<double, 3> autoval;     // eigenvalues, in the order the eigen-solver returns them
    fort::FFixed<double, 3, 3> autovet;  // eigenvectors, one per column

    // ---- per-element section files: for each section node, the first triangle and local node
    // that name it (0 when none does); sized once to the largest section node count
    std::vector<int> node_tri, node_loc;

    // ---- section positions and the averaging of the end-section and section files (allocated
    // by the frame section reader)
    // (nelp, max(notp,ng1,1), maxtri, 10): positions of each element, axial slot, triangle and point
    fort::Arr4<double> posp1, posp2, posp3, posp4, posp5, posp6;
    fort::Arr2<double> trisec;  // (maxtri, 10) per-triangle node values before averaging
    fort::Arr1<double> acnsec;  // (maxnnos) section-node accumulator of the averaging
};

}  // namespace extra
