#include "elements/shell/shell_element_state.hpp"

#include <algorithm>

#include "model/model_state.hpp"
#include "model/point_work.hpp"

namespace shellel {

void allocate_shell_element_state(ShellElementState& s, const model::ModelState& m) {
    const long nel = m.nel;
    // A shell element has 7 parameters at each of its 10 nodes: its stored blocks hold just that,
    // not a 10 ndofp square each (the rest would never be written or read). The tangent is
    // symmetric: its upper triangle is stored (70 * 71 / 2 entries). The 70 x 70 mass matrix is
    // read from the 20 x 20 blocks mlc (ShellElementState::mcasca).
    s.tangent_triangle.allocate(70 * 71 / 2, nel);
    s.fcas.allocate(70, nel);
    s.mlc.allocate(20, 20, nel);
    s.tmp33.allocate(m.ndofp, m.ndofp);
}

void allocate_shell_point_work(PointWork& w, const model::ModelState& m, int maxcam) {
    const long nd = m.ndofp, nb = 10 * nd, nc = std::max(maxcam, 1);
    // One slot per surface point: the element's points of table B and the ten recovery points.
    const long slots = std::max(m.npgb, 10);
    w.section_layer_geometry.allocate(nc, slots);
    w.section_point_geometry.allocate(nc * std::max(m.ng3, 1), slots);
    w.wkc1.allocate(7, 10);
    w.wkc2.allocate(7, 10);
    w.vel1.allocate(nb);
    w.fel.allocate(nb);
    w.base0.allocate(nd, nd);
}

}  // namespace shellel
