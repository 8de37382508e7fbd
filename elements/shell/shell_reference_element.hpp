// The shell element as written: its force and tangent formed node by node and node pair by node
// pair with the per-node and per-pair routines (shell_reference.hpp), in the order the element
// computation performs their steps, to check the fast B-matrix form (elcas) against. The analysis
// does not call it.
#pragma once
#include <vector>

#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_reference.hpp"
#include "model/numerics.hpp"

namespace shellel {

enum class StrainRule {
    shell,  // poiscd and poiscdd: the thickness factors of the point (the element computation's rule)
    plain   // d1edq and d2edq: each strain half the derivative of its component of C
};

struct ReferenceForm {
    std::vector<double> K = std::vector<double>(70 * 70);  // column major, full
    std::vector<double> f = std::vector<double>(70);
    double k(int i, int j) const { return K[(j - 1) * 70 + (i - 1)]; }  // 1-based
};

// Element iel at the current state: the work area's full tangent block (PointWork::kcas) and
// fcas(:, iel) cleared, then at every point jac0c, jac1c, gradef, deforc; per
// node dadqc, dcdqc, the first strain derivatives (by the shell rule: shear_split_derivatives
// and poiscd), forintc; per node pair (ntk2 >= ntk1) d2cdq (or tzcas and d2cdqf when
// with_second_derivative_of_f), the second strain derivatives (shear_split_second_derivatives
// and poiscdd), rigcas; then
// the upper triangle mirrored. No inertia: the internal force and the stiffness, as elcas gives them with
// gama = 1. Leaves the block and fcas of iel holding them too, and the block's upper triangle
// stored as the tangent of iel.
inline ReferenceForm reference_element(Ctx& c, StrainRule rule = StrainRule::shell,
                                       bool with_second_derivative_of_f = false, int iel = 1) {
    auto& m = c.mdl;
    auto& k = c.sel;
    auto& K = c.pw().kcas;
    K.fill(0.0);
    for (int s = 1; s <= 70; ++s) k.fcas(s, iel) = 0.0;
    c.pw().iel = iel;
    gathc(c);
    const int is = m.isec(iel);
    for (int ig = 1; ig <= m.npgb; ++ig) {
        c.pw().igauss = ig;
        c.pw().xi = m.ptB(ig, 1);
        c.pw().eta = m.ptB(ig, 2);
        model::ftri10(c.pw());
        for (int ic = 1; ic <= c.scs.ncamadas(is); ++ic) {
            c.pw().icam = ic;
            c.pw().imat = c.scs.imatcam(is, ic);
            c.pw().itec = c.scs.itecc(is, ic);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                c.pw().igesp = jg;
                c.pw().zt = m.zg3(jg);
                c.pw().tpt = ((1.0 - c.pw().zt) * c.scs.tcinf(is, ic) + (1.0 + c.pw().zt) * c.scs.tcsup(is, ic)) / 2.0;
                jac0c(c);
                jac1c(c);
                gradef(c);
                deforc(c);
                c.ref.dcdq.fill(0.0);
                c.ref.dadq2.fill(0.0);
                for (int n = 1; n <= 10; ++n) {
                    c.ref.ntk1 = n;
                    dadqc(c);
                    dcdqc(c);
                    if (rule == StrainRule::shell) {
                        shear_split_derivatives(c);
                        poiscd(c);
                    } else {
                        d1edq(c);
                    }
                    forintc(c);
                }
                for (int n1 = 1; n1 <= 10; ++n1)
                    for (int n2 = n1; n2 <= 10; ++n2) {
                        c.ref.ntk1 = n1;
                        c.ref.ntk2 = n2;
                        if (with_second_derivative_of_f) {
                            tzcas(c);
                            d2cdqf(c);
                        } else {
                            d2cdq(c);
                        }
                        if (rule == StrainRule::shell) {
                            shear_split_second_derivatives(c);
                            poiscdd(c);
                        } else {
                            d2edq(c);
                        }
                        rigcas(c);
                    }
            }
        }
    }
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r < s; ++r) K(s, r) = K(r, s);
    k.store_tangent(iel, K.data());
    ReferenceForm out;
    for (int s = 1; s <= 70; ++s) {
        out.f[s - 1] = k.fcas(s, iel);
        for (int r = 1; r <= 70; ++r) out.K[(s - 1) * 70 + r - 1] = K(r, s);
    }
    return out;
}

}  // namespace shellel
