// The fill-reducing orderings of the Cholesky path compared on the sparsity of the program's shell
// and frame models: for each ordering, the analysis, three factorisations of the same values
// (median taken) and the factor size; "run of 20" is the analysis plus 20 factorisations, the cost of
// a typical run's first step.
//
// Usage: ordering_bench shell [cells per side]          (square plate of cubic 10-node triangles,
//                                                       7 parameters per node; 40: 102,487
//                                                       equations, 70: 311,647)
//        ordering_bench frame [bays x] [bays y] [storeys] (building frame of 4-node members, 12
//                                                       parameters per node, columns and beams of
//                                                       every storey)
// The values are synthetic and positive definite (each element a weighted coupling of its nodes
// times a fixed parameter block, plus a diagonal term); only the pattern matters to the ordering.
// The orderings: the solver's own choice, AMD, METIS and CHOLMOD's nested dissection.
#include <cholmod.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/parallel_blas.hpp"
#include "driver/sparse_solver.hpp"

namespace {

struct Pattern {
    int n = 0;
    std::vector<int> irn, icn;
    std::vector<double> a;
    std::string what;
};

// Adds the upper triangle of the element matrix L (x) B + d I of the given nodes (each with p
// consecutive equations from first[node]); L is the graph Laplacian of the nodes with weights
// 1 + (i + j) % 3 / 2.
void add_element(Pattern& s, const std::vector<int>& nodes, int p, const std::vector<int>& first) {
    const int m = static_cast<int>(nodes.size());
    std::vector<double> lap(static_cast<std::size_t>(m * m), 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (i != j) {
                const double w = 1.0 + ((i + j) % 3) * 0.5;
                lap[i * m + j] = -w;
                lap[i * m + i] += w;
            }
    for (int i = 0; i < m; ++i)
        for (int a = 0; a < p; ++a)
            for (int j = 0; j < m; ++j)
                for (int b = 0; b < p; ++b) {
                    const int r = first[nodes[i]] + a, c = first[nodes[j]] + b;
                    if (r > c) continue;
                    double v = lap[i * m + j] * (0.3 + (a == b ? 1.0 + a % 3 : 0.0));
                    if (r == c) v += 0.01;
                    s.irn.push_back(r);
                    s.icn.push_back(c);
                    s.a.push_back(v);
                }
}

Pattern shell(int cells) {
    Pattern s;
    const int side = 3 * cells + 1, nodes = side * side;
    std::vector<int> first(nodes);
    for (int k = 0; k < nodes; ++k) first[k] = 7 * k + 1;
    s.n = 7 * nodes;
    for (int cy = 0; cy < cells; ++cy)
        for (int cx = 0; cx < cells; ++cx)
            for (int t = 0; t < 2; ++t) {
                std::vector<int> el;
                for (int bb = 0; bb <= 3; ++bb)
                    for (int a = 0; a <= 3 - bb; ++a) {
                        const int i = t == 0 ? 3 * cx + a : 3 * cx + 3 - a;
                        const int j = t == 0 ? 3 * cy + bb : 3 * cy + 3 - bb;
                        el.push_back(j * side + i);
                    }
                add_element(s, el, 7, first);
            }
    s.what = "shell plate, " + std::to_string(cells) + " x " + std::to_string(cells) + " cells";
    return s;
}

Pattern frame(int bx, int by, int storeys) {
    Pattern s;
    // Joints of the grid, then two inner nodes per member.
    auto joint = [&](int i, int j, int k) { return (k * (by + 1) + j) * (bx + 1) + i; };
    int nodes = (bx + 1) * (by + 1) * (storeys + 1);
    std::vector<std::array<int, 2>> members;
    for (int k = 0; k < storeys; ++k)
        for (int j = 0; j <= by; ++j)
            for (int i = 0; i <= bx; ++i) members.push_back({joint(i, j, k), joint(i, j, k + 1)});
    for (int k = 1; k <= storeys; ++k)
        for (int j = 0; j <= by; ++j)
            for (int i = 0; i <= bx; ++i) {
                if (i < bx) members.push_back({joint(i, j, k), joint(i + 1, j, k)});
                if (j < by) members.push_back({joint(i, j, k), joint(i, j + 1, k)});
            }
    const int total = nodes + 2 * static_cast<int>(members.size());
    std::vector<int> first(total);
    for (int k = 0; k < total; ++k) first[k] = 12 * k + 1;
    s.n = 12 * total;
    for (const auto& mb : members) {
        const std::vector<int> el = {mb[0], nodes, nodes + 1, mb[1]};
        nodes += 2;
        add_element(s, el, 12, first);
    }
    s.what = "building frame, " + std::to_string(bx) + " x " + std::to_string(by) + " bays, " +
             std::to_string(storeys) + " storeys";
    return s;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "shell";
    Pattern p;
    if (kind == "shell") {
        p = shell(argc > 2 ? std::atoi(argv[2]) : 40);
    } else if (kind == "frame") {
        p = frame(argc > 2 ? std::atoi(argv[2]) : 10, argc > 3 ? std::atoi(argv[3]) : 10, argc > 4 ? std::atoi(argv[4]) : 20);
    } else {
        std::fprintf(stderr, "usage: ordering_bench shell [cells] | frame [bays x] [bays y] [storeys]\n");
        return 2;
    }
    std::printf("%s: %d equations, %zu entries given; BLAS %s, %d thread(s)\n", p.what.c_str(), p.n, p.irn.size(),
                driver::loaded_blas().name.c_str(), driver::factorisation_threads());
    std::printf("%-8s %10s %14s %12s %14s\n", "ordering", "analysis", "factorisation", "run of 20", "factor entries");
    const std::array<std::pair<const char*, int>, 4> orderings = {
        {{"own", -1}, {"amd", CHOLMOD_AMD}, {"metis", CHOLMOD_METIS}, {"nesdis", CHOLMOD_NESDIS}}};
    for (const auto& [name, method] : orderings) {
        driver::SparseSolver s;
        s.set_mode(driver::SparseSolver::Mode::cholesky_only);
        s.set_cholesky_ordering(method);
        auto t0 = std::chrono::steady_clock::now();
        s.analyse(p.n, static_cast<long>(p.irn.size()), p.irn.data(), p.icn.data());
        const double ta = seconds_since(t0);
        std::vector<double> tf;
        for (int k = 0; k < 3; ++k) {
            t0 = std::chrono::steady_clock::now();
            s.factorise(p.a.data());
            tf.push_back(seconds_since(t0));
        }
        std::sort(tf.begin(), tf.end());
        std::printf("%-8s %10.3f %14.3f %12.2f %14ld\n", name, ta, tf[1], ta + 20 * tf[1], s.factor_entries());
        std::fflush(stdout);
    }
    return 0;
}
