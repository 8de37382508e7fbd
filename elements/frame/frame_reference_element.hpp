// The frame element as written: a literal transcription of its derivative, strain-derivative and
// point-stiffness formulas (node by node, parameter pair by parameter pair, with the full
// node-basis transform), to check the B-matrix form of the element driver (elport) against. The
// analysis does not call it. The mode terms of the
// derivatives come from the per-node routines of frame_reference.hpp.
#pragma once
#include <vector>

#include "elements/frame/frame_kernels.hpp"
#include "elements/frame/frame_reference.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "model/numerics.hpp"

namespace frameel {

struct ReferenceForm {
    std::vector<double> K, f;  // N x N column-major, N
};

// The plane-mode and companion derivatives of node k through the per-node routines (dtermpl2 then
// dadqm2 for each companion term, dtermpl1 then dadqm1 for each plane mode), alone in the slice of
// node k of c.ref.dadq2.
inline void mode_derivatives_of_node(Ctx& c, int k) {
    auto& d = c.ref.dadq2;
    for (int a = 1; a <= c.mdl.ndofp; ++a)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i) d(i, j, k, a) = 0.0;
    c.ref.ntk1 = k;
    for (int mo = 2; mo <= c.fcs.nmodemp; ++mo) {
        c.pw().imodpl = mo;
        dtermpl2(c);
        dadqm2(c);
    }
    for (int p = 1; p <= c.fcs.nmodpl; ++p) {
        c.pw().imodpl = p;
        dtermpl1(c);
        dadqm1(c);
    }
}

// dA1/dq(i, j, k, a) of node k, from the point tables left by jac1p.
inline void reference_dadq(Ctx& c, int k, std::vector<double>& d) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& f = c.fcs;
    const int nd = m.ndofp, nme = f.nmodemp;
    auto D2 = [&](int i, int j, int a) -> double& { return d[(i - 1) + 3 * (j - 1) + 9 * (a - 1)]; };
    std::fill(d.begin(), d.end(), 0.0);
    const double L = c.pw().sfp(k), D = c.pw().dsfp(k), x1 = c.pw().ysec(1), x2 = c.pw().ysec(2);
    const double y1 = w.ysecd(1), y2 = w.ysecd(2), y3 = w.ysecd(3), y4 = w.ysecd(4);
    double g1[4] = {0, c.pw().xpt(1), c.pw().xpt(2), c.pw().xpt(3)}, g2[4] = {0, c.pw().xpt(5), c.pw().wfp3(3), c.pw().wfp3(2)};
    double g1p[4] = {0, c.pw().wfp1(4), c.pw().wfp1(5), c.pw().wfp1(6)}, g2p[4] = {0, c.pw().wfp1(8), c.pw().wfp1(9), c.pw().wfp1(10)};
    const double a1 = c.pw().wfp1(1), a1p = c.pw().wfp1(2), a2p = c.pw().wfp1(3), a2 = c.pw().wfp1(7);
    for (int i = 1; i <= 3; ++i) {
        D2(i, 1, i) = D;
        D2(i, 1, 4) = (g1[i] * D + g1p[i] * L) * x2 * x2;
        D2(i, 2, 4) = 2 * x2 * y3 * g1[i] * L;
        D2(i, 3, 4) = 2 * x2 * y2 * g1[i] * L;
        D2(i, 1, 4 + i) = ((a1 * D + a1p * L) * x2 + D) * x2;
        D2(i, 2, 4 + i) = (1 + 2 * a1 * x2) * y3 * L;
        D2(i, 3, 4 + i) = (1 + 2 * a1 * x2) * y2 * L;
        D2(i, 1, 8) = (g2[i] * D + g2p[i] * L) * x1 * x1;
        D2(i, 2, 8) = 2 * x1 * y1 * g2[i] * L;
        D2(i, 3, 8) = 2 * x1 * y4 * g2[i] * L;
        D2(i, 1, 8 + i) = ((a2 * D + a2p * L) * x1 + D) * x1;
        D2(i, 2, 8 + i) = (1 + 2 * a2 * x1) * y1 * L;
        D2(i, 3, 8 + i) = (1 + 2 * a2 * x1) * y4 * L;
    }
    double n[4], np[4];
    n[1] = g2[2] * g1[3] - g2[3] * g1[2];
    n[2] = g2[3] * g1[1] - g2[1] * g1[3];
    n[3] = g2[1] * g1[2] - g2[2] * g1[1];
    np[1] = g2p[2] * g1[3] - g2p[3] * g1[2] + g2[2] * g1p[3] - g2[3] * g1p[2];
    np[2] = g2p[3] * g1[1] - g2p[1] * g1[3] + g2[3] * g1p[1] - g2[1] * g1p[3];
    np[3] = g2p[1] * g1[2] - g2p[2] * g1[1] + g2[1] * g1p[2] - g2[2] * g1p[1];
    for (int mo = 1; mo <= nme; ++mo) {
        double om = 0, omx = 0, ome = 0;
        for (int j = 1; j <= 10; ++j) {
            const double v = f.wmod3(c.pw().itsec, f.incsec(c.pw().itsec, c.pw().itec, j), mo);
            om += c.pw().sf(j) * v;
            omx += c.pw().dsf(j, 1) * v;
            ome += c.pw().dsf(j, 2) * v;
        }
        const double W = c.pw().wfp1(13 + mo), Wp = w.wfp2(3 + mo), K = Wp * L + W * D;
        for (int i = 1; i <= 3; ++i) {
            D2(i, 1, 11 + mo) = (D * n[i] + L * np[i]) * om;
            D2(i, 2, 11 + mo) = L * n[i] * omx;
            D2(i, 3, 11 + mo) = L * n[i] * ome;
        }
        D2(2, 1, 5) += (g2[3] * K + g2p[3] * W * L) * om;
        D2(2, 2, 5) += g2[3] * W * L * omx;
        D2(2, 3, 5) += g2[3] * W * L * ome;
        D2(3, 1, 5) += (-g2[2] * K - g2p[2] * W * L) * om;
        D2(3, 2, 5) += -g2[2] * W * L * omx;
        D2(3, 3, 5) += -g2[2] * W * L * ome;
        D2(2, 1, 9) += -(g1[3] * K + g1p[3] * W * L) * om;
        D2(2, 2, 9) += -g1[3] * W * L * omx;
        D2(2, 3, 9) += -g1[3] * W * L * ome;
        D2(3, 1, 9) += (g1[2] * K + g1p[2] * W * L) * om;
        D2(3, 2, 9) += g1[2] * W * L * omx;
        D2(3, 3, 9) += g1[2] * W * L * ome;
    }
    // companion terms and plane modes through the per-node routines
    mode_derivatives_of_node(c, k);
    for (int a = 1; a <= nd; ++a)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i) D2(i, j, a) += c.ref.dadq2(i, j, k, a);
}

// Element iel integrated with the formulas as written (no inertia): stiffness and force.
inline ReferenceForm reference_element(Ctx& c) {
    auto& m = c.mdl;
    const int nd = m.ndofp, notp = m.notp, N = nd * notp, e = c.pw().iel;
    ReferenceForm r;
    r.K.assign(static_cast<std::size_t>(N) * N, 0.0);
    r.f.assign(N, 0.0);
    gathp(c);
    const int is = m.isecp(e);
    std::vector<std::vector<double>> dadq(notp + 1, std::vector<double>(9 * nd));
    std::vector<std::vector<double>> e9(notp + 1, std::vector<double>(9 * nd));  // strain derivatives
    for (int t = 1; t <= c.fcs.nelsec(is); ++t) {
        c.pw().icam = c.pw().itec = t;
        c.pw().imat = c.fcs.matsec(is, t);
        for (int ig = 1; ig <= m.ng1; ++ig) {
            c.pw().igaxial = ig;
            axial_point(c, m.zg1(ig));
            for (int p = 1; p <= m.npga; ++p) {
                c.pw().igauss = p;
                c.pw().xi = m.ptA(p, 1);
                c.pw().eta = m.ptA(p, 2);
                model::ftri10(c.pw());
                jac0p(c);
                jac1p(c);
                shellel::gradef(c);
                deforp(c);
                const double wt = m.wA(p) * m.wg1(ig) * c.pw().detj0;
                const auto& F = c.pw().fgrad;
                const auto& S = c.pw().tens;
                for (int k = 1; k <= notp; ++k) {
                    reference_dadq(c, k, dadq[k]);
                    for (int a = 1; a <= nd; ++a) {
                        double dF[3][3], dC[3][3];
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j) {
                                double s = 0;
                                for (int l = 0; l < 3; ++l) s += dadq[k][i + 3 * l + 9 * (a - 1)] * c.pw().jac3inv(l + 1, j + 1);
                                dF[i][j] = s;
                            }
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j) {
                                double s = 0;
                                for (int l = 0; l < 3; ++l) s += F(l + 1, i + 1) * dF[l][j] + dF[l][i] * F(l + 1, j + 1);
                                dC[i][j] = s;
                            }
                        double* ev = &e9[k][9 * (a - 1)];
                        ev[0] = dC[0][0] / 2, ev[1] = dC[1][1] / 2, ev[2] = dC[2][2] / 2;
                        ev[3] = ev[6] = dC[0][1] / 2, ev[4] = ev[7] = dC[0][2] / 2, ev[5] = ev[8] = dC[1][2] / 2;
                    }
                    // internal force of node k, turned by base0
                    std::vector<double> wk2(nd + 1), wk1(nd + 1, 0.0);
                    for (int a = 1; a <= nd; ++a) {
                        const double* ev = &e9[k][9 * (a - 1)];
                        wk2[a] = S(1) * ev[0] + S(2) * ev[1] + S(3) * ev[2] + 2 * (S(4) * ev[3] + S(5) * ev[4] + S(6) * ev[5]);
                    }
                    for (int pp = 1; pp <= nd; ++pp)
                        for (int a = 1; a <= nd; ++a) wk1[pp] += c.pw().base0(pp, a) * wk2[a];
                    for (int pp = 1; pp <= nd; ++pp) r.f[(k - 1) * nd + pp - 1] += wk1[pp] * wt;
                }
                for (int k1 = 1; k1 <= notp; ++k1)
                    for (int k2 = k1; k2 <= notp; ++k2) {
                        std::vector<double> wkm0(nd * nd), tmp(nd * nd, 0.0);
                        for (int a = 1; a <= nd; ++a)
                            for (int b = 1; b <= nd; ++b) {
                                double dF1[3][3], dF2[3][3];
                                for (int i = 0; i < 3; ++i)
                                    for (int j = 0; j < 3; ++j) {
                                        double s1 = 0, s2 = 0;
                                        for (int l = 0; l < 3; ++l) {
                                            s1 += dadq[k1][i + 3 * l + 9 * (a - 1)] * c.pw().jac3inv(l + 1, j + 1);
                                            s2 += dadq[k2][i + 3 * l + 9 * (b - 1)] * c.pw().jac3inv(l + 1, j + 1);
                                        }
                                        dF1[i][j] = s1;
                                        dF2[i][j] = s2;
                                    }
                                double w33[3][3];
                                for (int i = 0; i < 3; ++i)
                                    for (int j = 0; j < 3; ++j) {
                                        double s = 0;
                                        for (int l = 0; l < 3; ++l) s += dF1[l][i] * dF2[l][j] + dF2[l][i] * dF1[l][j];
                                        w33[i][j] = s / 2;
                                    }
                                const double* ea = &e9[k1][9 * (a - 1)];
                                const double* eb = &e9[k2][9 * (b - 1)];
                                double s = 0;
                                for (int i = 1; i <= 9; ++i)
                                    for (int j = 1; j <= 9; ++j)
                                        s += ea[i - 1] * (c.pw().dmat1(i, j) - c.pw().ddet(i, j)) * eb[j - 1];
                                s += S(1) * w33[0][0] + S(2) * w33[1][1] + S(3) * w33[2][2] +
                                     2 * (S(4) * w33[0][1] + S(5) * w33[0][2] + S(6) * w33[1][2]);
                                wkm0[(a - 1) + nd * (b - 1)] = s;
                            }
                        for (int pp = 1; pp <= nd; ++pp)
                            for (int q = 1; q <= nd; ++q) {
                                double s = 0;
                                for (int cc = 1; cc <= nd; ++cc)
                                    for (int dd = 1; dd <= nd; ++dd)
                                        s += c.pw().base0(pp, cc) * wkm0[(cc - 1) + nd * (dd - 1)] * c.pw().base0(q, dd);
                                tmp[(pp - 1) + nd * (q - 1)] = s;
                            }
                        for (int pp = 1; pp <= nd; ++pp)
                            for (int q = 1; q <= nd; ++q)
                                r.K[((k1 - 1) * nd + pp - 1) + static_cast<std::size_t>(N) * ((k2 - 1) * nd + q - 1)] +=
                                    tmp[(pp - 1) + nd * (q - 1)] * wt;
                    }
            }
        }
    }
    for (int i = 0; i < N; ++i)
        for (int j = i + 1; j < N; ++j) r.K[j + static_cast<std::size_t>(N) * i] = r.K[i + static_cast<std::size_t>(N) * j];
    return r;
}

}  // namespace frameel
