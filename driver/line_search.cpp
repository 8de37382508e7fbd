#include "driver/line_search.hpp"

#include <cmath>

#include "common/fatal.hpp"
#include "driver/control_file.hpp"
#include "driver/newton.hpp"
#include "driver/skew.hpp"

namespace driver {

namespace {

// d . v over the equations the iterations solve (code not 1).
double along(const Ctx& c, const fort::Arr1<double>& d, const fort::Arr1<double>& v) {
    double g = 0.0;
    for (long i = 1; i <= c.mdl.ndof; ++i)
        if (c.drv.dof_fixed(i) != 1) g += d(i) * v(i);
    return g;
}

// Whether a material point of the model has yielded: an accumulated equivalent plastic strain at
// its last evaluation. Where none has, the response is elastic and its iterations stay as they are.
bool any_point_yielded(const Ctx& c) {
    for (const auto* a : {&c.mat.hisc2, &c.mat.hisp2}) {
        if (!a->allocated()) continue;
        const double* v = a->data();
        for (std::size_t k = 0; k < a->size(); ++k)
            if (v[k] != 0.0) return true;
    }
    return false;
}

// The iterate q + s d: the update of an iteration with the correction scaled by s (the skew
// supports and the impact clamp as there), then the assembly and the residual there (in dx).
// Returns g(s).
double energy_at(Ctx& c, double s) {
    auto& d = c.drv;
    auto& ls = d.line_search;
    for (long i = 1; i <= c.mdl.ndof; ++i) {
        d.qcur(i) = ls.base(i);
        d.dx(i) = s * ls.direction(i);
    }
    atuimp(c);
    d.rt.assemble(c);
    skew_qcur_to_local(c);
    residuo(c);
    return along(c, ls.direction, d.dx);
}

// The search along the pending correction, whose whole step left g1 = g(1): the secant through
// the two last points short of the root of g (g > 0) until a point beyond it (g < 0) is met, then
// regula falsi in the bracket. Ends at the best point found (the least |g|), evaluated last.
void search(Ctx& c, double g1) {
    auto& ls = c.drv.line_search;
    const double g0 = ls.energy0;
    double lo_s = 0.0, lo_g = g0, prev_s = 0.0, prev_g = g0, hi_s = 0.0, hi_g = 0.0;
    bool bracket = false;
    if (g1 > 0.0) {
        lo_s = 1.0;
        lo_g = g1;
    } else {
        hi_s = 1.0;
        hi_g = g1;
        bracket = true;
    }
    double best_s = 1.0, best_g = g1, last_s = 1.0;
    int evaluations = 0;
    while (evaluations < kMostEvaluations) {
        double s = bracket ? lo_s + (hi_s - lo_s) * lo_g / (lo_g - hi_g)
                           : (lo_g < prev_g ? lo_s + (lo_s - prev_s) * lo_g / (prev_g - lo_g) : kLargest);
        s = std::fmin(std::fmax(s, kSmallest), kLargest);
        if (std::fabs(s - last_s) <= 1e-3 * last_s) break;
        double g = 0.0;
        ++evaluations;
        try {
            g = energy_at(c, s);
        } catch (const fort::FatalStop& e) {
            // The iterate at s is no state (an element turned inside out): the search keeps the
            // best point it has.
            if (!e.runaway_symptom) throw;
            last_s = s;
            break;
        }
        last_s = s;
        if (std::fabs(g) < std::fabs(best_g)) {
            best_s = s;
            best_g = g;
        }
        if (std::fabs(g) <= kFoundShare * g0) break;
        if (g > 0.0) {
            prev_s = lo_s;
            prev_g = lo_g;
            lo_s = s;
            lo_g = g;
        } else {
            hi_s = s;
            hi_g = g;
            bracket = true;
        }
        if (!bracket && s >= kLargest) break;
    }
    if (last_s != best_s) {
        energy_at(c, best_s);
        ++evaluations;
    }
    c.io.con().list({"line search: step", c.drv.passo, "iteration", c.drv.ia - 1, "correction times", best_s,
                     "energy along it", best_g / g0, "evaluations", evaluations});
}

}  // namespace

bool line_search_on(const Ctx& c) {
    const int s = c.drv.line_search.setting;
    return s == 1 || (s < 0 && c.mat.law == 1);
}

void line_search_start(Ctx& c) {
    auto& ls = c.drv.line_search;
    ls.pending = false;
    if (ls.setting == 1 && c.mat.law != 1)
        throw fort::InputError(ls.file, ls.line,
                               "line-search on needs the return mapping (plasticity return-mapping): the damage "
                               "update changes the points at every evaluation of the residual");
}

void line_search_judge(Ctx& c) {
    auto& d = c.drv;
    auto& ls = d.line_search;
    if (!line_search_on(c)) return;
    if (ls.pending) {
        ls.pending = false;
        const double g1 = along(c, ls.direction, d.dx);
        if (std::fabs(g1) > kScaleShare * ls.energy0 && any_point_yielded(c)) search(c, g1);
    }
    const long n = c.mdl.ndof;
    if (!ls.residual.allocated() || ls.residual.extent(1) != n) {
        ls.residual.allocate(n);
        ls.base.allocate(n);
        ls.direction.allocate(n);
    }
    for (long i = 1; i <= n; ++i) ls.residual(i) = d.dx(i);
}

void line_search_keep(Ctx& c) {
    auto& d = c.drv;
    auto& ls = d.line_search;
    if (!line_search_on(c)) return;
    const double g0 = along(c, d.dx, ls.residual);
    ls.pending = d.erro > c.mdl.tol && g0 > 0.0;
    if (!ls.pending) return;
    ls.energy0 = g0;
    for (long i = 1; i <= c.mdl.ndof; ++i) {
        ls.base(i) = d.qcur(i);
        ls.direction(i) = d.dx(i);
    }
}

void take_line_search(Ctx& c, const ControlRecord& r) {
    r.expect_count(1, 1, "one word: on or off");
    const std::string v = r.option(1, "on or off");
    auto& ls = c.drv.line_search;
    if (v == "on")
        ls.setting = 1;
    else if (v == "off")
        ls.setting = 0;
    else
        r.fail("expected on or off, found '" + r.word(1, "on or off") + "'");
    ls.file = r.file;
    ls.line = r.line;
}

}  // namespace driver
