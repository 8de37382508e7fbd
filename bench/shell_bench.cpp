// Speed of the shell element and of a Newton iteration on a shell plate.
//
// 1. Shell elements per second (internal force and tangent, one element computed over and over
//    in a deformed state): one layer with 3 thickness points (21 points) and three layers
//    (63 points), in the first iteration of a step and in a later one (material criterion and
//    damage update running); the best of three rounds.
// 2. A square plate of about 30,000 equations (bench/plate_run.hpp: clamped edges, uniform
//    pressure as nodal loads), one static step: time per Newton iteration split into the element
//    computations, the rest of the assembly and the sparse solve (newton_bench does larger plates
//    on several threads).
// 3. The element pass alone on a larger plate (argument: cells per side, 60 by default, about
//    230,000 equations): time per pass on one thread and on every thread (OMP_NUM_THREADS), the
//    best of five passes each, and the ratio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <omp.h>

#include "driver/assembly.hpp"
#include "driver/element_pass.hpp"
#include "bench/plate_run.hpp"
#include "elements/shell/tests/shell_model.hpp"

namespace {

using clk = std::chrono::steady_clock;

double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

shelltest::Model element_model(int layers) {
    shelltest::Model md;
    shelltest::plate_mesh(md, 1.0, 1.0, 1, 1);
    md.layers.clear();
    for (int l = 0; l < layers; ++l) md.layers.push_back({0.01, -0.01 + 0.01 * l, 1});
    md.mats[0].fy = 2.5e8;
    md.mats[0].fu = 3.6e8;
    return md;
}

// Elements per second of element 1 of a deformed one-cell model, computed as the element pass
// computes it (elcas into the work area's tangent block, its upper triangle stored).
double element_rate(int layers, int ia) {
    auto r = shelltest::run(element_model(layers));
    Ctx& c = *r->c;
    auto& m = c.mdl;
    c.drv.ia = ia;
    c.drv.beta = 0.25;
    c.drv.gama = 0.5;
    c.drv.dt = 0.01;
    std::mt19937 g(1);
    std::uniform_real_distribution<double> u(-1e-4, 1e-4);
    for (long i = 1; i <= m.ndof; ++i) c.drv.qcur(i) += u(g);
    // Best of three rounds: the machine is shared, and the best round is the least disturbed one.
    const int reps = layers == 1 ? 1500 : 500;
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        const auto t0 = clk::now();
        for (int k = 0; k < reps; ++k) driver::compute_shell_element(c, 1);
        best = std::max(best, reps / since(t0));
    }
    return best;
}

void plate_iteration() {
    // 21 cells per side: (3 * 21 + 1)^2 nodes of 7 parameters; 2000 N per inner node.
    const auto p = benchplate::run_plate(benchplate::clamped_plate(21, 2000.0, 6));
    const Ctx& c = *p->run->c;
    const auto& t = p->times;
    std::printf("plate: %ld equations, %d shell elements, exit status %d\n", c.mdl.ndof, c.mdl.nel, p->status);
    std::printf("  run %.2f s, %zu iterations\n", p->seconds, t.size());
    if (t.size() == 0) return;
    auto mean = [&](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return s / static_cast<double>(v.size());
    };
    std::printf("  per iteration: elements %.3f s, rest of assembly %.3f s, solve %.3f s (factorisation %.3f s)\n",
                mean(t.elements), mean(t.assembly), mean(t.factorisation) + mean(t.solve), mean(t.factorisation));
}

void plate_pass(int n) {
    shelltest::Model md;
    shelltest::plate_mesh(md, 10.0, 10.0, n, n);
    md.layers = {shelltest::Layer{0.1, 0.0, 1}};
    md.nfc = 0;
    const auto t0 = clk::now();
    auto r = shelltest::run(md);
    Ctx& c = *r->c;
    auto& m = c.mdl;
    std::printf("plate for the element pass: %ld equations, %d shell elements (set up in %.1f s)\n", m.ndof, m.nel,
                since(t0));
    c.drv.ia = 1;
    c.drv.beta = 0.25;
    c.drv.gama = 0.5;
    c.drv.dt = 0.01;
    std::mt19937 g(1);
    std::uniform_real_distribution<double> u(-1e-4, 1e-4);
    for (long i = 1; i <= m.ndof; ++i) c.drv.qcur(i) += u(g);
    const int all = omp_get_max_threads();
    double best[2] = {1e30, 1e30};
    for (int k = 0; k < 2; ++k) {
        omp_set_num_threads(k == 0 ? 1 : all);
        driver::element_pass(c);  // work areas and first touch
        for (int rep = 0; rep < 5; ++rep) {
            const auto t1 = clk::now();
            driver::element_pass(c);
            best[k] = std::min(best[k], since(t1));
        }
    }
    omp_set_num_threads(all);
    std::printf("  element pass: 1 thread %.3f s, %d threads %.3f s, ratio %.3f\n", best[0], all, best[1],
                best[1] / best[0]);
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("shell elements per second (force + tangent, one core)\n");
    for (int layers : {1, 3})
        for (int ia : {0, 3})
            std::printf("  %d layer(s), ng3 = 3 (%d points), iteration %d: %.0f elements/s\n", layers, 21 * layers, ia,
                        element_rate(layers, ia));
    plate_iteration();
    plate_pass(argc > 1 ? std::stoi(argv[1]) : 60);
    return 0;
}
