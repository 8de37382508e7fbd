// Shell stress recovery of an element whose points have yielded: the stresses at the element's
// own surface points (table B, the points the analysis integrates), each layer and thickness point
// with its own material history, carried to the ten element nodes by the extrapolation matrix of
// table B. A node so never pairs its strain with the plastic strain of another point.
#include <cmath>
#include <sstream>
#include <vector>

#include "common/fatal.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "model/numerics.hpp"

namespace shellel {

namespace {

// The deformation gradient at every element node, layer and thickness point of element e (gathc
// done): a determinant that is not positive stops as cauchc stops at a node (a symptom of
// iterations that ran away), whichever points the stresses come from.
void check_node_determinants(Ctx& c, int e) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    const int is = m.isec(e);
    for (int kp = 1; kp <= 10; ++kp) {
        pw.igauss = kp;
        model::triangle_node_point(kp, pw.xi, pw.eta);
        model::ftri10(pw);
        section_geometry(c);
        for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
            pw.icam = ic;
            pw.imat = s.imatcam(is, ic);
            pw.itec = s.itecc(is, ic);
            parts::take_layer_geometry(c);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                pw.igesp = jg;
                pw.zt = m.zg3(jg);
                parts::take_point_geometry(c);
                const double det = fgrad_determinant(c);
                if (std::isfinite(det) && det > 0.0) continue;
                std::ostringstream o;
                o << "shell element " << e << ", layer " << ic << ", node " << kp << ", thickness point " << jg
                  << ": the determinant of the deformation gradient is " << det
                  << "; the Cauchy stress of the output step cannot be formed";
                throw fort::runaway_symptom(fort::FatalStop(o.str()));
            }
        }
    }
}

}  // namespace

void recover_from_surface_points(Ctx& c, int e) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    const auto& s = c.scs;
    const int npg = m.npgb;
    // Per surface point: the seven resultants (forc4, forc3, forc2, forc1, momc3, momc2, momc1) and
    // the stress of the last layer's last thickness point (what the node arrays sig11 .. sig23 hold).
    std::vector<double> res(static_cast<std::size_t>(7 * npg), 0.0), sig(static_cast<std::size_t>(6 * npg), 0.0);
    pw.iel = e;
    element_history(c, e, true);
    gathc(c);
    check_node_determinants(c, e);
    const int is = m.isec(e);
    double N[10], Nx[10], Ny[10];
    for (int ig = 1; ig <= npg; ++ig) {
        parts::surface_point(c, ig, N, Nx, Ny);
        section_geometry(c);
        double* r = &res[static_cast<std::size_t>(7 * (ig - 1))];
        for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
            pw.icam = ic;
            pw.imat = s.imatcam(is, ic);
            pw.itec = s.itecc(is, ic);
            parts::take_layer_geometry(c);
            parts::fill_base0(c);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                pw.igesp = jg;
                pw.zt = m.zg3(jg);
                pw.tpt = ((1.0 - pw.zt) * s.tcinf(is, ic) + (1.0 + pw.zt) * s.tcsup(is, ic)) / 2.0;
                parts::take_point_geometry(c);
                deforc(c);
                cauchc(c);
                for (int j = 1; j <= 6; ++j) sig[static_cast<std::size_t>(6 * (ig - 1) + j - 1)] = pw.tens(j);
                section_axes_stress(c);
                const auto& t = pw.tens;
                const double h2 = s.espessura(pw.itec) / 2.0, w = m.wg3(jg);
                const double z = pw.zt * h2 + s.excentricidade(pw.itec);
                r[0] += h2 * w * t(1);
                r[1] += h2 * w * t(2);
                r[2] += h2 * w * t(5);
                r[3] += h2 * w * t(6);
                r[4] += h2 * w * z * t(1);
                r[5] += h2 * w * z * t(2);
                r[6] += h2 * w * z * t(4);
            }
        }
    }
    element_history(c, e, false);
    auto& o = c.out;
    fort::Arr2<double>* const node_res[7] = {&o.forc4, &o.forc3, &o.forc2, &o.forc1, &o.momc3, &o.momc2, &o.momc1};
    fort::Arr2<double>* const node_sig[6] = {&o.sig11, &o.sig22, &o.sig33, &o.sig12, &o.sig13, &o.sig23};
    for (int k = 1; k <= 10; ++k) {
        for (int q = 0; q < 7; ++q) {
            double v = 0.0;
            for (int j = 1; j <= npg; ++j) v += m.extrB(k, j) * res[static_cast<std::size_t>(7 * (j - 1) + q)];
            (*node_res[q])(e, k) += v;
        }
        for (int q = 0; q < 6; ++q) {
            double v = 0.0;
            for (int j = 1; j <= npg; ++j) v += m.extrB(k, j) * sig[static_cast<std::size_t>(6 * (j - 1) + q)];
            (*node_sig[q])(e, k) = v;
        }
    }
}

}  // namespace shellel
