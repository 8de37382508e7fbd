#include "elements/frame/frame_element_state.hpp"

#include "model/model_state.hpp"
#include "model/point_work.hpp"

namespace frameel {

void allocate_frame_element_state(FrameElementState& s, const model::ModelState& m) {
    const long nelp = m.nelp, notp = m.notp, nd = m.ndofp;
    // A frame element has ndofp parameters at each of its notp nodes: its stored blocks hold just
    // that, not a 10 ndofp square each; of the symmetric tangent only the upper triangle. fpor is
    // zeroed as well.
    const long nbp = nd * notp;
    s.allocate_tangents(static_cast<int>(nbp), nelp);
    s.fpor.allocate(nbp, nelp);
    s.fpor2.allocate(nbp, nelp);
    s.mep.allocate(nbp, nbp, nelp);
    s.mlp.allocate(3 * notp, 3 * notp, nelp);
}

void allocate_frame_point_work(PointWork& w, const model::ModelState& m) {
    const long notp = m.notp, nd = m.ndofp;
    w.wkf1.allocate(nd + 1, notp);
    w.wkf2.allocate(nd, notp);
    w.kpor.allocate(nd * notp, nd * notp);
    size_point_work(w, static_cast<int>(nd));
}

void size_point_work(PointWork& w, int ndofp) {
    if (w.np == ndofp) return;
    w.np = ndofp;
    const std::size_t n = static_cast<std::size_t>(ndofp);
    for (auto* v : {&w.dM, &w.dN}) v->assign(9 * n, 0.0);
    for (auto* v : {&w.eM, &w.eN}) v->assign(6 * n, 0.0);
    for (auto* v : {&w.uM, &w.uN, &w.vM, &w.vN}) v->assign(16 * n, 0.0);
    for (auto* v : {&w.vMT, &w.vNT}) v->assign(15 * n, 0.0);
    for (auto* v : {&w.sMM, &w.sMN, &w.sNN}) v->assign(n * n, 0.0);
    for (auto* v : {&w.sfM, &w.sfN}) v->assign(n, 0.0);
}

}  // namespace frameel
