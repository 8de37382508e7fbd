// Through-thickness stress profile of the listed shell elements: at the centre of the element
// (point 1 of surface table B), the second Piola-Kirchhoff stress at every thickness point of
// every layer with the point's position z across the thickness, to unit 78.
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "model/numerics.hpp"
#include "output/extra/extra.hpp"
#include "output/extra/extra_detail.hpp"
#include "output/extra/shell_point.hpp"

namespace extra {

void wperl(Ctx& c) {
    const auto& w = c.pw();
    const auto& s = c.scs;
    const auto& t = w.tens;
    const double z = 0.5 * s.espessura(w.itec) * w.zt + s.excentricidade(w.itec);
    static const fort::Format record("(7(1X,F27.10))");
    c.io.out(78).fmt(record, {z, t(1), t(2), t(3), t(4), t(5), t(6)});
}

namespace {

// sigc = F S, sigt = sigc F^T, sigc = sigt / det: the Cauchy stress of the profile record, with
// F S formed first (the element's own push-forward forms S F^T first; the two orders differ in
// the last bits).
void cauchy_from_left(Ctx& c, double det) {
    auto& w = c.pw();
    const auto& F = w.fgrad;
    const auto& t = w.tens;
    const double S[3][3] = {{t(1), t(4), t(5)}, {t(4), t(2), t(6)}, {t(5), t(6), t(3)}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            for (int l = 1; l <= 3; ++l) s += F(i, l) * S[l - 1][j - 1];
            w.sigc(i, j) = s;
        }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            for (int l = 1; l <= 3; ++l) s += w.sigc(i, l) * F(j, l);
            w.sigt(i, j) = s;
        }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) w.sigc(i, j) = w.sigt(i, j) / det;
}

}  // namespace

void wperlc(Ctx& c) {
    auto& w = c.pw();
    if (w.itec < 1 || w.itec > c.scs.espessura.extent(1))
        throw fort::FatalStop("wperlc: layer type " + std::to_string(w.itec) + " is outside 1.." +
                              std::to_string(c.scs.espessura.extent(1)));
    const double det = shellel::fgrad_determinant(c);
    if (!(std::isfinite(det) && det > 0.0))
        throw fort::FatalStop("wperlc: shell element " + std::to_string(w.iel) + ", layer " + std::to_string(w.icam) +
                              ", thickness point " + std::to_string(w.igesp) +
                              ": the determinant of the deformation gradient is " + std::to_string(det) +
                              "; the Cauchy stress cannot be formed");
    cauchy_from_left(c, det);
    auto& t = w.tens;
    const auto& sg = w.sigc;
    t(1) = sg(1, 1);
    t(2) = sg(2, 2);
    t(3) = sg(3, 3);
    t(4) = sg(1, 2);
    t(5) = sg(1, 3);
    t(6) = sg(2, 3);
    wperl(c);
}

void wperfil(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    auto& out = c.io.out(78);
    out.list({"perfil s11,s22,s33,s12,s13,s23"});
    for (int k = 1; k <= m.nperfil; ++k) {
        w.iel = m.elperfil(k);
        const int e = w.iel;
        if (e < 1 || e > m.nel)
            throw fort::FatalStop("wperfil: entry " + std::to_string(k) + " of the profile list names shell element " +
                                  std::to_string(e) + ", outside 1.." + std::to_string(m.nel));
        out.list({"elemento=", e});
        detail::ElementPlanes keep({&c.sel.xcasc, &c.sel.qcas, &c.sel.rncas, &c.sel.qncas}, e);
        shellel::gathc(c);
        const int is = m.isec(e);
        for (w.icam = 1; w.icam <= s.ncamadas(is); ++w.icam) {
            w.igauss = 1;
            w.imat = s.imatcam(is, w.icam);
            w.itec = s.itecc(is, w.icam);
            w.xi = m.ptB(1, 1);
            w.eta = m.ptB(1, 2);
            model::ftri10(w);
            for (w.igesp = 1; w.igesp <= m.ng3; ++w.igesp) {
                w.zt = m.zg3(w.igesp);
                detail::shell_point_stress(c, is);
                wperl(c);
            }
        }
    }
}

}  // namespace extra
