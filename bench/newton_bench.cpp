// Newton iterations of the shell plate of bench/plate_run.hpp on one and on several threads, in
// one process: for each plate size and thread count (omp_set_num_threads), a fresh run of one
// static step through the program's own assembly and sparse solver, and per Newton iteration the
// time of the element computations, the rest of the assembly, the factorisation (with the
// analysis where there is one) and the solve.
//
// Usage: newton_bench [cells per side ...] [-t threads,threads,...] [-i iterations] [-q pressure]
//                     [-o auto|amd|metis|nesdis] [-f factorisation threads]
//   defaults: 40 (102,487 parameters, the model of sparse_bench) and 70 (311,647 parameters);
//   threads 1,8; 5 iterations per run; 80,000 Pa (deflections of about half the thickness: the
//   iterations do nonlinear work); the solver's own Cholesky ordering (-o sets one of CHOLMOD's);
//   the factorisation's threads by the program's rule (-f sets a count; with a BLAS that takes no
//   concurrent calls it runs on one thread either way).
// Per run it prints the first iteration (pattern built, analysis) and the median of the others,
// and the stage's wall time; "per equation" divides the median iteration by the free equations.
// It prints the BLAS the factorisation's calls reach first, the threads the factorisation ran on
// in each run's line ("fact"), and the peak memory of the process (VmHWM) after each run: run one
// size and thread count per process for the peak of one run.
// bench/ccx_plate_deck.sh writes the same plate for CalculiX, a different program used as a
// measuring stick.
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <cholmod.h>

#include <fstream>

#include "bench/peak_memory.hpp"
#include "bench/plate_run.hpp"
#include "driver/parallel_blas.hpp"
#include "driver/pass_threads.hpp"
#include "driver/sparse_solver.hpp"

namespace {

int g_ordering = -1;  // CHOLMOD's method for the Cholesky ordering, -1 the solver's own choice
int g_fact_threads = 0;  // threads of the Cholesky factorisation, 0 the solver's own rule

void set_ordering(Ctx& c) {
    c.drv.sps.set_cholesky_ordering(g_ordering);
    c.drv.sps.set_factorisation_threads(g_fact_threads);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The iterations after the first.
std::vector<double> later(const std::vector<double>& v) {
    return v.size() > 1 ? std::vector<double>(v.begin() + 1, v.end()) : v;
}

std::vector<int> parse_list(const char* s) {
    std::vector<int> v;
    for (const char* p = s; *p;) {
        v.push_back(std::atoi(p));
        const char* q = std::strchr(p, ',');
        if (!q) break;
        p = q + 1;
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    // The thread settings of the analysis program (idle threads sleep, unless the environment says).
    driver::default_thread_settings(argv);
    std::vector<int> sizes, threads = {1, 8};
    int iterations = 5;
    double pressure = 80000.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-t" && i + 1 < argc) {
            threads = parse_list(argv[++i]);
        } else if (a == "-i" && i + 1 < argc) {
            iterations = std::atoi(argv[++i]);
        } else if (a == "-q" && i + 1 < argc) {
            pressure = std::atof(argv[++i]);
        } else if (a == "-o" && i + 1 < argc) {
            const std::string o = argv[++i];
            g_ordering = o == "amd" ? CHOLMOD_AMD : o == "metis" ? CHOLMOD_METIS : o == "nesdis" ? CHOLMOD_NESDIS : -1;
        } else if (a == "-f" && i + 1 < argc) {
            g_fact_threads = std::atoi(argv[++i]);
        } else if (std::atoi(a.c_str()) > 0) {
            sizes.push_back(std::atoi(a.c_str()));
        } else {
            std::fprintf(stderr, "usage: newton_bench [cells ...] [-t threads,...] [-i iterations] [-q pressure] [-o auto|amd|metis|nesdis] [-f factorisation threads]\n");
            return 2;
        }
    }
    if (sizes.empty()) sizes = {40, 70};
    if (iterations < 2 || threads.empty()) {
        std::fprintf(stderr, "newton_bench: at least 2 iterations and one thread count\n");
        return 2;
    }
    std::printf("Newton iterations of the clamped shell plate, %g Pa; %d iterations per run; processors: %d\n",
                pressure, iterations, omp_get_num_procs());
    const driver::LoadedBlas& blas = driver::loaded_blas();
    std::printf("BLAS: %s (%s)%s; Cholesky ordering: %d (-1: the solver's own)\n", blas.name.c_str(),
                blas.file.c_str(), driver::blas_takes_concurrent_calls() ? "" : ", takes no concurrent calls",
                g_ordering);
    std::printf("times per iteration, s: median of iterations 2..%d (first iteration in brackets)\n", iterations);
    std::printf("%9s %9s %7s %4s | %15s %15s %15s %15s | %15s | %9s %6s\n", "params", "free eqs", "threads", "fact",
                "elements", "rest of assembly", "factorisation", "solve", "iteration", "us/eq", "stage");
    std::fflush(stdout);
    for (int cells : sizes) {
        for (int t : threads) {
            omp_set_num_threads(t);
            const auto p = benchplate::run_plate(
                benchplate::clamped_plate(cells, benchplate::nodal_load(pressure, cells), iterations - 1), set_ordering);
            const Ctx& c = *p->run->c;
            const auto& T = p->times;
            long free_eqs = 0;  // the held ones stay in the system, decoupled
            for (long i = 1; i <= c.mdl.ndof; ++i) free_eqs += c.drv.dof_fixed(i) != 1;
            if (T.size() < 2) {
                std::printf("%d cells, %d threads: %zu iterations ran (status %d)\n", cells, t, T.size(), p->status);
                continue;
            }
            std::vector<double> total(T.size());
            for (std::size_t k = 0; k < T.size(); ++k)
                total[k] = T.elements[k] + T.assembly[k] + T.factorisation[k] + T.solve[k];
            const double it = median(later(total));
            auto cell = [](const std::vector<double>& v) {
                static char buf[8][32];
                static int k = 0;
                char* b = buf[k++ % 8];
                std::snprintf(b, 32, "%6.3f (%6.3f)", median(later(v)), v.front());
                return b;
            };
            std::printf("%9ld %9ld %7d %4d | %15s %15s %15s %15s | %15s | %9.3f %6.1f\n", c.mdl.ndof, free_eqs, t,
                        c.drv.sps.cholesky_threads(), cell(T.elements), cell(T.assembly), cell(T.factorisation), cell(T.solve), cell(total),
                        1e6 * it / free_eqs, p->seconds);
            std::printf("  factor entries %ld (%.0f MB as reals); peak memory of the process so far %.0f MB\n",
                        c.drv.sps.factor_entries(), c.drv.sps.factor_entries() * 8.0 / 1048576.0, peak_mb());
            if (p->status != 0) std::printf("  (the run stopped after %zu iterations)\n", T.size());
            std::fflush(stdout);
        }
    }
    return 0;
}
