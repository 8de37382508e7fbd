// Shell stress recovery of one element and the resultant step of one point: the steps of tsaic
// for the current element iel alone.
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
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
    const auto& t = c.pw().tens;
    const double h2 = c.scs.espessura(c.pw().itec) / 2.0, w = m.wg3(c.pw().igesp);
    const double z = c.pw().zt * h2 + c.scs.excentricidade(c.pw().itec);
    const int e = c.pw().iel, k = c.pw().igauss;
    o.forc4(e, k) += h2 * w * t(1);
    o.forc3(e, k) += h2 * w * t(2);
    o.forc2(e, k) += h2 * w * t(5);
    o.forc1(e, k) += h2 * w * t(6);
    o.momc3(e, k) += h2 * w * z * t(1);
    o.momc2(e, k) += h2 * w * z * t(2);
    o.momc1(e, k) += h2 * w * z * t(4);
}

void tsaic2(Ctx& c) {
    auto& m = c.mdl;
    const auto& s = c.scs;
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
        c.pw().igauss = kp;
        model::triangle_node_point(kp, c.pw().xi, c.pw().eta);
        model::ftri10(c.pw());
        section_geometry(c);
        for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
            c.pw().icam = ic;
            c.pw().imat = s.imatcam(is, ic);
            c.pw().itec = s.itecc(is, ic);
            // The layer's and its points' geometry as section_geometry formed it.
            parts::take_layer_geometry(c);
            parts::fill_base0(c);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                c.pw().igesp = jg;
                c.pw().zt = m.zg3(jg);
                c.pw().tpt = ((1.0 - c.pw().zt) * s.tcinf(is, ic) + (1.0 + c.pw().zt) * s.tcsup(is, ic)) / 2.0;
                parts::take_point_geometry(c);
                deforc(c);
                cauchc(c);
                section_axes_stress(c);
                resulc(c);
            }
        }
    }
    element_history(c, e, false);
}

}  // namespace shellel
