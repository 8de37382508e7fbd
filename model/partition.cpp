// Node partition reports: blocks of consecutive nodes, the elements each block touches and the
// nodes outside each block that its elements reach. They only write the log.
#include <algorithm>

#include "model/topology.hpp"

namespace model {

// Splits the nodes into 7 blocks of nnos / 7 consecutive nodes, and nodes after 7 (nnos / 7)
// belong to no block. With nnos = 20, each block holds 2 nodes and nodes 15 to 20 are left out.
// Reads ncs, lcs, ncp and lcp, so the node element lists must be built first.
void partrab(Ctx& c) {
    ModelState& m = c.mdl;
    m.nwork = 7;
    m.worknum.allocate(m.nel, 7);
    m.worknump.allocate(m.nelp, 7);
    m.nelwork.allocate(7);
    m.nelpwork.allocate(7);
    const int nb = m.nnos / 7;
    for (int w = 1; w <= 7; ++w) {
        m.nelwork(w) = 0;
        m.nelpwork(w) = 0;
        for (int n = (w - 1) * nb + 1; n <= w * nb; ++n) {
            for (int k = 1; k <= m.ncs(n); ++k) {
                const int e = m.lcs(n, k);
                // A zero entry marks an element not yet met in block w. Each element therefore
                // gets one local number per block, in the order that the block's nodes first reach
                // it.
                if (m.worknum(e, w) == 0) m.worknum(e, w) = ++m.nelwork(w);
            }
            for (int k = 1; k <= m.ncp(n); ++k) {
                const int e = m.lcp(n, k);
                if (m.worknump(e, w) == 0) m.worknump(e, w) = ++m.nelpwork(w);
            }
        }
    }
    auto& log = c.io.out(50);
    for (int w = 1; w <= 7; ++w)
        for (int e = 1; e <= m.nel; ++e) log.list({"work=", w, "elglo=", e, "elloc=", m.worknum(e, w)});
    for (int w = 1; w <= 7; ++w)
        for (int e = 1; e <= m.nelp; ++e) log.list({"work=", w, "elglo=", e, "elloc=", m.worknump(e, w)});
}

// Uses the same split with 4 blocks of nnos / 4 nodes. The node scan runs twice: the first pass
// only counts, so that nosadic can be sized by the largest count, and the second pass stores the
// nodes.
void parproc(Ctx& c) {
    ModelState& m = c.mdl;
    m.nwork = 4;
    m.procnum.allocate(4);
    m.flagadic.allocate(4, m.nnos);
    const int nb = m.nnos / 4;
    auto pass = [&](bool store) {
        for (int p = 1; p <= 4; ++p) {
            const int lo = (p - 1) * nb + 1, hi = p * nb;
            auto take = [&](int node) {
                // A node outside the block is counted once per block, because flagadic(p, node)
                // marks it the first time any element of the block reaches it.
                if ((node < lo || node > hi) && m.flagadic(p, node) == 0) {
                    m.flagadic(p, node) = 1;
                    m.procnum(p) += 1;
                    if (store) m.nosadic(p, m.procnum(p)) = node;
                }
            };
            for (int n = lo; n <= hi; ++n) {
                for (int k = 1; k <= m.ncs(n); ++k)
                    for (int j = 1; j <= m.nne; ++j) take(m.inc(m.lcs(n, k), j));
                for (int k = 1; k <= m.ncp(n); ++k)
                    for (int j = 1; j <= m.notp; ++j) take(m.incp(m.lcp(n, k), j));
            }
        }
    };
    pass(false);
    int maxh = 1;
    for (int p = 1; p <= 4; ++p) maxh = std::max(maxh, m.procnum(p));
    m.nosadic.allocate(4, maxh);
    // Both are cleared because the second pass relies on them starting at zero; left set, every
    // node would already be flagged and none would be stored.
    m.procnum.fill(0);
    m.flagadic.fill(0);
    pass(true);
    auto& log = c.io.out(50);
    for (int p = 1; p <= 4; ++p) {
        log.list({"num. de nos adic", p, "=", m.procnum(p), (p - 1) * nb + 1, p * nb});
        log.list({"processador,ordemnolocal,no global"});
        for (int l = 1; l <= m.procnum(p); ++l) log.list({p, l, m.nosadic(p, l)});
    }
}

}  // namespace model
