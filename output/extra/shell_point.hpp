// The shell point computation of the further result routines: the point's temperature from the
// face temperatures of its layer (as in the shell element), geometry, deformation gradient, then
// strain and stress on a copy of the point's history, which is put back afterwards.
#pragma once
#include "elements/shell/shell_kernels.hpp"
#include "output/extra/extra_detail.hpp"

namespace extra::detail {

// Current point of shell element iel: layer icam (material imat, layer type itec) of section
// type `section`, surface point igauss, thickness point igesp at zt; sf and dsf set by ftri10.
// Leaves the point values of the shell kernels, with S in tens and E - Eref in deps.
inline void shell_point_stress(Ctx& c, int section) {
    auto& w = c.pw();
    const auto& s = c.scs;
    w.tpt = ((1.0 - w.zt) * s.tcinf(section, w.icam) + (1.0 + w.zt) * s.tcsup(section, w.icam)) / 2.0;
    shellel::jac0c(c);
    shellel::jac1c(c);
    shellel::gradef(c);
    materials::HistoryCopy h;
    h.save_shell(c.mat, w.iel, w.icam, w.igauss, w.igesp);
    shellel::deforc(c);
    h.restore(c.mat);
}

}  // namespace extra::detail
