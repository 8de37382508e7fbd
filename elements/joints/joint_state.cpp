/*
 * Sizes the joints' per-item state arrays by node count and items per node.
 */
#include "elements/joints/joint_state.hpp"

#include "model/model_state.hpp"

namespace joints {

void allocate_joint_state(JointState& s, const model::ModelState& m, int items) {
    const int nnos = m.nnos;
    for (auto* a : {&s.teta0, &s.tetamarc, &s.ligst1, &s.ligst2, &s.ligst3, &s.ligst4}) a->allocate(nnos, items);
    // Vector arrays get a third extent of 3 for the components.
    for (auto* a : {&s.ligvb0, &s.ligva0, &s.ligvb, &s.ligva}) a->allocate(nnos, items, 3);
}

}  // namespace joints
