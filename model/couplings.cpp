#include "model/couplings.hpp"

#include <algorithm>

namespace model {

namespace {

bool takes_part(const fort::Arr1<int>* fixed, int eq) { return !fixed || (*fixed)(eq) == 0; }

}  // namespace

NodeCouplings::NodeCouplings(const ModelState& m) : m_(m) {
    mark_.assign(static_cast<std::size_t>(std::max(m.ndof, 0L)) + 1, 0);
}

// One element or joint item at the node: its rows (parameters of the node) against its
// equations. Only the equations that take part are kept.
void NodeCouplings::add_group(const std::vector<int>& rows, const std::vector<int>& cols,
                              const fort::Arr1<int>* fixed) {
    if (groups_.size() <= ngroups_) groups_.emplace_back();
    Group& g = groups_[ngroups_++];
    g.rows = rows;
    g.cols.clear();
    for (int c : cols)
        if (!mark_[c] && takes_part(fixed, c)) {
            mark_[c] = 1;
            g.cols.push_back(c);
        }
    for (int c : g.cols) mark_[c] = 0;
}

void NodeCouplings::build(int n, const fort::Arr1<int>* fixed) {
    const ModelState& m = m_;
    const int nrows = m.ndofn(n);
    ngroups_ = 0;
    // Shell elements: the node's parameters 1..7 against the 7 parameters of each element node.
    for (int k = 1; k <= m.ncs(n); ++k) {
        const int e = m.lcs(n, k);
        rws_.clear();
        cls_.clear();
        for (int p = 1; p <= 7; ++p) rws_.push_back(p);
        for (int i = 1; i <= m.nne; ++i)
            for (int q = 1; q <= 7; ++q) cls_.push_back(m.dof(m.inc(e, i), q));
        add_group(rws_, cls_, fixed);
    }
    // Frame elements: the node parameters of the element's slot against the parameters of all
    // its nodes, each through that node's connection table.
    for (int k = 1; k <= m.ncp(n); ++k) {
        const int e = m.lcp(n, k);
        const int s = m.nodpos(n, e);
        rws_.clear();
        cls_.clear();
        for (int a = 1; a <= m.ndofp; ++a) rws_.push_back(m.nodtab(n, s, a));
        for (int i = 1; i <= m.notp; ++i) {
            const int ni = m.incp(e, i);
            const int si = m.nodpos(ni, e);
            for (int b = 1; b <= m.ndofp; ++b) cls_.push_back(m.dof(ni, m.nodtab(ni, si, b)));
        }
        add_group(rws_, cls_, fixed);
    }
    // Joint items: the two vectors they join, both sides at this node.
    for (int j = 1; j <= m.nitem(n); ++j) {
        rws_.clear();
        cls_.clear();
        const int slots[2] = {1, m.itemno(n, j)};
        for (int side = 0; side < 2; ++side) {
            const int v = m.itemel(n, j, side + 1);
            for (int c = 1; c <= 3; ++c) {
                const int r = m.nodtab(n, slots[side], 4 * v + c);
                rws_.push_back(r);
                cls_.push_back(m.dof(n, r));
            }
        }
        add_group(rws_, cls_, fixed);
    }

    // Each row: the union of the groups that hold it, from its own equation on.
    if (static_cast<int>(rows_.size()) < nrows + 1) rows_.resize(nrows + 1);
    if (static_cast<int>(row_groups_.size()) < nrows + 1) row_groups_.resize(nrows + 1);
    for (int r = 0; r <= nrows; ++r) {
        rows_[r].clear();
        row_groups_[r].clear();
    }
    for (std::size_t g = 0; g < ngroups_; ++g)
        for (int r : groups_[g].rows)
            if (r >= 1 && r <= nrows && (row_groups_[r].empty() || row_groups_[r].back() != static_cast<int>(g)))
                row_groups_[r].push_back(static_cast<int>(g));
    for (int r = 1; r <= nrows; ++r) {
        const int e = m.dof(n, r);
        if (!takes_part(fixed, e)) continue;
        auto& out = rows_[r];
        for (int g : row_groups_[r])
            for (int c : groups_[g].cols)
                if (c >= e && !mark_[c]) {
                    mark_[c] = 1;
                    out.push_back(c);
                }
        for (int c : out) mark_[c] = 0;
        std::sort(out.begin(), out.end());
    }
}

long count_couplings(const ModelState& m) {
    if (m.ndof <= 0 || !m.ndofn.allocated()) return 0;
    NodeCouplings nc(m);
    long count = 0;
    for (int n = 1; n <= m.nnos; ++n) {
        nc.build(n, nullptr);
        for (int r = 1; r <= m.ndofn(n); ++r) count += static_cast<long>(nc.columns(r).size());
    }
    return count;
}

}  // namespace model
