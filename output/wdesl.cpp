#include <algorithm>
#include <vector>

#include "common/viewer.hpp"
#include "driver/analise.hpp"
#include "output/writers.hpp"

namespace output {

void wdesl(Ctx& c) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    const int passo = c.drv.passo;
    if (passo != 1 && !driver::is_output_step(passo, m.nprint)) return;
    viewer::Writer w(c.io.out(8), viewer::wide);
    auto disp = [&](int n, int k) { return m.qcur(m.dof(n, k)) - m.q0(m.dof(n, k)); };
    if (passo == 1) {
        w.begin(m.nnos, static_cast<long long>(m.nel) + m.nelp, announced_lists(c.drv.npt, m.nprint, 3));
        for (m.i = 1; m.i <= m.nnos; ++m.i) {
            const int n = m.i;
            w.node(m.q0(m.dof(n, 1)), m.q0(m.dof(n, 2)), m.q0(m.dof(n, 3)), disp(n, 1), disp(n, 2), disp(n, 3));
        }
        w.begin_elements();
        std::vector<int> nodes(static_cast<std::size_t>(std::max(m.nne, m.notp)));
        for (pw.iel = 1; pw.iel <= m.nel; ++pw.iel) {
            for (int k = 1; k <= m.nne; ++k) nodes[k - 1] = m.inc(pw.iel, k);
            w.element(viewer::triangle10, 3, {nodes.data(), static_cast<std::size_t>(m.nne)});
        }
        for (pw.iel = 1; pw.iel <= m.nelp; ++pw.iel) {
            for (int k = 1; k <= m.notp; ++k) nodes[k - 1] = m.incp(pw.iel, k);
            w.element(viewer::line_element, m.notp - 1, {nodes.data(), static_cast<std::size_t>(m.notp)});
        }
    }
    const char* titles[3] = {"DESL X", "DESL y", "DESL z"};
    for (int l = 0; l < 3; ++l) {
        w.list(titles[l], passo);
        for (int n = 1; n <= m.nnos; ++n) {
            const double d1 = disp(n, 1), d2 = disp(n, 2), d3 = disp(n, 3);
            w.value(d1, d2, d3, l == 0 ? d1 : l == 1 ? d2 : d3);
        }
    }
}

}  // namespace output
