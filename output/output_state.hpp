// Storage of the result routines of an output step: shell stresses and resultants recovered for
// the result files, nodal averages and the frame stress resultants at the element stations.
// Rows are elements; the 12 columns of the shell arrays are the output slots of the element's
// surface points.
#pragma once
#include "common/farray.hpp"

namespace model {
struct ModelState;
}

namespace output {

using fort::Arr1;
using fort::Arr2;
using fort::Arr3;

struct OutputState {
    // ---- shell stresses at the output slots (nel, 12), written by tsaic, in the axes of the layer
    Arr2<double> sig11, sig22, sig33, sig12, sig13, sig23;
    // ---- shell resultants (nel, 12), written by tsaic in the axes of the section at the point
    // (those of its first layer's material direction), read by wesfc1 and wesfc2: forc4, forc3,
    // forc2, forc1 the integrals through the thickness of sigma 11, 22, 13, 23; momc3, momc2,
    // momc1 those of z sigma 11, 22, 12.
    Arr2<double> forc1, forc2, forc3, forc4;
    Arr2<double> momc1, momc2, momc3;
    Arr2<double> valel;  // (nel, 10): values at the ten element nodes extrapolated from the surface points
    Arr1<double> acnod;  // (ndof): nodal accumulator for averaging element values
    // (nelp, notp, 6): six stress resultants of frame element e at station k (1 normal
    // force, 2-3 shear forces along section axes 1 and 2, 4-5 bending moments from section
    // coordinates 1 and 2, 6 torsional moment); cleared and filled by tsaip on every output step,
    // read by wesfp1 (1-3) and wesfp2 (4-6).
    Arr3<double> esfp;
    // Display scale of the lists of the result file being written on this step: rdat2 over the
    // largest nodal average of the file's quantities (+ 0.001), over 3; set by the force and moment
    // writers (and by medforc, medmomc, medcortp, medfletp) before their lists.
    double escala = 0.0;
    // desnov.txt: the number of lists its header announces (-1 until the header is written) and the
    // number of lists written to it so far. A run that stops early cannot rewrite the header in
    // place (its counts line has no room for a different number), so the stop line says both.
    long desnov_announced = -1;
    long desnov_lists = 0;
};

// Allocates, zeroed, the arrays above for the counts of m (nel, nelp, notp, ndof); called by
// the model reader's allocation block.
void allocate_output_state(OutputState& s, const model::ModelState& m);

}  // namespace output
