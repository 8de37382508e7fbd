#include "common/diagram.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "common/fatal.hpp"
#include "common/readcheck.hpp"

namespace fort {

std::vector<DiagramSegment> check_diagram(const std::string& file, const std::vector<double>& x,
                                          const std::vector<double>& y, const std::vector<long>& line, double e,
                                          const DiagramNames& names) {
    const int n = static_cast<int>(x.size()) - 1;
    std::vector<DiagramSegment> seg(static_cast<std::size_t>(std::max(n, 0)));
    // Point numbers in the messages count from 1: segment k (1-based) runs from point k to k + 1.
    auto at = [&](int k) { return static_cast<std::size_t>(k - 1); };
    // The abscissas of the whole diagram are checked before its ordinates.
    for (int k = 1; k <= n; ++k) {
        const double d = x[at(k + 1)] - x[at(k)];
        if (d == 0.0)
            throw InputError(file, line[at(k + 1)],
                             names.point(k + 1) + " has the " + names.x + " of " + names.item + " " + std::to_string(k) +
                                 "; expected a different " + names.x + " (the segment slope divides by it)");
        if (d < 0.0)
            throw InputError(file, line[at(k + 1)],
                             names.point(k + 1) + ": " + names.x + " " + real_text(x[at(k + 1)]) + " below the " +
                                 names.x + " " + real_text(x[at(k)]) + " of " + names.item + " " + std::to_string(k) +
                                 "; expected " + names.xs + " that increase from " + names.item + " to " + names.item);
    }
    for (int k = 1; k <= n; ++k) {
        const double d = y[at(k + 1)] - y[at(k)];
        if (d < 0.0)
            throw InputError(file, line[at(k + 1)],
                             names.point(k + 1) + ": " + names.y + " " + real_text(y[at(k + 1)]) + " below the " +
                                 names.y + " " + real_text(y[at(k)]) + " of " + names.item + " " + std::to_string(k) +
                                 "; expected " + names.ys + " that do not fall (" + names.rule + " covers " +
                                 names.kind + " only)");
        DiagramSegment& s = seg[at(k)];
        s.slope = d / (x[at(k + 1)] - x[at(k)]);
        s.as_steep = std::fabs(e - s.slope) <= diagram_rigid_tol * std::max(std::fabs(e), std::fabs(s.slope));
        if (!s.as_steep && s.slope > e)
            // A hinge in series cannot make the diagram stiffer: e s / (e - s) would be negative.
            throw InputError(file, line[at(k + 1)],
                             "segment " + std::to_string(k) + " of " + names.diagram + " (" + names.item + "s " +
                                 std::to_string(k) + " to " + std::to_string(k + 1) + ") has the slope " +
                                 real_text(s.slope) + ", steeper than the " + names.slope_limit + " " + real_text(e) +
                                 "; expected a slope of at most the " + names.slope_limit);
    }
    return seg;
}

void check_stress_strain_curve(const std::string& file, const CurveRows& c, const std::string& what) {
    if (c.te.empty()) return;
    for (const auto& [v, branch] : {std::pair{c.te[0], "tensile"}, {c.ce[0], "compressive"}})
        if (!(v > 0.0))
            throw InputError(file, c.line[0],
                             what + ": " + branch + " strain " + real_text(v) +
                                 " in the first row; expected a positive strain (strains increase from zero, and "
                                 "the initial modulus divides the first stress by the first strain)");
    const double e0 = c.ts[0] / c.te[0];
    for (const auto& [x, y, branch] : {std::tuple{&c.te, &c.ts, "tensile"}, {&c.ce, &c.cs, "compressive"}}) {
        const std::string diagram = "the " + std::string(branch) + " branch of " + what;
        const DiagramNames names{"strain", "stress", "strains", "stresses",
                                 "initial modulus",
                                 diagram,
                                 "the material law",
                                 "hardening curves",
                                 [&](int p) { return "row " + std::to_string(p) + " of " + diagram; },
                                 "row"};
        check_diagram(file, *x, *y, c.line, e0, names);
    }
}

}  // namespace fort
