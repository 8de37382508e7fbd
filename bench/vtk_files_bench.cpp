// Size and write time of the ParaView step file against the text lists of one output step, on the
// shell plate of bench/plate_run.hpp (40 cells: 14,641 nodes, 3,200 cubic triangles, 102,487
// equations). The plate is loaded and solved (two Newton iterations), the shell recovery runs
// once, and then each writer of the output step runs alone, timed: desnov.txt (header and three
// lists), esforcos1.txt and esforcos2.txt (header and their lists), and the step file
// results/step_000001.vtu with its collection. Prints seconds and megabytes of each.
// Usage: vtk_files_bench [cells along each side, default 40] [repeats, default 3]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/plate_run.hpp"
#include "output/vtk/vtk_output.hpp"
#include "output/writers.hpp"

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

int main(int argc, char** argv) {
    const int cells = argc > 1 ? std::atoi(argv[1]) : 40;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const auto p = benchplate::run_plate(benchplate::clamped_plate(cells, benchplate::nodal_load(2000.0, cells), 1));
    if (p->status != 0) return 1;
    Ctx& c = *p->run->c;
    const fs::path dir = c.io.folder();
    std::printf("plate of %d x %d cells: %d nodes, %d shell elements, %ld equations\n", cells, cells, c.mdl.nnos,
                c.mdl.nel, c.mdl.ndof);
    auto seconds = [](clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); };
    const auto t0 = clk::now();
    c.drv.rt.shell.tsaic(c);
    std::printf("%-34s %9.3f s\n", "shell recovery (tsaic, not a file)", seconds(t0));

    struct Writer {
        const char* name;
        void (*write)(Ctx&);
        int unit;                // text unit (0: the ParaView file)
        const char* file;
    };
    const Writer writers[] = {{"desnov.txt (wdesl)", output::wdesl, 8, "desnov.txt"},
                              {"esforcos1.txt (wesfc1)", output::wesfc1, 89, "esforcos1.txt"},
                              {"esforcos2.txt (wesfc2)", output::wesfc2, 99, "esforcos2.txt"},
                              {"results/step_000001.vtu", vtkout::write_step, 0, "results/step_000001.vtu"}};
    // Step 1 writes the text files' headers (nodes, elements) and its lists; a later output step
    // (step 2 here, nprint 1) adds its lists only. The ParaView file of every step is whole.
    c.mdl.nprint = 1;
    for (const int step : {1, 2}) {
        c.drv.passo = c.drv.ipasso = step;
        std::printf("\noutput step %d %-21s %9s %9s  (best of %d)\n", step, step == 1 ? "(text headers)" : "(lists only)",
                    "seconds", "MB", repeats);
        double text_seconds = 0, text_mb = 0;
        for (const auto& w : writers) {
            double best = 1e30, mb = 0;
            for (int k = 0; k < repeats; ++k) {
                // Each repeat writes afresh: the text unit reopened (with the header of step 1
                // written first for step 2), the ParaView state reset.
                if (w.unit != 0) {
                    c.io.open_out(w.unit, w.file);
                    if (step == 2) {
                        c.drv.passo = 1;
                        w.write(c);
                        c.drv.passo = 2;
                    }
                    c.io.out(w.unit).flush();
                }
                const auto before = fs::exists(dir / w.file) && w.unit != 0 ? fs::file_size(dir / w.file) : 0;
                c.vtk = vtkout::VtkState{};
                const auto t = clk::now();
                w.write(c);
                if (w.unit != 0) c.io.out(w.unit).flush();
                best = std::min(best, seconds(t));
                const std::string f = w.unit != 0 ? w.file : (step == 1 ? "results/step_000001.vtu" : "results/step_000002.vtu");
                mb = static_cast<double>(fs::file_size(dir / f) - before) / 1e6;
            }
            std::printf("%-34s %9.3f %9.2f\n", w.unit != 0 ? w.name : (step == 1 ? w.name : "results/step_000002.vtu"), best, mb);
            if (w.unit != 0) {
                text_seconds += best;
                text_mb += mb;
            }
        }
        std::printf("%-34s %9.3f %9.2f\n", "the three text files together", text_seconds, text_mb);
    }
    return 0;
}
