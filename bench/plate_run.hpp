// The shell plate of the Newton-iteration benches (shell_bench, newton_bench) and the timers that
// split one Newton iteration into its parts.
//
// The plate: 10 m x 10 m in the x-y plane, cells x cells cells of two 10-node cubic triangles,
// (3 cells + 1)^2 nodes of 7 parameters, one steel layer 0.1 m thick, every edge clamped
// (positions and the in-plane director components held), a uniform pressure given as equal loads
// at the inner nodes, one static step (gama = 1) whose Newton iterations run to the iteration
// limit (the tolerance is out of reach). 40 cells give 102,487 parameters, the model of
// sparse_bench; 70 cells give 311,647.
//
// The timers sit in the routine table around the shell element routine, the assembly and the
// solve, so the run goes through the program's own assembly and solver, whatever they do inside.
// Element time of one assembly pass: the sum of the element calls when they run one after another
// (their sum is then less than the span from the first call's start to the last call's end), the
// span when a pass runs them on several threads (the sum then exceeds the span); so the smaller of
// the two. The rest of the assembly is the pass's time less that. Factorisation and solve are the
// sparse solver's own clocks.
#pragma once
#include <utility>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/shell/tests/shell_model.hpp"
#include "model/element_context.hpp"

namespace benchplate {

constexpr double kSide = 10.0;       // plate side, m
constexpr double kThickness = 0.1;  // m

// Load per inner node of a pressure q (Pa) on the plate of `cells` cells: q times the area of one
// node (the square of the node spacing).
inline double nodal_load(double q, int cells) {
    const double h = kSide / (3.0 * cells);
    return q * h * h;
}

// The plate model; the step runs itmax + 1 Newton iterations.
inline shelltest::Model clamped_plate(int cells, double load_per_node, int itmax) {
    shelltest::Model md;
    shelltest::plate_mesh(md, kSide, kSide, cells, cells);
    md.layers = {shelltest::Layer{kThickness, 0.0, 1}};
    md.itmax = itmax;
    md.tol = 1e-14;
    shelltest::Stage s;
    const int g = 3 * cells + 1;
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i) {
            const int node = j * g + i + 1;
            if (i == 0 || j == 0 || i == g - 1 || j == g - 1)
                s.fix[node] = {1, 1, 1, 0, 1, 1, 1};
            else
                s.load[node] = {0, 0, -load_per_node, 0, 0, 0, 0};
        }
    md.stages = {s};
    return md;
}

// Times of each Newton iteration of a run, s.
struct IterationTimes {
    std::vector<double> elements, assembly, factorisation, solve;
    std::size_t size() const { return elements.size(); }
};

namespace detail {

using clk = std::chrono::steady_clock;
constexpr int kSlots = 256;  // threads whose element times are summed apart

struct alignas(64) Slot {
    double sum = 0;
};

struct State {
    Slot slots[kSlots];
    std::atomic<std::int64_t> first{INT64_MAX}, last{INT64_MIN};
    void (*elcas)(const ShellContext&) = nullptr;
    void (*assemble)(Ctx&) = nullptr;
    void (*solve)(Ctx&) = nullptr;
    IterationTimes* out = nullptr;
};

inline State& state() {
    static State s;
    return s;
}

inline std::int64_t ticks() { return clk::now().time_since_epoch().count(); }
inline double seconds(std::int64_t t) { return std::chrono::duration<double>(clk::duration(t)).count(); }

inline void timed_elcas(const ShellContext& c) {
    State& s = state();
    const std::int64_t t0 = ticks();
    s.elcas(c);
    const std::int64_t t1 = ticks();
    s.slots[omp_get_thread_num() % kSlots].sum += seconds(t1 - t0);
    std::int64_t v = s.first.load(std::memory_order_relaxed);
    while (t0 < v && !s.first.compare_exchange_weak(v, t0, std::memory_order_relaxed)) {
    }
    v = s.last.load(std::memory_order_relaxed);
    while (t1 > v && !s.last.compare_exchange_weak(v, t1, std::memory_order_relaxed)) {
    }
}

inline void timed_assemble(Ctx& c) {
    State& s = state();
    for (auto& slot : s.slots) slot.sum = 0;
    s.first = INT64_MAX;
    s.last = INT64_MIN;
    const std::int64_t t0 = ticks();
    s.assemble(c);
    const double total = seconds(ticks() - t0);
    double sum = 0;
    for (const auto& slot : s.slots) sum += slot.sum;
    const double span = s.last >= s.first ? seconds(s.last - s.first) : 0.0;
    const double elements = std::min(sum, span);
    s.out->elements.push_back(elements);
    s.out->assembly.push_back(total - elements);
}

inline void timed_solve(Ctx& c) {
    State& s = state();
    const auto& sps = c.drv.sps;
    const double f0 = sps.seconds_factorising() + sps.seconds_analysing(), s0 = sps.seconds_solving();
    s.solve(c);
    s.out->factorisation.push_back(sps.seconds_factorising() + sps.seconds_analysing() - f0);
    s.out->solve.push_back(sps.seconds_solving() - s0);
}

}  // namespace detail

// Puts the timers into the routine table of c (whose routines are installed); the times of every
// iteration go to out. One run at a time.
inline void install_timers(Ctx& c, IterationTimes& out) {
    detail::State& s = detail::state();
    s.elcas = c.drv.rt.shell.elcas;
    s.assemble = c.drv.rt.assemble;
    s.solve = c.drv.rt.solve;
    s.out = &out;
    c.drv.rt.shell.elcas = detail::timed_elcas;
    c.drv.rt.assemble = detail::timed_assemble;
    c.drv.rt.solve = detail::timed_solve;
}

// The plate run: the model is read and set up with no load stage (shelltest::run), then the timers
// go in and the stage runs. status is 0, or 1 when the stage stopped (the message is printed).
struct PlateRun {
    std::unique_ptr<shelltest::Run> run;
    IterationTimes times;
    double seconds = 0;  // the stage
    int status = 0;
};

// setup, when given, adjusts the run's context (solver settings) before the stage.
inline std::unique_ptr<PlateRun> run_plate(const shelltest::Model& model, void (*setup)(Ctx&) = nullptr) {
    auto p = std::make_unique<PlateRun>();
    shelltest::Model md = model;
    const int stages = static_cast<int>(md.stages.size());
    md.nfc = 0;
    p->run = shelltest::run(md);
    Ctx& c = *p->run->c;
    // A complete run closes its result files: the stage writes to fresh ones.
    for (const auto& [unit, name] : {std::pair<int, const char*>{57, "stempcasc.txt"}, {58, "stempportico.txt"},
                                     {50, "saida"}, {8, "desnov.txt"}, {89, "esforcos1.txt"}, {99, "esforcos2.txt"},
                                     {64, "esfport1.txt"}, {63, "esfport2.txt"}})
        c.io.open_out(unit, name);
    c.mdl.nfc = stages;
    // The tolerance is out of reach on purpose (the step runs its itmax + 1 iterations): the
    // stage accepts its steps at the iteration limit instead of cutting them back.
    c.drv.cutback_on.allocate(stages);
    c.drv.cutback_on.fill(0);
    if (setup) setup(c);
    install_timers(c, p->times);
    const auto t0 = detail::clk::now();
    try {
        driver::run_stages(c);
    } catch (const std::exception& e) {
        std::printf("stopped: %s\n", e.what());
        p->status = 1;
    }
    p->seconds = std::chrono::duration<double>(detail::clk::now() - t0).count();
    return p;
}

}  // namespace benchplate
