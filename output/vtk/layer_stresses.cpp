#include "output/vtk/layer_stresses.hpp"

#include <string>
#include <vector>

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "model/numerics.hpp"

namespace vtkout {

void add_layer_stresses(Ctx& c, VtuFile& f) {
    auto& m = c.mdl;
    const auto& s = c.scs;
    auto& pw = c.pw();
    const int layers = s.maxcam, points = m.ng3;
    const auto nn = static_cast<std::size_t>(m.nnos);
    if (m.nel == 0 || layers < 1 || points < 1) return;
    // sum[((l - 1) * points + (j - 1)) * 6 nn + 6 (n - 1) + t]; count[(l - 1) nn + n - 1]
    std::vector<double> sum(static_cast<std::size_t>(layers * points) * 6 * nn, 0.0);
    std::vector<int> count(static_cast<std::size_t>(layers) * nn, 0);
    const int iel = pw.iel, igauss = pw.igauss;
    for (int e = 1; e <= m.nel; ++e) {
        pw.iel = e;
        shellel::element_history(c, e, true);
        shellel::gathc(c);
        const int is = m.isec(e);
        for (int kp = 1; kp <= 10; ++kp) {
            pw.igauss = kp;
            model::triangle_node_point(kp, pw.xi, pw.eta);
            model::ftri10(pw);
            shellel::section_geometry(c);
            const auto n = static_cast<std::size_t>(m.inc(e, kp) - 1);
            for (int ic = 1; ic <= s.ncamadas(is); ++ic) {
                pw.icam = ic;
                pw.imat = s.imatcam(is, ic);
                pw.itec = s.itecc(is, ic);
                shellel::parts::take_layer_geometry(c);
                shellel::parts::fill_base0(c);
                ++count[static_cast<std::size_t>(ic - 1) * nn + n];
                for (int jg = 1; jg <= points; ++jg) {
                    pw.igesp = jg;
                    pw.zt = m.zg3(jg);
                    pw.tpt = ((1.0 - pw.zt) * s.tcinf(is, ic) + (1.0 + pw.zt) * s.tcsup(is, ic)) / 2.0;
                    shellel::parts::take_point_geometry(c);
                    shellel::deforc(c);
                    shellel::cauchc(c);
                    double* at = sum.data() + static_cast<std::size_t>((ic - 1) * points + (jg - 1)) * 6 * nn + 6 * n;
                    for (int t = 0; t < 6; ++t) at[t] += pw.tens(t + 1);
                }
            }
        }
        shellel::element_history(c, e, false);
    }
    pw.iel = iel;
    pw.igauss = igauss;
    for (int l = 1; l <= layers; ++l)
        for (int j = 1; j <= points; ++j) {
            std::vector<double> a(sum.begin() + static_cast<std::ptrdiff_t>(((l - 1) * points + (j - 1)) * 6 * nn),
                                  sum.begin() + static_cast<std::ptrdiff_t>(((l - 1) * points + j) * 6 * nn));
            for (std::size_t n = 0; n < nn; ++n) {
                const int k = count[static_cast<std::size_t>(l - 1) * nn + n];
                if (k > 1)
                    for (int t = 0; t < 6; ++t) a[6 * n + static_cast<std::size_t>(t)] /= k;
            }
            f.add(Section::point_data, "stress layer " + std::to_string(l) + " point " + std::to_string(j), 6, a,
                  {"S11", "S22", "S33", "S12", "S13", "S23"});
        }
}

}  // namespace vtkout
