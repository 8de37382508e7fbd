// The shell element computation of one Newton pass: internal force and tangent of a layered
// cubic triangle, in B-matrix form.
//
// At every point the derivative of F with respect to a node's position or director component is
// a single row (e_r w^T or e_r u^T) and with respect to its thickness parameter a full 3x3 matrix
// t. From them come the strain derivatives B (6 strains x 70 parameters, the local frame of the
// point folded into the position and director columns), the force B^T S, the material tangent
// B^T (D - Ddet) B and the initial-stress tangent sum S_ij d2E_ij, which equals
// 2 <dF_a W, dF_b> for a symmetric 3x3 weight matrix W formed from the stress and the thickness
// factors of the point. The transverse shears are split as parts::shear_split says: the
// first-order part (of F1, the gradient of the mapping y + z g) scaled by the section's profile,
// the rest unscaled; F1 is linear in the parameters, so the split's initial-stress terms are
// exact. The term the tangent leaves out is that of the pointwise per-pair form: the second
// derivative of F (thickness parameter against director).
#include <cmath>

#include "common/planted_race.hpp"
#include "driver/skew.hpp"
#include "elements/shell/shell_kernels.hpp"
#include "elements/shell/shell_point_parts.hpp"
#include "model/numerics.hpp"

namespace shellel {

namespace {

// Component of the nine-component tensors that each of the nine stands for among the six.
constexpr int six_of_nine[9] = {0, 1, 2, 3, 4, 5, 3, 4, 5};

// Strain derivatives of a parameter whose dF is the single row e_r v^T, with f = row r of F in
// the axes of the parameter: dC = f v^T + v f^T, then the factors of the point. The two
// transverse shears (out[4], out[5]) are formed apart, from the split of the point.
inline void row_strains(const double f[3], const double v[3], double zl34, double k1, double k2, double p2,
                        double out[6]) {
    out[0] = f[0] * v[0];
    out[1] = f[1] * v[1];
    out[3] = 0.5 * (f[0] * v[1] + v[0] * f[1]);
    out[2] = 0.25 * zl34 * (2.0 * f[2] * v[2]) - (k1 * out[0] + k2 * out[1]) / p2;
}

// Force and tangent of the current point added into the work area's fint_el and kel (upper
// triangle). Inlined into the element's loop, where the shape function arrays are its own: a call
// costs the loop several per cent (parts::point_stiffness is the call for other callers).
[[gnu::always_inline]] inline void point_force_and_tangent(const ShellContext& c, const double N[10],
                                                           const double Nx[10], const double Ny[10]) {
    auto& m = c.mdl;
    auto& w = c.pw();
    const auto& inv = w.jac3inv;
    const double h2 = 0.5 * c.scs.espessura(w.itec);
    const double z = parts::point_height(c), z2 = z * z;
    const double p = w.wfp1(1), px = w.wfp1(2), pe = w.wfp1(3);
    double F[3][3], F1[3][3], B3[3][3], Fg[3][3], iv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j) {
            F[r][j] = w.fgrad(r + 1, j + 1);
            F1[r][j] = w.fgrad1(r + 1, j + 1);
            B3[r][j] = w.base3(r + 1, j + 1);
            iv[r][j] = inv(r + 1, j + 1);
        }
    const double g[3] = {w.gsum[0], w.gsum[1], w.gsum[2]};
    const double gx[3] = {w.wfp1(4), w.wfp1(5), w.wfp1(6)};
    const double ge[3] = {w.wfp1(8), w.wfp1(9), w.wfp1(10)};
    const double zl34 = w.zlay(3) + w.zlay(4);
    const double k1 = w.kap1, k2 = w.kap2, p2 = w.spt1(2);
    // The shear split of the point (parts::shear_split): zoff of the first-order C13, C23 taken
    // off, zlev dlen put back, dlen = sum_a wd[f][a] (g,a . g - V,a . V).
    const double zoff[2] = {w.zoff(1), w.zoff(2)}, zlev[2] = {w.zlev(1), w.zlev(2)};
    double wd[2][2];
    for (int f = 0; f < 2; ++f)
        for (int a = 0; a < 2; ++a) wd[f][a] = iv[a][f] * iv[2][2] + iv[2][f] * iv[a][2];
    // Rows of F and of F1 (the first-order mapping) in global axes.
    double F1g[3][3];
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < 3; ++j) {
            Fg[s][j] = B3[s][0] * F[0][j] + B3[s][1] * F[1][j] + B3[s][2] * F[2][j];
            F1g[s][j] = B3[s][0] * F1[0][j] + B3[s][1] * F1[1][j] + B3[s][2] * F1[2][j];
        }
    // The transverse shears' derivatives as coefficients of the shape functions. For global
    // component s and shear f (E13: f = 0, E23: f = 1), with fs = row s of F - zoff F1 and
    //   a_i = fs_f J(i, 3) + J(i, f) fs_3,  b_i = F_f J(i, 3) + J(i, f) F_3  (F = row s of F),
    // a position parameter gives 2 E = N,xi a_1 + N,eta a_2 (its dF1 is its dF), and a director
    // one 2 E = sum_i dir1_i a_i + dirp_i b_i + zlev d dlen, where dir1 = (z N,xi, z N,eta,
    // h/2 N) is its first-order column of dA and dirp the thickness parameter's rest of it:
    // E = N,xi cx + N,eta ce + N cn. d dlen / dg = sum_a wd[f][a] (N,a g + N g,a) (global g).
    double px_[3][2], pe_[3][2], cx[3][2], ce[3][2], cn[3][2];
    for (int s = 0; s < 3; ++s) {
        const double gG = B3[s][0] * g[0] + B3[s][1] * g[1] + B3[s][2] * g[2];
        const double gxG = B3[s][0] * gx[0] + B3[s][1] * gx[1] + B3[s][2] * gx[2];
        const double geG = B3[s][0] * ge[0] + B3[s][1] * ge[1] + B3[s][2] * ge[2];
        for (int f = 0; f < 2; ++f) {
            const double fsf = Fg[s][f] - zoff[f] * F1g[s][f], fs3 = Fg[s][2] - zoff[f] * F1g[s][2];
            double a[3], b[3];
            for (int i = 0; i < 3; ++i) {
                a[i] = 0.5 * (fsf * iv[i][2] + iv[i][f] * fs3);
                b[i] = 0.5 * (Fg[s][f] * iv[i][2] + iv[i][f] * Fg[s][2]);
            }
            const double hl = 0.5 * zlev[f];
            px_[s][f] = a[0];
            pe_[s][f] = a[1];
            cx[s][f] = z * a[0] + z2 * p * b[0] + hl * wd[f][0] * gG;
            ce[s][f] = z * a[1] + z2 * p * b[1] + hl * wd[f][1] * gG;
            cn[s][f] = h2 * a[2] + z2 * (px * b[0] + pe * b[1]) + 2.0 * h2 * z * p * b[2] +
                       hl * (wd[f][0] * gxG + wd[f][1] * geG);
        }
    }

    // dF of every node parameter (dadqc), then the strain derivatives (dcdqc and the shell rule).
    for (int n = 0; n < 10; ++n) {
        auto& d = w.nd[n];
        const double dir[3] = {z * Nx[n] + z2 * (px * N[n] + p * Nx[n]), z * Ny[n] + z2 * (pe * N[n] + p * Ny[n]),
                               h2 * (N[n] + 2.0 * z * p * N[n])};
        const double dir1[3] = {z * Nx[n], z * Ny[n], h2 * N[n]};
        for (int j = 0; j < 3; ++j) {
            d.w[j] = Nx[n] * iv[0][j] + Ny[n] * iv[1][j];
            d.u[j] = dir[0] * iv[0][j] + dir[1] * iv[1][j] + dir[2] * iv[2][j];
            d.u1[j] = dir1[0] * iv[0][j] + dir1[1] * iv[1][j] + dir1[2] * iv[2][j];
        }
        for (int r = 0; r < 3; ++r) {
            const double a1 = z2 * (Nx[n] * g[r] + N[n] * gx[r]);
            const double a2 = z2 * (Ny[n] * g[r] + N[n] * ge[r]);
            const double a3 = h2 * 2.0 * z * N[n] * g[r];
            for (int j = 0; j < 3; ++j) d.t[r][j] = a1 * iv[0][j] + a2 * iv[1][j] + a3 * iv[2][j];
        }
        const int c0 = 7 * n;
        double col[6];
        for (int s = 0; s < 3; ++s) {
            row_strains(Fg[s], d.w, zl34, k1, k2, p2, col);
            col[4] = Nx[n] * px_[s][0] + Ny[n] * pe_[s][0];
            col[5] = Nx[n] * px_[s][1] + Ny[n] * pe_[s][1];
            for (int i = 0; i < 6; ++i) w.bmat[i][c0 + s] = col[i];
            row_strains(Fg[s], d.u, zl34, k1, k2, p2, col);
            col[4] = Nx[n] * cx[s][0] + Ny[n] * ce[s][0] + N[n] * cn[s][0];
            col[5] = Nx[n] * cx[s][1] + Ny[n] * ce[s][1] + N[n] * cn[s][1];
            for (int i = 0; i < 6; ++i) w.bmat[i][c0 + 4 + s] = col[i];
        }
        // Thickness parameter: dC = F^T t + t^T F.
        double dc[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0;
                for (int r = 0; r < 3; ++r) s += F[r][i] * d.t[r][j] + d.t[r][i] * F[r][j];
                dc[i][j] = s;
            }
        double* bt = col;
        bt[0] = 0.5 * dc[0][0];
        bt[1] = 0.5 * dc[1][1];
        bt[3] = 0.5 * dc[0][1];
        bt[4] = 0.5 * dc[0][2];
        bt[5] = 0.5 * dc[1][2];
        bt[2] = 0.25 * zl34 * dc[2][2] - (k1 * bt[0] + k2 * bt[1]) / p2;
        for (int i = 0; i < 6; ++i) w.bmat[i][c0 + 3] = bt[i];
    }

    const double wt = m.wB(w.igauss) * m.wg3(w.igesp) * w.detj0;
    const auto& T = w.tens;
    const double s6[6] = {T(1), T(2), T(3), 2.0 * T(4), 2.0 * T(5), 2.0 * T(6)};

    // Force: B^T S.
    for (int col = 0; col < 70; ++col) {
        double f = 0;
        for (int i = 0; i < 6; ++i) f += s6[i] * w.bmat[i][col];
        w.fint_el[col] += wt * f;
    }

    // Material matrix on the six strains, the repeated shears gathered: D6 = P^T (D - Ddet) P.
    double D6[6][6] = {};
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b)
            D6[six_of_nine[a]][six_of_nine[b]] += w.dmat1(a + 1, b + 1) - w.ddet(a + 1, b + 1);
    for (int i = 0; i < 6; ++i)
        for (int col = 0; col < 70; ++col) {
            double s = 0;
            for (int j = 0; j < 6; ++j) s += D6[i][j] * w.bmat[j][col];
            w.dbm[i][col] = wt * s;
        }
    // Material term on the upper triangle, column by column.
    double* K = w.kel.data();
    for (int col = 0; col < 70; ++col) {
        const double d0 = w.dbm[0][col], d1 = w.dbm[1][col], d2 = w.dbm[2][col], d3 = w.dbm[3][col],
                     d4 = w.dbm[4][col], d5 = w.dbm[5][col];
        double* kc = K + 70 * col;
        const double *b0 = w.bmat[0], *b1 = w.bmat[1], *b2 = w.bmat[2], *b3 = w.bmat[3], *b4 = w.bmat[4],
                     *b5 = w.bmat[5];
        for (int r = 0; r <= col; ++r)
            kc[r] += d0 * b0[r] + d1 * b1[r] + d2 * b2[r] + d3 * b3[r] + d4 * b4[r] + d5 * b5[r];
    }

    // Initial-stress term: weight matrix W of the point, times the point weight.
    double W[3][3];
    W[0][0] = 0.5 * (T(1) - k1 * T(3) / p2);
    W[1][1] = 0.5 * (T(2) - k2 * T(3) / p2);
    W[2][2] = 0.25 * zl34 * T(3);
    W[0][1] = W[1][0] = 0.5 * T(4);
    W[0][2] = W[2][0] = 0.5 * T(5);
    W[1][2] = W[2][1] = 0.5 * T(6);
    for (auto& row : W)
        for (double& x : row) x *= 2.0 * wt;
    // The first-order part taken off: its weights on dF1 (shears only), and the director-length
    // part put back: sum_f zlev S_f3 d2 dlen_f, with d2 (g,a . g) / dg_n dg_m = N_n,a N_m + N_n N_m,a.
    const double v13 = -zoff[0] * T(5) * wt, v23 = -zoff[1] * T(6) * wt;
    const double ld[2] = {zlev[0] * T(5) * wt, zlev[1] * T(6) * wt};
    const double lx = ld[0] * wd[0][0] + ld[1] * wd[1][0], le = ld[0] * wd[0][1] + ld[1] * wd[1][1];
    // Per node: (W + W1) w and W u + W1 u1, which the position rows read; W w and W1 u1, which
    // the director rows read with u and u1; lN = lx N,xi + le N,eta; t W (local) and b t W
    // (global rows).
    double Ww[10][3], Wu[10][3], W1u[10][3], Wsw[10][3], Wsu[10][3], lN[10], tW[10][3][3], P[10][3][3];
    for (int n = 0; n < 10; ++n) {
        const auto& d = w.nd[n];
        W1u[n][0] = v13 * d.u1[2];
        W1u[n][1] = v23 * d.u1[2];
        W1u[n][2] = v13 * d.u1[0] + v23 * d.u1[1];
        const double W1w[3] = {v13 * d.w[2], v23 * d.w[2], v13 * d.w[0] + v23 * d.w[1]};
        for (int i = 0; i < 3; ++i) {
            Ww[n][i] = W[i][0] * d.w[0] + W[i][1] * d.w[1] + W[i][2] * d.w[2];
            Wu[n][i] = W[i][0] * d.u[0] + W[i][1] * d.u[1] + W[i][2] * d.u[2];
            Wsw[n][i] = Ww[n][i] + W1w[i];
            Wsu[n][i] = Wu[n][i] + W1u[n][i];
        }
        lN[n] = lx * Nx[n] + le * Ny[n];
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j) tW[n][r][j] = d.t[r][0] * W[0][j] + d.t[r][1] * W[1][j] + d.t[r][2] * W[2][j];
        for (int s = 0; s < 3; ++s)
            for (int j = 0; j < 3; ++j) P[n][s][j] = B3[s][0] * tW[n][0][j] + B3[s][1] * tW[n][1][j] + B3[s][2] * tW[n][2][j];
    }
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    for (int na = 0; na < 10; ++na) {
        const auto& da = w.nd[na];
        for (int nb = na; nb < 10; ++nb) {
            const auto& db = w.nd[nb];
            // Entry (a, b) of the pair's 7 x 7 block, on or above the diagonal of the element.
            double* kb = K + 70 * (7 * nb) + 7 * na;
            auto add = [&](int a, int b, double v) {
                if (na != nb || a <= b) kb[70 * b + a] += v;
            };
            // The first-order part's weights W1 act on the position vector w (the same in F and
            // F1) and on u1; W1 is symmetric, so uw takes its share as db.w . W1 u1 of na.
            const double ww = dot(da.w, Wsw[nb]);
            const double wu = dot(da.w, Wsu[nb]);
            const double uw = dot(da.u, Ww[nb]) + dot(db.w, W1u[na]);
            const double uu = dot(da.u, Wu[nb]) + dot(da.u1, W1u[nb]) + lN[na] * N[nb] + N[na] * lN[nb];
            for (int s = 0; s < 3; ++s) {
                add(s, s, ww);
                add(s, 4 + s, wu);
                add(4 + s, s, uw);
                add(4 + s, 4 + s, uu);
                add(3, s, dot(P[na][s], db.w));
                add(3, 4 + s, dot(P[na][s], db.u));
                add(s, 3, dot(P[nb][s], da.w));
                add(4 + s, 3, dot(P[nb][s], da.u));
            }
            double tt = 0;
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j < 3; ++j) tt += tW[na][r][j] * db.t[r][j];
            add(3, 3, tt);
        }
    }
}

}  // namespace

void parts::point_stiffness(const ShellContext& c, const double N[10], const double Nx[10], const double Ny[10]) {
    point_force_and_tangent(c, N, Nx, Ny);
}

void elcas(const ShellContext& c) {
    auto& m = c.mdl;
    auto& w = c.pw();
    auto& d = c.drv;
    const int e = w.iel;
    planted_shared_write(PlantedFamily::shell, e);  // the thread check's self-check only
    w.vel1.fill(0.0);
    w.fel.fill(0.0);
    gathc(c);

    // Acceleration plus damping times velocity, and the mass matrix times it.
    const double cd = m.damp(e);
    for (int n = 1; n <= 10; ++n)
        for (int a = 1; a <= 7; ++a)
            w.vel1((n - 1) * 7 + a) = cd * c.own.rncas(a, n) + (1.0 + cd * d.gama * d.dt) *
                                                                  (c.own.qcas(a, n) / d.beta / (d.dt * d.dt) -
                                                                   c.own.qncas(a, n));
    for (int r = 1; r <= 70; ++r) {
        double s = 0;
        for (int q = 1; q <= 70; ++q) s += c.sel.mcasca(r, q, e) * w.vel1(q);
        w.fel(r) = s;
    }

    std::fill(w.kel.begin(), w.kel.end(), 0.0);
    std::fill(std::begin(w.fint_el), std::end(w.fint_el), 0.0);
    const int is = m.isec(e);
    const int ncam = c.scs.ncamadas(is);
    double N[10], Nx[10], Ny[10];
    for (int ig = 1; ig <= m.npgb; ++ig) {
        parts::surface_point(c, ig, N, Nx, Ny);
        // The geometry of every layer and thickness point of the section, which the loop below
        // takes from there.
        section_geometry(c);
        for (int ic = 1; ic <= ncam; ++ic) {
            w.icam = ic;
            w.imat = c.scs.imatcam(is, ic);
            w.itec = c.scs.itecc(is, ic);
            parts::take_layer_geometry(c);
            for (int jg = 1; jg <= m.ng3; ++jg) {
                w.igesp = jg;
                w.zt = m.zg3(jg);
                w.tpt = ((1.0 - w.zt) * c.scs.tcinf(is, ic) + (1.0 + w.zt) * c.scs.tcsup(is, ic)) / 2.0;
                parts::take_point_geometry(c);
                poisc(c);
                parts::point_strain(c);
                point_force_and_tangent(c, N, Nx, Ny);
            }
        }
    }

    // Into the element arrays: force, upper triangle, inertia, then the mirror. The tangent block
    // is 70 x 70 column-major (leading dimension the extent of kcas).
    double* K = w.kel.data();
    const SlotSpan Ke = c.own.kcas.span();
    const SlotSpan fe = c.own.fcas.span();
    const long ld = c.own.kcas.extent(1);
    for (int r = 1; r <= 70; ++r) fe[r - 1] += w.fint_el[r - 1];
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r <= s; ++r) Ke[ld * (s - 1) + (r - 1)] += K[70 * (s - 1) + (r - 1)];
    if (d.gama != 1.0) {
        const double fm = (1.0 + cd * d.gama * d.dt) / d.beta / (d.dt * d.dt);
        for (int r = 1; r <= 70; ++r) {
            fe[r - 1] += w.fel(r);
            for (int s = r; s <= 70; ++s) Ke[ld * (s - 1) + (r - 1)] += c.sel.mcasca(r, s, e) * fm;
        }
    }
    for (int s = 1; s <= 70; ++s)
        for (int r = 1; r < s; ++r) Ke[ld * (r - 1) + (s - 1)] = Ke[ld * (s - 1) + (r - 1)];

    // Skew supports: the element's nodes turned into the axes the solution loop uses there.
    driver::skew_element_shell(c);
}

}  // namespace shellel
