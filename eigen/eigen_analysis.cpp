#include "eigen/eigen_analysis.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "eigen/eigen_solve.hpp"
#include "eigen/follower_pattern.hpp"
#include "eigen/imperfect_geometry.hpp"
#include "eigen/system_matrices.hpp"
#include "output/mode_files.hpp"
#include "output/vtk/vtk_output.hpp"

namespace eigen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Largest translation (parameters 1 to 3 of every node) of a vector by equation (0-based).
double largest_translation(const Ctx& c, const std::vector<double>& v) {
    const auto& m = c.mdl;
    double big = 0;
    for (int n = 1; n <= m.nnos; ++n)
        for (int a = 1; a <= std::min(3, m.ndofn(n)); ++a)
            big = std::max(big, std::fabs(v[static_cast<std::size_t>(m.dof(n, a) - 1)]));
    return big;
}

// Size of the model: the RMS distance of the nodes' reference positions from their centroid.
double model_size(const Ctx& c) {
    const auto& m = c.mdl;
    double s[3] = {0, 0, 0}, ss = 0;
    int count = 0;
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;
        ++count;
        for (int a = 0; a < 3; ++a) s[a] += m.q0(m.dof(n, a + 1));
    }
    if (count == 0) return 1.0;
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ndofn(n) < 3) continue;
        for (int a = 0; a < 3; ++a) {
            const double d = m.q0(m.dof(n, a + 1)) - s[a] / count;
            ss += d * d;
        }
    }
    const double r = std::sqrt(ss / count);
    return r > 0 ? r : 1.0;
}

// The state an analysis starts from: the converged positions (at the end of a stage) or the
// reference ones, prescribed equations at their reference values.
fort::Arr1<double> state_positions(const Ctx& c, const EigenRequest& r) {
    if (r.at_end) return c.drv.qcur;
    fort::Arr1<double> q = c.drv.qcur;
    for (long i = 1; i <= c.mdl.ndof; ++i) q(i) = c.mdl.q0(i);
    return q;
}

void print_lines(Ctx& c, const std::vector<std::string>& lines) {
    for (const auto& l : lines) {
        c.io.con().line(l);
        if (c.io.is_open_out(50)) c.io.out(50).line(l);
    }
}

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// The table of a result: one line per mode.
std::vector<std::string> result_table(const Ctx& c, const EigenResult& r) {
    std::vector<std::string> out;
    const EigenRequest& q = r.request;
    out.push_back(request_title(q) + ": " + std::to_string(r.nmodes) + " of " + std::to_string(q.count) +
                  " modes found, written to " + q.file);
    if (q.problem == Problem::frequencies) {
        out.push_back("  mode  frequency (Hz)    period (s)    modal mass x   share x  modal mass y   share y  "
                      "modal mass z   share z");
        double sum[3] = {0, 0, 0};
        // omega^2 within rounding of 0 against the largest found: a mode without stiffness.
        double largest = 0;
        for (int k = 1; k <= r.nmodes; ++k) largest = std::max(largest, std::fabs(r.eigenvalue(k)));
        auto zero = [&](double w2) { return std::fabs(w2) <= 1e-9 * largest; };
        bool any_zero = false, negative = false;
        for (int k = 1; k <= r.nmodes; ++k) {
            const double w2 = zero(r.eigenvalue(k)) ? 0.0 : r.eigenvalue(k);
            any_zero = any_zero || w2 == 0.0;
            negative = negative || w2 < 0.0;
            const double w = std::sqrt(std::fabs(w2)), f = w / kTwoPi;
            std::string l = fmt("%6.0f", k) + fmt("  %14.6e", w2 < 0 ? -f : f) + fmt("  %12.5e", w2 > 0 ? 1.0 / f : 0.0);
            for (int d = 1; d <= 3; ++d) {
                const double share = r.total_mass[d - 1] > 0 ? r.modal_mass(k, d) / r.total_mass[d - 1] : 0.0;
                sum[d - 1] += share;
                l += fmt("  %12.5e", r.modal_mass(k, d)) + fmt("  %7.2f%%", 100 * share);
            }
            out.push_back(l);
        }
        out.push_back("  mass of the free translations: x " + fmt("%.6e", r.total_mass[0]) + ", y " +
                      fmt("%.6e", r.total_mass[1]) + ", z " + fmt("%.6e", r.total_mass[2]) +
                      "; the modes found carry " + fmt("%.2f%%", 100 * sum[0]) + ", " + fmt("%.2f%%", 100 * sum[1]) +
                      ", " + fmt("%.2f%%", 100 * sum[2]) + " of it");
        if (any_zero)
            out.push_back("  a frequency of 0 is a mode without stiffness: a rigid-body motion or a mechanism (check "
                          "the supports)");
        if (negative)
            out.push_back("  a negative frequency stands for omega^2 < 0: the state is unstable along that mode");
    } else {
        out.push_back("  mode  load factor of the stage's load at its last step");
        for (int k = 1; k <= r.nmodes; ++k) out.push_back(fmt("%6.0f", k) + fmt("  %16.9e", r.eigenvalue(k)));
    }
    (void)c;
    return out;
}

// The buckling problem of the present stage at state q: K0 the tangent there, Kd the derivative
// of the tangent along the linear response u to the stage's load pattern (K0 u = P, with the
// prescribed displacements' share), by central differences of the assembled tangent.
// Follower loads of the stage join the pattern with their nodal vector at q, and their load
// stiffness K_L joins Kd (see follower_pattern.hpp); the tangents are those of the state at the
// load factor the analysis counts from (FollowerAtState).
ModeSet buckling_problem(Ctx& c, const fort::Arr1<double>& q, int count, bool at_end) {
    const long ndof = c.mdl.ndof;
    const FollowerPattern follower = follower_pattern(c, q);
    const FollowerAtState state(c, at_end);
    SymmetricTriplets K0 = assemble_stiffness(c, q);
    std::vector<double> p = stage_end_load(c);
    if (follower.active)
        for (long i = 1; i <= ndof; ++i) p[static_cast<std::size_t>(i - 1)] += follower.load[static_cast<std::size_t>(i - 1)];
    const std::vector<double> up = stage_end_settlements(c);
    const double size = model_size(c);
    const double upmax = largest_translation(c, up);
    auto shifted = [&](const std::vector<double>& u, double s) {
        fort::Arr1<double> x = q;
        for (long i = 1; i <= ndof; ++i) x(i) = q(i) + s * u[static_cast<std::size_t>(i - 1)];
        return x;
    };
    if (upmax > 0) {
        // The prescribed displacements load the free equations with -K_fp up: the change of the
        // internal forces of the free equations along up, by central differences.
        const double d = 1e-7 * size / upmax;
        std::vector<double> fa, fb;
        assemble_stiffness(c, shifted(up, d), &fa);
        assemble_stiffness(c, shifted(up, -d), &fb);
        for (long i = 1; i <= ndof; ++i)
            if (free_equation(c, i)) p[static_cast<std::size_t>(i - 1)] -= (fa[i - 1] - fb[i - 1]) / (2 * d);
    }
    // The linear response to the pattern, with the factors of K0 that the eigen-problem uses.
    BorrowedSolver f(c.drv.sps, K0);
    f.factorise(K0.val.data());
    std::vector<double> u(p.size());
    f.solve(p.data(), u.data());
    for (long i = 1; i <= ndof; ++i)
        if (!free_equation(c, i)) u[static_cast<std::size_t>(i - 1)] = up[static_cast<std::size_t>(i - 1)];
    const double umax = largest_translation(c, u);
    if (!(umax > 0) || !std::isfinite(umax))
        throw fort::FatalStop("buckling: the stage has neither a load nor a prescribed displacement at its last step; "
                              "expected a stage whose loads give the buckling problem its pattern");
    // A step small against any critical state (a displacement of 1e-7 of the model's size): the
    // tangent is a polynomial in the positions, whose even terms the central difference removes.
    const double e = 1e-7 * size / umax;
    SymmetricTriplets Kd = assemble_stiffness(c, shifted(u, e));
    const AssembledMatrix Km = assemble_stiffness_in_place(c, shifted(u, -e));  // read where assembled
    for (std::size_t k = 0; k < Kd.val.size(); ++k) Kd.val[k] = (Kd.val[k] - Km.val[k]) / (2 * e);
    add_load_stiffness(follower, Kd.entries(), Kd.irn, Kd.icn, Kd.val.data());
    return buckling_modes(f, K0, Kd, count);
}

}  // namespace

std::string request_title(const EigenRequest& r) {
    const std::string what = r.problem == Problem::frequencies ? "natural frequencies" : "buckling load factors";
    const std::string near = r.near ? " nearest " + fmt("%g", r.near_hz) + " Hz" : "";
    if (r.at_end) return what + near + " at the end of stage " + std::to_string(r.stage);
    return what + near + " at the reference positions, restraints" +
           (r.problem == Problem::buckling ? " and load" : "") + " of stage " + std::to_string(r.stage);
}

void effective_masses(const Ctx& c, const SymmetricRows& M, EigenResult& r) {
    const auto& m = c.mdl;
    r.modal_mass.allocate(std::max(r.nmodes, 0), 3);
    std::vector<double> dir(static_cast<std::size_t>(m.ndof)), md(dir.size());
    for (int d = 1; d <= 3; ++d) {
        std::fill(dir.begin(), dir.end(), 0.0);
        for (int n = 1; n <= m.nnos; ++n)
            if (m.ndofn(n) >= 3) {
                const int e = m.dof(n, d);
                if (free_equation(c, e)) dir[static_cast<std::size_t>(e - 1)] = 1.0;
            }
        M.multiply(dir.data(), md.data());
        double total = 0;
        for (std::size_t i = 0; i < dir.size(); ++i) total += dir[i] * md[i];
        r.total_mass[d - 1] = total;
        for (int k = 1; k <= r.nmodes; ++k) {
            double g = 0;
            for (long i = 1; i <= m.ndof; ++i) g += r.modes(i, k) * md[static_cast<std::size_t>(i - 1)];
            r.modal_mass(k, d) = g * g;
        }
    }
}

const EigenResult& run_analysis(Ctx& c, const EigenRequest& q) {
    const auto& m = c.mdl;
    if (m.nbc > 0)
        throw fort::FatalStop(request_title(q) + " (control file line " + std::to_string(q.line) +
                              "): models with skew supports (nbc > 0) are not taken by the eigen-analyses");
    EigenResult r;
    r.request = q;
    const fort::Arr1<double> x = state_positions(c, q);
    ModeSet ms;
    MassMatrix M;  // the mass matrix of a vibration problem, kept for the modal masses
    using clock = std::chrono::steady_clock;
    auto since = [](clock::time_point t) { return std::chrono::duration<double>(clock::now() - t).count(); };
    auto t0 = clock::now();
    try {
        if (q.problem == Problem::frequencies) {
            // Follower loads in the tangent as the state carries them (none at the reference).
            const FollowerAtState follower_state(c, q.at_end);
            // The mass first: the stiffness then stays where its assembly leaves it.
            M = assemble_mass(c);
            const AssembledMatrix K = assemble_stiffness_in_place(c, x);
            r.seconds_assembly = since(t0);
            t0 = clock::now();
            const double w = kTwoPi * q.near_hz;
            BorrowedSolver f(c.drv.sps, K);
            ms = vibration_modes(f, K, M, q.count, q.near ? w * w : 0.0, q.krylov);
            r.seconds_eigensolver = since(t0);
        } else {
            ms = buckling_problem(c, x, q.count, q.at_end);
            r.seconds_eigensolver = since(t0);
            // At the end of a stage the state carries the stage's load already: the factors count
            // from there.
            if (q.at_end)
                for (double& v : ms.values) v += 1.0;
        }
    } catch (const fort::FatalStop& e) {
        throw fort::FatalStop(request_title(q) + " (control file line " + std::to_string(q.line) + "): " + e.what());
    } catch (const std::bad_alloc&) {
        throw;  // the program's own message names the model's size
    } catch (const std::exception& e) {
        // The Lanczos iterations' own failures (a tridiagonal eigenproblem that does not converge).
        throw fort::FatalStop(request_title(q) + " (control file line " + std::to_string(q.line) +
                              "): the eigensolver failed: " + e.what());
    }
    r.nmodes = static_cast<int>(ms.values.size());
    r.shift = ms.shift;
    r.factorisations = ms.factorisations;
    r.operator_solves = static_cast<int>(ms.solves);
    r.seconds_analysing = ms.seconds_analysing;
    r.seconds_factorising = ms.seconds_factorising;
    r.seconds_solving = ms.seconds_solving;
    r.seconds_iterations = ms.seconds_iterations;
    r.seconds_mass_products = ms.seconds_mass_products;
    r.krylov_size = ms.krylov_size;
    r.eigenvalue.allocate(std::max(r.nmodes, 0));
    r.modes.allocate(m.ndof, std::max(r.nmodes, 0));
    for (int k = 1; k <= r.nmodes; ++k) {
        r.eigenvalue(k) = ms.values[static_cast<std::size_t>(k - 1)];
        const auto& v = ms.vectors[static_cast<std::size_t>(k - 1)];
        // Buckling modes: a largest translation of 1.
        const double s = q.problem == Problem::buckling ? largest_translation(c, v) : 1.0;
        for (long i = 1; i <= m.ndof; ++i) r.modes(i, k) = v[static_cast<std::size_t>(i - 1)] / (s > 0 ? s : 1.0);
    }
    t0 = clock::now();
    if (q.problem == Problem::frequencies) effective_masses(c, M.rows, r);
    print_lines(c, result_table(c, r));
    output::write_mode_file(c, r);
    vtkout::write_mode_collection(c, r, x);
    r.seconds_output = since(t0);
    c.eig.results.push_back(std::move(r));
    return c.eig.results.back();
}

void at_stage_start(Ctx& c, int stage) {
    for (const EigenRequest& q : c.eig.requests)
        if (!q.at_end && q.stage == stage) run_analysis(c, q);
    for (const Imperfection& im : c.eig.imperfections)
        if (im.stage == stage) apply_imperfection(c, im);
}

void apply_imperfection(Ctx& c, const Imperfection& im) {
    const auto& m = c.mdl;
    auto& d = c.drv;
    // The last analysis of the kind that has run.
    const EigenResult* from = nullptr;
    for (const EigenResult& r : c.eig.results)
        if (r.request.problem == im.from) from = &r;
    const std::string kind = im.from == Problem::frequencies ? "frequencies" : "buckling";
    const std::string where = "imperfection of stage " + std::to_string(im.stage) + " (control file line " +
                              std::to_string(im.line) + "): ";
    if (from == nullptr) throw fort::FatalStop(where + "no '" + kind + "' analysis has run before the stage");
    if (im.mode > from->nmodes)
        throw fort::FatalStop(where + "the last '" + kind + "' analysis (" + from->request.file + ") found " +
                              std::to_string(from->nmodes) + " modes, not mode " + std::to_string(im.mode));
    std::vector<double> v(static_cast<std::size_t>(m.ndof));
    for (long i = 1; i <= m.ndof; ++i) v[static_cast<std::size_t>(i - 1)] = from->modes(i, im.mode);
    const double big = largest_translation(c, v);
    if (!(big > 0)) throw fort::FatalStop(where + "mode " + std::to_string(im.mode) + " has no translation");
    const double s = im.amplitude / big;
    // The first stage of a run from the model's own positions, before any step: the geometry
    // itself is moved, unstressed (the reference of every later strain).
    if (im.stage == 1 && !im.displaced && m.querler == 0 && d.passo == 0) {
        std::vector<double> u(v.size(), 0.0);
        for (long i = 1; i <= m.ndof; ++i)
            if (free_equation(c, i)) u[static_cast<std::size_t>(i - 1)] = s * v[static_cast<std::size_t>(i - 1)];
        move_reference_geometry(c, u);
        print_lines(c, {"stage 1 starts on a geometry moved by " + fmt("%g", im.amplitude) + " times mode " +
                        std::to_string(im.mode) + " of " + from->request.file +
                        " (its largest translation scaled to the amplitude), unstressed"});
        return;
    }
    // A vibration mode of the state starts with the acceleration that its displacement gives,
    // -omega^2 times it: a free vibration in that mode from rest.
    const double w2 = im.from == Problem::frequencies ? from->eigenvalue(im.mode) : 0.0;
    for (long i = 1; i <= m.ndof; ++i) {
        if (!free_equation(c, i)) continue;
        const double u = s * v[static_cast<std::size_t>(i - 1)];
        d.qcur(i) += u;
        d.acel(i) -= w2 * u;
    }
    print_lines(c, {"stage " + std::to_string(im.stage) + " starts displaced by " + fmt("%g", im.amplitude) +
                    " times mode " + std::to_string(im.mode) + " of " + from->request.file +
                    " (its largest translation scaled to the amplitude)"});
}

void at_stage_end(Ctx& c, int stage) {
    for (const EigenRequest& q : c.eig.requests)
        if (q.at_end && q.stage == stage) run_analysis(c, q);
}

}  // namespace eigen
