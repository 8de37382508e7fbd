#include "eigen/imperfect_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "driver/loads.hpp"

namespace eigen {

namespace {

// Scales the triple at(0), at(1), at(2) to unit length (a zero triple is left).
template <class Get>
void unit_triple(Get at) {
    const double l = std::sqrt(at(0) * at(0) + at(1) * at(1) + at(2) * at(2));
    if (!(l > 0)) return;
    for (int r = 0; r < 3; ++r) at(r) /= l;
}

}  // namespace

void move_reference_geometry(Ctx& c, const std::vector<double>& u) {
    auto& m = c.mdl;
    auto& d = c.drv;
    auto du = [&](long eq) { return u[static_cast<std::size_t>(eq - 1)]; };
    // Positions: the reference and the start alike.
    for (int n = 1; n <= m.nnos; ++n)
        for (int a = 1; a <= std::min(3, m.ndofn(n)); ++a) {
            const long eq = m.dof(n, a);
            m.q0(eq) += du(eq);
            d.qcur(eq) += du(eq);
        }
    // Frame elements: reference nodes and the two section vectors at each (those of the node's
    // slot for the element, as the element gathers them).
    for (int e = 1; e <= m.nelp; ++e)
        for (int k = 1; k <= m.notp; ++k) {
            const int n = m.incp(e, k);
            const int s = m.nodpos(n, e);
            for (int r = 1; r <= 3; ++r) m.xp(e, r, k) = m.q0(m.dof(n, r));
            for (int first : {5, 9}) {
                for (int r = 0; r < 3; ++r) m.xp(e, first + r, k) += du(m.dof(n, m.nodtab(n, s, first + r)));
                unit_triple([&](int r) -> double& { return m.xp(e, first + r, k); });
            }
        }
    // Shell elements: reference nodes and directors.
    for (int e = 1; e <= m.nel; ++e)
        for (int j = 1; j <= m.nne; ++j) {
            const int n = m.inc(e, j);
            for (int r = 1; r <= 3; ++r) m.xcas(e, r, j) = m.q0(m.dof(n, r));
            for (int r = 5; r <= 7; ++r) m.xcas(e, r, j) += du(m.dof(n, r));
            unit_triple([&](int r) -> double& { return m.xcas(e, 5 + r, j); });
        }
    // What the set-up formed from the reference geometry, formed again: element masses and
    // reference Jacobians, the load integrals, and from them the stage's distributed loads.
    if (m.nel != 0) driver::matcas(c);
    if (m.nelp != 0) driver::matpor(c);
    d.pdist.fill(0.0);
    driver::cargdc(c);
    d.pdistp.fill(0.0);
    driver::cargdp(c);
}

}  // namespace eigen
