// The walks of the shell stress recovery: an element node as the in-plane point, and every layer
// and thickness point of a section at it. The output step's resultants, its recovery from the
// surface points of a yielded element and the visual result files' layer stresses all walk the
// section this way.
#pragma once

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "model/numerics.hpp"

namespace shellel {

// Sets element node kp as the in-plane point (igauss = kp, xi, eta, the shape functions) and forms
// the section's geometry there (section_geometry). Reads iel, the element's gathered state.
inline void at_node_point(Ctx& c, int kp) {
    auto& pw = c.pw();
    pw.igauss = kp;
    model::triangle_node_point(kp, pw.xi, pw.eta);
    model::ftri10(pw);
    section_geometry(c);
}

// Every layer ic and thickness point jg of section is at the current in-plane point (after
// section_geometry there): sets icam, imat, itec, igesp, zt and tpt, takes the layer's and the
// point's geometry, forms the strain and stress (deforc) and the Cauchy stress (cauchc, in tens in
// the layer's axes), then calls visit(ic, jg).
template <class Visit>
void at_layer_points(Ctx& c, int is, Visit&& visit) {
    auto& pw = c.pw();
    const auto& s = c.scs;
    for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
        pw.icam = ic;
        pw.imat = s.imatcam(is, ic);
        pw.itec = s.itecc(is, ic);
        parts::take_layer_geometry(c);
        parts::fill_base0(c);
        for (int jg = 1; jg <= c.mdl.ng3; ++jg) {
            pw.igesp = jg;
            pw.zt = c.mdl.zg3(jg);
            pw.tpt = ((1.0 - pw.zt) * s.tcinf(is, ic) + (1.0 + pw.zt) * s.tcsup(is, ic)) / 2.0;
            parts::take_point_geometry(c);
            deforc(c);
            cauchc(c);
            visit(ic, jg);
        }
    }
}

// The shares of the current thickness point (tens in the section's axes, igesp, zt, itec) in the
// seven resultants, in the order forc4, forc3, forc2, forc1, momc3, momc2, momc1.
inline void point_resultants(const Ctx& c, double r[7]) {
    const auto& pw = c.pw();
    const auto& t = pw.tens;
    const double h2 = c.scs.espessura(pw.itec) / 2.0, w = c.mdl.wg3(pw.igesp);
    const double z = pw.zt * h2 + c.scs.excentricidade(pw.itec);
    r[0] = h2 * w * t(1);
    r[1] = h2 * w * t(2);
    r[2] = h2 * w * t(5);
    r[3] = h2 * w * t(6);
    r[4] = h2 * w * z * t(1);
    r[5] = h2 * w * z * t(2);
    r[6] = h2 * w * z * t(4);
}

}  // namespace shellel
