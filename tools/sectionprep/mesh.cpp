#include "tools/sectionprep/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace secprep {

void mesh_regions(SectionprepState& g) {
    const int nd1 = g.ndiv, nd2 = g.ndiv;  // divisions along the first and second region side
    const int npt1 = 3 * nd1 + 1, npt2 = 3 * nd2 + 1;
    g.ncel = g.nreg * nd1 * nd2;
    g.ngpt = g.nreg * npt1 * npt2;
    g.xg.allocate(g.ngpt);
    g.yg.allocate(g.ngpt);
    g.zg.allocate(g.ngpt);
    g.icel.allocate(g.ncel, 16);
    g.itri.allocate(2 * g.ncel, 10);

    // Cell points (m, k), column m and row k, of the ten nodes of the two triangles of a cell.
    static const int tri_m[2][10] = {{1, 2, 3, 4, 2, 3, 4, 3, 4, 4}, {4, 3, 2, 1, 3, 2, 1, 2, 1, 1}};
    static const int tri_k[2][10] = {{1, 1, 1, 1, 2, 2, 2, 3, 3, 4}, {4, 4, 4, 4, 3, 3, 3, 2, 2, 1}};

    int ipoff = 0, icoff = 0;  // points and cells of the regions before this one
    for (int r = 1; r <= g.nreg; ++r) {
        const double x1 = g.xreg(r, 1), x2 = g.xreg(r, 2), x3 = g.xreg(r, 3), x4 = g.xreg(r, 4);
        const double y1 = g.yreg(r, 1), y2 = g.yreg(r, 2), y3 = g.yreg(r, 3), y4 = g.yreg(r, 4);
        for (int j = 1; j <= npt2; ++j) {
            // The grid parameters are formed in single precision: a third is 0.3333333432674408,
            // not an exact third, and the written coordinates show it.
            const double eta = static_cast<double>((static_cast<float>(j) - 1.0f) / static_cast<float>(npt2 - 1));
            for (int i = 1; i <= npt1; ++i) {
                const double xi = static_cast<double>((static_cast<float>(i) - 1.0f) / static_cast<float>(npt1 - 1));
                const int p = ipoff + (j - 1) * npt1 + i;
                g.xg(p) = x1 * (1 - eta) * (1 - xi) + x2 * (1 - eta) * xi + x3 * xi * eta + x4 * (1 - xi) * eta;
                g.yg(p) = y1 * (1 - eta) * (1 - xi) + y2 * (1 - eta) * xi + y3 * xi * eta + y4 * (1 - xi) * eta;
                g.zg(p) = 0.0;
            }
        }
        for (int j2 = 1; j2 <= nd2; ++j2)
            for (int i2 = 1; i2 <= nd1; ++i2) {
                const int cell = icoff + (j2 - 1) * nd1 + i2;
                const int p0 = ipoff + 1 + 3 * (i2 - 1) + 3 * (j2 - 1) * npt1;
                for (int k = 1; k <= 4; ++k)
                    for (int m = 1; m <= 4; ++m) g.icel(cell, 4 * (k - 1) + m) = p0 + (k - 1) * npt1 + (m - 1);
                for (int h = 0; h < 2; ++h)
                    for (int n = 0; n < 10; ++n)
                        g.itri(2 * cell - 1 + h, n + 1) = g.icel(cell, 4 * (tri_k[h][n] - 1) + tri_m[h][n]);
            }
        ipoff += npt1 * npt2;
        icoff += nd1 * nd2;
    }
}

namespace {
double distance(const SectionprepState& g, int p, int q) {
    const double dx = g.xg(p) - g.xg(q), dy = g.yg(p) - g.yg(q), dz = g.zg(p) - g.zg(q);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

void node_distances(SectionprepState& g) {
    g.dminsec = 300.0;
    g.dmaxsec = 0.0;
    for (int t = 1; t <= 2 * g.ncel; ++t)
        for (int a = 1; a <= 10; ++a)
            for (int b = a + 1; b <= 10; ++b) {
                const double d = distance(g, g.itri(t, a), g.itri(t, b));
                g.dminsec = std::min(g.dminsec, d);
                g.dmaxsec = std::max(g.dmaxsec, d);
            }
}

void merge_nodes(SectionprepState& g, int s) {
    const int n = g.ngpt;
    const double tol = 0.5 * g.dminsec;
    g.link.allocate(n);
    g.ndup.allocate(n);
    g.inov.allocate(n);
    // Each point links to the lowest-numbered other point within the tolerance; a link upward is
    // dropped, so the lowest-numbered point of a group has none. Rather than testing every pair,
    // the points are sorted by x and each is tested only against those whose x differs by no more
    // than the tolerance (a slightly wider window, so that rounding of the distance cannot hide a
    // partner); the distance test itself is the same, so the links are those of the full search.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return g.xg(a) < g.xg(b); });
    const double window = tol * (1 + 1e-9);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int p = order[i];
        int first = 0;
        auto test = [&](int q) {
            if ((first == 0 || q < first) && distance(g, p, q) < tol) first = q;
        };
        for (std::size_t k = i; k-- > 0 && g.xg(p) - g.xg(order[k]) <= window;) test(order[k]);
        for (std::size_t k = i + 1; k < order.size() && g.xg(order[k]) - g.xg(p) <= window; ++k) test(order[k]);
        g.link(p) = first;
    }
    for (int p = 1; p <= n; ++p)
        if (g.link(p) > p) g.link(p) = 0;
    // A point may link to a point that itself links further down (a chain of near points):
    // follow the links to the root of the group, so that no point is numbered into the node of
    // another group.
    for (int p = 1; p <= n; ++p) {
        int r = g.link(p);
        while (r != 0 && g.link(r) != 0) r = g.link(r);
        g.link(p) = r;
    }
    int count = 0;
    for (int p = 1; p <= n; ++p) {
        if (g.link(p) != 0) ++count;
        g.ndup(p) = count;
    }
    int nnot = 0;
    for (int p = 1; p <= n; ++p) {
        const int root = g.link(p) == 0 ? p : g.link(p);
        g.inov(p) = root - g.ndup(root);
        nnot = std::max(nnot, g.inov(p));
    }

    const int nt = 2 * g.ncel;
    g.ntrit(s) = nt;
    g.nnot(s) = nnot;
    auto& xn = g.xnot[s - 1];
    auto& yn = g.ynot[s - 1];
    auto& zn = g.znot[s - 1];
    xn.allocate(nnot);
    yn.allocate(nnot);
    zn.allocate(nnot);
    for (int p = 1; p <= n; ++p) {
        xn(g.inov(p)) = g.xg(p);
        yn(g.inov(p)) = g.yg(p);
        zn(g.inov(p)) = g.zg(p);
    }
    auto& inc = g.incst[s - 1];
    inc.allocate(nt, 10);
    for (int t = 1; t <= nt; ++t)
        for (int k = 1; k <= 10; ++k) inc(t, k) = g.inov(g.itri(t, k));
}

}  // namespace secprep
