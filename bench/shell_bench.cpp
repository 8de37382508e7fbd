// Speed of the shell element and of a Newton iteration on a shell plate.
//
// 1. Shell elements per second (internal force and tangent, one element computed over and over
//    in a deformed state): one layer with 3 thickness points (21 points) and three layers
//    (63 points), in the first iteration of a step and in a later one (material criterion and
//    damage update running); the best of three rounds.
// 2. A square plate of about 30,000 equations (clamped edges, uniform pressure as nodal loads),
//    one static step: time per Newton iteration split into the element computations, the rest
//    of the assembly and the sparse solve.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "driver/assembly.hpp"
#include "driver/element_pass.hpp"
#include "elements/shell/shell_kernels.hpp"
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

// Elements per second of elcas on element 1 of a deformed one-cell model.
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
        for (int k = 0; k < reps; ++k) {
            for (int s = 1; s <= 70; ++s) {
                c.sel.fcas(s, 1) = 0.0;
                for (int q = 1; q <= 70; ++q) c.sel.kcas(q, s, 1) = 0.0;
            }
            c.pw().iel = 1;
            shellel::elcas(c);
        }
        best = std::max(best, reps / since(t0));
    }
    return best;
}

// Timers around the element pass, the rest of the assembly and the solve of the plate run.
double t_elem = 0, t_solve = 0, t_total = 0;
int n_iter = 0;
void (*real_solve)(Ctx&) = nullptr;
void timed_solve(Ctx& c) {
    const auto t0 = clk::now();
    real_solve(c);
    t_solve += since(t0);
}
void timed_assemble(Ctx& c) {
    const auto t0 = clk::now();
    driver::element_pass(c);
    t_elem += since(t0);
    driver::assemble_rows(c);
    t_total += since(t0);
    ++n_iter;
}

void plate_iteration() {
    const int n = 21;  // cells per side: (3n + 1)^2 nodes of 7 parameters
    shelltest::Model md;
    shelltest::plate_mesh(md, 10.0, 10.0, n, n);
    md.layers = {shelltest::Layer{0.1, 0.0, 1}};
    md.itmax = 6;
    md.tol = 1e-14;
    shelltest::Stage s;
    const int g = 3 * n + 1;
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i) {
            const int node = j * g + i + 1;
            if (i == 0 || j == 0 || i == g - 1 || j == g - 1)
                s.fix[node] = {1, 1, 1, 0, 1, 1, 1};
            else
                s.load[node] = {0, 0, -2000.0, 0, 0, 0, 0};
        }
    md.stages = {s};
    // The model is read and set up with no stage; then the stage runs with timers around the
    // element routine, the assembly and the solve.
    md.nfc = 0;
    auto r = shelltest::run(md);
    Ctx& c = *r->c;
    c.mdl.nfc = 1;
    real_solve = c.drv.rt.solve;
    c.drv.rt.solve = timed_solve;
    c.drv.rt.assemble = timed_assemble;
    const auto t0 = clk::now();
    int status = 0;
    try {
        driver::run_stages(c);
    } catch (const std::exception& e) {
        std::printf("stopped: %s\n", e.what());
        status = 1;
    }
    const double total = since(t0);
    std::printf("plate: %ld equations, %d shell elements, exit status %d\n", c.mdl.ndof, c.mdl.nel, status);
    std::printf("  run %.2f s, %d iterations\n", total, n_iter);
    if (n_iter > 0) {
        std::printf("  per iteration: elements %.3f s, rest of assembly %.3f s, solve %.3f s\n", t_elem / n_iter,
                    (t_total - t_elem) / n_iter, t_solve / n_iter);
    }
}

}  // namespace

int main() {
    std::printf("shell elements per second (force + tangent, one core)\n");
    for (int layers : {1, 3})
        for (int ia : {0, 3})
            std::printf("  %d layer(s), ng3 = 3 (%d points), iteration %d: %.0f elements/s\n", layers, 21 * layers, ia,
                        element_rate(layers, ia));
    plate_iteration();
    return 0;
}
