#include "driver/skew.hpp"

#include <cmath>
#include <string>

#include "common/fatal.hpp"

namespace driver {

namespace {

// B(j, k) of entry ibc.
template <class Context>
inline double bmat(const Context& c, int ibc, int j, int k) { return c.mdl.bcrot(ibc, j, k); }

// w := B^T w (global to local).
void bt_apply(const Ctx& c, int ibc, double w[3]) {
    double r[3];
    for (int k = 1; k <= 3; ++k)
        r[k - 1] = bmat(c, ibc, 1, k) * w[0] + bmat(c, ibc, 2, k) * w[1] + bmat(c, ibc, 3, k) * w[2];
    w[0] = r[0];
    w[1] = r[1];
    w[2] = r[2];
}

// Determinant of B (equal to that of its transpose).
double bdet(const Ctx& c, int ibc) {
    auto b = [&](int j, int k) { return bmat(c, ibc, j, k); };
    return b(1, 1) * (b(2, 2) * b(3, 3) - b(2, 3) * b(3, 2)) - b(1, 2) * (b(2, 1) * b(3, 3) - b(2, 3) * b(3, 1)) +
           b(1, 3) * (b(2, 1) * b(3, 2) - b(2, 2) * b(3, 1));
}

// w := B w (local to global).
void b_apply(const Ctx& c, int ibc, double w[3]) {
    double r[3];
    for (int j = 1; j <= 3; ++j)
        r[j - 1] = bmat(c, ibc, j, 1) * w[0] + bmat(c, ibc, j, 2) * w[1] + bmat(c, ibc, j, 3) * w[2];
    w[0] = r[0];
    w[1] = r[1];
    w[2] = r[2];
}

enum class Dir { ToLocal, ToGlobal };

void rotate_entry(Ctx& c, fort::Arr1<double>& v, Dir dir) {
    const int ibc = c.mdl.ibc;
    if (!skew_entry_usable(c, ibc)) return;
    const int n = c.mdl.bcno(ibc);
    int first[3];
    const int nt = skew_triples(c, n, first);
    for (int t = 0; t < nt; ++t) {
        const int e1 = c.mdl.dof(n, first[t]), e2 = c.mdl.dof(n, first[t] + 1), e3 = c.mdl.dof(n, first[t] + 2);
        double w[3] = {v(e1), v(e2), v(e3)};
        if (dir == Dir::ToLocal)
            bt_apply(c, ibc, w);
        else
            b_apply(c, ibc, w);
        v(e1) = w[0];
        v(e2) = w[1];
        v(e3) = w[2];
    }
}

}  // namespace

bool skew_entry_usable(const Ctx& c, int ibc) {
    const int n = c.mdl.bcno(ibc);
    if (n < 1 || n > c.mdl.nnos) return false;
    const double det = bdet(c, ibc);
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

template <class Context>
int skew_triples(const Context& c, int n, int first[3]) {
    int nt = 0;
    const int nd = c.mdl.ndofn(n);
    if (nd >= 3) first[nt++] = 1;
    if (nd >= 7) first[nt++] = 5;
    // A frame node: its second nodal vector. Tested on the count rather than on ndofn = ndofp so
    // that a frame node with further triples (joined elements) is turned like the others: the
    // frame element turns its own parameters 9-11 at every such node.
    if (nd >= 11) first[nt++] = 9;
    return nt;
}
template int skew_triples(const Ctx& c, int n, int first[3]);
template int skew_triples(const ElementContext& c, int n, int first[3]);

void rbcfext(Ctx& c) { rotate_entry(c, c.drv.fext, Dir::ToLocal); }
void rbcloc(Ctx& c) { rotate_entry(c, c.drv.qcur, Dir::ToLocal); }
void rbcglo(Ctx& c) { rotate_entry(c, c.drv.qcur, Dir::ToGlobal); }

void skew_qcur_to_local(Ctx& c) {
    for (int ibc = 1; ibc <= c.mdl.nbc; ++ibc) {
        c.mdl.ibc = ibc;
        rbcloc(c);
    }
}

void skew_qcur_to_global(Ctx& c) {
    for (int ibc = c.mdl.nbc; ibc >= 1; --ibc) {
        c.mdl.ibc = ibc;
        rbcglo(c);
    }
}

void skew_mark_nodes(Ctx& c) {
    auto& d = c.drv;
    const int nnos = c.mdl.nnos, nbc = c.mdl.nbc;
    if (d.nbcnode.extent(1) != nnos) {
        d.nbcnode.allocate(nnos);
        d.bcptr.allocate(nnos + 1);
    } else {
        d.nbcnode.fill(0);
    }
    if (d.bclist.extent(1) != nbc) d.bclist.allocate(nbc);
    for (int ibc = 1; ibc <= nbc; ++ibc)
        if (skew_entry_usable(c, ibc)) d.nbcnode(c.mdl.bcno(ibc)) += 1;
    d.bcptr(1) = 1;
    for (int n = 1; n <= nnos; ++n) d.bcptr(n + 1) = d.bcptr(n) + d.nbcnode(n);
    // fill in entry order, using nbcnode as a running count and restoring it after
    for (int n = 1; n <= nnos; ++n) d.nbcnode(n) = 0;
    for (int ibc = 1; ibc <= nbc; ++ibc) {
        if (!skew_entry_usable(c, ibc)) continue;
        const int n = c.mdl.bcno(ibc);
        d.bclist(d.bcptr(n) + d.nbcnode(n)) = ibc;
        d.nbcnode(n) += 1;
    }
}

void skew_node_to_local(const Ctx& c, int n, double w[3]) {
    const auto& d = c.drv;
    for (int p = d.bcptr(n); p < d.bcptr(n + 1); ++p) bt_apply(c, d.bclist(p), w);
}

void skew_node_to_global(const Ctx& c, int n, double w[3]) {
    const auto& d = c.drv;
    for (int p = d.bcptr(n + 1) - 1; p >= d.bcptr(n); --p) b_apply(c, d.bclist(p), w);
}

template <class Span>
void skew_rotate_block(Span K, long ld, int n, Span f, int a0, const double r[3][3]) {
    // K T: columns a0+1..a0+3 of every row l become the row's three entries times R (K(l, j) is
    // K[l + j ld]).
    for (long l = 0; l < n; ++l) {
        const double k1 = K[l + (a0 + 0) * ld], k2 = K[l + (a0 + 1) * ld], k3 = K[l + (a0 + 2) * ld];
        for (int cc = 0; cc < 3; ++cc) K[l + (a0 + cc) * ld] = k1 * r[0][cc] + k2 * r[1][cc] + k3 * r[2][cc];
    }
    // T^T (K T): rows a0+1..a0+3 of every column j become R^T times the column's three entries.
    for (long j = 0; j < n; ++j) {
        const long col = j * ld + a0;
        const double k1 = K[col], k2 = K[col + 1], k3 = K[col + 2];
        for (int cc = 0; cc < 3; ++cc) K[col + cc] = r[0][cc] * k1 + r[1][cc] * k2 + r[2][cc] * k3;
    }
    const double f1 = f[a0], f2 = f[a0 + 1], f3 = f[a0 + 2];
    for (int cc = 0; cc < 3; ++cc) f[a0 + cc] = r[0][cc] * f1 + r[1][cc] * f2 + r[2][cc] * f3;
}
template void skew_rotate_block(double* K, long ld, int n, double* f, int a0, const double r[3][3]);
template void skew_rotate_block(SlotSpan K, long ld, int n, SlotSpan f, int a0, const double r[3][3]);

namespace {

// Element node at node n, its block at offset off (0-based) of K and f; element parameter a
// (1..np) is node parameter param(a). True when it turned a triple.
template <class Param>
bool skew_element_node(const ElementContext& c, int n, int np, int off, Param param, SlotSpan K, long ld, int nK, SlotSpan f) {
    const auto& d = c.drv;
    bool turned = false;
    if (!d.bcptr.allocated() || n < 1 || n > d.bcptr.extent(1) - 1) return turned;
    for (int p = d.bcptr(n); p < d.bcptr(n + 1); ++p) {
        const int ibc = d.bclist(p);
        double r[3][3];
        for (int k = 0; k < 3; ++k)
            for (int cc = 0; cc < 3; ++cc) r[k][cc] = bmat(c, ibc, k + 1, cc + 1);
        int first[3];
        const int nt = skew_triples(c, n, first);
        for (int t = 0; t < nt; ++t) {
            int a = 1;
            while (a <= np && param(a) != first[t]) ++a;
            if (a > np) continue;  // the element does not hold this triple
            if (a + 2 > np || param(a + 1) != first[t] + 1 || param(a + 2) != first[t] + 2)
                throw fort::FatalStop("element " + std::to_string(c.pw().iel) + " at node " + std::to_string(n) +
                                      " holds only part of the node's parameters " + std::to_string(first[t]) + "-" +
                                      std::to_string(first[t] + 2) + ", which the skew support turns together");
            skew_rotate_block(K, ld, nK, f, off + a - 1, r);
            turned = true;
        }
    }
    return turned;
}

// After a turn the work vector fel holds the turned force T^T f of the element's n entries and
// zeros beyond, in place of the element's inertia force.
void keep_turned_force(const ElementContext& c, SlotSpan f, int n) {
    auto& fel = c.pw().fel;
    fel.fill(0.0);
    for (int l = 1; l <= n; ++l) fel(l) = f[l - 1];
}

}  // namespace

void skew_element_shell(const ShellContext& c) {
    const auto& m = c.mdl;
    if (m.nbc == 0) return;
    const int e = c.pw().iel;
    const long ld = c.own.kcas.extent(1);
    const SlotSpan K = c.own.kcas.span();
    const SlotSpan f = c.own.fcas.span();
    bool turned = false;
    for (int k = 1; k <= m.nne; ++k)
        turned |= skew_element_node(c, m.inc(e, k), 7, 7 * (k - 1), [](int a) { return a; }, K, ld, 7 * m.nne, f);
    if (turned) keep_turned_force(c, f, 7 * m.nne);
}

void skew_element_frame(const FrameContext& c) {
    const auto& m = c.mdl;
    if (m.nbc == 0) return;
    const int e = c.pw().iel, np = m.ndofp;
    const long ld = c.own.kpor.extent(1);
    const SlotSpan K = c.own.kpor.span();
    const SlotSpan f = c.own.fpor.span();
    bool turned = false;
    for (int k = 1; k <= m.notp; ++k) {
        const int n = m.incp(e, k);
        const int slot = m.nodpos(n, e);
        turned |= skew_element_node(c, n, np, np * (k - 1), [&](int a) { return m.nodtab(n, slot, a); }, K, ld,
                                    np * m.notp, f);
    }
    if (turned) keep_turned_force(c, f, np * m.notp);
}

}  // namespace driver
