#include "driver/newton.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "driver/analise.hpp"
#include "driver/impact.hpp"
#include "driver/interrupt.hpp"
#include "driver/line_search.hpp"
#include "driver/skew.hpp"
#include "model/incid.hpp"

namespace driver {

void residuo(Ctx& c) {
    auto& m = c.mdl;
    c.drv.dx.fill(0.0);
    for (long i = 1; i <= m.ndof; ++i)
        if (c.drv.dof_fixed(i) != 1) c.drv.dx(i) = c.drv.fext(i) - c.drv.fint(i);
    // The follower loads of the iterate act on the loaded equations (code 0) like fext.
    if (c.drv.follower.active)
        for (long i = 1; i <= m.ndof; ++i)
            if (c.drv.dof_fixed(i) == 0) c.drv.dx(i) += c.drv.pdistnc(i);
}

namespace {

// The size of the model: the RMS distance of its nodes' reference positions from their centroid.
// It moves with no translation or rotation of the model and scales with its units.
double model_size(const Ctx& c) {
    const auto& m = c.mdl;
    double centre[3] = {0, 0, 0};
    long nodes = 0;
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;
        for (int a = 0; a < 3; ++a) centre[a] += m.q0(m.dof(n, a + 1));
        ++nodes;
    }
    if (nodes == 0) return 0.0;
    for (double& x : centre) x /= static_cast<double>(nodes);
    double sum = 0.0;
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;
        for (int a = 0; a < 3; ++a) {
            const double r = m.q0(m.dof(n, a + 1)) - centre[a];
            sum += r * r;
        }
    }
    return std::sqrt(sum / static_cast<double>(nodes));
}

// A coordinate below this share of the model's size is a zero coordinate up to the rounding of
// the arithmetic that placed it (a generated mesh puts a node of a plane z = 0 at cos(pi/2) R).
constexpr double kRoundingShare = 1e-12;

// The square of the length the increments of the iteration are measured against: the reference
// positions of the counted free equations (den), as long as they are no mere rounding of zero.
// Where all of them are at the origin (a flat plate in z = 0 with its in-plane positions held), they
// give no length: each counted equation then counts with the model's size instead, as if the free
// positions were that far from the origin, which moves with the model as the model moves. Only a
// model whose nodes all stand at one point has no size: its increments count against the step's
// first.
double reference_square(Ctx& c, double den, long counted) {
    auto& d = c.drv;
    if (d.model_size < 0) d.model_size = model_size(c);
    const double size = d.model_size;
    const double floor = static_cast<double>(counted) * (kRoundingShare * size) * (kRoundingShare * size);
    if (den > floor && den > 0) return den;
    if (size > 0 && counted > 0) return static_cast<double>(counted) * size * size;
    return d.first_increment;
}

}  // namespace

void erroit(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    double num = 0.0, den = 0.0;
    long counted = 0;
    const bool scaled = d.dof_length.allocated();
    for (int n = 1; n <= m.nnos; ++n) {
        for (int k = 1; k <= m.ndofn(n); ++k) {
            const int e = m.dof(n, k);
            if (d.dof_fixed(e) == 1) continue;
            if (d.dof_contact(e) == 1 || k == 4) {
                den = den + m.q0(e) * m.q0(e);
            } else {
                const double u = scaled ? d.dx(e) * d.dof_length(e) : d.dx(e);
                num = num + u * u;
                den = den + m.q0(e) * m.q0(e);
            }
            ++counted;
        }
    }
    if (d.ia == 0 || d.first_increment == 0.0) d.first_increment = num;
    // An increment of zero is no change, whatever it is measured against.
    const double ref = std::isfinite(num) ? reference_square(c, den, counted) : den;
    d.erro = num == 0.0 ? 0.0 : std::sqrt(std::fabs(num / ref));
    c.io.con().list({"ia=", d.ia, "erro=", d.erro});
    // A sum that is not finite means an increment (or reference position) that is no number or
    // infinite: the iterate is meaningless, so the step ends as one whose iterations ran away (in a
    // real state the run stops) instead of going on with it.
    if (!std::isfinite(num) || !std::isfinite(den)) {
        c.io.con().list({"increment norm not finite: step", d.passo, "ia=", d.ia});
        throw fort::runaway_symptom(fort::FatalStop("increment norm not finite at step " + std::to_string(d.passo) +
                                                    ", iteration " + std::to_string(d.ia)));
    }
    d.dof_contact.fill(0);
}

namespace {

// r of the shell section type s: the largest distance of a layer face from the reference surface.
double shell_section_reach(const Ctx& c, int s) {
    const auto& t = c.scs;
    double r = 0.0;
    for (int l = 1; l <= t.ncamadas(s); ++l) {
        const int k = t.itecc(s, l);
        const double half = 0.5 * t.espessura(k), e = t.excentricidade(k);
        r = std::max({r, std::fabs(e - half), std::fabs(e + half)});
    }
    return r;
}

// r of the frame section type s: the largest distance of a section node from the reference point
// at which the section is placed.
double frame_section_reach(const Ctx& c, int s) {
    const auto& t = c.fcs;
    double r2 = 0.0;
    for (int i = 1; i <= t.nnosec(s); ++i) r2 = std::max(r2, t.x1sec(s, i) * t.x1sec(s, i) + t.x2sec(s, i) * t.x2sec(s, i));
    return std::sqrt(r2);
}

}  // namespace

void increment_lengths(Ctx& c) {
    const auto& m = c.mdl;
    auto& len = c.drv.dof_length;
    len.allocate(m.ndof);
    len.fill(1.0);
    const int nme = c.fcs.nmodemp;
    const bool shells = m.nel > 0 && m.ncs.allocated(), frames = m.nelp > 0 && m.ncp.allocated();
    for (int n = 1; n <= m.nnos; ++n) {
        double r = 0.0;
        for (int j = 1; shells && j <= m.ncs(n); ++j) r = std::max(r, shell_section_reach(c, m.isec(m.lcs(n, j))));
        const bool frame = frames && m.ncp(n) > 0;
        for (int j = 1; frame && j <= m.ncp(n); ++j) r = std::max(r, frame_section_reach(c, m.isecp(m.lcp(n, j))));
        if (r == 0.0) continue;  // no section reaches the node: its parameters count as they stand
        for (int k = 5; k <= m.ndofn(n); ++k) {
            // parameters of one over a length: the frame's parameter 8 and the torsion warping's
            // amplitude; all others from 5 on are unit-free
            const bool inverse_length = frame && (k == 8 || (nme >= 1 && k == 12));
            len(m.dof(n, k)) = inverse_length ? r * r : r;
        }
    }
}

void atuimp(Ctx& c) {
    auto& m = c.mdl;
    for (long i = 1; i <= m.ndof; ++i)
        if (c.drv.dof_fixed(i) != 1) c.drv.qcur(i) = c.drv.qcur(i) + c.drv.dx(i);
    // The cube is a global box: skew-support nodes go back to the global axes before the clamp.
    skew_qcur_to_global(c);
    impacto(c);
    c.drv.dx.fill(0.0);
}

void meiopas(Ctx& c) {
    auto& m = c.mdl;
    for (long i = 1; i <= m.ndof; ++i)
        if (c.drv.dof_fixed(i) != 1) c.drv.qcur(i) = c.drv.qcur(i) + 0.5 * c.drv.dxstep(i);
}

namespace {

// Whether the input is the likely cause of a runaway symptom: a singular tangent at the first
// iteration of a step (a mechanism), the restart positions of the first step, or frame elements
// integrated at too few points along their axis (a deformation that nothing resists).
bool input_is_likely_cause(const Ctx& c) {
    return !likely_cause(c).empty() || !model::too_few_axial_points(c.mdl).empty();
}

}  // namespace

bool ends_step_that_ran_away(Ctx& c, const fort::FatalStop& stop, bool in_iterate, const std::vector<fort::Val>& where) {
    if (!stop.runaway_symptom || !in_iterate || input_is_likely_cause(c)) return false;
    auto& d = c.drv;
    d.runaway_step = d.passo;
    // One line on the console and in saida: the step, where its iterations were, the symptom.
    std::vector<fort::Val> line = {"step", d.passo, "did not converge: its iterations ran away"};
    line.insert(line.end(), where.begin(), where.end());
    const bool after_text = !where.empty() && where.back().kind == fort::Val::Text;
    line.emplace_back(std::string(after_text ? " (" : "(") + stop.what() + ")");
    c.io.con().list(line);
    if (c.io.is_open_out(50)) c.io.out(50).list(line);
    return true;
}

void newton_iterations(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    if (!d.rt.assemble || !d.rt.solve)
        throw fort::FatalStop("Newton iterations: no assembly or no solver routine installed");
    if (m.nbc > 0) skew_mark_nodes(c);
    d.ia = 0;
    d.erro = 1e9;
    for (long i = 1; i <= m.ndof; ++i) c.drv.xprev(i) = c.drv.qcur(i);
    line_search_start(c);
    do {
        try {
            d.rt.assemble(c);
            skew_qcur_to_local(c);
            residuo(c);
            line_search_judge(c);
            d.rt.solve(c);
            erroit(c);
            line_search_keep(c);
        } catch (const fort::FatalStop& e) {
            // The configuration of iteration ia is an iterate once an increment has been added
            // in this step, or when the step starts from the state of one that did not converge.
            const bool in_iterate = d.ia > 0 || d.start_is_iterate;
            // A step that will be taken again in smaller sub-steps: the failure goes to the caller.
            if (d.may_retry && e.runaway_symptom && in_iterate && !input_is_likely_cause(c)) {
                d.step_failure = 2;
                d.step_failure_text =
                    "its iterations ran away at iteration " + std::to_string(d.ia) + ": " + std::string(e.what());
                return;
            }
            if (ends_step_that_ran_away(c, e, in_iterate, {" at iteration", d.ia})) return;
            throw;
        }
        atuimp(c);
        d.ia = d.ia + 1;
        check_stop_request(c);
    } while ((d.erro > m.tol && d.ia <= m.itmax) || d.ia < minimum_iterations);
    // A structure whose tangent was singular at a step's first iteration (a mechanism: the input
    // is the likely cause) is not taken again in smaller steps, which cannot help it.
    if (d.erro > m.tol && d.may_retry && !input_is_likely_cause(c)) {
        char e[32];
        std::snprintf(e, sizeof e, "%.6g", d.erro);
        d.step_failure = 1;
        d.step_failure_text = "the iteration limit after " + std::to_string(d.ia) + " iterations, last error " + e;
        return;
    }
    d.start_is_iterate = d.erro > m.tol;
    // The loop ends with the error above the tolerance only at the iteration limit: the step is
    // accepted as it is, and said so on the console and in saida.
    if (d.erro > m.tol) {
        d.unconverged_steps += 1;
        const std::vector<fort::Val> line = {"step", d.passo, "reached the iteration limit after", d.ia,
                                             "iterations without meeting the tolerance; last error", d.erro};
        c.io.con().list(line);
        if (c.io.is_open_out(50)) c.io.out(50).list(line);
    }
    report_unstable_step(c);
}

void report_unstable_step(Ctx& c) {
    auto& d = c.drv;
    if (d.step_negative_pivots <= 0) return;
    d.unstable_steps += 1;
    const int k = d.step_negative_pivots;
    const std::vector<fort::Val> line = {"step", d.passo, "ended on a tangent that is not positive definite,", k,
                                         k == 1 ? "negative pivot: the equilibrium may be unstable"
                                                : "negative pivots: the equilibrium may be unstable"};
    c.io.con().list(line);
    if (c.io.is_open_out(50)) c.io.out(50).list(line);
}

}  // namespace driver
