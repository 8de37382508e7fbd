// Shell stresses and resultants at the element nodes for the result files of an output step.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/fatal.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_reference.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "model/numerics.hpp"

namespace shellel {

void element_history(Ctx& c, int e, bool keep) {
    if (keep)
        c.sel.keep_history.save_shell(c.mat, e);
    else
        c.sel.keep_history.restore(c.mat);
}

double fgrad_determinant(const ShellContext& c) {
    const auto& F = c.pw().fgrad;
    return F(1, 1) * (F(2, 2) * F(3, 3) - F(3, 2) * F(2, 3)) + F(1, 2) * (F(2, 3) * F(3, 1) - F(3, 3) * F(2, 1)) +
           F(1, 3) * (F(3, 2) * F(2, 1) - F(2, 2) * F(3, 1));
}

void push_forward(const ShellContext& c, double det) {
    auto& w = c.pw();
    const auto& F = w.fgrad;
    const auto& t = w.tens;
    const double S[3][3] = {{t(1), t(4), t(5)}, {t(4), t(2), t(6)}, {t(5), t(6), t(3)}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            for (int l = 1; l <= 3; ++l) s += S[i - 1][l - 1] * F(j, l);
            w.sigc(i, j) = s;
        }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            for (int l = 1; l <= 3; ++l) s += F(i, l) * w.sigc(l, j);
            w.sigt(i, j) = s;
        }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) w.sigc(i, j) = w.sigt(i, j) / det;
}

void cauchc(Ctx& c) {
    auto& w = c.pw();
    auto& k = w;
    auto& t = w.tens;
    const double det = fgrad_determinant(c);
    if (!(std::isfinite(det) && det > 0.0)) {
        std::ostringstream s;
        s << "shell element " << w.iel << ", layer " << w.icam << ", node " << w.igauss << ", thickness point "
          << w.igesp << ": the determinant of the deformation gradient is " << det
          << "; the Cauchy stress of the output step cannot be formed";
        // In the state of a step that ended above the tolerance, a symptom of iterations that ran
        // away (the driver decides).
        throw fort::runaway_symptom(fort::FatalStop(s.str()));
    }
    push_forward(c, det);
    t(1) = k.sigc(1, 1);
    t(2) = k.sigc(2, 2);
    t(3) = k.sigc(3, 3);
    t(4) = k.sigc(2, 1);
    t(5) = k.sigc(3, 1);
    t(6) = k.sigc(3, 2);
    const int e = w.iel, p = w.igauss;
    c.out.sig11(e, p) = t(1);
    c.out.sig22(e, p) = t(2);
    c.out.sig33(e, p) = t(3);
    c.out.sig12(e, p) = t(4);
    c.out.sig13(e, p) = t(5);
    c.out.sig23(e, p) = t(6);
}

void section_axes_stress(const ShellContext& c) {
    auto& w = c.pw();
    const auto& first = w.section_layer_geometry(1, w.igauss).base3;
    const auto& own = w.base3;
    // Layers of one direction share their axes to the last bit: their stress stays as it is.
    if (std::equal(own.data(), own.data() + own.size(), first.data())) return;
    // Both frames have the surface normal as third axis: e1 of the layer has components (c, s) in
    // the first layer's (e1, e2).
    double cs = 0, sn = 0;
    for (int r = 1; r <= 3; ++r) {
        cs += own(r, 1) * first(r, 1);
        sn += own(r, 1) * first(r, 2);
    }
    double t[6];
    for (int i = 0; i < 6; ++i) t[i] = w.tens(i + 1);
    model::turn_about_third_axis(cs, sn, t);
    for (int i = 0; i < 6; ++i) w.tens(i + 1) = t[i];
}

void tsaic(Ctx& c) {
    for (auto* a : {&c.out.forc1, &c.out.forc2, &c.out.forc3, &c.out.forc4, &c.out.momc1, &c.out.momc2, &c.out.momc3}) a->fill(0.0);
    for (int e = 1; e <= c.mdl.nel; ++e) {
        c.pw().iel = e;
        tsaic2(c);
    }
}

}  // namespace shellel
