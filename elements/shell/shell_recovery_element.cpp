// Shell stress recovery of one element and the resultant step of one point: the steps of tsaic
// for the current element iel alone.
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_layer_points.hpp"
#include "elements/shell/shell_reference.hpp"
#include "model/numerics.hpp"

namespace shellel {

using detail::check_range;

void resulc(Ctx& c) {
    auto& m = c.mdl;
    auto& o = c.out;
    check_range("resulc", "shell element", c.pw().iel, 1, m.nel);
    check_range("resulc", "recovery point", c.pw().igauss, 1, o.forc4.extent(2));
    check_range("resulc", "thickness point", c.pw().igesp, 1, m.ng3);
    check_range("resulc", "layer type", c.pw().itec, 1, c.scs.nexc);
    double r[7];
    point_resultants(c, r);
    const int e = c.pw().iel, k = c.pw().igauss;
    fort::Arr2<double>* const node_res[7] = {&o.forc4, &o.forc3, &o.forc2, &o.forc1, &o.momc3, &o.momc2, &o.momc1};
    for (int q = 0; q < 7; ++q) (*node_res[q])(e, k) += r[q];
}

void tsaic2(Ctx& c) {
    auto& m = c.mdl;
    const int e = c.pw().iel;
    check_range("tsaic2", "shell element", e, 1, m.nel);
    // Ten recovery points, the nodes of the cubic triangle, and their room in the result arrays.
    check_range("tsaic2", "nodes per shell element", m.nne, 10, 10);
    check_range("tsaic2", "recovery points", 10, 1, c.out.forc4.extent(2));
    if (materials::shell_element_yielded(c.mat, e)) {
        recover_from_surface_points(c, e);
        return;
    }
    element_history(c, e, true);
    gathc(c);
    const int is = m.isec(e);
    for (int kp = 1; kp <= 10; ++kp) {
        at_node_point(c, kp);
        at_layer_points(c, is, [&](int, int) {
            section_axes_stress(c);
            resulc(c);
        });
    }
    element_history(c, e, false);
}

}  // namespace shellel
