#include <algorithm>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/viewer.hpp"
#include "driver/analise.hpp"
#include "output/writers.hpp"

namespace output {

namespace {

double displacement(const Ctx& c, int n, int k) {
    const auto& m = c.mdl;
    return c.drv.qcur(m.dof(n, k)) - m.q0(m.dof(n, k));
}

// Counts, node lines (reference position and displacement) and element lines of the
// computational mesh: shell elements, then frame elements. Leaves i = nnos + 1 and iel one past
// the last frame element (1 when there is none).
void displacement_header(Ctx& c, viewer::Writer& w) {
    auto& m = c.mdl;
    c.out.desnov_announced = announced_lists(c.drv.npt, m.nprint, 3);
    w.begin(m.nnos, static_cast<long long>(m.nel) + m.nelp, c.out.desnov_announced);
    for (m.i = 1; m.i <= m.nnos; ++m.i) {
        const int n = m.i;
        w.node(m.q0(m.dof(n, 1)), m.q0(m.dof(n, 2)), m.q0(m.dof(n, 3)), displacement(c, n, 1), displacement(c, n, 2),
               displacement(c, n, 3));
    }
    w.begin_elements();
    std::vector<int> nodes(static_cast<std::size_t>(std::max(m.nne, m.notp)));
    for (c.pw().iel = 1; c.pw().iel <= m.nel; ++c.pw().iel) {
        for (int k = 1; k <= m.nne; ++k) nodes[k - 1] = m.inc(c.pw().iel, k);
        w.element(viewer::triangle10, 3, {nodes.data(), static_cast<std::size_t>(m.nne)});
    }
    for (c.pw().iel = 1; c.pw().iel <= m.nelp; ++c.pw().iel) {
        for (int k = 1; k <= m.notp; ++k) nodes[k - 1] = m.incp(c.pw().iel, k);
        w.element(viewer::line_element, m.notp - 1, {nodes.data(), static_cast<std::size_t>(m.notp)});
    }
}

// "DESL X", "DESL y", "DESL z" of step passo: the displacement as display vector, then its
// component.
void displacement_lists(Ctx& c, viewer::Writer& w) {
    const auto& m = c.mdl;
    const char* titles[3] = {"DESL X", "DESL y", "DESL z"};
    for (int l = 0; l < 3; ++l) {
        w.list(titles[l], c.drv.passo);
        for (int n = 1; n <= m.nnos; ++n) {
            const double d1 = displacement(c, n, 1), d2 = displacement(c, n, 2), d3 = displacement(c, n, 3);
            w.value(d1, d2, d3, l == 0 ? d1 : l == 1 ? d2 : d3);
        }
        ++c.out.desnov_lists;
    }
}

}  // namespace

void wdesl(Ctx& c) {
    const int passo = c.drv.passo;
    if (passo != 1 && !driver::is_output_step(passo, c.mdl.nprint)) return;
    viewer::Writer w(c.io.out(8), viewer::wide);
    if (passo == 1) displacement_header(c, w);
    displacement_lists(c, w);
}

void wdesl2(Ctx& c) {
    const auto& m = c.mdl;
    viewer::Writer w(c.io.out(8), viewer::narrow);
    displacement_header(c, w);
    const int passo = c.drv.passo;
    if (passo != 1 && !driver::is_output_step(passo, m.nprint)) return;
    displacement_lists(c, w);
}

}  // namespace output
