#include "driver/follower.hpp"

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "driver/assembly.hpp"
#include "driver/control_file.hpp"
#include "driver/newmark.hpp"
#include "driver/time_tables.hpp"
#include "model/numerics.hpp"

namespace driver {

namespace {

// Reference vectors as they are at the very start of a stage's first step, else the current
// vectors made unit. A current vector of zero or non-finite length (a degenerate element) has no
// direction to follow: the run stops instead of loading the node with NaNs.
inline void direction(Ctx& c, bool reference, const fort::Arr3<double>& ref, const fort::Arr3<double>& cur, int e,
                      int first, int node, double d[3], const char* kind) {
    if (reference) {
        for (int k = 0; k < 3; ++k) d[k] = ref(e, first + k, node);
        return;
    }
    for (int k = 0; k < 3; ++k) d[k] = cur(e, first + k, node);
    if (!model::unit_vector(d)) {
        const std::string msg = std::string("follower load: ") + kind + " element " + std::to_string(e) +
                                ", local node " + std::to_string(node) + ": current vector " +
                                std::to_string(first) + "-" + std::to_string(first + 2) + " of zero or non-finite length";
        c.io.con().list({msg});
        throw fort::FatalStop(msg);
    }
}

}  // namespace

void cargdnc(Ctx& c) {
    auto& m = c.mdl;
    const double f = time_law_value(c.drv.cdistnc, step_time(c.drv));
    const bool reference = c.drv.ipasso == 1 && c.drv.ia == 0;
    c.drv.pdistnc.fill(0.0);
    for (int e = 1; e <= m.nel; ++e) {
        double dir[10][3];
        for (int j = 1; j <= 10; ++j) direction(c, reference, m.xcas, c.sel.xcasc, e, 5, j, dir[j - 1], "shell");
        for (int i = 1; i <= 10; ++i) {
            const int n = m.inc(e, i);
            for (int j = 1; j <= 10; ++j)
                for (int cc = 1; cc <= 3; ++cc)
                    c.drv.pdistnc(m.dof(n, cc)) += dir[j - 1][cc - 1] * m.qnc(e, j) * m.m10(i, j, e) * f;
        }
    }
}

void cargnnc(Ctx& c) {
    auto& m = c.mdl;
    const double f = time_law_value(c.drv.cncons, step_time(c.drv));
    const bool reference = c.drv.ipasso == 1 && c.drv.ia == 0;
    c.drv.pdistnc.fill(0.0);
    for (int e = 1; e <= m.nelp; ++e) {
        for (int k = 1; k <= m.notp; ++k) {
            const int n = m.incp(e, k);
            const int p = m.ncp(n);
            if (m.ndofn(n) < 11 || p == 0) continue;  // no second nodal vector: nothing to follow
            double a[3], b[3];
            direction(c, reference, m.xp, c.frm.xpc, e, 5, k, a, "frame");
            direction(c, reference, m.xp, c.frm.xpc, e, 9, k, b, "frame");
            for (int cc = 1; cc <= 3; ++cc)
                c.drv.pdistnc(m.dof(n, cc)) += c.drv.pncons(m.dof(n, 4 + cc)) * f * a[cc - 1] / p;
            for (int cc = 1; cc <= 3; ++cc)
                c.drv.pdistnc(m.dof(n, cc)) += c.drv.pncons(m.dof(n, 8 + cc)) * f * b[cc - 1] / p;
        }
    }
}


namespace {

// The cubic triangle's shape functions and derivatives at the points of surface table B.
void shape_tables(Ctx& c) {
    auto& fl = c.drv.follower;
    const auto& m = c.mdl;
    if (!fl.sf.empty()) return;
    PointWork w;
    w.sf.allocate(10);
    w.dsf.allocate(10, 2);
    for (int g = 1; g <= m.npgb; ++g) {
        w.xi = m.ptB(g, 1);
        w.eta = m.ptB(g, 2);
        model::ftri10(w);
        for (int i = 1; i <= 10; ++i) {
            fl.sf.push_back(w.sf(i));
            fl.dsf1.push_back(w.dsf(i, 1));
            fl.dsf2.push_back(w.dsf(i, 2));
        }
    }
}

// The current section vectors vn, vm of a loaded frame node (slot s of the lists).
void section_vectors(const Ctx& c, std::size_t s, int n, double* vn, double* vm) {
    const auto& fl = c.drv.follower;
    const auto& m = c.mdl;
    for (int a = 0; a < 3; ++a) {
        vn[a] = fl.node_ref[6 * s + a] + c.drv.qcur(m.dof(n, 5 + a));
        vm[a] = fl.node_ref[6 * s + 3 + a] + c.drv.qcur(m.dof(n, 9 + a));
    }
}

// The frame element at node n whose parameters 5-7 and 9-11 are the node's own, and its local node.
bool own_vectors_element(const model::ModelState& m, int n, int& e, int& k) {
    for (int j = 1; j <= m.ncp(n); ++j) {
        e = m.lcp(n, j);
        const int s = m.nodpos(n, e);
        if (m.nodtab(n, s, 5) != 5 || m.nodtab(n, s, 9) != 9) continue;
        for (k = 1; k <= m.notp; ++k)
            if (m.incp(e, k) == n) return true;
    }
    return false;
}

void warn_once(Ctx& c, const std::string& text) {
    c.io.warning(text);
}

}  // namespace

void shell_pressure_load(const double x[10][3], const double q[10], double f, int np, const double* sf,
                         const double* dsf1, const double* dsf2, const double* w, double F[30], double K[900]) {
    std::fill(F, F + 30, 0.0);
    std::fill(K, K + 900, 0.0);
    for (int g = 0; g < np; ++g) {
        const double* N = sf + 10 * g;
        const double* D1 = dsf1 + 10 * g;
        const double* D2 = dsf2 + 10 * g;
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, p = 0.0;
        for (int j = 0; j < 10; ++j) {
            p += N[j] * q[j];
            for (int a = 0; a < 3; ++a) {
                t1[a] += D1[j] * x[j][a];
                t2[a] += D2[j] * x[j][a];
            }
        }
        const double wp = w[g] * p * f;
        double nrm[3];
        model::cross(t1, t2, nrm);
        // [a]x as a matrix: row r of a x v is sum_b A(r, b) v_b
        const double T1[3][3] = {{0, -t1[2], t1[1]}, {t1[2], 0, -t1[0]}, {-t1[1], t1[0], 0}};
        const double T2[3][3] = {{0, -t2[2], t2[1]}, {t2[2], 0, -t2[0]}, {-t2[1], t2[0], 0}};
        for (int i = 0; i < 10; ++i) {
            const double wi = wp * N[i];
            if (wi == 0.0) continue;
            for (int a = 0; a < 3; ++a) F[3 * i + a] += wi * nrm[a];
            for (int k = 0; k < 10; ++k) {
                const double c1 = wi * D2[k], c2 = -wi * D1[k];
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) K[(3 * i + a) * 30 + 3 * k + b] += c1 * T1[a][b] + c2 * T2[a][b];
            }
        }
    }
}

void frame_node_load(const double P[6], double f, const double vn[3], const double vm[3], double F[6], double K[36]) {
    // unit vectors n = vn/|vn|, m = vm/|vm| and the section's normal g = m x n, along the axis
    const double la = std::sqrt(model::dot(vn, vn)), lb = std::sqrt(model::dot(vm, vm));
    double n[3], mu[3], g[3];
    for (int a = 0; a < 3; ++a) {
        n[a] = vn[a] / la;
        mu[a] = vm[a] / lb;
    }
    model::cross(mu, n, g);
    // F_vn = f (P5 n + P6 m + P7 g / |vn|), F_vm = f (P9 n + P10 m + P11 g / |vm|): the axial terms
    // are f P7 d(theta)/d(vn), theta the angle of vn about vm, and f P11 d(phi)/d(vm), phi the
    // angle of vm about vn turned, so that a moment about either section vector has the potential
    // moment times angle in its plane
    for (int a = 0; a < 3; ++a) {
        F[a] = f * (P[0] * n[a] + P[1] * mu[a] + P[2] * g[a] / la);
        F[3 + a] = f * (P[3] * n[a] + P[4] * mu[a] + P[5] * g[a] / lb);
    }
    // dn/dvn = Pa = (I - n n^T)/|vn|, dm/dvm = Pb = (I - m m^T)/|vm|; dg/dvn = [m]x Pa,
    // dg/dvm = -[n]x Pb; d(1/|v|)/dv = -v^T/|v|^3
    double Pa[3][3], Pb[3][3], MPa[3][3], NPb[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            Pa[a][b] = ((a == b ? 1.0 : 0.0) - n[a] * n[b]) / la;
            Pb[a][b] = ((a == b ? 1.0 : 0.0) - mu[a] * mu[b]) / lb;
        }
    const double Mx[3][3] = {{0, -mu[2], mu[1]}, {mu[2], 0, -mu[0]}, {-mu[1], mu[0], 0}};
    const double Nx[3][3] = {{0, -n[2], n[1]}, {n[2], 0, -n[0]}, {-n[1], n[0], 0}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            MPa[a][b] = Mx[a][0] * Pa[0][b] + Mx[a][1] * Pa[1][b] + Mx[a][2] * Pa[2][b];
            NPb[a][b] = Nx[a][0] * Pb[0][b] + Nx[a][1] * Pb[1][b] + Nx[a][2] * Pb[2][b];
        }
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            K[a * 6 + b] = f * (P[0] * Pa[a][b] + P[2] * (MPa[a][b] / la - g[a] * n[b] / (la * la)));
            K[a * 6 + 3 + b] = f * (P[1] * Pb[a][b] - P[2] * NPb[a][b] / la);
            K[(3 + a) * 6 + b] = f * (P[3] * Pa[a][b] + P[5] * MPa[a][b] / lb);
            K[(3 + a) * 6 + 3 + b] = f * (P[4] * Pb[a][b] - P[5] * (NPb[a][b] / lb + g[a] * mu[b] / (lb * lb)));
        }
}

void frame_element_load(int np, const double* mp, const double* q, double f, const double* u, double* F, double* K) {
    const int nf = 3 * np;
    std::fill(F, F + nf, 0.0);
    std::fill(K, K + nf * nf, 0.0);
    for (int j = 0; j < np; ++j) {
        const double* v = u + 3 * j;
        const double len = std::sqrt(model::dot(v, v));
        if (!(len > 0.0) || !std::isfinite(len))
            throw fort::FatalStop("follower load of a frame element: a section vector of zero or non-finite length");
        double uh[3];
        for (int b = 0; b < 3; ++b) uh[b] = v[b] / len;
        for (int i = 0; i < np; ++i) {
            const double w = f * mp[i * np + j] * q[j];
            if (w == 0.0) continue;
            for (int a = 0; a < 3; ++a) {
                F[3 * i + a] += w * uh[a];
                // d(u/|u|)/du = (I - uh uh^T) / |u|
                for (int b = 0; b < 3; ++b)
                    K[(3 * i + a) * nf + 3 * j + b] += w * ((a == b ? 1.0 : 0.0) - uh[a] * uh[b]) / len;
            }
        }
    }
}

void follower_stage(Ctx& c) {
    auto& fl = c.drv.follower;
    const auto& m = c.mdl;
    fl.stage = c.drv.stages_read;
    fl.shell_elements.clear();
    fl.frame_nodes.clear();
    fl.node_ref.clear();
    fl.shell_slot.assign(static_cast<std::size_t>(std::max(m.nel, 0)) + 1, 0);
    fl.node_slot.assign(static_cast<std::size_t>(std::max(m.nnos, 0)) + 1, 0);
    for (int e = 1; e <= m.nel; ++e) {
        bool loaded = false;
        for (int j = 1; j <= 10; ++j) loaded = loaded || m.qnc(e, j) != 0.0;
        if (!loaded) continue;
        fl.shell_elements.push_back(e);
        fl.shell_slot[static_cast<std::size_t>(e)] = static_cast<int>(fl.shell_elements.size());
    }
    if (c.drv.pncons.allocated()) {
        for (int n = 1; n <= m.nnos; ++n) {
            bool loaded = false;
            for (int k : {5, 6, 7, 9, 10, 11})
                if (k <= m.ndofn(n)) loaded = loaded || c.drv.pncons(m.dof(n, k)) != 0.0;
            if (!loaded) continue;
            int e = 0, k = 0;
            const bool frame = m.nelp > 0 && m.ncp.allocated() && m.ndofn(n) >= 11 && own_vectors_element(m, n, e, k);
            if (!frame) {
                // A node of shell elements only has a director and no second vector: there is no
                // section to turn the values with.
                if (!fl.warned_shell_node)
                    warn_once(c, "follower nodal load of node " + std::to_string(n) +
                                     " (stage " + std::to_string(fl.stage) +
                                     "): the node has no frame section vectors, the values reach nothing (said once)");
                fl.warned_shell_node = true;
                continue;
            }
            fl.frame_nodes.push_back(n);
            fl.node_slot[static_cast<std::size_t>(n)] = static_cast<int>(fl.frame_nodes.size());
            for (int a = 0; a < 3; ++a) fl.node_ref.push_back(m.xp(e, 5 + a, k));
            for (int a = 0; a < 3; ++a) fl.node_ref.push_back(m.xp(e, 9 + a, k));
        }
    }
    fl.frame_loaded.clear();
    fl.frame_slot.assign(static_cast<std::size_t>(std::max(m.nelp, 0)) + 1, 0);
    for (std::size_t k = 0; k < fl.frame_pressures.size(); ++k) {
        const auto& fp = fl.frame_pressures[k];
        if (fp.stage != fl.stage) continue;
        int& slot = fl.frame_slot[static_cast<std::size_t>(fp.element)];
        if (slot != 0) {
            fl.frame_loaded[static_cast<std::size_t>(slot - 1)] = static_cast<int>(k);  // the last record counts
        } else {
            fl.frame_loaded.push_back(static_cast<int>(k));
            slot = static_cast<int>(fl.frame_loaded.size());
        }
    }
    const std::size_t nf = static_cast<std::size_t>(3 * std::max(m.notp, 0));
    fl.frame_k.assign(fl.frame_loaded.size() * nf * nf, 0.0);
    fl.shell_k.assign(fl.shell_elements.size() * 900, 0.0);
    fl.node_k.assign(fl.frame_nodes.size() * 36, 0.0);
    fl.active = !fl.shell_elements.empty() || !fl.frame_nodes.empty() || !fl.frame_loaded.empty();
    if (!fl.shell_elements.empty()) shape_tables(c);
}

void follower_pass(Ctx& c) {
    auto& d = c.drv;
    auto& fl = d.follower;
    const auto& m = c.mdl;
    if (fl.stage != d.stages_read) follower_stage(c);
    if (!fl.active) return;
    const double t = step_time(d);  // the sub-step's time when a step is cut back
    fl.fshell = stage_law_value(c, LawFamily::shell_follower, t);
    fl.fnode = stage_law_value(c, LawFamily::nodal_follower, t);
    // a static sub-step's share of the laws' jump at the stage's start (see solve_step)
    if (fl.ramp_shell != 0.0) fl.fshell += fl.ramp_shell;
    if (fl.ramp_node != 0.0) fl.fnode += fl.ramp_node;
    for (const double f : {fl.fshell, fl.fnode})
        if (!std::isfinite(f))
            throw fort::FatalStop("the follower load laws (cdistnc, cncons) of stage " + std::to_string(d.stages_read) +
                                  " give " + std::to_string(f) + " at step " + std::to_string(d.ipasso) +
                                  " of the stage; expected laws that stay finite over the stage");
    d.pdistnc.fill(0.0);

    // Shell pressure on the current surface.
    const int np = m.npgb;
    for (std::size_t s = 0; s < fl.shell_elements.size(); ++s) {
        const int e = fl.shell_elements[s];
        double x[10][3];
        for (int j = 0; j < 10; ++j) {
            const int n = m.inc(e, j + 1);
            if (m.nbc > 0 && d.nbcnode.allocated() && d.nbcnode(n) != 0)
                throw fort::FatalStop("follower pressure of shell element " + std::to_string(e) + ": its node " +
                                      std::to_string(n) +
                                      " has a skew support; follower loads act only on elements whose nodes are "
                                      "held in the global axes");
            for (int a = 0; a < 3; ++a) x[j][a] = d.qcur(m.dof(n, a + 1));
        }
        double F[30];
        double* K = fl.shell_k.data() + s * 900;
        double q[10];
        for (int j = 0; j < 10; ++j) q[j] = m.qnc(e, j + 1);
        shell_pressure_load(x, q, fl.fshell, np, fl.sf.data(), fl.dsf1.data(), fl.dsf2.data(), &m.wB(1), F, K);
        for (int i = 0; i < 10; ++i) {
            const int n = m.inc(e, i + 1);
            for (int a = 0; a < 3; ++a) d.pdistnc(m.dof(n, a + 1)) += F[3 * i + a];
        }
    }

    // Frame nodes: generalised forces on the current section vectors.
    for (std::size_t s = 0; s < fl.frame_nodes.size(); ++s) {
        const int n = fl.frame_nodes[s];
        if (m.nbc > 0 && d.nbcnode.allocated() && d.nbcnode(n) != 0)
            throw fort::FatalStop("follower nodal load of node " + std::to_string(n) +
                                  ": the node has a skew support; follower loads act only on nodes held in the global "
                                  "axes");
        double vn[3], vm[3], P[6], F[6];
        section_vectors(c, s, n, vn, vm);
        const int slot[6] = {5, 6, 7, 9, 10, 11};
        for (int r = 0; r < 6; ++r) P[r] = d.pncons(m.dof(n, slot[r]));
        frame_node_load(P, fl.fnode, vn, vm, F, fl.node_k.data() + s * 36);
        for (int r = 0; r < 6; ++r) d.pdistnc(m.dof(n, slot[r])) += F[r];
    }

    // Frame elements: a load per unit length along the current section vector.
    const int notp = m.notp;
    const std::size_t nf = static_cast<std::size_t>(3 * notp);
    for (std::size_t s = 0; s < fl.frame_loaded.size(); ++s) {
        const auto& fp = fl.frame_pressures[static_cast<std::size_t>(fl.frame_loaded[s])];
        const int e = fp.element, first = fp.vector == 1 ? 5 : 9;
        std::vector<double> u(nf);
        for (int j = 1; j <= notp; ++j) {
            const int n = m.incp(e, j);
            if (m.nbc > 0 && d.nbcnode.allocated() && d.nbcnode(n) != 0)
                throw fort::FatalStop("follower load of frame element " + std::to_string(e) + ": its node " +
                                      std::to_string(n) +
                                      " has a skew support; follower loads act only on nodes held in the global axes");
            const int slot_e = m.nodpos(n, e);
            for (int b = 0; b < 3; ++b)
                u[3 * (j - 1) + b] = m.xp(e, first + b, j) + d.qcur(m.dof(n, m.nodtab(n, slot_e, first + b)));
        }
        std::vector<double> F(nf);
        std::vector<double> mp(static_cast<std::size_t>(notp * notp));
        for (int i = 1; i <= notp; ++i)
            for (int j = 1; j <= notp; ++j) mp[static_cast<std::size_t>((i - 1) * notp + j - 1)] = m.mp(i, j, e);
        frame_element_load(notp, mp.data(), fp.q.data(), fl.fnode, u.data(), F.data(), fl.frame_k.data() + s * nf * nf);
        for (int i = 1; i <= notp; ++i) {
            const int n = m.incp(e, i);
            for (int a = 0; a < 3; ++a) d.pdistnc(m.dof(n, a + 1)) += F[static_cast<std::size_t>(3 * (i - 1) + a)];
        }
    }
}

void follower_rows(Ctx& c, int n) {
    const auto& fl = c.drv.follower;
    if (!fl.active) return;
    const auto& m = c.mdl;
    const auto& d = c.drv;
    // Shell elements at the node: rows of its three positions against the element's positions.
    if (m.nel > 0 && !fl.shell_elements.empty()) {
        for (int j = 1; j <= m.ncs(n); ++j) {
            const int e = m.lcs(n, j);
            const int s = fl.shell_slot[static_cast<std::size_t>(e)];
            if (s == 0) continue;
            const double* K = fl.shell_k.data() + static_cast<std::size_t>(s - 1) * 900;
            int i = 1;
            while (i <= 10 && m.inc(e, i) != n) ++i;
            for (int k = 1; k <= 10; ++k) {
                const int nk = m.inc(e, k);
                for (int b = 1; b <= 3; ++b) {
                    const int col = m.dof(nk, b);
                    if (d.dof_fixed(col) != 0) continue;
                    const KrowColumn kc = krow_column(c, col);
                    for (int a = 1; a <= 3; ++a) {
                        const int r = 3 * (i - 1) + a - 1, q = 3 * (k - 1) + b - 1;
                        kc(a) -= 0.5 * (K[r * 30 + q] + K[q * 30 + r]);
                    }
                }
            }
        }
    }
    // Frame elements with a follower load along their length at the node: the rows of the node's
    // positions against the loaded vectors of the element's nodes, and the rows of the node's
    // loaded vector against the element's positions (the transposed block), each half.
    if (!fl.frame_loaded.empty() && m.nelp > 0) {
        const int np = m.notp;
        const std::size_t nf = static_cast<std::size_t>(3 * np);
        for (int jj = 1; jj <= m.ncp(n); ++jj) {
            const int e = m.lcp(n, jj);
            const int s = fl.frame_slot[static_cast<std::size_t>(e)];
            if (s == 0) continue;
            const auto& fp = fl.frame_pressures[static_cast<std::size_t>(fl.frame_loaded[static_cast<std::size_t>(s - 1)])];
            const int first = fp.vector == 1 ? 5 : 9;
            const double* K = fl.frame_k.data() + static_cast<std::size_t>(s - 1) * nf * nf;
            int i = 1;
            while (i <= np && m.incp(e, i) != n) ++i;
            const int sn = m.nodpos(n, e);
            for (int k = 1; k <= np; ++k) {
                const int nk = m.incp(e, k);
                const int sk = m.nodpos(nk, e);
                for (int b = 0; b < 3; ++b) {
                    // positions of node n (rows) against the vector of node k (column)
                    const int colv = m.dof(nk, m.nodtab(nk, sk, first + b));
                    if (d.dof_fixed(colv) == 0) {
                        const KrowColumn kc = krow_column(c, colv);
                        for (int a = 0; a < 3; ++a)
                            kc(a + 1) -= 0.5 * K[static_cast<std::size_t>(3 * (i - 1) + a) * nf + 3 * (k - 1) + b];
                    }
                    // the vector of node n (rows) against the positions of node k (column)
                    const int colp = m.dof(nk, b + 1);
                    if (d.dof_fixed(colp) == 0) {
                        const KrowColumn kc = krow_column(c, colp);
                        for (int a = 0; a < 3; ++a)
                            kc(m.nodtab(n, sn, first + a)) -=
                                0.5 * K[static_cast<std::size_t>(3 * (k - 1) + b) * nf + 3 * (i - 1) + a];
                    }
                }
            }
        }
    }
    // A loaded frame node: rows of its slots 5-7 and 9-11 against the same.
    if (!fl.frame_nodes.empty()) {
        const int s = fl.node_slot[static_cast<std::size_t>(n)];
        if (s == 0) return;
        const double* K = fl.node_k.data() + static_cast<std::size_t>(s - 1) * 36;
        const int slot[6] = {5, 6, 7, 9, 10, 11};
        for (int q = 0; q < 6; ++q) {
            const int col = m.dof(n, slot[q]);
            if (d.dof_fixed(col) != 0) continue;
            const KrowColumn kc = krow_column(c, col);
            for (int r = 0; r < 6; ++r) kc(slot[r]) -= 0.5 * (K[r * 6 + q] + K[q * 6 + r]);
        }
    }
}

void take_frame_pressure(Ctx& c, const ControlRecord& r) {
    const auto& m = c.mdl;
    r.expect_count(5, 5, "a stage number, a frame element, the vector (vn or vm) and the intensities at the element's "
                         "first and last node");
    FollowerState::FramePressure fp;
    fp.stage = r.integer(1, "the stage number");
    if (fp.stage < 1 || fp.stage > m.nfc)
        r.fail("stage " + std::to_string(fp.stage) + " is not a stage of the model; expected 1 to " + std::to_string(m.nfc));
    fp.element = r.integer(2, "the frame element");
    if (fp.element < 1 || fp.element > m.nelp)
        r.fail("frame element " + std::to_string(fp.element) + " is not in the model; expected 1 to " +
               std::to_string(m.nelp));
    const std::string v = r.option(3, "the section vector");
    if (v != "vn" && v != "vm") r.fail("'" + r.values[2] + "' for the section vector; expected vn or vm");
    fp.vector = v == "vn" ? 1 : 2;
    const double q1 = r.real(4, "the intensity at the first node"), q2 = r.real(5, "the intensity at the last node");
    fp.q.resize(static_cast<std::size_t>(m.notp));
    for (int j = 0; j < m.notp; ++j) fp.q[static_cast<std::size_t>(j)] = q1 + (q2 - q1) * j / std::max(1, m.notp - 1);
    fp.line = r.line;
    c.drv.follower.frame_pressures.push_back(std::move(fp));
}

}  // namespace driver

namespace driver {

namespace {

// The follower loads of the current stage's data: qnc element by element, pncons by equation,
// the stage's frame_pressure records as (element, vector, intensities).
void stage_follower_loads(const Ctx& c, std::vector<double>& qnc, std::vector<double>& pncons,
                          std::vector<double>& pressures) {
    const auto& m = c.mdl;
    const auto& d = c.drv;
    qnc.clear();
    pncons.clear();
    pressures.clear();
    if (m.qnc.allocated())
        for (int e = 1; e <= m.qnc.extent(1); ++e)
            for (int j = 1; j <= m.qnc.extent(2); ++j) qnc.push_back(m.qnc(e, j));
    if (d.pncons.allocated())
        for (long i = 1; i <= d.pncons.extent(1); ++i) pncons.push_back(d.pncons(i));
    for (const auto& fp : d.follower.frame_pressures) {
        if (fp.stage != d.stages_read) continue;
        pressures.push_back(fp.element);
        pressures.push_back(fp.vector);
        pressures.insert(pressures.end(), fp.q.begin(), fp.q.end());
    }
}

bool all_zero(const std::vector<double>& v) {
    for (const double x : v)
        if (x != 0.0) return false;
    return true;
}

}  // namespace

bool follower_factor_jump(Ctx& c, double& shell, double& node) {
    auto& d = c.drv;
    auto& fl = d.follower;
    std::vector<double> qnc, pncons, pressures;
    stage_follower_loads(c, qnc, pncons, pressures);
    // The last stage's follower lists and values are those of its last pass only when no pass of
    // this stage has run yet and the last stage is the one whose loads were kept.
    const bool known = fl.kept_stage == d.stages_read - 1 && fl.stage == fl.kept_stage;
    bool ok = false;
    shell = node = 0.0;
    if (known) {
        const bool none_before = !fl.active || (all_zero(fl.kept_qnc) && all_zero(fl.kept_pncons) && fl.kept_pressures.empty());
        if (none_before) {
            ok = true;
        } else if (qnc == fl.kept_qnc && pncons == fl.kept_pncons && pressures == fl.kept_pressures) {
            shell = fl.fshell;
            node = fl.fnode;
            ok = true;
        }
    }
    fl.kept_stage = d.stages_read;
    fl.kept_qnc = std::move(qnc);
    fl.kept_pncons = std::move(pncons);
    fl.kept_pressures = std::move(pressures);
    return ok;
}

}  // namespace driver
