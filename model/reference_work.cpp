/*
 * Allocates the reference routines' work arrays to the model's parameter count per node (ndofp);
 * the element-sized matrices cover ten element nodes.
 */
#include "model/reference_work.hpp"

#include "model/model_state.hpp"

void allocate_reference_work(ReferenceWork& s, const model::ModelState& m) {
    // nb is the parameter count of a ten-node element: ndofp 7 gives nb 70, so kwrk1 and kwrk2 are
    // 70 by 70.
    const long nd = m.ndofp, nb = 10 * nd;
    s.tskew.allocate(170, 170);
    s.kwrk1.allocate(nb, nb);
    s.kwrk2.allocate(nb, nb);
    s.dadq2.allocate(3, 3, 10, nd);
    s.dcdq.allocate(3, 3, nd, 10);
    s.dsdq.allocate(2, 2, nd, 10);
    s.wkmsd.allocate(2, 2, nd, nd);
    for (auto* a : {&s.dedq1, &s.dedq2, &s.dedq3, &s.dedq4, &s.dedq5, &s.dedq6}) a->allocate(nd, 10);
    s.wkm33.allocate(3, 3, nd, nd);
    for (auto* a : {&s.wkm1, &s.wkm2, &s.wkm3, &s.wkm4, &s.wkm5, &s.wkm6, &s.wkm0, &s.tmp33}) a->allocate(nd, nd);
    s.wkv1.allocate(nd);
    s.wkv2.allocate(nd);
}
