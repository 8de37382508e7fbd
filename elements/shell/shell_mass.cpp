// Set-up integral of the shell elements: the mass matrix, with the stop on a point whose reference
// Jacobian is not positive. (The load-integral matrix m10 is formed by the driver's matcas with
// jac0c at the upper face of the first layer.)
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "model/numerics.hpp"

namespace shellel {

namespace {

// Along the director the reference Jacobian of a shell point at height z above the reference
// surface is (h/2) det[a1 + z d1, a2 + z d2, v]: a1, a2 the tangents of the reference surface, v
// the director interpolated from the nodes and d1, d2 its derivatives. The determinant is the
// quadratic c0 + c1 z + c2 z^2; c0 > 0 when the director leaves the surface on the side of the
// element normal.
struct ThicknessQuadratic {
    double c0 = 0, c1 = 0, c2 = 0;
};

double det3(const double* a, const double* b, const double* c) {
    double r[3];
    model::cross(b, c, r);
    return model::dot(a, r);
}

// The quadratic of element e at the surface point whose shape functions w holds.
ThicknessQuadratic thickness_quadratic(const model::ModelState& m, const PointWork& w, int e) {
    double a1[3] = {0, 0, 0}, a2[3] = {0, 0, 0}, d1[3] = {0, 0, 0}, d2[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    for (int n = 1; n <= 10; ++n)
        for (int r = 0; r < 3; ++r) {
            a1[r] += w.dsf(n, 1) * m.xcas(e, r + 1, n);
            a2[r] += w.dsf(n, 2) * m.xcas(e, r + 1, n);
            d1[r] += w.dsf(n, 1) * m.xcas(e, r + 5, n);
            d2[r] += w.dsf(n, 2) * m.xcas(e, r + 5, n);
            v[r] += w.sf(n) * m.xcas(e, r + 5, n);
        }
    return {det3(a1, a2, v), det3(d1, a2, v) + det3(a1, d2, v), det3(d1, d2, v)};
}

// Heights lo < 0 < hi between which a quadratic with c0 > 0 stays positive (infinite where it
// has no root on that side).
void positive_range(const ThicknessQuadratic& q, double& lo, double& hi) {
    lo = -HUGE_VAL;
    hi = HUGE_VAL;
    auto root = [&](double z) {
        if (z > 0) hi = std::min(hi, z);
        else if (z < 0) lo = std::max(lo, z);
    };
    const double scale = std::fabs(q.c0) + std::fabs(q.c1) + std::fabs(q.c2);
    if (std::fabs(q.c2) <= 1e-14 * scale) {
        if (q.c1 != 0.0) root(-q.c0 / q.c1);
        return;
    }
    const double disc = q.c1 * q.c1 - 4.0 * q.c2 * q.c0;
    if (disc < 0.0) return;
    // The root of larger magnitude without cancellation, the other from the product c0 / c2.
    const double t = -0.5 * (q.c1 + std::copysign(std::sqrt(disc), q.c1));
    if (t != 0.0) {
        root(t / q.c2);
        root(q.c0 / t);
    }
}

// Heights about the reference surface between which element e's reference Jacobian stays
// positive at all its surface points (table B); false when the director falls on the far side
// of the element normal at one of them (then no thickness is possible).
bool element_positive_range(const model::ModelState& m, PointWork& w, int e, double& lo, double& hi) {
    lo = -HUGE_VAL;
    hi = HUGE_VAL;
    for (int ig = 1; ig <= m.npgb; ++ig) {
        w.xi = m.ptB(ig, 1);
        w.eta = m.ptB(ig, 2);
        model::ftri10(w);
        const ThicknessQuadratic q = thickness_quadratic(m, w, e);
        if (!(q.c0 > 0.0)) return false;
        double l = 0, h = 0;
        positive_range(q, l, h);
        lo = std::max(lo, l);
        hi = std::min(hi, h);
    }
    return true;
}

// The local node of element e whose director, averaged over the elements at the node, leans
// furthest from the element's own normal there; its angle in degrees.
int most_leaning_node(const model::ModelState& m, PointWork& w, int e, double& degrees) {
    int worst = 1;
    degrees = -1.0;
    for (int k = 1; k <= 10; ++k) {
        model::triangle_node_point(k, w.xi, w.eta);
        model::ftri10(w);
        double t1[3], t2[3], nv[3], dir[3];
        model::surface_tangents(w, m.xcas, e, t1, t2);
        model::cross(t1, t2, nv);
        for (int r = 0; r < 3; ++r) dir[r] = m.xcas(e, r + 5, k);
        if (!model::unit_vector(nv) || !model::unit_vector(dir)) continue;
        const double a = std::acos(std::clamp(model::dot(nv, dir), -1.0, 1.0)) * 180.0 / std::numbers::pi;
        if (a > degrees) {
            degrees = a;
            worst = k;
        }
    }
    return worst;
}

// The stop on a bad reference Jacobian of the current point (element iel, layer icam, surface
// point igauss, thickness point igesp); nothing for a positive finite detj0.
//
// The director of a node is the average of the normals of the shell elements at the node. Where
// elements meet at an angle (a slab on a wall), it leans from each element's normal, and within
// one element it turns from the leaning director at the fold to the element's normal at its
// other nodes, over the distance between nodes. Thickness lines along such a director field
// cross at a finite height: above it the reference Jacobian changes sign. The stop names the node
// whose director leans most, the elements that meet there and the heights about the reference
// surface that those elements allow, from the roots of the quadratic above at their surface points.
void check_reference_jacobian(Ctx& c) {
    auto& w = c.pw();
    if (std::isfinite(w.detj0) && w.detj0 > 0.0) return;
    const auto& m = c.mdl;
    const auto& scs = c.scs;
    const int e = w.iel, icam = w.icam, igauss = w.igauss, igesp = w.igesp;
    const double detj0 = w.detj0;
    std::ostringstream s;
    s << "pavimento.txt, shell element " << e << ", layer " << icam << ", surface point " << igauss
      << ", thickness point " << igesp << ": the reference Jacobian determinant is "
      << (std::isfinite(detj0) ? "not positive (" : "not finite (") << detj0 << ")";
    double lo = 0, hi = 0;
    if (std::isfinite(detj0) && element_positive_range(m, w, e, lo, hi) && (std::isfinite(lo) || std::isfinite(hi))) {
        double degrees = 0;
        const int k = most_leaning_node(m, w, e, degrees);
        const int node = m.inc(e, k);
        // A director within a degree of the normal leans at no fold: the element's own curvature
        // crosses its thickness lines.
        const bool fold = degrees >= 1.0;
        // The heights the elements at that node allow, and those the section reaches.
        std::string elements;
        for (int j = 1; fold && j <= m.ncs(node); ++j) {
            const int o = m.lcs(node, j);
            elements += (j > 1 ? ", " : "") + std::to_string(o);
            double l = 0, h = 0;
            if (o != e && element_positive_range(m, w, o, l, h)) {
                lo = std::max(lo, l);
                hi = std::min(hi, h);
            }
        }
        const int is = m.isec(e);
        double zbot = HUGE_VAL, ztop = -HUGE_VAL;
        for (int ic = 1; ic <= scs.ncamadas(is); ++ic) {
            const int it = scs.itecc(is, ic);
            zbot = std::min(zbot, scs.excentricidade(it) - 0.5 * scs.espessura(it));
            ztop = std::max(ztop, scs.excentricidade(it) + 0.5 * scs.espessura(it));
        }
        if (fold)
            s << ": node " << node << " (local node " << k << ") is a fold where shell elements " << elements
              << " meet, and its director, the average of their normals, leans " << std::setprecision(3) << degrees
              << " degrees from this element's normal; along the director field that turns from it to the element's "
                 "normal within one node distance, the thickness lines of these elements cross at "
              << std::setprecision(4);
        else
            s << ": the element's directors follow its normals, and its thickness lines cross where its surface "
                 "curves, at "
              << std::setprecision(4);
        if (std::isfinite(lo) && std::isfinite(hi)) s << lo << " and " << hi << " about the reference surface";
        else if (std::isfinite(hi)) s << hi << " about the reference surface (and not below it)";
        else s << lo << " about the reference surface (and not above it)";
        s << ", which allows a section of thickness " << 2.0 * std::min(-lo, hi) << " at most (centred), while section "
          << is
          << " reaches from " << zbot << " to " << ztop
          << (fold ? "; expected a thinner section or larger elements at the fold (the model gives a node one "
                     "director, averaged over its elements)"
                   : "; expected a thinner section or a surface curved less sharply");
        throw fort::FatalStop(s.str());
    }
    s << "; check that the node directors do not oppose the element normal and that the material direction of layer "
      << icam << " is not parallel to the normal";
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
        double t1[3], t2[3], nv[3], cr[3];
        model::surface_tangents(c.pw(), m.xcas, e, t1, t2);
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
