// The load-integral matrix of one shell element: the integrals of N_i N_j over the upper face of
// its first layer, with which distributed shell loads given at the nodes become nodal forces.
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_reference.hpp"
#include "model/numerics.hpp"

namespace shellel {

void m10elem(Ctx& c) {
    auto& m = c.mdl;
    const int e = m.iel;
    detail::check_range("m10elem", "shell element", e, 1, m.nel);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) m.m10(i, j, e) = 0.0;
    const int is = m.isec(e);
    m.icam = 1;
    m.imat = c.scs.imatcam(is, 1);
    m.itec = c.scs.itecc(is, 1);
    for (int ig = 1; ig <= m.npgb; ++ig) {
        m.igauss = ig;
        m.xi = m.ptB(ig, 1);
        m.eta = m.ptB(ig, 2);
        model::ftri10(m);
        m.igesp = 1;
        m.zt = 1.0;
        jac0c(c);
        for (int i = 1; i <= 10; ++i)
            for (int j = 1; j <= 10; ++j) m.m10(i, j, e) += m.sf(i) * m.wB(ig) * m.detj * m.sf(j);
    }
}

}  // namespace shellel
