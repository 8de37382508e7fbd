// Times the sparse system on a shell-like model of more than 100,000 equations: a square plate
// of cubic 10-node triangles, 7 parameters per node, one edge held. The element matrices are
// synthetic (a weighted coupling of all ten nodes times a fixed 7 x 7 parameter block, plus a
// mass term), with the sparsity of a real shell model. Prints the times of the pattern-building
// and refilling assembly passes, of the analysis, factorisation and solve, and the size of the
// factors.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "driver/assembly.hpp"
#include "driver/random.hpp"
#include "driver/ressis.hpp"

namespace {

constexpr int kCells = 40;  // cells per side; two triangles per cell

double g_weight_sum = 0;

// Synthetic element matrix: L (x) B + mass, L the weighted graph Laplacian of the ten nodes.
void bench_element(Ctx& c) {
    static const double b[7] = {3, 3, 3, 1, 2, 2, 2};
    auto& m = c.mdl;
    const int e = m.iel;
    double w[10][10];
    for (int i = 0; i < 10; ++i) {
        w[i][i] = 0;
        for (int j = 0; j < i; ++j) {
            w[i][j] = w[j][i] = 1.0 + 0.5 * driver::aleatr(c.drv, 0);
            g_weight_sum += w[i][j];
        }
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
                    double bpq = 0.3 + (p == q ? b[p] : 0.0);
                    double v = l * bpq;
                    if (mi == mm && p == q) v += 0.01;
                    c.sel.kcas(7 * mi + p + 1, 7 * mm + q + 1, e) += v;
                }
            }
    for (int i = 1; i <= 70; ++i) c.sel.fcas(i, e) += 1e-3 * i;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    Ctx c;
    auto& m = c.mdl;
    const int side = 3 * kCells + 1;
    m.nnos = side * side;
    m.nel = 2 * kCells * kCells;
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
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx)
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
    m.dof_fixed.allocate(m.ndof);
    for (int i = 0; i < side; ++i)
        for (int a = 1; a <= 7; ++a) m.dof_fixed(m.dof(id(i, 0), a)) = 1;

    // Capacity of the entry arrays: the upper-triangle positions of the node couplings.
    long cap = 0;
    for (int n = 1; n <= m.nnos; ++n) {
        std::set<int> nb;
        for (int k = 1; k <= m.ncs(n); ++k)
            for (int i = 1; i <= 10; ++i) nb.insert(m.inc(m.lcs(n, k), i));
        for (int o : nb) cap += o > n ? 49 : (o == n ? 28 : 0);
    }
    m.LA = static_cast<int>(cap);
    for (auto* a : {&m.irn, &m.icn, &m.nodnz, &m.rownz}) a->allocate(cap);
    m.a27.allocate(cap);
    for (auto* v : {&m.fint, &m.fglob3, &m.dx, &m.rhs27}) v->allocate(m.ndof);
    c.sel.kcas.allocate(100, 100, m.nel);
    c.sel.fcas.allocate(100, m.nel);
    c.fel.kpor.allocate(100, 100, 0);
    c.fel.fpor.allocate(100, 0);
    m.krow.allocate(100, m.ndof);
    c.drv.rt.shell.elcas = bench_element;

    std::printf("model: %d nodes, %d shell elements, %ld equations\n", m.nnos, m.nel, m.ndof);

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
    t0 = std::chrono::steady_clock::now();
    s.analyse(c.drv.N, c.drv.NZ, m.irn.data(), m.icn.data());
    const double t_analyse = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    s.factorise(m.a27.data());
    const double t_factor = seconds_since(t0);
    std::vector<double> b(m.ndof), x(m.ndof);
    for (long i = 0; i < m.ndof; ++i) b[i] = m.dof_fixed(i + 1) == 1 ? 0.0 : std::sin(0.001 * i) + 0.5;
    x = b;
    t0 = std::chrono::steady_clock::now();
    s.solve(x.data());
    const double t_solve = seconds_since(t0);

    // Residual of the solution against the stored matrix.
    std::vector<double> r(b);
    for (long k = 1; k <= c.drv.NZ; ++k) {
        const int i = m.irn(k) - 1, j = m.icn(k) - 1;
        r[i] -= m.a27(k) * x[j];
        if (i != j) r[j] -= m.a27(k) * x[i];
    }
    double rn = 0, bn = 0;
    for (long i = 0; i < m.ndof; ++i) rn += r[i] * r[i], bn += b[i] * b[i];

    // The whole driver once more: the analysis is reused, only factorisation and solve run.
    for (long i = 1; i <= m.ndof; ++i) m.dx(i) = b[i - 1];
    t0 = std::chrono::steady_clock::now();
    driver::ressis(c);
    const double t_ressis = seconds_since(t0);

    std::printf("assembly, pattern built : %8.3f s\n", t_build);
    std::printf("assembly, refilled      : %8.3f s\n", t_refill);
    std::printf("analysis                : %8.3f s (ordering %d)\n", t_analyse, s.ordering_used());
    std::printf("factorisation           : %8.3f s\n", t_factor);
    std::printf("solve                   : %8.3f s\n", t_solve);
    std::printf("solver driver, reused analysis (factorise + solve): %8.3f s\n", t_ressis);
    std::printf("factor entries: %ld (%.1f MB as reals); factorisation memory (INFOG(22)): %ld MB\n",
                s.factor_entries(), s.factor_entries() * 8.0 / 1048576.0, s.factor_megabytes());
    std::printf("relative residual: %.3e; negative pivots: %d\n", std::sqrt(rn / bn), s.negative_pivots());
    return 0;
}
