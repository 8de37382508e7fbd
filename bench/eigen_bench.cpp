// The eigen-analysis against Newton iterations on the shell plate of bench/plate_run.hpp: one run
// of a static step of 5 Newton iterations (the program's own assembly and sparse solver), then,
// on the converged state of the same run, the lowest natural frequencies (control record
// `frequencies <n> end 1`) for each mode count asked. For each it prints the time of the analysis
// (assembly of K and M, factorisation, Lanczos iterations, the modes' last solve and the effective
// masses, the mode file), its factorisations and solves, and the growth of the process's peak
// memory (VmHWM) over the run's, which the analysis's own factorisation and its vectors make.
//
// The step runs at least 4 iterations and at most 5 (itmax 4); the ratio is taken to 5 iterations
// at the step's mean time per iteration.
//
// Usage: eigen_bench [cells per side] [-n count,count,...] [-ncv size,size,...]
//   defaults: 40 cells (102,487 parameters) and 10 modes; -n 1,5,10,20 shows the growth with the
//   number of modes; -ncv 21,30,40 compares Lanczos basis sizes (each with each mode count).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peak_memory.hpp"
#include "bench/plate_run.hpp"
#include "driver/pass_threads.hpp"
#include "eigen/eigen_analysis.hpp"

int main(int argc, char** argv) {
    // The thread settings of the analysis program (idle threads sleep, unless the environment says).
    driver::default_thread_settings(argv);
    int cells = 40;
    std::vector<int> counts = {10};
    std::vector<int> ncvs;  // Lanczos basis sizes to compare (empty: the program's rule)
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "-ncv") == 0 && k + 1 < argc) {
            for (char* p = std::strtok(argv[++k], ","); p; p = std::strtok(nullptr, ",")) ncvs.push_back(std::atoi(p));
        } else if (std::strcmp(argv[k], "-n") == 0 && k + 1 < argc) {
            counts.clear();
            for (char* p = std::strtok(argv[++k], ","); p; p = std::strtok(nullptr, ",")) counts.push_back(std::atoi(p));
        } else {
            cells = std::atoi(argv[k]);
        }
    }
    // 5 Newton iterations: itmax 4 (the step runs itmax + 1 when the tolerance is out of reach).
    const auto plate = benchplate::clamped_plate(cells, benchplate::nodal_load(80000.0, cells), 4);
    auto run = benchplate::run_plate(plate);
    if (run->status != 0) return 1;
    Ctx& c = *run->run->c;
    const auto& t = run->times;
    double newton = 0;
    for (std::size_t i = 0; i < t.size(); ++i) newton += t.elements[i] + t.assembly[i] + t.factorisation[i] + t.solve[i];
    const double run_peak = peak_mb();
    std::printf("plate %d x %d cells: %ld parameters; %zu Newton iterations %.2f s (stage %.2f s); peak %.0f MB; the "
                "Newton factorisation holds %ld MB (%ld entries)\n",
                cells, cells, c.mdl.ndof, t.size(), newton, run->seconds, run_peak, c.drv.sps.factor_megabytes(),
                c.drv.sps.factor_entries());
    // The time of 5 iterations at the step's mean per iteration.
    const double five = t.size() > 0 ? 5.0 * newton / static_cast<double>(t.size()) : 0.0;
    if (ncvs.empty()) ncvs.push_back(0);
    for (const int n : counts) {
        for (const int ncv : ncvs) {
            eigen::EigenRequest q;
            q.count = n;
            q.krylov = ncv;
            q.stage = 1;
            q.at_end = true;
            q.file = "modes_bench.txt";
            const auto t0 = std::chrono::steady_clock::now();
            const eigen::EigenResult& r = eigen::run_analysis(c, q);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%3d modes: %.2f s = %.2f of the 5 Newton iterations; %d factorisations, %d solves; f1 = %.6g Hz, "
                        "f%d = %.6g Hz; peak %.0f MB (+%.0f MB over the run)\n"
                        "           assembly of K and M %.2f s, eigensolver %.2f s, modal masses and file %.2f s\n",
                        n, s, s / five, r.factorisations, r.operator_solves,
                        std::sqrt(r.eigenvalue(1)) / 6.283185307179586, r.nmodes,
                        std::sqrt(r.eigenvalue(r.nmodes)) / 6.283185307179586, peak_mb(),
                        peak_mb() - run_peak, r.seconds_assembly, r.seconds_eigensolver, r.seconds_output);
            std::printf("           eigensolver: analysis %.2f s, factorisation %.2f s, solves %.2f s (%.1f ms each), "
                        "Lanczos iterations %.2f s (their solves and products with M included; the products %.2f s); "
                        "ncv %d\n",
                        r.seconds_analysing, r.seconds_factorising, r.seconds_solving,
                        1000 * r.seconds_solving / std::max(1, r.operator_solves), r.seconds_iterations,
                        r.seconds_mass_products, r.krylov_size);
        }
    }
    return 0;
}
