#include "output/output_state.hpp"

#include "model/model_state.hpp"

namespace output {

void allocate_output_state(OutputState& s, const model::ModelState& m) {
    const long nel = m.nel, nelp = m.nelp, notp = m.notp;
    for (auto* a : {&s.sig11, &s.sig22, &s.sig33, &s.sig12, &s.sig13, &s.sig23, &s.forc1, &s.forc2, &s.forc3,
                    &s.forc4, &s.momc1, &s.momc2, &s.momc3})
        a->allocate(nel, 12);
    s.valel.allocate(nel, 10);
    s.acnod.allocate(m.ndof);
    // One station per element node. The stress recovery fills one station per axial Gauss point,
    // which fits because the model reader refuses ng1 > notp in a model with frame elements;
    // without them the array has no rows, whatever ng1 is.
    s.esfp.allocate(nelp, notp, 6);
}

}  // namespace output
