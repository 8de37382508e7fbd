// Strain and kinetic energy of the frame elements in the current state: S : (E - Eref) / 2 over
// the section triangles, the axial Gauss points and the points of table A; v^T M v / 2 with the
// element mass matrix of the start of the run.
#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_point.hpp"
#include "model/numerics.hpp"
#include "output/extra/energy_detail.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"

namespace extra {

using detail::add_half_vmv;
using detail::point_work;

// Adds the strain energy of frame element iel to ustr_p: for each section triangle, each axial
// Gauss point and each point of table A, it adds half the point work weighted by detj0 and the
// quadrature weights. It stops the run if iel is outside 1..nelp or npga exceeds 10.
void edefp(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& f = c.fcs;
    detail::check_frame_element(c, "edefp");
    detail::check_capacity("edefp", "points per section triangle", m.npga, 10);
    const int e = w.iel;
    // The gathered planes of element e are put back when keep is destroyed at return, so what
    // gathp overwrites does not reach the next element pass.
    detail::ElementPlanes keep({&c.frm.xpc, &c.frm.qpor, &c.frm.rnpor, &c.frm.qnpor}, e);
    frameel::gathp(c);
    const int is = m.isecp(e);
    for (w.icam = 1; w.icam <= f.nelsec(is); ++w.icam) {
        frameel::detail::set_triangle(c, is, w.icam);
        for (w.igaxial = 1; w.igaxial <= m.ng1; ++w.igaxial) {
            frameel::axial_point(c, m.zg1(w.igaxial));
            frameel::axial_frame(c);
            for (int p = 1; p <= m.npga; ++p) {
                frameel::section_point_geometry(c, p);
                frameel::deforp_on_saved_history(c, w.igaxial);
                c.ext.ustr_p += 0.5 * w.detj0 * m.wg1(w.igaxial) * m.wA(w.igauss) * point_work(c);
            }
        }
    }
}

// Adds v^T M v / 2 of frame element iel to ukin_p, with M the mass matrix mep of element e. Each
// node's velocities are read from vcur through the dof slot that nodtab gives for the node's
// position in this element.
void ecinp(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    detail::check_frame_element(c, "ecinp");
    const int e = w.iel, nd = m.ndofp, n = nd * m.notp;
    detail::check_capacity("ecinp", "entries of the element velocity vector", n, w.vel1.extent(1));
    for (int k = 1; k <= m.notp; ++k) {
        const int node = m.incp(e, k);
        const int slot = m.nodpos(node, e);
        for (int a = 1; a <= nd; ++a) c.frm.velelp(e, a, k) = c.drv.vcur(m.dof(node, m.nodtab(node, slot, a)));
    }
    // Both are cleared so that vel1 entries past n hold zero.
    w.fel.fill(0.0);
    w.vel1.fill(0.0);
    for (int k = 1; k <= m.notp; ++k)
        for (int a = 1; a <= nd; ++a) w.vel1(nd * (k - 1) + a) = c.frm.velelp(e, a, k);
    const auto& M = c.frm.mep;
    add_half_vmv(c, [&M, e](int j, int i) { return M(j, i, e); }, n, c.ext.ukin_p);
}

// Clears the two frame sums, then adds every frame element's strain energy and every frame
// element's kinetic energy, and writes the step with both sums as one record on unit 67. Both
// loops leave iel at nelp + 1.
void energp(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& x = c.ext;
    x.ustr_p = 0.0;
    for (w.iel = 1; w.iel <= m.nelp; ++w.iel) edefp(c);
    x.ukin_p = 0.0;
    for (w.iel = 1; w.iel <= m.nelp; ++w.iel) ecinp(c);
    c.io.out(67).list({c.drv.passo, x.ustr_p, x.ukin_p});
}

}  // namespace extra
