// The axes of the shell force and moment files, named once per section type in saida.
//
// esforcos1.txt and esforcos2.txt hold each section's resultants in the axes of its first layer:
// e1 the first layer's material direction projected on the element's surface, n the surface
// normal, e2 = n x e1 (as the element's point frame forms them). A user reads the lists right only
// with e1 known, so the set-up names it for every section type that an element uses: one vector
// where it is the same at every element node of the type (a flat surface, or fibres along the
// generators of a cylinder), otherwise the range it turns through.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "model/numerics.hpp"
#include "sections/shell/casca.hpp"

namespace shellsec {

namespace {

// Axes that agree to this are the same (components for the normal, the angle in radians for e1).
constexpr double kSameAxis = 1e-6;

double largest_difference(const double* a, const double* b) {
    return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

// (x, y, z) with four decimals; a component that rounds to zero is written 0.0000, never -0.0000.
std::string vector_text(const double* v) {
    char b[96];
    auto zeroed = [](double x) { return std::fabs(x) < 5e-5 ? 0.0 : x; };
    std::snprintf(b, sizeof b, "(%.4f, %.4f, %.4f)", zeroed(v[0]), zeroed(v[1]), zeroed(v[2]));
    return b;
}

}  // namespace

bool first_layer_axes(Ctx& c, int e, int k, FirstLayerAxes& a) {
    const auto& md = c.mdl;
    auto& w = c.pw();
    model::triangle_node_point(k, w.xi, w.eta);
    model::ftri10(w);
    double t1[3], t2[3];
    model::surface_tangents(w, md.xcas, e, t1, t2);
    const int mat = c.scs.imatcam(md.isec(e), 1);
    double m[3] = {c.scs.nexp(mat, 1), c.scs.nexp(mat, 2), c.scs.nexp(mat, 3)}, e2[3];
    model::cross(t1, t2, a.n);
    if (!model::unit_vector(a.n) || !model::unit_vector(m)) return false;
    model::cross(a.n, m, e2);
    if (!model::unit_vector(e2)) return false;
    model::cross(e2, a.n, a.e1);
    return model::unit_vector(a.e1);
}

void report_section_axes(Ctx& c) {
    const auto& md = c.mdl;
    if (md.nel == 0 || !md.xcas.allocated() || !c.pw().sf.allocated()) return;
    auto& out = c.io.out(50);
    std::vector<std::array<double, 3>> e1s;  // e1 at every element node of the type
    for (int k = 1; k <= c.scs.ntsc; ++k) {
        bool n_same = true;
        FirstLayerAxes first{}, a{};
        int first_element = 0, first_node = 0;
        e1s.clear();
        for (int e = 1; e <= md.nel; ++e) {
            if (md.isec(e) != k) continue;
            for (int j = 1; j <= 10; ++j) {
                if (!first_layer_axes(c, e, j, a)) continue;
                if (e1s.empty()) {
                    first = a;
                    first_element = e;
                    first_node = j;
                }
                n_same = n_same && largest_difference(a.n, first.n) <= kSameAxis;
                e1s.push_back({a.e1[0], a.e1[1], a.e1[2]});
            }
        }
        if (e1s.empty()) continue;
        // The angle that e1 turns through: the farthest e1 from the first, then the farthest from
        // that one (exact while the directions spread over less than a half turn).
        auto farthest = [&](const std::array<double, 3>& from, double& angle) {
            std::size_t at = 0;
            angle = 0.0;
            for (std::size_t i = 0; i < e1s.size(); ++i) {
                const double t = std::acos(std::clamp(model::dot(e1s[i].data(), from.data()), -1.0, 1.0));
                if (t > angle) angle = t, at = i;
            }
            return e1s[at];
        };
        double turn = 0.0;
        farthest(farthest(e1s.front(), turn), turn);
        const int mat = c.scs.imatcam(k, 1);
        std::string line = "shell section type " + std::to_string(k) +
                           ": esforcos1.txt and esforcos2.txt in the axes of its first layer, e1 = material " +
                           std::to_string(mat) + "'s direction on the surface";
        if (turn <= kSameAxis) {
            line += " = " + vector_text(first.e1);
        } else {
            char deg[32];
            std::snprintf(deg, sizeof deg, "%.1f", turn * 180.0 / std::numbers::pi);
            line += ", which varies over its elements (curved surface), turning through " + std::string(deg) +
                    " degrees: " + vector_text(first.e1) + " at local node " + std::to_string(first_node) +
                    " of element " + std::to_string(first_element);
        }
        line += n_same ? ", n = " + vector_text(first.n) : ", n the surface normal";
        line += ", e2 = n x e1";
        out.line(line);
    }
}

}  // namespace shellsec
