// Cost of the follower loads in a Newton iteration: the clamped plate of the Newton benches
// (bench/plate_run.hpp) run three times, one static step of a fixed number of iterations each,
//   1. without follower loads (the element pass and the assembly as every model without them runs),
//   2. with a follower pressure of intensity 0 on one element (the follower pass runs and the node
//      walk adds the element's load stiffness, the forces are zero),
//   3. the same on every element,
// and the time per iteration printed, split into the shell elements, the rest of the assembly
// (where the follower pass and the load stiffness rows sit) and the solve; the best of the runs'
// iterations after the first (the first analyses the sparse pattern). Intensity 0 keeps the three
// runs on the same iterates, so that they do the same work but for the follower loads.
//
//   follower_bench [cells]     (cells per side, 21 by default: about 30,000 equations)
#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/plate_run.hpp"

namespace {

int loaded_elements = 0;  // elements given a follower intensity by the set-up hook

// The intensities at the element's three corners (and the nodes between them): a follower load
// that the stage keeps, since the stage block lists no follower element of its own. The value is
// not zero only in the stored form that marks the element loaded; its law (cdistnc of the stage,
// all zero) makes the forces zero.
void load_elements(Ctx& c) {
    auto& m = c.mdl;
    for (int e = 1; e <= std::min(loaded_elements, m.nel); ++e)
        for (int j = 1; j <= 10; ++j) m.qnc(e, j) = -1000.0;
}

struct Figures {
    double elements = 1e30, rest = 1e30, solve = 1e30;
    std::size_t iterations = 0;
};

Figures measure(int cells, int loaded) {
    loaded_elements = loaded;
    // the pressure of 2000 N a node on 21 cells (79,380 Pa), on every mesh
    const auto p = benchplate::run_plate(benchplate::clamped_plate(cells, benchplate::nodal_load(79380.0, cells), 6),
                                         load_elements);
    Figures f;
    const auto& t = p->times;
    f.iterations = t.size();
    for (std::size_t k = 1; k < t.size(); ++k) {
        f.elements = std::min(f.elements, t.elements[k]);
        f.rest = std::min(f.rest, t.assembly[k]);
        f.solve = std::min(f.solve, t.factorisation[k] + t.solve[k]);
    }
    if (p->status != 0) std::printf("  (the run stopped)\n");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int cells = argc > 1 ? std::stoi(argv[1]) : 21;
    const int all = 2 * cells * cells;
    std::printf("clamped plate, %d x %d cells (%d shell elements), one static step, best iteration after the first\n",
                cells, cells, all);
    std::printf("%-36s %12s %14s %10s %11s\n", "follower pressure on", "elements s", "rest of assembly s", "solve s",
                "iterations");
    for (const auto& [label, n] : {std::pair<const char*, int>{"no element", 0}, {"one element", 1}, {"every element", all}}) {
        const Figures f = measure(cells, n);
        std::printf("%-36s %12.4f %14.4f %10.4f %11zu\n", label, f.elements, f.rest, f.solve, f.iterations);
    }
    return 0;
}
