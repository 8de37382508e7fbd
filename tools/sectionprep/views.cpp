#include "tools/sectionprep/views.hpp"

#include <array>
#include <vector>

#include "common/viewer.hpp"

namespace secprep {

namespace {

// Nodes of a cubic triangle, and its degree of approximation.
constexpr int nodes_per_triangle = 1 + 2 + 3 + 4;
constexpr int triangle_degree = 3;

// A view block of n nodes at (x(k), y(k), z(k)) and t triangles of nodes tri(e, 1..10), with the
// one list of zero values that its counts line announces.
template <class Xyz, class Tri>
void view_block(fort::OutFile& out, int n, int t, Xyz xyz, Tri tri) {
    viewer::Writer w(out, viewer::section_mesh);
    w.begin(n, t, 1);
    for (int k = 1; k <= n; ++k) {
        const auto p = xyz(k);
        // The viewer draws the section in the plane of its second and third coordinates.
        w.node(p[2], p[0], p[1], 0.0, 0.0, 0.0);
    }
    w.begin_elements();
    std::array<int, nodes_per_triangle> nodes{};
    for (int e = 1; e <= t; ++e) {
        for (int k = 1; k <= nodes_per_triangle; ++k) nodes[static_cast<std::size_t>(k - 1)] = tri(e, k);
        w.element(viewer::triangle10, triangle_degree, nodes);
    }
    w.list("valor nulo", 1);
    for (int k = 1; k <= n; ++k) w.value(0.0, 0.0, 0.0, 0.0);
}

}  // namespace

void write_raw_view(fort::OutFile& out, const SectionprepState& g) {
    view_block(
        out, g.ngpt, 2 * g.ncel, [&](int p) { return std::array<double, 3>{g.xg(p), g.yg(p), g.zg(p)}; },
        [&](int e, int k) { return g.itri(e, k); });
}

void write_merged_view(fort::OutFile& out, const SectionprepState& g, int s) {
    const double dx = g.ptref(s) == -2 ? g.xptref(s) : 0.0;
    const double dy = g.ptref(s) == -2 ? g.yptref(s) : 0.0;
    const auto& xn = g.xnot[static_cast<std::size_t>(s - 1)];
    const auto& yn = g.ynot[static_cast<std::size_t>(s - 1)];
    const auto& zn = g.znot[static_cast<std::size_t>(s - 1)];
    const auto& inc = g.incst[static_cast<std::size_t>(s - 1)];
    view_block(
        out, g.nnot(s), g.ntrit(s),
        [&](int n) { return std::array<double, 3>{xn(n) - dx, yn(n) - dy, zn(n)}; },
        [&](int e, int k) { return inc(e, k); });
}

void write_mesh_list(fort::OutFile& out, const SectionprepState& g) {
    static const fort::Format point("(1X,I5,1X,F27.10,1X,F27.10,1X,F27.10)");
    static const fort::Format incidence("(46(1X,I5))");
    out.list({"numero de nos, numero de elementos, nnos do elemento"});
    out.list({g.ngpt, 2 * g.ncel, nodes_per_triangle});
    out.list({"coordenadas"});
    out.list({"no,x,y,z"});
    for (int p = 1; p <= g.ngpt; ++p) out.fmt(point, {p, g.xg(p), g.yg(p), g.zg(p)});
    out.list({"incidencia"});
    out.list({"elemento,no1.....nofinal"});
    for (int t = 1; t <= 2 * g.ncel; ++t) {
        std::vector<fort::Val> v{t};
        for (int k = 1; k <= nodes_per_triangle; ++k) v.emplace_back(g.itri(t, k));
        out.fmt(incidence, v);
    }
}

}  // namespace secprep
