/*
 * Averages each shell element's layer stresses at its nodes into per-layer, per-thickness-point
 * node arrays for the VTK file. It does this in two passes. The first pass sums each element's
 * node values into one block per layer and point, counting the contributions per layer and node.
 * The second pass divides each block by those counts and adds it as a six-component point array.
 */
#include "output/vtk/layer_stresses.hpp"

#include <string>
#include <vector>

#include "elements/shell/shell_kernels.hpp"

namespace vtkout {

void add_layer_stresses(Ctx& c, VtuFile& f) {
    auto& m = c.mdl;
    const auto& s = c.scs;
    const int layers = s.maxcam, points = m.ng3;
    const auto nn = static_cast<std::size_t>(m.nnos);
    // With no elements, layers or thickness points, no array is added.
    if (m.nel == 0 || layers < 1 || points < 1) return;
    // sum[((l - 1) * points + (j - 1)) * 6 nn + 6 (n - 1) + t]; count[(l - 1) nn + n - 1]
    std::vector<double> sum(static_cast<std::size_t>(layers * points) * 6 * nn, 0.0);
    std::vector<int> count(static_cast<std::size_t>(layers) * nn, 0);
    std::vector<double> at;
    for (int e = 1; e <= m.nel; ++e) {
        // at is refilled for each element, ordered by node kp, then layer ic, then point jg, with
        // six components each.
        shellel::node_layer_stresses(c, e, at);
        const int is = m.isec(e), nl = s.ncamadas(is);
        for (int kp = 1; kp <= 10; ++kp) {
            const auto n = static_cast<std::size_t>(m.inc(e, kp) - 1);
            for (int ic = 1; ic <= nl; ++ic) {
                // The count is per layer and node, since all of a layer's thickness points come
                // from the same elements.
                ++count[static_cast<std::size_t>(ic - 1) * nn + n];
                for (int jg = 1; jg <= points; ++jg) {
                    const double* v = at.data() + 6 * (((kp - 1) * nl + (ic - 1)) * points + (jg - 1));
                    double* to = sum.data() + static_cast<std::size_t>((ic - 1) * points + (jg - 1)) * 6 * nn + 6 * n;
                    for (int t = 0; t < 6; ++t) to[t] += v[t];
                }
            }
        }
    }
    for (int l = 1; l <= layers; ++l)
        for (int j = 1; j <= points; ++j) {
            std::vector<double> a(sum.begin() + static_cast<std::ptrdiff_t>(((l - 1) * points + (j - 1)) * 6 * nn),
                                  sum.begin() + static_cast<std::ptrdiff_t>(((l - 1) * points + j) * 6 * nn));
            for (std::size_t n = 0; n < nn; ++n) {
                const int k = count[static_cast<std::size_t>(l - 1) * nn + n];
                // A count of 0 leaves the zeros and a count of 1 the value itself. A node on 3
                // elements with layer l gets its sum divided by 3.
                if (k > 1)
                    for (int t = 0; t < 6; ++t) a[6 * n + static_cast<std::size_t>(t)] /= k;
            }
            f.add(Section::point_data, "stress layer " + std::to_string(l) + " point " + std::to_string(j), 6, a,
                  {"S11", "S22", "S33", "S12", "S13", "S23"});
        }
}

}  // namespace vtkout
