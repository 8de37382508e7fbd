// Set-up integral of the shell elements: the mass matrix, with the stop on a point whose reference
// Jacobian is not positive. (The load-integral matrix m10 is formed by the driver's matcas with
// jac0c at the upper face of the first layer.)
#include <cmath>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "model/numerics.hpp"

namespace shellel {

namespace {

// The stop on a bad reference Jacobian of the current point (element iel, layer icam, surface
// point igauss, thickness point igesp); nothing for a positive finite detj0.
void check_reference_jacobian(const Ctx& c) {
    const auto& w = c.pw();
    if (std::isfinite(w.detj0) && w.detj0 > 0.0) return;
    std::ostringstream s;
    s << "shell element " << w.iel << ", layer " << w.icam << ", surface point " << w.igauss << ", thickness point "
      << w.igesp << ": the reference Jacobian determinant is " << (std::isfinite(w.detj0) ? "not positive (" : "not finite (")
      << w.detj0 << "); check that the node directors do not oppose the element normal and that the material "
      << "direction of layer " << w.icam << " is not parallel to the normal";
    throw fort::FatalStop(s.str());
}

// The local axes of a layer need the layer material's direction out of the element normal: at
// the integration points of both triangle tables and at the element nodes (where the output
// steps recover the stresses) the sine of the angle between the two must exceed 1e-8. A stop
// names the element, the layer, the material and its direction, and the point.
void check_material_directions(Ctx& c) {
    auto& m = c.mdl;
    const auto& s = c.scs;
    const int e = c.pw().iel, is = m.isec(e);
    auto check_at = [&](const std::string& where) {
        model::ftri10(c.pw());
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, nv[3], cr[3];
        for (int n = 1; n <= 10; ++n)
            for (int r = 0; r < 3; ++r) {
                t1[r] += c.pw().dsf(n, 1) * m.xcas(e, r + 1, n);
                t2[r] += c.pw().dsf(n, 2) * m.xcas(e, r + 1, n);
            }
        model::cross(t1, t2, nv);
        if (!model::unit_vector(nv)) return;  // no normal: the reference Jacobian check reports it
        for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
            const int im = s.imatcam(is, ic);
            double dir[3] = {s.nexp(im, 1), s.nexp(im, 2), s.nexp(im, 3)};
            if (!model::unit_vector(dir)) continue;  // the section reader refuses a zero direction
            model::cross(nv, dir, cr);
            if (std::sqrt(model::dot(cr, cr)) > 1e-8) continue;
            std::ostringstream o;
            o << "shell element " << e << ", layer " << ic << ", " << where << ": the direction (" << s.nexp(im, 1)
              << ", " << s.nexp(im, 2) << ", " << s.nexp(im, 3) << ") of material " << im
              << " is parallel to the element normal (" << nv[0] << ", " << nv[1] << ", " << nv[2]
              << "), which leaves the layer no local axes; expected a direction with a component in the plane of the "
                 "element at every point and node";
            throw fort::FatalStop(o.str());
        }
    };
    for (int ig = 1; ig <= m.npga; ++ig) {
        c.pw().xi = m.ptA(ig, 1);
        c.pw().eta = m.ptA(ig, 2);
        check_at("point " + std::to_string(ig) + " of table A");
    }
    for (int ig = 1; ig <= m.npgb; ++ig) {
        c.pw().xi = m.ptB(ig, 1);
        c.pw().eta = m.ptB(ig, 2);
        check_at("point " + std::to_string(ig) + " of table B");
    }
    for (int k = 1; k <= 10; ++k) {
        model::triangle_node_point(k, c.pw().xi, c.pw().eta);
        check_at("node " + std::to_string(m.inc(e, k)) + " (local node " + std::to_string(k) + ")");
    }
}

}  // namespace

void massc(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    const int e = w.iel;
    const int is = m.isec(e);
    for (int a = 1; a <= 20; ++a)
        for (int b = 1; b <= 20; ++b) c.sel.mlc(a, b, e) = 0.0;
    for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
        w.icam = ic;
        w.imat = s.imatcam(is, ic);
        w.itec = s.itecc(is, ic);
        const double h = s.espessura(w.itec), ecc = s.excentricidade(w.itec);
        for (int ig = 1; ig <= m.npgb; ++ig) {
            w.igauss = ig;
            w.xi = m.ptB(ig, 1);
            w.eta = m.ptB(ig, 2);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                w.igesp = jg;
                model::ftri10(w);
                w.zt = m.zg3(jg);
                jac0c(c);
                check_reference_jacobian(c);
                const double z = w.zt * h / 2.0 + ecc;
                const double cw = m.wB(ig) * m.wg3(jg) * w.detj0 * s.ro(w.imat);
                for (int a = 1; a <= 10; ++a)
                    for (int b = 1; b <= 10; ++b) {
                        const double nn = cw * w.sf(a) * w.sf(b);
                        c.sel.mlc(2 * a - 1, 2 * b - 1, e) += nn;
                        c.sel.mlc(2 * a, 2 * b - 1, e) += nn * z;
                        c.sel.mlc(2 * a - 1, 2 * b, e) += nn * z;
                        c.sel.mlc(2 * a, 2 * b, e) += nn * z * z;
                    }
            }
        }
    }
    check_material_directions(c);
}

}  // namespace shellel
