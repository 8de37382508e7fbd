// Shell stress recovery of an element whose points have yielded: the stresses at the element's
// own surface points (table B, the points the analysis integrates), each layer and thickness point
// with its own material history, carried to the ten element nodes by the extrapolation matrix of
// table B. A node so never pairs its strain with the plastic strain of another point.
#include <cmath>
#include <sstream>
#include <vector>

#include "common/fatal.hpp"
#include "elements/shell/shell_layer_points.hpp"

namespace shellel {

namespace {

// The deformation gradient at every element node, layer and thickness point of element e (gathc
// done): a determinant that is not positive stops as cauchc stops at a node (a symptom of
// iterations that ran away), whichever points the stresses come from.
void check_node_determinants(Ctx& c, int e) {
    auto& pw = c.pw();
    const auto& s = c.scs;
    const int is = c.mdl.isec(e);
    for (int kp = 1; kp <= 10; ++kp) {
        at_node_point(c, kp);
        for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
            pw.icam = ic;
            pw.imat = s.imatcam(is, ic);
            pw.itec = s.itecc(is, ic);
            parts::take_layer_geometry(c);
            for (int jg = 1; jg <= c.mdl.ng3; ++jg) {
                pw.igesp = jg;
                pw.zt = c.mdl.zg3(jg);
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

// Runs visit(ig, ic, jg) at every layer point of every surface point ig of yielded element e, its
// Cauchy stress in tens (layer axes), with the element's history kept and restored around it and
// the nodes' deformation gradients checked first.
template <class Visit>
void at_surface_layer_points(Ctx& c, int e, Visit&& visit) {
    auto& pw = c.pw();
    pw.iel = e;
    element_history(c, e, true);
    gathc(c);
    check_node_determinants(c, e);
    const int is = c.mdl.isec(e);
    double N[10], Nx[10], Ny[10];
    for (int ig = 1; ig <= c.mdl.npgb; ++ig) {
        parts::surface_point(c, ig, N, Nx, Ny);
        section_geometry(c);
        at_layer_points(c, is, [&](int ic, int jg) { visit(ig, ic, jg); });
    }
    element_history(c, e, false);
}

// v(k, q) at the ten nodes from values at the npg surface points, q < width, stored point-major
// (at[width (j - 1) + q]), by extrB.
double at_node(const model::ModelState& m, const std::vector<double>& at, int width, int k, int q) {
    double v = 0.0;
    for (int j = 1; j <= m.npgb; ++j) v += m.extrB(k, j) * at[static_cast<std::size_t>(width * (j - 1) + q)];
    return v;
}

}  // namespace

void recover_from_surface_points(Ctx& c, int e) {
    auto& m = c.mdl;
    const int npg = m.npgb;
    // Per surface point: the seven resultants (forc4, forc3, forc2, forc1, momc3, momc2, momc1) and
    // the stress of the last layer's last thickness point (what the node arrays sig11 .. sig23 hold).
    std::vector<double> res(static_cast<std::size_t>(7 * npg), 0.0), sig(static_cast<std::size_t>(6 * npg), 0.0);
    at_surface_layer_points(c, e, [&](int ig, int, int) {
        for (int j = 1; j <= 6; ++j) sig[static_cast<std::size_t>(6 * (ig - 1) + j - 1)] = c.pw().tens(j);
        section_axes_stress(c);
        double r[7];
        point_resultants(c, r);
        for (int q = 0; q < 7; ++q) res[static_cast<std::size_t>(7 * (ig - 1) + q)] += r[q];
    });
    auto& o = c.out;
    fort::Arr2<double>* const node_res[7] = {&o.forc4, &o.forc3, &o.forc2, &o.forc1, &o.momc3, &o.momc2, &o.momc1};
    fort::Arr2<double>* const node_sig[6] = {&o.sig11, &o.sig22, &o.sig33, &o.sig12, &o.sig13, &o.sig23};
    for (int k = 1; k <= 10; ++k) {
        for (int q = 0; q < 7; ++q) (*node_res[q])(e, k) += at_node(m, res, 7, k, q);
        for (int q = 0; q < 6; ++q) (*node_sig[q])(e, k) = at_node(m, sig, 6, k, q);
    }
}

void node_layer_stresses(Ctx& c, int e, std::vector<double>& out) {
    auto& m = c.mdl;
    const int is = m.isec(e), layers = c.scs.ncamadas(is), points = m.ng3;
    const int width = 6 * layers * points;  // the values of one node or surface point
    const auto slot = [&](int ic, int jg) { return 6 * ((ic - 1) * points + (jg - 1)); };
    out.assign(static_cast<std::size_t>(10 * width), 0.0);
    auto& pw = c.pw();
    const int iel = pw.iel, igauss = pw.igauss;
    if (materials::shell_element_yielded(c.mat, e)) {
        std::vector<double> at(static_cast<std::size_t>(m.npgb * width), 0.0);
        at_surface_layer_points(c, e, [&](int ig, int ic, int jg) {
            for (int t = 0; t < 6; ++t)
                at[static_cast<std::size_t>(width * (ig - 1) + slot(ic, jg) + t)] = pw.tens(t + 1);
        });
        for (int k = 1; k <= 10; ++k)
            for (int q = 0; q < width; ++q) out[static_cast<std::size_t>(width * (k - 1) + q)] = at_node(m, at, width, k, q);
    } else {
        pw.iel = e;
        element_history(c, e, true);
        gathc(c);
        for (int kp = 1; kp <= 10; ++kp) {
            at_node_point(c, kp);
            at_layer_points(c, is, [&](int ic, int jg) {
                for (int t = 0; t < 6; ++t)
                    out[static_cast<std::size_t>(width * (kp - 1) + slot(ic, jg) + t)] = pw.tens(t + 1);
            });
        }
        element_history(c, e, false);
    }
    pw.iel = iel;
    pw.igauss = igauss;
}

}  // namespace shellel
