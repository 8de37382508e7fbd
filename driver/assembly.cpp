#include "driver/assembly.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "driver/element_pass.hpp"
#include "model/couplings.hpp"

namespace driver {

namespace {

constexpr int kMaxNodeParams = 120;

// Clears the columns of krow written for the previous node; only they can be non-zero.
void clear_row_block(Ctx& c) {
    auto& d = c.drv;
    const long nr = c.drv.krow.extent(1);
    double* k = c.drv.krow.data();
    for (int col : d.krowcols) {
        std::fill(k + static_cast<long>(col - 1) * nr, k + static_cast<long>(col) * nr, 0.0);
        d.krowmark[col] = 0;
    }
    d.krowcols.clear();
}

[[noreturn]] void stop(Ctx& c, const std::string& msg) {
    c.io.con().list({msg});
    throw fort::FatalStop(msg);
}

// Rows of node n: the contributions of its shell elements, frame elements and joint items, all
// computed by the element pass.
void node_block(Ctx& c, int n) {
    auto& w = c.pw();
    auto& m = c.mdl;
    auto& d = c.drv;
    clear_row_block(c);
    // The node's own equations: joints add into them.
    for (int r = 1; r <= m.ndofn(n); ++r) krow_touch(c, m.dof(n, r));

    for (int k = 1; k <= m.ncs(n); ++k) {
        w.iel = m.lcs(n, k);
        locno(c, n);
    }
    for (int k = 1; k <= m.ncp(n); ++k) {
        w.iel = m.lcp(n, k);
        monpor(c, n);
    }
    if (d.rt.joints.monlig)
        for (int j = 1; j <= m.nitem(n); ++j) d.rt.joints.monlig(c, n, j);
}

struct PatternBuilder {
    Ctx& c;
    long count = 0;
    long cap = 0;

    explicit PatternBuilder(Ctx& cx) : c(cx) {
        cap = std::min({static_cast<long>(c.drv.irn.size()), static_cast<long>(c.drv.icn.size()),
                        static_cast<long>(c.drv.a27.size()), static_cast<long>(c.drv.nodnz.size()),
                        static_cast<long>(c.drv.rownz.size())});
    }

    void store(int node, int row, int e, int col, double v) {
        if (count >= cap)
            stop(c, "sparse system capacity exceeded: more than " + std::to_string(cap) + " entries (LA = " +
                        std::to_string(c.drv.LA) + ")");
        ++count;
        c.drv.nodnz(count) = node;
        c.drv.rownz(count) = row;
        c.drv.irn(count) = e;
        c.drv.icn(count) = col;
        c.drv.a27(count) = v;
    }

    // Stores, node by node and row by row, every position on or above the diagonal that couples
    // two free equations through an element or a joint item, whatever its value in this pass: a
    // coupling that is exactly zero now (flat geometry, no initial stress) keeps its place and
    // takes its value in later passes. Restrained equations have no position; the sparse solver
    // decouples an equation whose values are all zero.
    void build() {
        auto& m = c.mdl;
        auto& d = c.drv;
        model::NodeCouplings couplings(m);
        for (int n = 1; n <= m.nnos; ++n) {
            node_block(c, n);
            couplings.build(n, &c.drv.dof_fixed);
            for (int r = 1; r <= m.ndofn(n); ++r) {
                const int e = m.dof(n, r);
                for (int col : couplings.columns(r)) store(n, r, e, col, c.drv.krow(r, col));
            }
        }
        d.NZ = count;
        d.patfree.resize(static_cast<std::size_t>(m.ndof));
        for (long e = 1; e <= m.ndof; ++e) d.patfree[e - 1] = c.drv.dof_fixed(e) == 0;
    }
};

void refill(Ctx& c) {
    int cur = 0;
    for (long k = 1; k <= c.drv.NZ; ++k) {
        const int n = c.drv.nodnz(k);
        if (n != cur) {
            node_block(c, n);
            cur = n;
        }
        c.drv.a27(k) = c.drv.krow(c.drv.rownz(k), c.drv.icn(k));
    }
}

// True when no pattern exists yet or the set of free equations (code 0) differs from the one the
// pattern was built for: a stage released or restrained equations.
bool free_set_changed(const Ctx& c) {
    const auto& m = c.mdl;
    const auto& pf = c.drv.patfree;
    if (pf.size() != static_cast<std::size_t>(m.ndof)) return true;
    for (long e = 1; e <= m.ndof; ++e)
        if (pf[e - 1] != (c.drv.dof_fixed(e) == 0)) return true;
    return false;
}

}  // namespace

void krow_touch(Ctx& c, int col) {
    auto& d = c.drv;
    if (static_cast<std::size_t>(col) >= d.krowmark.size()) d.krowmark.resize(static_cast<std::size_t>(col) + 1, 0);
    if (!d.krowmark[col]) {
        d.krowmark[col] = 1;
        d.krowcols.push_back(col);
    }
}

void locno(Ctx& c, int n) {
    auto& m = c.mdl;
    const int e = c.pw().iel;
    int i = 1;
    while (i <= m.nne && m.inc(e, i) != n) ++i;
    if (i > m.nne) stop(c, "node " + std::to_string(n) + " is not in the incidence of shell element " + std::to_string(e));
    const int i0 = 7 * (i - 1);
    std::array<int, 8> row_eq{};
    std::array<bool, 8> row_free{};
    bool any_free = false;
    for (int p = 1; p <= 7; ++p) {
        row_eq[p] = m.dof(n, p);
        c.drv.fint(row_eq[p]) += c.sel.fcas(i0 + p, e);
        row_free[p] = c.drv.dof_fixed(row_eq[p]) == 0;
        any_free = any_free || row_free[p];
    }
    if (!any_free) return;
    for (int mm = 1; mm <= m.nne; ++mm) {
        const int nm = m.inc(e, mm);
        for (int q = 1; q <= 7; ++q) {
            const int col = m.dof(nm, q);
            if (c.drv.dof_fixed(col) != 0) continue;
            krow_touch(c, col);
            const int cq = 7 * (mm - 1) + q;
            for (int p = 1; p <= 7; ++p)
                if (row_free[p]) c.drv.krow(p, col) += c.sel.kcas(i0 + p, cq, e);
        }
    }
}

void monpor(Ctx& c, int n) {
    auto& m = c.mdl;
    const int e = c.pw().iel;
    const int np = m.ndofp;
    if (np > kMaxNodeParams) stop(c, "more than 120 parameters at a frame node");
    int i = 1;
    while (i <= m.notp && m.incp(e, i) != n) ++i;
    if (i > m.notp)
        stop(c, "node " + std::to_string(n) + " is not in the incidence of frame element " + std::to_string(e));
    const int s = m.nodpos(n, e);
    const int i0 = np * (i - 1);
    std::array<int, kMaxNodeParams + 1> r{};
    std::array<bool, kMaxNodeParams + 1> row_free{};
    bool any_free = false;
    for (int a = 1; a <= np; ++a) {
        r[a] = m.nodtab(n, s, a);
        const int eq = m.dof(n, r[a]);
        c.drv.fint(eq) += c.frm.fpor(i0 + a, e);
        row_free[a] = c.drv.dof_fixed(eq) == 0;
        any_free = any_free || row_free[a];
    }
    if (!any_free) return;
    for (int mm = 1; mm <= m.notp; ++mm) {
        const int nm = m.incp(e, mm);
        const int sm = m.nodpos(nm, e);
        for (int b = 1; b <= np; ++b) {
            const int col = m.dof(nm, m.nodtab(nm, sm, b));
            if (c.drv.dof_fixed(col) != 0) continue;
            krow_touch(c, col);
            const int cb = np * (mm - 1) + b;
            for (int a = 1; a <= np; ++a)
                if (row_free[a]) c.drv.krow(r[a], col) += c.frm.kpor(i0 + a, cb, e);
        }
    }
}

void montag(Ctx& c) {
    element_pass(c);
    assemble_rows(c);
}

void assemble_rows(Ctx& c) {
    auto& m = c.mdl;
    auto& d = c.drv;
    // The forces of the pass start from zero.
    c.drv.fint.fill(0.0);
    c.drv.fglob3.fill(0.0);
    // The written-column bookkeeping of krow follows the order of the system.
    if (d.krowmark.size() != static_cast<std::size_t>(m.ndof) + 1) {
        d.krowmark.assign(static_cast<std::size_t>(m.ndof) + 1, 0);
        d.krowcols.clear();
        c.drv.krow.fill(0.0);
    }
    // The pattern depends only on the couplings of the free equations: it is built at the first
    // pass and again when a stage changes the set of free equations; otherwise the stored
    // positions are refilled in place.
    const bool build = free_set_changed(c);
    if (build) {
        PatternBuilder pb(c);
        pb.build();
    } else {
        refill(c);
    }
    d.N = static_cast<int>(m.ndof);
}

}  // namespace driver
