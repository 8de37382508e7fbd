#include "driver/assembly.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "driver/element_pass.hpp"
#include "driver/follower.hpp"
#include "driver/item_loop.hpp"
#include "model/couplings.hpp"

namespace driver {

namespace {

constexpr int kMaxNodeParams = 120;

// The calling thread's compact row block; nullptr on thread 0 and outside the node walk, where
// krow itself is the row block.
DriverState::RowBlock* compact_block(Ctx& c) {
    auto& d = c.drv;
    const int t = Ctx::work_index;
    if (t == 0 || static_cast<std::size_t>(t) > d.rowblocks.size()) return nullptr;
    return &d.rowblocks[static_cast<std::size_t>(t - 1)];
}

// Clears the columns of the row block written for the previous node; only they can be non-zero.
void clear_row_block(Ctx& c) {
    auto& d = c.drv;
    if (DriverState::RowBlock* b = compact_block(c)) {
        for (int col : b->cols) b->place[static_cast<std::size_t>(col)] = 0;
        b->cols.clear();
        return;
    }
    const long nr = d.krow.extent(1);
    double* k = d.krow.data();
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
    if (d.follower.active) follower_rows(c, n);
}

struct PatternBuilder {
    Ctx& c;
    long count = 0;
    long cap = 0;

    explicit PatternBuilder(Ctx& cx) : c(cx) {
        cap = std::min({static_cast<long>(c.drv.irn.size()), static_cast<long>(c.drv.icn.size()),
                        static_cast<long>(c.drv.a27.size())});
    }

    void store(int e, int col, double v) {
        if (count >= cap)
            stop(c, "sparse system capacity exceeded: more than " + std::to_string(cap) + " entries (LA = " +
                        std::to_string(c.drv.LA) + ")");
        ++count;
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
        // The entries are stored node by node, in node order: node n holds nodefirst(n) ..
        // nodefirst(n + 1) - 1, row by row in the order of its parameters.
        d.nodefirst.assign(static_cast<std::size_t>(std::max(m.nnos, 0)) + 2, 1);
        for (int n = 1; n <= m.nnos; ++n) {
            d.nodefirst[static_cast<std::size_t>(n)] = count + 1;
            node_block(c, n);
            couplings.build(n, &c.drv.dof_fixed);
            for (int r = 1; r <= m.ndofn(n); ++r) {
                const int e = m.dof(n, r);
                for (int col : couplings.columns(r)) store(e, col, c.drv.krow(r, col));
            }
        }
        d.NZ = count;
        d.nodefirst[static_cast<std::size_t>(std::max(m.nnos, 0)) + 1] = count + 1;
        d.patfree.resize(static_cast<std::size_t>(m.ndof));
        for (long e = 1; e <= m.ndof; ++e) d.patfree[e - 1] = c.drv.dof_fixed(e) == 0;
    }
};

// Row blocks for threads 1 .. threads - 1, with krow's rows (the columns a thread left in use
// are cleared when it starts its next node).
void prepare_row_blocks(Ctx& c, int threads) {
    auto& d = c.drv;
    const std::size_t extra = static_cast<std::size_t>(threads - 1);
    if (d.rowblocks.size() < extra) d.rowblocks.resize(extra);
    const int nrow = static_cast<int>(d.krow.extent(1));
    for (std::size_t t = 0; t < extra; ++t) {
        auto& b = d.rowblocks[t];
        if (b.nrow != nrow || b.place.size() != d.krowmark.size()) {
            b.nrow = nrow;
            b.place.assign(d.krowmark.size(), 0);
            b.cols.clear();
            b.values.clear();
        }
    }
}

// The stored positions refilled node by node, the nodes spread over the threads. Only the nodes
// that hold stored entries are walked, as when the pattern was built node by node and refilled in
// the order of the entries. A stop inside the walk is thrown again after it: the one of the first
// node in node order, whatever the schedule.
void refill(Ctx& c) {
    auto& d = c.drv;
    const int nnos = c.mdl.nnos;
    const int threads = std::min(pass_threads(static_cast<double>(d.NZ), kEntriesPerThread, nnos),
                                 std::max(1, static_cast<int>(c.work.size())));
    if (threads > 1) prepare_row_blocks(c, threads);
    const model::ModelState& m = c.mdl;
    const LoopFailure failure = run_items(threads, nnos, 32, [&](int n) {
        const long k0 = d.nodefirst[static_cast<std::size_t>(n)];
        const long k1 = d.nodefirst[static_cast<std::size_t>(n) + 1];
        if (k0 >= k1) return;
        const DriverState::RowBlock* b = compact_block(c);  // nullptr: krow itself
        node_block(c, n);
        // The node's entries come row by row in the order of its parameters: the row of an entry is
        // the next parameter r whose equation is the entry's row equation. Where the node wrote
        // nothing the value is zero.
        const int rows = m.ndofn(n);
        int r = 1;
        for (long k = k0; k < k1; ++k) {
            while (r <= rows && m.dof(n, r) != d.irn(k)) ++r;
            if (r > rows)
                stop(c, "stored entry " + std::to_string(k) + " of the sparse system lies in no row of node " +
                            std::to_string(n));
            const int col = d.icn(k);
            if (b == nullptr) {
                d.a27(k) = d.krow(r, col);
            } else {
                const int p = b->place[static_cast<std::size_t>(col)];
                d.a27(k) = p == 0 ? 0.0 : b->values[static_cast<std::size_t>(p - 1) * b->nrow + (r - 1)];
            }
        }
    });
    if (failure.failed()) std::rethrow_exception(failure.error);
}

// True when no pattern exists yet or the set of free equations (code 0) differs from the one the
// pattern was built for: a stage released or restrained equations.
bool free_set_changed(const Ctx& c) {
    const auto& m = c.mdl;
    const auto& pf = c.drv.patfree;
    if (c.drv.nodefirst.size() != static_cast<std::size_t>(std::max(m.nnos, 0)) + 2) return true;
    if (pf.size() != static_cast<std::size_t>(m.ndof)) return true;
    for (long e = 1; e <= m.ndof; ++e)
        if (pf[e - 1] != (c.drv.dof_fixed(e) == 0)) return true;
    return false;
}

}  // namespace

KrowColumn krow_column(Ctx& c, int col) {
    auto& d = c.drv;
    if (DriverState::RowBlock* b = compact_block(c)) {
        if (static_cast<std::size_t>(col) >= b->place.size()) b->place.resize(static_cast<std::size_t>(col) + 1, 0);
        int& p = b->place[static_cast<std::size_t>(col)];
        const std::size_t nrow = static_cast<std::size_t>(b->nrow);
        if (p == 0) {
            b->cols.push_back(col);
            p = static_cast<int>(b->cols.size());
            // values holds room for the columns of the busiest node so far; a new column starts at zero.
            if (b->values.size() < b->cols.size() * nrow)
                b->values.resize(std::max(2 * b->values.size(), b->cols.size() * nrow));
            std::fill_n(b->values.data() + (b->cols.size() - 1) * nrow, nrow, 0.0);
        }
        return {b->values.data() + static_cast<std::size_t>(p - 1) * nrow, b->nrow};
    }
    if (static_cast<std::size_t>(col) >= d.krowmark.size()) d.krowmark.resize(static_cast<std::size_t>(col) + 1, 0);
    if (!d.krowmark[col]) {
        d.krowmark[col] = 1;
        d.krowcols.push_back(col);
    }
    return {&d.krow(1, col), d.krow.extent(1)};
}

void krow_touch(Ctx& c, int col) { krow_column(c, col); }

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
    // The element's tangent is stored as its upper triangle: entry (r, s) with r <= s is entry r of
    // the stored column s. Rows i0 + p against column cq: column cq's entries i0 + 1 .. i0 + 7
    // where cq is past them, entry cq of the stored column i0 + p where it is before them.
    const double* row_columns[8];
    for (int p = 1; p <= 7; ++p) row_columns[p] = c.sel.tangent_column(i0 + p, e);
    for (int mm = 1; mm <= m.nne; ++mm) {
        const int nm = m.inc(e, mm);
        for (int q = 1; q <= 7; ++q) {
            const int col = m.dof(nm, q);
            if (c.drv.dof_fixed(col) != 0) continue;
            const KrowColumn krow = krow_column(c, col);
            const int cq = 7 * (mm - 1) + q;
            const double* column = c.sel.tangent_column(cq, e);
            for (int p = 1; p <= 7; ++p)
                if (row_free[p]) krow(p) += i0 + p <= cq ? column[i0 + p - 1] : row_columns[p][cq - 1];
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
            const KrowColumn krow = krow_column(c, col);
            const int cb = np * (mm - 1) + b;
            for (int a = 1; a <= np; ++a)
                if (row_free[a]) krow(r[a]) += c.frm.kpor(i0 + a, cb, e);
        }
    }
}

void montag(Ctx& c) {
    element_pass(c);
    follower_pass(c);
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
