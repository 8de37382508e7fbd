// Times the sparse system of a generated shell-like model: a square plate of cubic 10-node
// triangles, 7 parameters per node, one edge held, with the program's own array shapes (element
// blocks of 70 x 70, a row block of 7 rows, triplet arrays sized from the node couplings). The
// element matrices are synthetic (a weighted coupling of all ten nodes times a fixed 7 x 7
// parameter block, plus a diagonal term) with the sparsity of a real shell model; every assembly
// pass draws new weights, so every refactorisation sees new values. A negative diagonal term
// gives a symmetric indefinite matrix with some negative pivots.
//
// Usage: sparse_bench [cells per side (40: 102,487 equations; 70: 311,647)] [spd|indef]
//                     [auto|indef|chol (solver paths)] [pord|amf (ordering of the indefinite path)]
//                     [kept|fresh (workspace of the indefinite path kept, or allocated by MUMPS at every
//                     factorisation as before: "indef amf fresh" is the earlier solver)]
//                     [-o auto|amd|metis|nesdis (ordering of the Cholesky path; auto: the solver's own)]
//                     [-t threads (BLAS threads of the indefinite factorisation)]
//                     [-f threads (threads of the Cholesky factorisation; the element pass runs on one)]
// Prints the loaded BLAS, the times of the assembly passes, the analysis, the first
// factorisation, three refactorisations with new values, the first factorisation of a next step
// and the solve, the factor size and the peak memory of the process. Run one process per
// configuration: the peak memory is the process's.
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <set>
#include <string>
#include <vector>

#include <cholmod.h>

#include "bench/peak_memory.hpp"
#include "driver/assembly.hpp"
#include "driver/parallel_blas.hpp"
#include "driver/random.hpp"
#include "model/couplings.hpp"
#include "model/element_context.hpp"

namespace {

double g_diag = 0.01;  // diagonal term added per element and parameter
// The random sequence of the synthetic entries. An element routine may not write the driver's
// state; this bench's pass runs on one thread, so its elements draw from the run's sequence here.
driver::DriverState* g_random = nullptr;

// Synthetic element matrix: L (x) B + g_diag I, L the weighted graph Laplacian of the ten nodes.
void bench_element(const ShellContext& c) {
    static const double b[7] = {3, 3, 3, 1, 2, 2, 2};
    double w[10][10];
    for (int i = 0; i < 10; ++i) {
        w[i][i] = 0;
        for (int j = 0; j < i; ++j) w[i][j] = w[j][i] = 1.0 + 0.5 * driver::aleatr(*g_random, 0);
    }
    for (int mm = 0; mm < 10; ++mm)
        for (int q = 0; q < 7; ++q)
            for (int mi = 0; mi < 10; ++mi) {
                double l = 0;
                if (mi == mm)
                    for (int k = 0; k < 10; ++k) l += w[mi][k];
                else
                    l = -w[mi][mm];
                for (int p = 0; p < 7; ++p) {
                    double v = l * (0.3 + (p == q ? b[p] : 0.0));
                    if (mi == mm && p == q) v += g_diag;
                    c.own.kcas(7 * mi + p + 1, 7 * mm + q + 1) += v;
                }
            }
    for (int i = 1; i <= 70; ++i) c.own.fcas(i) += 1e-3 * i;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The BLAS and LAPACK libraries mapped into the process, as the dynamic loader resolved them, and
// the one the factorisation's calls reach.
void print_blas() {
    std::ifstream f("/proc/self/maps");
    std::string line;
    std::set<std::string> libs;
    while (std::getline(f, line)) {
        const auto p = line.find('/');
        if (p == std::string::npos) continue;
        const std::string path = line.substr(p);
        if (path.find("blas") != std::string::npos || path.find("lapack") != std::string::npos ||
            path.find("blis") != std::string::npos || path.find("mkl") != std::string::npos)
            libs.insert(path);
    }
    std::printf("BLAS/LAPACK loaded:");
    if (libs.empty()) std::printf(" none found");
    for (const auto& l : libs) std::printf(" %s", l.c_str());
    std::printf("\n");
    const driver::LoadedBlas& blas = driver::loaded_blas();
    std::printf("the calls reach: %s (%s)%s\n", blas.file.c_str(), blas.name.c_str(),
                driver::blas_takes_concurrent_calls() ? "" : ", which takes no concurrent calls");
}

// Processor time of the process, s.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

const char* path_name(driver::SparseSolver::Path p) {
    return p == driver::SparseSolver::Path::cholesky ? "Cholesky" : "indefinite";
}

}  // namespace

int main(int argc, char** argv) {
    using Mode = driver::SparseSolver::Mode;
    using Path = driver::SparseSolver::Path;
    auto arg = [&](int i, const char* dflt) { return std::string(argc > i ? argv[i] : dflt); };
    const int cells = std::atoi(arg(1, "40").c_str());
    // Options after the positional arguments.
    int chol_ordering = -1, indef_threads = 1, chol_threads = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" || a == "-t" || a == "-f") {
            // The positional arguments end at the first option; every option takes one value.
            const int positional_end = i;
            for (; i + 1 < argc; i += 2) {
                const std::string o = argv[i], v = argv[i + 1];
                if (o == "-t") indef_threads = std::atoi(v.c_str());
                else if (o == "-f") chol_threads = std::atoi(v.c_str());
                else chol_ordering = v == "amd" ? CHOLMOD_AMD : v == "metis" ? CHOLMOD_METIS : v == "nesdis" ? CHOLMOD_NESDIS : -1;
            }
            argc = positional_end;
            break;
        }
    }
    const std::string kind = arg(2, "spd"), paths = arg(3, "auto"), ordering = arg(4, "pord"), ws = arg(5, "kept");
    if (cells < 1 || (kind != "spd" && kind != "indef") || (paths != "auto" && paths != "indef" && paths != "chol") ||
        (ordering != "pord" && ordering != "amf") || (ws != "kept" && ws != "fresh")) {
        std::fprintf(stderr,
                     "usage: sparse_bench [cells per side] [spd|indef] [auto|indef|chol] [pord|amf] [kept|fresh]\n");
        return 2;
    }
    const bool indefinite = kind == "indef";
    g_diag = indefinite ? -0.05 : 0.01;

    // The synthetic element draws its entries from the program's one random sequence: the element
    // pass runs on one thread so that the matrix is the same from run to run.
    omp_set_num_threads(1);
    Ctx c;
    auto& m = c.mdl;
    const int side = 3 * cells + 1;
    m.nnos = side * side;
    m.nel = 2 * cells * cells;
    m.nne = 10;
    m.ndofp = 10;
    m.ndof = 7L * m.nnos;
    auto id = [side](int i, int j) { return j * side + i + 1; };

    m.inc.allocate(m.nel, 10);
    m.ncs.allocate(m.nnos);
    m.ncp.allocate(m.nnos);
    m.lcs.allocate(m.nnos, 150);
    m.lcp.allocate(m.nnos, 150);
    m.nitem.allocate(m.nnos);
    int e = 0;
    for (int cy = 0; cy < cells; ++cy)
        for (int cx = 0; cx < cells; ++cx)
            for (int t = 0; t < 2; ++t) {
                ++e;
                int k = 0;
                for (int bb = 0; bb <= 3; ++bb)
                    for (int a = 0; a <= 3 - bb; ++a) {
                        const int i = t == 0 ? 3 * cx + a : 3 * cx + 3 - a;
                        const int j = t == 0 ? 3 * cy + bb : 3 * cy + 3 - bb;
                        const int n = id(i, j);
                        m.inc(e, ++k) = n;
                        m.ncs(n) += 1;
                        m.lcs(n, m.ncs(n)) = e;
                    }
            }
    m.ndofn.allocate(m.nnos);
    m.dof.allocate(m.nnos, 120);
    for (int n = 1; n <= m.nnos; ++n) {
        m.ndofn(n) = 7;
        for (int a = 1; a <= 7; ++a) m.dof(n, a) = 7 * (n - 1) + a;
    }
    c.drv.dof_fixed.allocate(m.ndof);
    for (int i = 0; i < side; ++i)
        for (int a = 1; a <= 7; ++a) c.drv.dof_fixed(m.dof(id(i, 0), a)) = 1;

    // Triplet arrays sized as the program sizes them: the couplings through the elements.
    const long cap = model::count_couplings(m);
    c.drv.LA = cap;
    for (auto* a : {&c.drv.irn, &c.drv.icn}) a->allocate(cap);
    c.drv.a27.allocate(cap);
    for (auto* v : {&c.drv.fint, &c.drv.fglob3, &c.drv.dx, &c.drv.rhs27}) v->allocate(m.ndof);
    c.sel.tangent_triangle.allocate(70 * 71 / 2, m.nel);
    c.sel.fcas.allocate(70, m.nel);
    c.frm.allocate_tangents(0, 0);
    c.frm.fpor.allocate(0, 0);
    c.drv.krow.allocate(7, m.ndof);
    c.drv.rt.shell.elcas = bench_element;
    g_random = &c.drv;

    print_blas();
    std::printf("model: %d nodes, %d shell elements, %ld equations, %s matrix\n", m.nnos, m.nel, m.ndof,
                indefinite ? "indefinite" : "positive definite");

    c.drv.passo = 1;
    c.drv.ia = 0;
    auto t0 = std::chrono::steady_clock::now();
    driver::montag(c);
    const double t_build = seconds_since(t0);
    c.drv.ia = 2;
    t0 = std::chrono::steady_clock::now();
    driver::montag(c);
    const double t_refill = seconds_since(t0);
    std::printf("entries stored: %ld (capacity %ld)\n", c.drv.NZ, cap);

    auto& s = c.drv.sps;
    s.set_pivot_threshold(0.1);
    s.set_mode(paths == "auto" ? Mode::automatic : paths == "indef" ? Mode::indefinite_only : Mode::cholesky_only);
    s.set_indefinite_ordering(ordering == "pord" ? 4 : 2);
    s.set_workspace_kept(ws == "kept");
    s.set_cholesky_ordering(chol_ordering);
    s.set_indefinite_threads(indef_threads);
    s.set_factorisation_threads(chol_threads);
    s.begin_step(1);
    std::printf("solver paths: %s; ordering of the indefinite path: %s; its workspace: %s\n", paths.c_str(),
                ordering.c_str(), ws.c_str());
    std::printf("Cholesky ordering: %d (-1: the solver's own); threads: Cholesky %d, BLAS of the indefinite %d\n",
                chol_ordering, s.cholesky_threads(), indef_threads);
    const double peak_model = peak_mb();
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    t0 = std::chrono::steady_clock::now();
    s.analyse(c.drv.N, c.drv.NZ, c.drv.irn.data(), c.drv.icn.data());
    const double t_analyse = seconds_since(t0);
    const double peak_analysis = peak_mb();
    // Processor times beside the wall times: on shared cores they show the work itself.
    double c0 = cpu_seconds();
    t0 = std::chrono::steady_clock::now();
    s.factorise(c.drv.a27.data());
    const double t_factor = seconds_since(t0), c_factor = cpu_seconds() - c0;
    const Path p_factor = s.last_path();
    double t_refact[3], c_refact[3];
    Path p_refact[3];
    for (int k = 0; k < 3; ++k) {
        driver::montag(c);  // new values on the same pattern
        c0 = cpu_seconds();
        t0 = std::chrono::steady_clock::now();
        s.factorise(c.drv.a27.data());
        t_refact[k] = seconds_since(t0);
        c_refact[k] = cpu_seconds() - c0;
        p_refact[k] = s.last_path();
    }
    const long factor_entries = s.factor_entries(), factor_mb = s.factor_megabytes();
    const double peak_factorised = peak_mb();
    std::vector<double> b(m.ndof), x(m.ndof);
    for (long i = 0; i < m.ndof; ++i) b[i] = c.drv.dof_fixed(i + 1) == 1 ? 0.0 : std::sin(0.001 * i) + 0.5;
    x = b;
    t0 = std::chrono::steady_clock::now();
    s.solve(x.data());
    const double t_solve = seconds_since(t0);

    // Residual of the solution against the stored matrix.
    std::vector<double> r(b);
    for (long k = 1; k <= c.drv.NZ; ++k) {
        const int i = c.drv.irn(k) - 1, j = c.drv.icn(k) - 1;
        r[i] -= c.drv.a27(k) * x[j];
        if (i != j) r[j] -= c.drv.a27(k) * x[i];
    }
    double rn = 0, bn = 0;
    for (long i = 0; i < m.ndof; ++i)
        if (c.drv.dof_fixed(i + 1) == 0) rn += r[i] * r[i], bn += b[i] * b[i];

    // The first factorisation of a next step: Cholesky is tried again.
    driver::montag(c);
    s.begin_step(2);
    c0 = cpu_seconds();
    t0 = std::chrono::steady_clock::now();
    s.factorise(c.drv.a27.data());
    const double t_next = seconds_since(t0), c_next = cpu_seconds() - c0;
    const Path p_next = s.last_path();
    const double cpu_ratio = (cpu_seconds() - cpu0) / seconds_since(wall0);

    std::printf("assembly, pattern built : %8.3f s\n", t_build);
    std::printf("assembly, refilled      : %8.3f s\n", t_refill);
    std::printf("analysis                : %8.3f s (ordering %d)\n", t_analyse, s.ordering_used());
    std::printf("first factorisation     : %8.3f s (%s)\n", t_factor, path_name(p_factor));
    std::printf("refactorisations        : %8.3f %8.3f %8.3f s (mean %.3f; %s %s %s)\n", t_refact[0], t_refact[1],
                t_refact[2], (t_refact[0] + t_refact[1] + t_refact[2]) / 3, path_name(p_refact[0]),
                path_name(p_refact[1]), path_name(p_refact[2]));
    std::printf("next step, first factorisation: %8.3f s (%s)\n", t_next, path_name(p_next));
    std::printf("processor time: first %.3f s; refactorisations %.3f %.3f %.3f s (mean %.3f); next step %.3f s\n",
                c_factor, c_refact[0], c_refact[1], c_refact[2], (c_refact[0] + c_refact[1] + c_refact[2]) / 3, c_next);
    std::printf("solve                   : %8.3f s\n", t_solve);
    std::printf("factorisations: Cholesky %ld, indefinite %ld, Cholesky attempts that failed %ld\n",
                s.factorisations(Path::cholesky), s.factorisations(Path::indefinite), s.cholesky_failures());
    std::printf("factor entries: %ld (%.1f MB as reals); memory of the factorisation: %ld MB\n", factor_entries,
                factor_entries * 8.0 / 1048576.0, factor_mb);
    if (s.workspace_entries() > 0)
        std::printf("kept workspace of the indefinite path: %.1f MB (relaxation %d%%)\n",
                    s.workspace_entries() * 8.0 / 1048576.0, s.workspace_increase());
    std::printf("relative residual: %.3e; negative pivots: %d\n", std::sqrt(rn / bn), s.negative_pivots());
    std::printf("processor time / wall time over the solver phases: %.2f\n", cpu_ratio);
    std::printf("peak memory of the process: %.0f MB before the analysis (model and triplet arrays), %.0f MB after "
                "it, %.0f MB after the refactorisations, %.0f MB at the end\n",
                peak_model, peak_analysis, peak_factorised, peak_mb());
    return 0;
}
