// Stacking of the storey types: every block repeated nrep times upward, one storey height apart,
// blocks following each other in input order.
#include <algorithm>
#include <string>

#include "common/fatal.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace modelgen {

double repetition_force(double f1, double fn, int nrep, int r) {
    if (nrep == 1) return f1;
    const double mrep = static_cast<double>(static_cast<float>(nrep - 1));
    const double step = (fn - f1) / mrep;
    return step * r + (f1 - step);
}

namespace {

// A force between the first and the last repetition that the nodal load field F20.5 of the model
// file does not hold to kFieldRounding of itself: a stop at the line of its load point.
[[noreturn]] void refuse_force(const Storey& st, long k, int c, int r, double f) {
    const int q = st.cargq(k);
    throw fort::InputError("arqgera.txt", st.cargline[static_cast<std::size_t>(q)],
                           std::string("the force ") + (c == 1 ? "x" : "y") + " at repetition " + std::to_string(r) +
                               " of load point " + std::to_string(q) + " " + value_text(f) + " is written as " +
                               field_text(f, 20, 5) +
                               " in its field F20.5 of saidamult.txt, " + load_rule(f, 20, 5) +
                               ", for the forces at the first and the last repetition and every one in between, or "
                               "use other units");
}

}  // namespace

void stack_storeys(State& s) {
    // Frame elements all have the nodes of the blocks that have members (the reader makes them
    // agree); without members the last block's values stand.
    for (const Storey& st : s.blocks)
        if (st.nelpb > 0) {
            s.nintp = st.nintp;
            s.notp = st.notp;
        }
    const double h = s.pedir;  // every repetition is raised by the last block's height

    // Totals and the largest key node count.
    long nn = 0, ne = 0, nf = 0, nk = 0;
    int K = 0;
    for (const Storey& st : s.blocks) K = std::max(K, st.nkeyb);
    bool first_stacked = true;
    s.mixed_heights.clear();
    for (int b = 1; b <= s.nblocks; ++b) {
        const Storey& st = s.blocks[static_cast<std::size_t>(b - 1)];
        nn += static_cast<long>(st.nrep) * st.nnosb;
        ne += static_cast<long>(st.nrep) * st.nelb;
        nf += static_cast<long>(st.nrep) * st.nelpb;
        if (st.nrep >= 1 && K >= 1) nk += static_cast<long>(st.nrep - 1) * st.nkeyb + K;
        if (st.nrep >= 1) {
            if (st.pedir != h) s.mixed_heights.push_back(b);
            // The walls of the first stacked storey reach down to its own height below its slab.
            if (first_stacked) s.zbase0 = -st.pedir;
            first_stacked = false;
        }
    }
    // Far beyond what the model file's fields hold; refused before the arrays are sized for it.
    constexpr long kMax = 100000000;
    if (nn > kMax || ne > kMax || nf > kMax || nk > kMax)
        throw fort::FatalStop("arqgera.txt: the repeated storeys come to " + std::to_string(nn) + " nodes, " +
                              std::to_string(ne) + " shell elements, " + std::to_string(nf) +
                              " frame elements and " + std::to_string(nk) + " key nodes; a model holds at most " +
                              std::to_string(kMax) + " of each");
    s.nnost = static_cast<int>(nn);
    s.nelt = static_cast<int>(ne);
    s.nelpt = static_cast<int>(nf);
    s.nkeyt = static_cast<int>(nk);

    s.inct.allocate(s.nelt, s.nne);
    s.isect.allocate(s.nelt);
    s.qt.allocate(s.nelt);
    s.incpt.allocate(s.nelpt, s.notp);
    s.isecpt.allocate(s.nelpt);
    s.qpt.allocate(s.nelpt);
    s.keyt.allocate(s.nelpt);
    s.orit.allocate(s.nelpt);
    s.condpt.allocate(s.nelpt, 2);
    s.xyzt.allocate(3 * nn);
    s.cargt.allocate(3 * nn);
    s.xyzkt.allocate(3 * nk);

    long g0 = 0, e0 = 0, f0 = 0, k0 = 0;
    double zbase = 0.0;
    for (const Storey& st : s.blocks) {
        for (int r = 1; r <= st.nrep; ++r) {
            const long o = g0 + static_cast<long>(r - 1) * st.nnosb;
            const long eo = e0 + static_cast<long>(r - 1) * st.nelb;
            const long fo = f0 + static_cast<long>(r - 1) * st.nelpb;
            const long ko = k0 + static_cast<long>(r - 1) * st.nkeyb;
            for (int e = 1; e <= st.nelb; ++e) {
                const long G = eo + e;
                s.isect(G) = st.isecb(e);
                s.qt(G) = st.qb(e);
                for (int j = 1; j <= s.nne; ++j) s.inct(G, j) = static_cast<int>(st.incb(e, j) + o);
            }
            for (int e = 1; e <= st.nelpb; ++e) {
                const long G = fo + e;
                s.isecpt(G) = st.isecpb(e);
                s.qpt(G) = st.qpb(e);
                s.orit(G) = st.orib(e);
                s.condpt(G, 1) = st.condpb(e, 1);
                s.condpt(G, 2) = st.condpb(e, 2);
                for (int j = 1; j <= s.notp; ++j) s.incpt(G, j) = static_cast<int>(st.incpb(e, j) + o);
                s.keyt(G) = static_cast<int>(st.keyb(e) + ko);
            }
            // Loads vary linearly from the first to the last repetition.
            for (int k = 1; k <= st.nnosb; ++k) {
                const long g = o + k;
                s.xyzt(3 * g - 2) = st.xyzb(3 * k - 2);
                s.xyzt(3 * g - 1) = st.xyzb(3 * k - 1);
                s.xyzt(3 * g) = (st.xyzb(3 * k) + (r - 1) * h) + zbase;
                for (int c = 1; c <= 2; ++c) {
                    const double f = repetition_force(st.carg1b(3 * k - 3 + c), st.cargnb(3 * k - 3 + c), st.nrep, r);
                    s.cargt(3 * g - 3 + c) = f;
                    if (f != 0.0 && !holds_real_field(f, 20, 5)) refuse_force(st, k, c, r, f);
                }
            }
            // K key slots per repetition, the block's own key nodes first and zeros beyond
            // them, at the level of the repetition; the next repetition overwrites the extra ones.
            for (int q = 1; q <= K; ++q) {
                const long slot = ko + q;
                const bool own = q <= st.nkeyb;
                s.xyzkt(3 * slot - 2) = own ? st.xyzkb(3 * q - 2) : 0.0;
                s.xyzkt(3 * slot - 1) = own ? st.xyzkb(3 * q - 1) : 0.0;
                s.xyzkt(3 * slot) = ((own ? st.xyzkb(3 * q) : 0.0) + (r - 1) * h) + zbase;
            }
        }
        g0 += static_cast<long>(st.nrep) * st.nnosb;
        e0 += static_cast<long>(st.nrep) * st.nelb;
        f0 += static_cast<long>(st.nrep) * st.nelpb;
        if (st.nrep >= 1 && K >= 1) k0 += static_cast<long>(st.nrep - 1) * st.nkeyb + K;
        zbase += st.nrep * h;
    }
}

}  // namespace modelgen
