// Time of the result writers of one output step on a large shell mesh: a structured plate of
// cubic triangles (about 300,000 nodes), filled with made-up values. Prints seconds per call and
// megabytes written. Usage: result_files_bench [cells along each side, default 180]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "model/context.hpp"
#include "output/writers.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 180;
    const int side = 3 * n + 1;
    const fs::path dir = fs::temp_directory_path() / ("result_files_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Ctx c;
    c.io.set_folder(dir.string());
    auto& m = c.mdl;
    m.nnos = m.nnoex = side * side;
    m.nel = 2 * n * n;
    m.nne = 10;
    m.nprint = 3;
    m.rdat2 = 1.0;
    c.drv.npt = 10;
    c.drv.ia = 4;
    auto node = [&](int i, int j) { return j * side + i + 1; };
    // natural coordinates of the ten nodes, in thirds
    const int xi[10] = {3, 2, 1, 0, 2, 1, 0, 1, 0, 0}, eta[10] = {0, 1, 2, 3, 0, 1, 2, 0, 1, 0};
    m.inc.allocate(m.nel, 10);
    m.incex.allocate(m.nel, 10);
    int e = 0;
    for (int b = 0; b < n; ++b)
        for (int a = 0; a < n; ++a)
            for (int t = 0; t < 2; ++t) {
                ++e;
                // corner 10 and the directions towards corners 1 and 4, in grid steps
                const int i0 = t == 0 ? 3 * a : 3 * a + 3, j0 = t == 0 ? 3 * b : 3 * b + 3;
                const int di1 = t == 0 ? 1 : -1, dj4 = t == 0 ? 1 : -1;
                for (int k = 0; k < 10; ++k) m.inc(e, k + 1) = m.incex(e, k + 1) = node(i0 + di1 * xi[k], j0 + dj4 * eta[k]);
            }
    m.ncsex.allocate(m.nnoex);
    m.lcsex.allocate(m.nnoex, 150);
    for (e = 1; e <= m.nel; ++e)
        for (int k = 1; k <= 10; ++k) {
            const int i = m.incex(e, k);
            m.lcsex(i, ++m.ncsex(i)) = e;
        }
    m.coordex.allocate(3 * m.nnoex);
    m.ndofn.allocate(m.nnos);
    m.dof.allocate(m.nnos, 120);
    m.ndof = 7L * m.nnos;
    m.q0.allocate(m.ndof);
    c.drv.qcur.allocate(m.ndof);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int p = node(i, j);
            m.coordex(3 * p - 2) = i / 3.0;
            m.coordex(3 * p - 1) = j / 3.0;
            m.ndofn(p) = 7;
            for (int k = 1; k <= 7; ++k) m.dof(p, k) = 7 * (p - 1) + k;
            m.q0(m.dof(p, 1)) = i / 3.0;
            m.q0(m.dof(p, 2)) = j / 3.0;
            c.drv.qcur(m.dof(p, 1)) = i / 3.0 + 1e-4 * i;
            c.drv.qcur(m.dof(p, 2)) = j / 3.0;
            c.drv.qcur(m.dof(p, 3)) = -1e-3 * i * j;
        }
    m.vnoex.allocate(m.nnoex);
    m.xcas.allocate(m.nel, 7, 10);
    auto& o = c.out;
    for (auto* a : {&o.forc1, &o.forc2, &o.forc3, &o.forc4, &o.momc1, &o.momc2, &o.momc3}) a->allocate(m.nel, 12);
    for (e = 1; e <= m.nel; ++e) {
        m.xcas(e, 7, 1) = 1.0;
        for (int k = 1; k <= 10; ++k) {
            o.forc4(e, k) = 1000.0 + e + k;
            o.forc3(e, k) = -0.5 * e;
            o.momc3(e, k) = 3.0 * k;
        }
    }
    c.io.open_out(50, "saida");
    c.io.open_out(8, "desnov.txt");
    c.io.open_out(89, "esforcos1.txt");
    c.io.open_out(99, "esforcos2.txt");

    std::printf("%d nodes, %d shell elements\n", m.nnos, m.nel);
    for (int passo : {1, 3}) {
        c.drv.passo = passo;
        struct W {
            const char* name;
            void (*f)(Ctx&);
        };
        const W ws[] = {{"dumpos", output::dumpos}, {"wdesl", output::wdesl}, {"wesfc1", output::wesfc1}, {"wesfc2", output::wesfc2}};
        for (const auto& w : ws) {
            const auto t0 = std::chrono::steady_clock::now();
            w.f(c);
            c.io.flush_all();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("step %d %-7s %7.3f s\n", passo, w.name, s);
        }
    }
    c.io.flush_all();
    for (const char* f : {"saida", "desnov.txt", "esforcos1.txt", "esforcos2.txt"})
        std::printf("%-14s %8.1f MB\n", f, fs::file_size(dir / f) / 1e6);
    fs::remove_all(dir);
    return 0;
}
