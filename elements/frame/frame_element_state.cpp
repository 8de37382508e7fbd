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
    s.fpor2.allocate(nbp, nelp);
    s.mep.allocate(nbp, nbp, nelp);
    s.mlp.allocate(3 * notp, 3 * notp, nelp);
    s.wkf1.allocate(nd + 1, notp);
    s.wkf2.allocate(nd, notp);
    size_point_work(s, static_cast<int>(nd));
}

void size_point_work(FrameElementState& s, int ndofp) {
    if (s.np == ndofp) return;
    s.np = ndofp;
    const std::size_t n = static_cast<std::size_t>(ndofp);
    for (auto* v : {&s.dM, &s.dN}) v->assign(9 * n, 0.0);
    for (auto* v : {&s.eM, &s.eN}) v->assign(6 * n, 0.0);
    for (auto* v : {&s.uM, &s.uN, &s.vM, &s.vN}) v->assign(16 * n, 0.0);
    for (auto* v : {&s.vMT, &s.vNT}) v->assign(15 * n, 0.0);
    for (auto* v : {&s.sMM, &s.sMN, &s.sNN}) v->assign(n * n, 0.0);
    for (auto* v : {&s.sfM, &s.sfN}) v->assign(n, 0.0);
}

}  // namespace frameel
