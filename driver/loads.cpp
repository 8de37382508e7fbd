/*
 * Turns the distributed loads of shell and frame elements into nodal load vectors, and builds for
 * each element the load integrals that this needs. matcas and matpor visit every shell or frame
 * element, set iel, call the installed mass routine and then m10elem or mpelem. cargdc and cargdp
 * later multiply those integrals by the nodal intensities and add the products into pdist or
 * pdistp. The integrals must therefore be built before the loads are added.
 */
#include "driver/loads.hpp"
#include "model/element_context.hpp"

#include <string>

#include "common/fatal.hpp"
#include "driver/interrupt.hpp"
#include "model/numerics.hpp"
#include "model/topology.hpp"

namespace driver {

// Nodes 1, 4 and 10 are the corners, and the other seven get the linear field at thirds between
// them. For example, a=3, b=6 and c=9 give q2=4, q3=5 and q6=6.
void corner_interpolation(fort::Arr2<double>& q, int e) {
    const double a = q(e, 1), b = q(e, 4), c = q(e, 10);
    q(e, 2) = 2.0 * a / 3.0 + b / 3.0;
    q(e, 3) = a / 3.0 + 2.0 * b / 3.0;
    q(e, 5) = 2.0 * a / 3.0 + c / 3.0;
    q(e, 6) = a / 3.0 + b / 3.0 + c / 3.0;
    q(e, 7) = 2.0 * b / 3.0 + c / 3.0;
    q(e, 8) = a / 3.0 + 2.0 * c / 3.0;
    q(e, 9) = b / 3.0 + 2.0 * c / 3.0;
}

void end_interpolation(fort::Arr2<double>& q, int e, int notp) {
    // Each node adds one equal step to the node before it. With notp=4, q1=0 and q4=3, the step is
    // 1, so q2=1 and q3=2. When notp is 2 or less, nothing is written.
    for (int j = 2; j <= notp - 1; ++j) q(e, j) = q(e, j - 1) + (q(e, notp) - q(e, 1)) / (notp - 1);
}

namespace {

// Adds the loads of nelem elements of nn nodes into pdist: at the three translations of node i
// of element e, the sum over j of mass(i, j, e) times the nodal intensities qx, qy, qz(e, j).
void add_distributed_loads(const model::ModelState& m, int nelem, int nn, const fort::Arr2<int>& inc,
                       const fort::Arr3<double>& mass, const fort::Arr2<double>& qx, const fort::Arr2<double>& qy,
                       const fort::Arr2<double>& qz, fort::Arr1<double>& pdist) {
    // The loads are added, not assigned: a node shared by several elements gathers a share from
    // each, and pdist keeps whatever it held before the call.
    for (int e = 1; e <= nelem; ++e) {
        for (int i = 1; i <= nn; ++i) {
            const int n = inc(e, i);
            const int e1 = m.dof(n, 1), e2 = m.dof(n, 2), e3 = m.dof(n, 3);
            for (int j = 1; j <= nn; ++j) {
                const double mij = mass(i, j, e);
                pdist(e1) += mij * qx(e, j);
                pdist(e2) += mij * qy(e, j);
                pdist(e3) += mij * qz(e, j);
            }
        }
    }
}

}  // namespace

void cargdc(Ctx& c) {
    auto& m = c.mdl;
    add_distributed_loads(m, m.nel, 10, m.inc, m.m10, m.qxc, m.qyc, m.qzc, c.drv.pdist);
}

void cargdp(Ctx& c) {
    auto& m = c.mdl;
    add_distributed_loads(m, m.nelp, m.notp, m.incp, m.mp, m.qxp, m.qyp, m.qzp, c.drv.pdistp);
}

void mpelem(Ctx& c) {
    auto& pw = c.pw();
    auto& m = c.mdl;
    const int notp = m.notp, iel = pw.iel;
    // The check runs before mp is zeroed, so a stop leaves the element's old integrals as they
    // were.
    if (!c.drv.rt.frame.jac0p) throw fort::FatalStop("frame load integrals: the frame reference Jacobian jac0p is not available");
    for (int i = 1; i <= notp; ++i)
        for (int j = 1; j <= notp; ++j) m.mp(i, j, iel) = 0.0;
    pw.icam = 1;
    pw.itec = 1;
    pw.imat = 1;
    for (int ig = 1; ig <= m.ng1; ++ig) {
        pw.igaxial = ig;
        const double x = m.zg1(ig);
        model::noslag(m, pw);
        model::lagrange_by_ratios(notp, pw.xieq.data(), x, pw.sfpw.data(), pw.dsfpw.data());
        for (int k = 1; k <= notp; ++k) {
            pw.sfp(k) = pw.sfpw(k);
            pw.dsfp(k) = pw.dsfpw(k);
        }
        // The third is formed in single precision and then widened, so xi and eta carry the float
        // rounding of 1/3 rather than the double one.
        pw.xi = static_cast<double>(1.0f / 3.0f);
        pw.eta = static_cast<double>(1.0f / 3.0f);
        model::ftri10(pw);
        c.drv.rt.frame.jac0p(c);
        // The weight combines the axial Gauss weight with the axis Jacobian jaxis, which jac0p has
        // just set at this point.
        const double w = m.wg1(ig) * pw.jaxis;
        for (int i = 1; i <= notp; ++i)
            for (int j = 1; j <= notp; ++j) m.mp(i, j, iel) += pw.sfp(j) * w * pw.sfp(i);
    }
}

void matpor(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    if (m.nelp == 0) return;
    if (!c.drv.rt.frame.massp) throw fort::FatalStop("frame element mass matrix routine massp is not available");
    for (int e = 1; e <= m.nelp; ++e) {
        check_stop_request(c);  // a large model spends seconds here: a stop request ends the set-up
        w.iel = e;
        c.drv.rt.frame.massp(c);
        // iel is set again after massp, so mpelem integrates element e whatever massp left in iel.
        w.iel = e;
        mpelem(c);
    }
}

void m10elem(Ctx& c) {
    auto& m = c.mdl;
    const int e = c.pw().iel;
    // A stop names the element and the valid range before any entry of m10 is touched.
    if (e < 1 || e > m.nel)
        throw fort::FatalStop("m10elem: shell element " + std::to_string(e) + " is outside 1.." + std::to_string(m.nel));
    if (!c.drv.rt.shell.jac0c) throw fort::FatalStop("shell reference Jacobian jac0c is not available");
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) m.m10(i, j, e) = 0.0;
    c.pw().icam = 1;
    c.pw().igauss = 1;
    // The material and layer type come from the first layer of the element's section.
    c.pw().imat = c.scs.imatcam(m.isec(e), 1);
    c.pw().itec = c.scs.itecc(m.isec(e), 1);
    for (int ig = 1; ig <= m.npgb; ++ig) {
        c.pw().igauss = ig;
        c.pw().xi = m.ptB(ig, 1);
        c.pw().eta = m.ptB(ig, 2);
        model::ftri10(c.pw());
        c.pw().igesp = 1;
        c.pw().zt = 1.0;
        c.drv.rt.shell.jac0c(c);
        for (int i = 1; i <= 10; ++i)
            for (int j = 1; j <= 10; ++j) m.m10(i, j, e) += c.pw().sf(i) * m.wB(ig) * c.pw().detj * c.pw().sf(j);
    }
}

void matcas(Ctx& c) {
    auto& w = c.pw();
    auto& m = c.mdl;
    if (m.nel == 0) return;
    if (!c.drv.rt.shell.massc) throw fort::FatalStop("shell element mass matrix routine massc is not available");
    if (!c.drv.rt.shell.jac0c) throw fort::FatalStop("shell reference Jacobian jac0c is not available");
    for (int e = 1; e <= m.nel; ++e) {
        check_stop_request(c);  // a large model spends seconds here: a stop request ends the set-up
        w.iel = e;
        c.drv.rt.shell.massc(c);
        // iel is reset after massc for the same reason as in matpor.
        c.pw().iel = e;
        m10elem(c);
    }
}

}  // namespace driver
