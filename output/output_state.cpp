#include "output/output_state.hpp"

#include <algorithm>

#include "model/model_state.hpp"

namespace output {

void allocate_output_state(OutputState& s, const model::ModelState& m) {
    const long nel = m.nel, nelp = m.nelp, notp = m.notp, ng1 = m.ng1;
    for (auto* a : {&s.sig11, &s.sig22, &s.sig33, &s.sig12, &s.sig13, &s.sig23, &s.forc1, &s.forc2, &s.forc3,
                    &s.forc4, &s.momc1, &s.momc2, &s.momc3})
        a->allocate(nel, 12);
    s.valel.allocate(nel, 10);
    s.acnod.allocate(m.ndof);
    // one station per axial Gauss point: ng1 may exceed notp
    s.esfp.allocate(nelp, std::max(notp, ng1), 6);
}

}  // namespace output
