#include "elements/shell/shell_element_state.hpp"

#include "model/model_state.hpp"
#include "model/point_work.hpp"

namespace shellel {

void allocate_shell_element_state(ShellElementState& s, const model::ModelState& m) {
    const long nel = m.nel, nd = m.ndofp, nb = 10 * nd;
    // A shell element has 7 parameters at each of its 10 nodes: its stored blocks hold just that,
    // not a 10 ndofp square each (the rest would never be written or read).
    s.kcas.allocate(70, 70, nel);
    s.fcas.allocate(70, nel);
    s.mcasca.allocate(70, 70, nel);
    s.mlc.allocate(20, 20, nel);

    s.tskew.allocate(170, 170);
    s.kwrk1.allocate(nb, nb);
    s.kwrk2.allocate(nb, nb);
    s.dadq2.allocate(3, 3, 10, nd);
    s.dcdq.allocate(3, 3, nd, 10);
    for (auto* a : {&s.dedq1, &s.dedq2, &s.dedq3, &s.dedq4, &s.dedq5, &s.dedq6}) a->allocate(nd, 10);
    s.wkm33.allocate(3, 3, nd, nd);
    for (auto* a : {&s.wkm1, &s.wkm2, &s.wkm3, &s.wkm4, &s.wkm5, &s.wkm6, &s.wkm0, &s.tmp33}) a->allocate(nd, nd);
    s.wkv1.allocate(nd);
    s.wkv2.allocate(nd);
}

void allocate_shell_point_work(PointWork& w, const model::ModelState& m) {
    const long nd = m.ndofp, nb = 10 * nd;
    w.wkc1.allocate(7, 10);
    w.wkc2.allocate(7, 10);
    w.vel1.allocate(nb);
    w.fel.allocate(nb);
    w.base0.allocate(nd, nd);
}

}  // namespace shellel
