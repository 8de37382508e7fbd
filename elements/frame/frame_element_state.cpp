#include "elements/frame/frame_element_state.hpp"

#include "model/model_state.hpp"

namespace frameel {

void allocate_frame_element_state(FrameElementState& s, const model::ModelState& m) {
    const long nelp = m.nelp, notp = m.notp, nd = m.ndofp;
    // A frame element has ndofp parameters at each of its notp nodes: its stored blocks hold just
    // that, not a 10 ndofp square each. fpor is zeroed as well.
    const long nbp = nd * notp;
    s.kpor.allocate(nbp, nbp, nelp);
    s.fpor.allocate(nbp, nelp);
    s.mep.allocate(nbp, nbp, nelp);
    s.mlp.allocate(3 * notp, 3 * notp, nelp);
    s.wkf1.allocate(nd + 1, notp);
    s.wkf2.allocate(nd, notp);
}

}  // namespace frameel
