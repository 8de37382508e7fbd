/*
 * Measures how well the Gauss points through a shell section's layers carry its fully plastic
 * moment, and warns once per run when they fall short. warn_at_first_yield finds the first yielded
 * shell element and passes its section type to thin_layer_warning. That function takes the ratio
 * from plastic_moment_ratio at the run's ng3 and searches for a larger ng3 or a finer layer split
 * that would pass.
 */
#include "materials/thin_layers.hpp"

#include <cmath>
#include <cstdio>

#include "driver/ptgauss.hpp"

namespace materials {

// Each layer's abscissae map to z from the lower face, and the sum of t/2 w |z| is divided by the
// exact h^2/4. For example, one layer with h = 1 and n = 2 gives z = ±0.2887 with weights 1, so
// the sum is 0.2887 and the ratio is 1.1547.
double plastic_moment_ratio(const std::vector<double>& thickness, int n) {
    double h = 0.0;
    for (double t : thickness) h += t;
    // With no thickness or no points, the ratio is 1, so no warning is given.
    if (h <= 0.0 || n < 1) return 1.0;
    std::vector<double> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    driver::ptgauss(n, x.data(), w.data());
    double sum = 0.0, z0 = -h / 2;
    for (double t : thickness) {
        for (int k = 0; k < n; ++k) {
            const double z = z0 + t / 2 * (1.0 + x[static_cast<std::size_t>(k)]);
            sum += t / 2 * w[static_cast<std::size_t>(k)] * std::fabs(z);
        }
        z0 += t;
    }
    return sum / (h * h / 4);
}

namespace {

std::vector<double> layer_thicknesses(const Ctx& c, int is) {
    const auto& s = c.scs;
    std::vector<double> t;
    for (int l = 1; l <= s.ncamadas(is); ++l) t.push_back(s.espessura(s.itecc(is, l)));
    return t;
}

bool within(double ratio) { return std::fabs(ratio - 1.0) <= plastic_moment_tolerance; }

}  // namespace

std::string thin_layer_warning(const Ctx& c, int is) {
    const int ng3 = c.mdl.ng3;
    const auto t = layer_thicknesses(c, is);
    const double ratio = plastic_moment_ratio(t, ng3);
    if (within(ratio)) return {};
    int n_ok = 0;
    // Stops at the first ng3 within tolerance; n_ok stays 0 when none up to 20 passes.
    for (int n = ng3 + 1; n <= 20 && n_ok == 0; ++n)
        if (within(plastic_moment_ratio(t, n))) n_ok = n;
    int split = 0;
    for (int k = 2; k <= 20 && split == 0; ++k) {
        std::vector<double> f;
        for (double x : t)
            for (int j = 0; j < k; ++j) f.push_back(x / k);
        if (within(plastic_moment_ratio(f, ng3))) split = k;
    }
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "warning: shell section type %d yields with %zu layer%s of %d Gauss point%s each through its thickness "
                  "(ng3), which carry %.1f %% of its fully plastic moment in bending",
                  is, t.size(), t.size() == 1 ? "" : "s", ng3, ng3 == 1 ? "" : "s", 100.0 * ratio);
    std::string msg = buf;
    std::string use;
    if (n_ok > 0) use = "ng3 = " + std::to_string(n_ok);
    if (split > 0) use += (use.empty() ? "" : ", or ") + std::string("each layer split into ") + std::to_string(split) + " equal layers";
    if (!use.empty()) msg += ": use " + use + " to come within 1 %";
    return msg;
}

void warn_at_first_yield(Ctx& c) {
    auto& s = c.mat;
    // The flag is set at the first yield even when the message is empty, so only that element's
    // section type is ever checked.
    if (s.first_yield_seen || !s.hisc2.allocated()) return;
    for (int e = 1; e <= c.mdl.nel; ++e) {
        if (!shell_element_yielded(s, e)) continue;
        s.first_yield_seen = true;
        const std::string msg = thin_layer_warning(c, c.mdl.isec(e));
        if (msg.empty()) return;
        c.io.con().list({msg});
        if (c.io.is_open_out(50)) c.io.out(50).list({msg});
        return;
    }
}

}  // namespace materials
