// Cost of an arc-length iteration against a load-controlled one on a clamped shell plate of about
// 100,000 equations (bench/plate_run.hpp; argument: cells per side, 40 by default): one static
// stage of one step under load control, then the same stage as one arc-length increment. Prints
// the time per iteration of each, split into the factorisation and the solves, and the cost of
// the arc-length iteration's second solve (the load change's, with the factors of the first).
#include <cstdio>
#include <cstdlib>

#include "bench/plate_run.hpp"

namespace {

void arc_stage(Ctx& c) {
    c.drv.arclength.allocate(1);
    auto& s = c.drv.arclength(1);
    s.length = 1e-4;  // a small first arc: a few iterations, none cut back
    s.increments = 1;
}

struct Figures {
    int iterations = 0;
    double seconds = 0, factorising = 0, solving = 0;
};

Figures run(int cells, bool arc) {
    shelltest::Model md = benchplate::clamped_plate(cells, benchplate::nodal_load(1e3, cells), 10);
    md.tol = 1e-6;
    auto p = benchplate::run_plate(md, arc ? arc_stage : nullptr);
    Figures f;
    const Ctx& c = *p->run->c;
    f.iterations = static_cast<int>(p->times.size());
    f.seconds = p->seconds;
    f.factorising = c.drv.sps.seconds_factorising();
    f.solving = c.drv.sps.seconds_solving();
    if (p->status != 0) std::printf("the %s run stopped\n", arc ? "arc-length" : "load-controlled");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int cells = argc > 1 ? std::atoi(argv[1]) : 40;
    const long eq = 7L * (3 * cells + 1) * (3 * cells + 1);
    std::printf("clamped plate, %d x %d cells, %ld equations\n", cells, cells, eq);
    const Figures lc = run(cells, false), al = run(cells, true);
    for (const auto& [name, f] : {std::pair<const char*, Figures>{"load control", lc}, {"arc length", al}}) {
        const double n = f.iterations > 0 ? f.iterations : 1;
        std::printf("%-13s %2d iterations: %.3f s per iteration, factorisation %.3f s, solves %.4f s\n", name,
                    f.iterations, f.seconds / n, f.factorising / n, f.solving / n);
    }
    const double nl = lc.iterations > 0 ? lc.iterations : 1, na = al.iterations > 0 ? al.iterations : 1;
    const double extra = al.seconds / na - lc.seconds / nl;
    std::printf("arc-length iteration against load-controlled one: %+.1f %% (%+.3f s); its second solve %.4f s, "
                "%.1f %% of a load-controlled iteration\n",
                100.0 * extra / (lc.seconds / nl), extra, al.solving / na - lc.solving / nl,
                100.0 * (al.solving / na - lc.solving / nl) / (lc.seconds / nl));
    return 0;
}
