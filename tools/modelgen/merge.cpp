// Node distances within the elements and the merging of coincident stacked nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tools/modelgen/modelgen.hpp"

namespace modelgen {

namespace {

double dist(const Arr1<double>& xyz, long i, long j) {
    const double dx = xyz(3 * i - 2) - xyz(3 * j - 2);
    const double dy = xyz(3 * i - 1) - xyz(3 * j - 1);
    const double dz = xyz(3 * i) - xyz(3 * j);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Pairs of nodes of every element of an incidence table with n nodes per element.
void pair_distances(const Arr1<double>& xyz, const Arr2<int>& inc, int nel, int n, double& dmin, double& dmax) {
    for (int e = 1; e <= nel; ++e)
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                const double d = dist(xyz, inc(e, i), inc(e, j));
                if (d < dmin) dmin = d;
                if (d > dmax) dmax = d;
            }
}

}  // namespace

void element_distances(State& s) {
    s.dmin = 3.0e7;
    s.dmax = 0.0;
    pair_distances(s.xyzt, s.inct, s.nelt, s.nne, s.dmin, s.dmax);
    pair_distances(s.xyzt, s.incpt, s.nelpt, s.notp, s.dmin, s.dmax);
}

void find_coincident_all_pairs(const Arr1<double>& xyz, int n, double tol, Arr1<int>& nocoin) {
    nocoin.allocate(n);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i < j; ++i)
            if (dist(xyz, i, j) < tol) {
                nocoin(j) = i;
                break;
            }
}

void find_coincident(const Arr1<double>& xyz, int n, double tol, Arr1<int>& nocoin) {
    nocoin.allocate(n);
    if (n == 0 || !(tol > 0.0)) return;  // no distance is smaller than a zero tolerance
    // Cells of edge 2 tol: two nodes closer than tol lie in the same or in neighbouring cells,
    // with a wide margin for the rounding of the cell coordinates.
    const double h = 2.0 * tol;
    constexpr double limit = 1.0e15;  // cell coordinates beyond this lose the unit spacing
    std::vector<std::int64_t> cx(static_cast<std::size_t>(n)), cy(cx.size()), cz(cx.size());
    for (int k = 1; k <= n; ++k) {
        const double q[3] = {xyz(3 * k - 2) / h, xyz(3 * k - 1) / h, xyz(3 * k) / h};
        for (double v : q)
            if (!(std::fabs(v) < limit)) {
                // Coordinates far beyond the tolerance (or not numbers): compare every pair.
                find_coincident_all_pairs(xyz, n, tol, nocoin);
                return;
            }
        cx[static_cast<std::size_t>(k - 1)] = static_cast<std::int64_t>(std::floor(q[0]));
        cy[static_cast<std::size_t>(k - 1)] = static_cast<std::int64_t>(std::floor(q[1]));
        cz[static_cast<std::size_t>(k - 1)] = static_cast<std::int64_t>(std::floor(q[2]));
    }
    auto key = [](std::int64_t a, std::int64_t b, std::int64_t c) {
        std::uint64_t x = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ULL;
        x ^= static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4FULL + (x << 6) + (x >> 2);
        x ^= static_cast<std::uint64_t>(c) * 0x165667B19E3779F9ULL + (x << 6) + (x >> 2);
        return x;
    };
    // Nodes of each cell in ascending order, cells told apart by their coordinates.
    struct Cell {
        std::int64_t a, b, c;
        std::vector<int> nodes;
    };
    std::unordered_map<std::uint64_t, std::vector<Cell>> cells;
    cells.reserve(static_cast<std::size_t>(n));
    auto find = [&](std::int64_t a, std::int64_t b, std::int64_t c) -> Cell* {
        auto it = cells.find(key(a, b, c));
        if (it == cells.end()) return nullptr;
        for (Cell& cl : it->second)
            if (cl.a == a && cl.b == b && cl.c == c) return &cl;
        return nullptr;
    };
    for (int k = 1; k <= n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        Cell* cl = find(cx[i], cy[i], cz[i]);
        if (!cl) {
            auto& v = cells[key(cx[i], cy[i], cz[i])];
            v.push_back(Cell{cx[i], cy[i], cz[i], {}});
            cl = &v.back();
        }
        cl->nodes.push_back(k);
    }
    // The lowest-numbered node below j within the tolerance, over the 27 cells around j.
    for (int j = 1; j <= n; ++j) {
        const std::size_t i = static_cast<std::size_t>(j - 1);
        int best = 0;
        for (int da = -1; da <= 1; ++da)
            for (int db = -1; db <= 1; ++db)
                for (int dc = -1; dc <= 1; ++dc) {
                    const Cell* cl = find(cx[i] + da, cy[i] + db, cz[i] + dc);
                    if (!cl) continue;
                    for (int p : cl->nodes) {
                        if (p >= j || (best != 0 && p >= best)) break;
                        if (dist(xyz, p, j) < tol) {
                            best = p;
                            break;
                        }
                    }
                }
        nocoin(j) = best;
    }
}

void merge_nodes(State& s) {
    const int n = s.nnost;
    find_coincident(s.xyzt, n, 0.5 * s.dmin, s.nocoin);
    s.ndupl.allocate(n);
    s.nonovo.allocate(n);
    int count = 0;
    for (int k = 1; k <= n; ++k) {
        if (s.nocoin(k) != 0) ++count;
        s.ndupl(k) = count;
    }
    // A node without a partner is numbered after the partnered nodes before it are left out; a
    // node with one takes the number of its partner, which is already that of the root of its
    // chain, so that a whole group of coincident nodes ends on one number.
    for (int k = 1; k <= n; ++k)
        s.nonovo(k) = s.nocoin(k) == 0 ? k - s.ndupl(k) : s.nonovo(s.nocoin(k));
    s.nnos = 0;
    for (int k = 1; k <= n; ++k) s.nnos = std::max(s.nnos, s.nonovo(k));

    s.xm.allocate(s.nnos);
    s.ym.allocate(s.nnos);
    s.zm.allocate(s.nnos);
    s.fxm.allocate(s.nnos);
    s.fym.allocate(s.nnos);
    for (int k = 1; k <= n; ++k) {
        const int m = s.nonovo(k);
        s.xm(m) = s.xyzt(3 * k - 2);
        s.ym(m) = s.xyzt(3 * k - 1);
        s.zm(m) = s.xyzt(3 * k);
        // The first load component of some size among the node's copies stays.
        if (std::fabs(s.fxm(m)) < 1.0e-5) s.fxm(m) = s.cargt(3 * k - 2);
        if (std::fabs(s.fym(m)) < 1.0e-5) s.fym(m) = s.cargt(3 * k - 1);
    }
    s.incm.allocate(s.nelt, s.nne);
    for (int e = 1; e <= s.nelt; ++e)
        for (int j = 1; j <= s.nne; ++j) s.incm(e, j) = s.nonovo(s.inct(e, j));
    s.incpm.allocate(s.nelpt, s.notp);
    for (int e = 1; e <= s.nelpt; ++e)
        for (int j = 1; j <= s.notp; ++j) s.incpm(e, j) = s.nonovo(s.incpt(e, j));
}

}  // namespace modelgen
