// Strain and kinetic energy of the shell elements in the current state. The strain energy
// integrates S : (E - Eref) / 2 over the layered volume with the element's integration points; the
// kinetic energy is v^T M v / 2 with the element mass matrix of the start of the run.
#include "elements/shell/shell_kernels.hpp"
#include "model/numerics.hpp"
#include "output/extra/energy_detail.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"
#include "output/extra/shell_point.hpp"

namespace extra {

using detail::add_half_vmv;
using detail::point_work;

void edefc(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    detail::check_shell_element(c, "edefc");
    detail::check_capacity("edefc", "surface points per element", m.npgb, 10);
    w.fel.fill(0.0);
    w.vel1.fill(0.0);
    const int e = w.iel;
    detail::ElementPlanes keep({&c.sel.xcasc, &c.sel.qcas, &c.sel.rncas, &c.sel.qncas}, e);
    shellel::gathc(c);
    const int is = m.isec(e);
    for (w.icam = 1; w.icam <= s.ncamadas(is); ++w.icam) {
        w.imat = s.imatcam(is, w.icam);
        w.itec = s.itecc(is, w.icam);
        for (w.igauss = 1; w.igauss <= m.npgb; ++w.igauss) {
            w.xi = m.ptB(w.igauss, 1);
            w.eta = m.ptB(w.igauss, 2);
            for (w.igesp = 1; w.igesp <= m.ng3; ++w.igesp) {
                model::ftri10(w);
                w.zt = m.zg3(w.igesp);
                detail::shell_point_stress(c, is);
                c.ext.ustr_c += 0.5 * w.detj0 * m.wB(w.igauss) * m.wg3(w.igesp) * point_work(c);
            }
        }
    }
}

void ecinc(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    detail::check_shell_element(c, "ecinc");
    const int e = w.iel, nne = m.nne, n = 7 * nne;
    detail::check_capacity("ecinc", "entries of the element velocity vector", n, w.vel1.extent(1));
    for (int k = 1; k <= nne; ++k)
        for (int a = 1; a <= 7; ++a) c.sel.velel(e, a, k) = c.drv.vcur(m.dof(m.inc(e, k), a));
    w.fel.fill(0.0);
    w.vel1.fill(0.0);
    for (int k = 1; k <= nne; ++k)
        for (int a = 1; a <= 7; ++a) w.vel1(7 * (k - 1) + a) = c.sel.velel(e, a, k);
    const auto& sel = c.sel;
    add_half_vmv(c, [&sel, e](int j, int i) { return sel.mcasca(j, i, e); }, n, c.ext.ukin_c);
}

void energc(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& x = c.ext;
    x.ustr_c = 0.0;
    for (w.iel = 1; w.iel <= m.nel; ++w.iel) edefc(c);
    x.ukin_c = 0.0;
    for (w.iel = 1; w.iel <= m.nel; ++w.iel) ecinc(c);
    c.io.out(68).list({c.drv.passo, x.ustr_c, x.ukin_c});
}

}  // namespace extra
