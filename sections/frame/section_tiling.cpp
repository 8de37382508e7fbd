// Whether the triangles of a frame section tile it: no two overlap, and neighbours meet along a
// whole common side. The section integrals sum over the triangles, so an overlap counts the
// material twice, and a side that two triangles do not share cuts the warping field there.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/numerics.hpp"
#include "sections/frame/frame_sections.hpp"
#include "sections/frame/section_point.hpp"

namespace framesec {

namespace {

std::string num(long v) { return std::to_string(v); }

// Local node positions of the three sides of a cubic triangle, each from a corner to the next in
// the triangle's own order (1, 4, 10): corner, the two nodes inside the side, corner. Node 6 is
// the centre node.
constexpr int kSide[3][4] = {{1, 2, 3, 4}, {4, 7, 9, 10}, {10, 8, 5, 1}};
constexpr int kCentre = 6;

const char* const kExpected =
    "; expected triangles that tile the section: two neighbours share a whole side, its four nodes, "
    "and run it in opposite directions";

// What a node of the section is to the triangles that name it: a corner, a node inside one side
// (that side's corner pair and its place, 0 or 1, counted from the lower-numbered corner), or the
// centre node of one triangle.
struct NodeRole {
    enum Kind { unseen, corner, inside_side, centre } kind = unseen;
    int triangle = 0;  // the triangle that named it first
    int lo = 0, hi = 0, place = 0;
};

// One side as the first triangle that names it runs it.
struct SideUse {
    int triangle = 0, from = 0;  // triangle and the corner it runs the side from
    int inner[2] = {0, 0};       // the two nodes inside, from `from` on
    int other = 0;               // the triangle sharing it, or 0
};

std::string side_text(int a, int b) { return "the side from node " + num(a) + " to node " + num(b); }

std::string role_text(const NodeRole& r) {
    switch (r.kind) {
        case NodeRole::corner: return "a corner of triangle " + num(r.triangle);
        case NodeRole::inside_side:
            return "inside " + side_text(r.lo, r.hi) + " of triangle " + num(r.triangle);
        case NodeRole::centre: return "the centre node of triangle " + num(r.triangle);
        default: return {};
    }
}

// Sides and node roles, triangle by triangle: the first triangle at which a node changes its role
// or a side is run a second time the same way, a third time, or with other nodes inside.
TilingFault first_topology_fault(const FrameSectionState& f, int s) {
    const int nt = f.nelsec(s);
    std::vector<NodeRole> role(static_cast<std::size_t>(f.nnosec(s)) + 1);
    std::map<std::pair<int, int>, SideUse> sides;
    for (int t = 1; t <= nt; ++t) {
        auto node = [&](int k) { return f.incsec(s, t, k); };
        // The role each node takes here, checked against the one it had.
        auto take = [&](int n, const NodeRole& here, const std::string& here_text) -> std::string {
            NodeRole& r = role[static_cast<std::size_t>(n)];
            if (r.kind == NodeRole::unseen) {
                r = here;
                return {};
            }
            const bool same = r.kind == here.kind && r.kind != NodeRole::centre &&
                              (r.kind == NodeRole::corner || (r.lo == here.lo && r.hi == here.hi && r.place == here.place));
            if (same) return {};
            return ": node " + num(n) + " is " + here_text + ", but " + role_text(r) +
                   ": the triangles overlap or leave a gap" + kExpected;
        };
        for (const int k : {1, 4, 10}) {
            NodeRole here;
            here.kind = NodeRole::corner;
            here.triangle = t;
            const std::string why = take(node(k), here, "a corner here");
            if (!why.empty()) return {t, why};
        }
        for (const auto& sd : kSide) {
            const int a = node(sd[0]), b = node(sd[3]);
            const int p = node(sd[1]), q = node(sd[2]);
            const int lo = std::min(a, b), hi = std::max(a, b);
            auto it = sides.find({lo, hi});
            if (it != sides.end()) {
                SideUse& u = it->second;
                // The other triangle's inside nodes, read from a to b.
                const int up = u.from == a ? u.inner[0] : u.inner[1];
                const int uq = u.from == a ? u.inner[1] : u.inner[0];
                if (up != p || uq != q)
                    return {t, ": " + side_text(a, b) + " holds the nodes " + num(p) + " and " + num(q) +
                                   ", but in triangle " + num(u.triangle) + " the nodes " + num(up) + " and " + num(uq) +
                                   kExpected};
                if (u.other != 0)
                    return {t, ": " + side_text(a, b) + " is already shared by triangles " + num(u.triangle) + " and " +
                                   num(u.other) + ": the triangles overlap" + kExpected};
                if (u.from == a)
                    return {t, ": triangle " + num(u.triangle) + " runs " + side_text(a, b) +
                                   " the same way, so the two lie on the same side of it and overlap" + kExpected};
                u.other = t;
            } else {
                SideUse u;
                u.triangle = t;
                u.from = a;
                u.inner[0] = p;
                u.inner[1] = q;
                sides.emplace(std::make_pair(lo, hi), u);
            }
            for (int i = 0; i < 2; ++i) {
                NodeRole here;
                here.kind = NodeRole::inside_side;
                here.triangle = t;
                here.lo = lo;
                here.hi = hi;
                here.place = (a < b) == (i == 0) ? 0 : 1;
                const std::string why = take(i == 0 ? p : q, here, "inside " + side_text(a, b) + " here");
                if (!why.empty()) return {t, why};
            }
        }
        NodeRole here;
        here.kind = NodeRole::centre;
        here.triangle = t;
        const std::string why = take(node(kCentre), here, "the centre node here");
        if (!why.empty()) return {t, why};
    }
    return {};
}

// ---- geometry: each triangle as its outline (the cubic sides traced by short chords) and points
// inside it.

using Point = std::array<double, 2>;

// Chords per side: the outline follows a curved side to well within the distance of the inner
// points from it.
constexpr int kChords = 9;

struct Shape {
    std::vector<Point> outline;  // 3 kChords points, side by side; closed back to the first
    std::vector<Point> inner;    // points at a sixth of the triangle's size and more from its sides
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
};

Point map_point(Ctx& c, int s, int t, double xi, double eta) {
    auto& w = c.pw();
    const auto& f = c.fcs;
    w.xi = xi;
    w.eta = eta;
    model::ftri10(w);
    Point p{0.0, 0.0};
    for (int j = 1; j <= 10; ++j) {
        const int n = f.incsec(s, t, j);
        p[0] += w.sf(j) * f.x1sec(s, n);
        p[1] += w.sf(j) * f.x2sec(s, n);
    }
    return p;
}

Shape shape_of(Ctx& c, int s, int t) {
    Shape sh;
    // Corners 1, 4, 10 at (xi, eta) = (1, 0), (0, 1), (0, 0).
    const double corner[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    for (int k = 0; k < 3; ++k) {
        const double* a = corner[k];
        const double* b = corner[(k + 1) % 3];
        for (int i = 0; i < kChords; ++i) {
            const double u = static_cast<double>(i) / kChords;
            sh.outline.push_back(map_point(c, s, t, a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1])));
        }
    }
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; i + j <= 5; ++j) sh.inner.push_back(map_point(c, s, t, i / 6.0, j / 6.0));
    for (const Point& p : sh.outline)
        for (int d = 0; d < 2; ++d) {
            sh.lo[d] = std::min(sh.lo[d], p[d]);
            sh.hi[d] = std::max(sh.hi[d], p[d]);
        }
    return sh;
}

bool boxes_meet(const Shape& a, const Shape& b) {
    for (int d = 0; d < 2; ++d)
        if (a.hi[d] < b.lo[d] || b.hi[d] < a.lo[d]) return false;
    return true;
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of a -> b.
double turn(const Point& a, const Point& b, const Point& p) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1]);
}

// Whether p lies inside the closed outline (its winding number is not zero).
bool inside(const std::vector<Point>& o, const Point& p) {
    int wn = 0;
    const std::size_t n = o.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = o[i];
        const Point& b = o[(i + 1) % n];
        if (a[1] <= p[1]) {
            if (b[1] > p[1] && turn(a, b, p) > 0) ++wn;
        } else if (b[1] <= p[1] && turn(a, b, p) < 0) {
            --wn;
        }
    }
    return wn != 0;
}

// Whether the chords a-b and c-d cross at a point inside both: each pair of ends lies clearly on
// the two sides of the other chord (turns within tol of zero count as touching, not crossing).
bool chords_cross(const Point& a, const Point& b, const Point& c, const Point& d, double tol) {
    const double t1 = turn(a, b, c), t2 = turn(a, b, d), t3 = turn(c, d, a), t4 = turn(c, d, b);
    auto clear = [&](double x, double y) { return (x > tol && y < -tol) || (x < -tol && y > tol); };
    return clear(t1, t2) && clear(t3, t4);
}

// Whether side ka (0..2) of triangle a and side kb of triangle b cross, chord by chord.
bool sides_cross(const Shape& a, int ka, const Shape& b, int kb, double tol) {
    const std::size_t n = 3 * kChords;
    for (int i = 0; i < kChords; ++i)
        for (int j = 0; j < kChords; ++j) {
            const auto ia = static_cast<std::size_t>(ka * kChords + i), ib = static_cast<std::size_t>(kb * kChords + j);
            if (chords_cross(a.outline[ia], a.outline[(ia + 1) % n], b.outline[ib], b.outline[(ib + 1) % n], tol))
                return true;
        }
    return false;
}

// Whether a point inside triangle a lies inside triangle b too; the first such point into at.
bool inner_point_inside(const Shape& a, const Shape& b, Point& at) {
    for (const Point& x : a.inner)
        if (inside(b.outline, x)) {
            at = x;
            return true;
        }
    return false;
}

std::string point_text(const Point& p) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.6g, %.6g)", p[0], p[1]);
    return b;
}

}  // namespace

TilingFault first_tiling_fault(Ctx& c, int s) {
    const auto& f = c.fcs;
    const int nt = f.nelsec(s);
    // The geometry is looked at in the triangles before the first that breaks the sides' rules.
    const TilingFault by_sides = first_topology_fault(f, s);
    const int last = by_sides.triangle != 0 ? by_sides.triangle - 1 : nt;

    // Sides named by one triangle only: the outline of the section, where a triangle may meet
    // another without sharing a side, and where two triangles that do not share one may cross.
    std::map<std::pair<int, int>, int> side_count;
    for (int t = 1; t <= nt; ++t)
        for (const auto& sd : kSide) {
            const int a = f.incsec(s, t, sd[0]), b = f.incsec(s, t, sd[3]);
            ++side_count[{std::min(a, b), std::max(a, b)}];
        }
    auto outline_side = [&](int t, int k) {  // whether side k (0..2) of triangle t is on the outline
        const int a = f.incsec(s, t, kSide[k][0]), b = f.incsec(s, t, kSide[k][3]);
        return side_count[{std::min(a, b), std::max(a, b)}] == 1;
    };
    detail::need_shape_tables(c.pw());
    std::vector<Shape> shape(static_cast<std::size_t>(last) + 1);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int t = 1; t <= last; ++t) {
        Shape& sh = shape[static_cast<std::size_t>(t)];
        sh = shape_of(c, s, t);
        for (int d = 0; d < 2; ++d) {
            lo[d] = std::min(lo[d], sh.lo[d]);
            hi[d] = std::max(hi[d], sh.hi[d]);
        }
    }
    // Turns (twice a triangle's area) below 1e-9 of the squared size of the section are rounding:
    // the point lies on the line.
    const double tol = 1e-9 * ((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]));

    for (int t = 1; t <= last; ++t) {
        const Shape& st = shape[static_cast<std::size_t>(t)];
        for (int u = 1; u <= t; ++u) {
            const Shape& su = shape[static_cast<std::size_t>(u)];
            if (!boxes_meet(st, su)) continue;
            Point x{};
            if (u < t && (inner_point_inside(st, su, x) || inner_point_inside(su, st, x)))
                return {t, ": it overlaps triangle " + num(u) + " (the point " + point_text(x) + " lies inside both)" +
                               kExpected};
            // Outline sides of the two that cross each other (of one triangle: two of its own sides).
            for (int kt = 0; kt < 3; ++kt)
                for (int ku = u == t ? kt + 1 : 0; ku < 3; ++ku) {
                    if (!outline_side(t, kt) || !outline_side(u, ku) || !sides_cross(st, kt, su, ku, tol)) continue;
                    return {t, ": " + side_text(f.incsec(s, t, kSide[kt][0]), f.incsec(s, t, kSide[kt][3])) +
                                   " crosses " + side_text(f.incsec(s, u, kSide[ku][0]), f.incsec(s, u, kSide[ku][3])) +
                                   (u == t ? std::string(" of the same triangle") : " of triangle " + num(u)) +
                                   kExpected};
                }
        }
    }
    return by_sides;
}

}  // namespace framesec
