// Node and element arrays, parameter and equation numbering, frame-element slots, joint items
// and the frame node unit vectors.
#include "model/topology.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "model/incid.hpp"
#include "model/numerics.hpp"
#include "model/table_fit.hpp"

namespace model {

namespace {

constexpr int kSlots = 38;   // frame-element slots and joint items per node
constexpr int kParams = 120; // parameters per node (at least)
constexpr int kElementsAtNode = 150;  // elements of one kind at a node (lcs, lcp)

// Natural coordinate of local node k of an element of n equally spaced nodes, in single precision.
double node_coord(int k, int n) {
    const float num = static_cast<float>((k - 1 - n) + k);
    const float den = static_cast<float>(n - 1);
    return static_cast<double>(num / den);
}

// Lagrange values and derivatives at w.xi on the nodes xieq(1..notp), into sfpw/dsfpw, copied
// to sfp/dsfp.
void lagrange(const ModelState& m, PointWork& w) {
    const int n = m.notp;
    lagrange_stepwise(n, w.xieq.data(), w.xi, w.sfpw.data(), w.dsfpw.data());
    for (int k = 1; k <= n; ++k) {
        w.sfp(k) = w.sfpw(k);
        w.dsfp(k) = w.dsfpw(k);
    }
}

// Axis tangent of element je at its local node ino from the positions pos(k, 1..3) of its nodes;
// sets xi, xieq, the basis and tang.
template <class Pos>
void axis_tangent(const ModelState& m, PointWork& w, int /*je*/, int ino, Pos pos, double* t) {
    w.xi = node_coord(ino, m.notp);
    noslag(m, w);
    lagrange(m, w);
    t[0] = t[1] = t[2] = 0.0;
    for (int k = 1; k <= m.notp; ++k)
        for (int r = 0; r < 3; ++r) t[r] += w.dsfp(k) * pos(k, r + 1);
    for (int r = 1; r <= 3; ++r) {
        w.tang(r, 1) = t[r - 1];
        w.tang(r, 2) = 0.0;
    }
}

// vn and vm of element je at node `node` from the axis tangent t and the key direction d (key
// node minus the node), by the element's orientation code: the cross products of normbar
// (sign = +1) or of geobar (sign = -1), then normalised. Stops on a degenerate geometry.
void vectors_on_tangent(Ctx& c, int je, int node, const double* t, const double* d, double sign, double* vn,
                        double* vm) {
    const ModelState& m = c.mdl;
    if (sign < 0) {
        // geobar's order of the first cross product: d x t instead of t x d
        if (m.pb(je) == 0) {
            cross(d, t, vn);
            cross(vn, t, vm);
        } else {
            cross(d, t, vm);
            cross(t, vm, vn);
        }
    } else {
        if (m.pb(je) == 0) {
            cross(t, d, vn);
            cross(vn, t, vm);
        } else {
            cross(t, d, vm);
            cross(t, vm, vn);
        }
    }
    if (!unit_vector(vn) || !unit_vector(vm))
        stop_run(c, "frame element " + std::to_string(je) + " at node " + std::to_string(node) +
                        ": no section vectors (coincident nodes or key node on the element axis)");
}

// vn and vm of element je at its local node ino (normbar's geometry), positions from pos;
// sign = +1 as the numbering builds them, -1 for geobar. Stops on a bad code or a degenerate
// geometry.
template <class Pos>
void node_vectors(Ctx& c, int je, int ino, int node, Pos pos, double sign, double* vn, double* vm) {
    ModelState& m = c.mdl;
    double t[3], d[3];
    axis_tangent(m, c.pw(), je, ino, pos, t);
    const int p = m.pa(je);
    if (p < 1 || p > m.nkey)
        stop_run(c, "pavimento.txt: frame element " + std::to_string(je) + " names key node " + std::to_string(p) +
                        ", expected a key node 1 to " + std::to_string(m.nkey));
    if (m.pb(je) != 0 && m.pb(je) != 1)
        stop_run(c, "pavimento.txt: frame element " + std::to_string(je) + " has orientation code " +
                        std::to_string(m.pb(je)) + ", expected 0 or 1");
    for (int r = 0; r < 3; ++r) d[r] = m.xkey(3 * p - 2 + r) - pos(ino, r + 1);
    vectors_on_tangent(c, je, node, t, d, sign, vn, vm);
}

void store_vectors(Ctx& c, int je, int ino, const double* vn, const double* vm) {
    auto& w = c.pw();
    ModelState& m = c.mdl;
    for (int r = 1; r <= 3; ++r) {
        w.base3(r, 1) = vn[r - 1];
        w.base3(r, 3) = vm[r - 1];
        m.xp(je, 4 + r, ino) = vn[r - 1];
        m.xp(je, 8 + r, ino) = vm[r - 1];
    }
}

// Position of node i in the incidence of frame element je; notp + 1 when absent.
int position_in(const ModelState& m, int je, int i) {
    for (int k = 1; k <= m.notp; ++k)
        if (m.incp(je, k) == i) return k;
    return m.notp + 1;
}

void check_slots(Ctx& c, int i) {
    if (c.mdl.ncp(i) > kSlots)
        stop_run(c, "node " + std::to_string(i) + " lies in " + std::to_string(c.mdl.ncp(i)) +
                        " frame elements; at most " + std::to_string(kSlots) + " are supported");
}

// A new triple of node parameters for vector number v (1 or 2) of the element in slot jel.
void new_triple(Ctx& c, int i, int jel, int v) {
    ModelState& m = c.mdl;
    if (m.ndofn(i) + 3 > m.dof.extent(2))
        stop_run(c, "node " + std::to_string(i) + " needs more than " + std::to_string(m.dof.extent(2)) +
                        " parameters");
    for (int k = 1; k <= 3; ++k) {
        m.dof(i, m.ndofn(i) + k) = m.ndofcnt + k;
        m.nodtab(i, jel, 4 * v + k) = m.ndofn(i) + k;
    }
    m.ndofn(i) += 3;
    m.ndofcnt += 3;
}


// ---- junctions of a curved member
//
// Each frame element takes its end tangent from the Lagrange interpolant of its own nodes in its
// natural coordinate, which misses the tangent of the curve the nodes lie on: by 0.074 degrees for
// a 4-node element of 30 degrees with evenly spaced nodes on a circle, 1.6 for one of 90 degrees,
// and by far more where the nodes are unevenly spaced along the curve, since the interpolant then
// runs along its parameter at an uneven speed (16 degrees for a 4-node element of 90 degrees with
// its interior nodes at 1/4 and 1/2 of its turn). Two elements of one smooth member therefore
// meet at a node with tangents apart by their two errors, and the parallel test of the ties (0.26
// degrees) would leave a spring joint between nearly parallel vectors there, which hardly resists
// the turn: the member would be many times too flexible. A code-1 junction is therefore first
// tested for smoothness, on the curves the nodes lie on rather than on the interpolants: each
// element gives the tangent at the node of the circle through the node and its next two nodes,
// which is the curve's own tangent for nodes on any circle whatever their spacing (the
// interpolants' errors drop out) and a straight element's line. When these two tangents meet at
// no more than kSmoothFactor times the sum of the two elements' interpolation errors on a circle
// with evenly spaced nodes turning as much as the element does (zero for a straight element), the
// junction is part of one smooth member: both elements get their vectors at the node from one
// member tangent, the mean of the two circle tangents weighted by the inverse of those errors, and
// the ties of the numbering share them. A larger angle is an intended kink and keeps its joint. On
// a kink between two circular arcs the angle compared is the kink itself, so the tolerance is the
// largest kink taken as smooth: 12.6 degrees between 4-node elements of 90 degrees, 42.9 between
// 3-node ones, 6.3 and 21.4 where a straight element continues them. The factor covers curves of
// varying curvature (ellipses, parabolas, helices), on which the circle through three nodes leaves
// the curve's tangent by a few times the evenly spaced error of the element.
constexpr double kSmoothFactor = 4.0;
// A junction taken as smooth whose curves meet at more than this may be an intended kink tied
// rigid: it is reported.
constexpr double kSmoothKinkReportDeg = 1.0;
// A joint item between vectors closer to parallel than this is reported: its spring hardly acts.
constexpr double kNearlyParallelDeg = 5.0;
constexpr double kDeg = 180.0 / 3.14159265358979323846;

double angle_between(const double* a, const double* b) {
    double x[3];
    cross(a, b, x);
    return std::atan2(std::sqrt(dot(x, x)), dot(a, b));
}

std::string degrees_text(double rad) {
    char txt[24];
    std::snprintf(txt, sizeof txt, "%.3g", rad * kDeg);
    return txt;
}

// Node k of frame element je, its coordinates into x.
void element_node(const ModelState& m, int je, int k, double* x) {
    for (int r = 0; r < 3; ++r) x[r] = m.coor(m.cidx(m.incp(je, k), r + 1));
}

// Unit tangent at the end node of frame element je (end 1 its first node, 2 its last) of the
// circle through that node and the element's next two nodes, pointing into the element. An
// inversion about the end node maps that circle onto the line through a/|a|^2 and b/|b|^2 (a and
// b the next two nodes less the end node), which is parallel to the circle's tangent at the end
// node; on collinear nodes it is the element's line. A 2-node element gives its chord. False on
// coincident nodes.
bool circle_tangent(const ModelState& m, int je, int end, double* t) {
    const int n = m.notp;
    auto local = [&](int j) { return end == 1 ? 1 + j : n - j; };
    double x0[3], a[3], b[3];
    element_node(m, je, local(0), x0);
    element_node(m, je, local(1), a);
    for (int r = 0; r < 3; ++r) a[r] -= x0[r];
    const double aa = dot(a, a);
    if (n == 2 || !(aa > 0.0)) {
        for (int r = 0; r < 3; ++r) t[r] = a[r];
        return unit_vector(t);
    }
    element_node(m, je, local(2), b);
    for (int r = 0; r < 3; ++r) b[r] -= x0[r];
    const double bb = dot(b, b);
    if (!(bb > 0.0)) return false;
    for (int r = 0; r < 3; ++r) t[r] = a[r] / aa - b[r] / bb;
    return unit_vector(t);
}

// End-tangent direction error (radians) of the Lagrange interpolant of n equally spaced nodes on a
// circular arc whose chords turn by phi from one to the next.
double arc_end_tangent_error(int n, double phi) {
    if (n < 3 || !(phi > 0.0)) return 0.0;
    double x[10], l[10], dl[10], t[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= n; ++k) x[k - 1] = (2.0 * k - 1.0 - n) / (n - 1);
    lagrange_stepwise(n, x, 1.0, l, dl);
    // the derivative weights sum to zero: cos(k phi) - 1 = -2 sin^2(k phi / 2) keeps the precision
    // of a small turn
    for (int k = 0; k < n; ++k) {
        const double h = std::sin(k * phi / 2);
        t[0] -= 2.0 * dl[k] * h * h;
        t[1] += dl[k] * std::sin(k * phi);
    }
    const double a = (n - 1) * phi, exact[3] = {-std::sin(a), std::cos(a), 0.0};
    return angle_between(t, exact);
}

// Interpolation error of the end tangents of frame element je with its nodes evenly spaced over
// its turn: arc_end_tangent_error at the element's turn shared over its n - 1 node spacings. The
// turn is measured as a circle through the nodes turns: its successive chords turn by half the
// arcs on either side of each interior node, so the turns add up to the whole arc less half the
// first and the last arc; with the arcs in proportion to their chords, the whole turn is their sum
// times the length of all chords over that length less half the first and the last chord.
double end_tangent_error(const ModelState& m, int je) {
    const int n = m.notp;
    if (n < 3) return 0.0;
    double chords[10][3], len[10], all = 0.0, turn = 0.0;
    for (int k = 1; k <= n - 1; ++k) {
        double x0[3], x1[3];
        element_node(m, je, k, x0);
        element_node(m, je, k + 1, x1);
        for (int r = 0; r < 3; ++r) chords[k - 1][r] = x1[r] - x0[r];
        len[k - 1] = std::sqrt(dot(chords[k - 1], chords[k - 1]));
        all += len[k - 1];
    }
    for (int k = 1; k <= n - 2; ++k) turn += angle_between(chords[k - 1], chords[k]);
    const double inner = all - 0.5 * (len[0] + len[n - 2]);
    if (!(inner > 0.0)) return 0.0;
    return arc_end_tangent_error(n, turn * all / inner / (n - 1));
}

// The vectors of the element in slot jel of node i (its local node ino) formed on the tangent t,
// into xp and vnmel.
void set_vectors_on(Ctx& c, int i, int jel, int ino, const double* t) {
    ModelState& m = c.mdl;
    const int je = m.lcp(i, jel), p = m.pa(je);
    double d[3], vn[3], vm[3];
    for (int r = 0; r < 3; ++r) d[r] = m.xkey(3 * p - 2 + r) - m.coor(m.cidx(i, r + 1));
    vectors_on_tangent(c, je, i, t, d, 1.0, vn, vm);
    for (int r = 1; r <= 3; ++r) {
        m.xp(je, 4 + r, ino) = vn[r - 1];
        m.xp(je, 8 + r, ino) = vm[r - 1];
        m.vnmel(jel, 1, r) = vn[r - 1];
        m.vnmel(jel, 2, r) = vm[r - 1];
    }
}

// Whether the elements in slots s1 < s2 of node i (iend set) are joined with connection code 1:
// the later element's code at the node where the earlier is the node's first element (whose own
// code the node does not use), both elements' codes otherwise, so that two elements continue one
// member through the node alike whichever of them, or of the others there, is listed first.
bool code_one_pair(const ModelState& m, int i, int s1, int s2) {
    auto code = [&](int s) { return m.m1(m.lcp(i, s), m.iend(s)); };
    return code(s2) == 1 && (s1 == 1 || code(s1) == 1);
}

// Code-1 junctions of node i (vectors of every slot in vnmel and xp, iend set) between two
// elements that continue one smooth member get their vectors from the member tangent. Each
// element continues at most one other: where several pairs qualify, those whose curves meet at
// the smallest angle are taken first.
void share_smooth_junctions(Ctx& c, int i) {
    ModelState& m = c.mdl;
    const int n = m.notp, ncp = m.ncp(i);
    struct End {
        double t[3];  // circle tangent at the node, into the element
        double err;   // interpolation error of evenly spaced nodes over the element's turn
        bool ok;
    };
    std::vector<End> ends(static_cast<std::size_t>(ncp) + 1);
    for (int s = 1; s <= ncp; ++s) {
        const int je = m.lcp(i, s);
        ends[s].ok = circle_tangent(m, je, m.iend(s), ends[s].t);
        ends[s].err = end_tangent_error(m, je);
    }
    struct Pair {
        double kink;
        int s1, s2;
    };
    std::vector<Pair> pairs;
    for (int s1 = 1; s1 < ncp; ++s1)
        for (int s2 = s1 + 1; s2 <= ncp; ++s2) {
            const End &a = ends[s1], &b = ends[s2];
            if (!a.ok || !b.ok || !code_one_pair(m, i, s1, s2)) continue;
            if (!(a.err + b.err > 0.0)) continue;  // straight elements: their tangents are exact
            // a member through the node comes in along one element and leaves along the other
            const double back[3] = {-a.t[0], -a.t[1], -a.t[2]};
            const double kink = angle_between(back, b.t);
            if (kink <= kSmoothFactor * (a.err + b.err)) pairs.push_back({kink, s1, s2});
        }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.kink < y.kink; });
    std::vector<bool> taken(static_cast<std::size_t>(ncp) + 1, false);
    for (const Pair& p : pairs) {
        if (taken[p.s1] || taken[p.s2]) continue;
        const End &a = ends[p.s1], &b = ends[p.s2];
        double member[3];  // from the first element's side into the second
        for (int r = 0; r < 3; ++r)
            member[r] = a.err == 0.0 ? -a.t[r] : b.err == 0.0 ? b.t[r] : -a.t[r] / a.err + b.t[r] / b.err;
        if (!unit_vector(member)) continue;
        taken[p.s1] = taken[p.s2] = true;
        // each element's vectors on the member tangent turned to its own sense (first node to last)
        for (int s : {p.s1, p.s2}) {
            const bool into = (s == p.s2) == (m.iend(s) == 1);
            double t[3];
            for (int r = 0; r < 3; ++r) t[r] = into ? member[r] : -member[r];
            set_vectors_on(c, i, s, m.iend(s) == 1 ? 1 : n, t);
        }
        const int ea = m.lcp(i, p.s1), eb = m.lcp(i, p.s2);
        c.io.out(50).list({"frame elements", ea, "and", eb, "continue one member at node", i, "(the curves through their nodes",
                           p.kink * kDeg, "degrees apart): section vectors on the member tangent"});
        if (p.kink * kDeg > kSmoothKinkReportDeg)
            c.io.warning("node " + std::to_string(i) + ": frame elements " + std::to_string(ea) + " and " +
                         std::to_string(eb) + " meet at a kink of " + degrees_text(p.kink) +
                         " degrees (the curves through their nodes), within the " +
                         degrees_text(kSmoothFactor * (a.err + b.err)) +
                         " degrees that their interpolation error allows a smooth member, so connection code 1 "
                         "ties them rigid there as one member; a kink meant to keep its joint must be larger, or "
                         "the elements turn less");
    }
}

// The slot (2 to jel - 1) of node i of an element that the element in slot jel continues through
// the node with connection code 1 at both (each vector of the one parallel to a vector of the
// other), 0 for none; match(v) is then the vector of that element parallel to vector v.
template <class Parallel>
int continued_slot(const ModelState& m, int i, int jel, Parallel parallel, int* match) {
    for (int s = 2; s < jel; ++s) {
        if (!code_one_pair(m, i, s, jel)) continue;
        if (parallel(jel, 1, s, 1) && parallel(jel, 2, s, 2)) {
            match[1] = 1;
            match[2] = 2;
            return s;
        }
        if (parallel(jel, 1, s, 2) && parallel(jel, 2, s, 1)) {
            match[1] = 2;
            match[2] = 1;
            return s;
        }
    }
    return 0;
}

// A joint item of node i between nearly parallel vectors (vector k1 of slot 1, k2 of slot jel)
// is named in a warning.
void warn_nearly_parallel_item(Ctx& c, int i, int jel, int k1, int k2) {
    const ModelState& m = c.mdl;
    double a[3], b[3];
    for (int r = 1; r <= 3; ++r) {
        a[r - 1] = m.vnmel(1, k1, r);
        b[r - 1] = m.vnmel(jel, k2, r);
    }
    const double angle = angle_between(a, b);
    if (!(angle * kDeg < kNearlyParallelDeg)) return;
    const char* name[] = {"", "vn", "vm"};
    c.io.warning("node " + std::to_string(i) + ": frame elements " + std::to_string(m.lcp(i, 1)) + " and " +
                 std::to_string(m.lcp(i, jel)) + " are joined by a spring between section vectors " + name[k1] +
                 " and " + name[k2] + " only " + degrees_text(angle) +
                 " degrees from parallel, which hardly resists their turn; the connection code shares "
                 "vectors that agree within 0.26 degrees or that the element tangents give at a smooth "
                 "junction, so check the positions of the nodes and the key nodes if the member is meant "
                 "to be continuous there");
}

void append_item(Ctx& c, int i, int jel, int k1, int k2) {
    ModelState& m = c.mdl;
    warn_nearly_parallel_item(c, i, jel, k1, k2);
    if (m.nitem(i) + 1 > kSlots)
        stop_run(c, "node " + std::to_string(i) + " needs more than " + std::to_string(kSlots) + " joint items");
    m.nitem(i) += 1;
    const int j = m.nitem(i);
    m.itemno(i, j) = jel;
    m.itemel(i, j, 1) = k1;
    m.itemel(i, j, 2) = k2;
}

// Slot 1 gives the node its first ndofp parameters.
void number_slot1(ModelState& m, int i) {
    m.ndofn(i) = m.ndofp;
    for (int a = 1; a <= m.ndofp; ++a) {
        m.nodtab(i, 1, a) = a;
        m.dof(i, a) = m.ndofcnt + a;
    }
    m.ndofcnt = m.dof(i, m.ndofp);
}

}  // namespace

void stop_run(Ctx& c, const std::string& msg) {
    fort::stop_with_lines(c.io, {{6, fort::list_line({msg})}}, fort::FatalStop(msg));
}

std::string model_size_text(const Ctx& c) {
    const ModelState& m = c.mdl;
    std::string s = std::to_string(m.nnos) + " nodes, " + std::to_string(m.nel) + " shell elements, " +
                    std::to_string(m.nelp) + " frame elements";
    if (m.ndof > 0) s += ", " + std::to_string(m.ndof) + " equations";
    return s;
}

void stop_out_of_memory(Ctx& c, const std::string& what) {
    stop_run(c, "out of memory: cannot allocate " + what + " of a model of " + model_size_text(c));
}

void noslag(const ModelState& m, PointWork& w) {
    for (int k = 1; k <= m.notp; ++k) w.xieq(k) = node_coord(k, m.notp);
}

void allocate_model_arrays(Ctx& c) try {
    auto& w = c.pw();
    ModelState& m = c.mdl;
    m.ndofp = c.fcs.nmodpl + 2 * c.fcs.nmodemp + 10;
    if (m.nelp > 0) {
        if (m.notp < 2 || m.notp > 10)
            stop_run(c, "pavimento.txt: notp = " + std::to_string(m.notp) +
                            " nodes per frame element, expected 2 to 10");
        if (m.ndofp < 11)
            stop_run(c, "sec_portico.txt: the frame sections give " + std::to_string(m.ndofp) +
                            " parameters per frame node (no plane or warping mode); at least 11 are needed "
                            "for the two nodal vectors");
    }
    const int nnos = m.nnos, nel = m.nel, nelp = m.nelp, notp = m.notp, nne = m.nne;
    // Node lists, slots and joint items of an element kind the model does not have are never
    // read: they get no room. The others are cut to the model's own largest counts once the
    // numbering has set them (fit_node_tables).
    const int slots = nelp > 0 ? kSlots : 0;
    m.ncs.allocate(nnos);
    m.lcs.allocate(nnos, nel > 0 ? kElementsAtNode : 0);
    m.ncp.allocate(nnos);
    m.lcp.allocate(nnos, nelp > 0 ? kElementsAtNode : 0);
    m.inc.allocate(nel, nne);
    m.incp.allocate(nelp, notp);
    m.pa.allocate(nelp);
    m.ndofn.allocate(nnos);
    m.dof.allocate(nnos, std::max(kParams, m.ndofp));
    m.pb.allocate(nelp);
    m.incpaux.allocate(notp);
    m.incpexaux.allocate(notp);
    w.sfp.allocate(notp);
    w.dsfp.allocate(notp);
    m.m1.allocate(nelp, 2);
    m.m2.allocate(nelp, 2);
    m.end_conditions_line.allocate(nelp);
    m.incidence_line.allocate(nelp);
    w.dsfpw.allocate(notp);
    m.nodtab.allocate(nnos, slots, m.ndofp);
    m.coor.allocate(3 * nnos);
    m.coor_line.allocate(nnos);
    m.nitem.allocate(nnos);
    m.itemel.allocate(nnos, slots, 2);
    m.nodpos.allocate(nnos, nelp);
    m.cidx.allocate(nnos, 3);
    m.itemno.allocate(nnos, slots);
    m.item_spring.allocate(nnos, slots);
    joints::allocate_joint_state(c.jnt, m, slots);
    m.xp.allocate(nelp, m.ndofp, notp);
    m.xkey.allocate(3 * m.nkey);
    w.sfpw.allocate(notp);
    w.xieq.allocate(notp);
    m.iend.fill(0);
    m.vnmel.fill(0.0);
} catch (const std::bad_alloc&) {
    stop_out_of_memory(c, "the node and element arrays (nodes, incidences, parameter numbering, joint items)");
}

void normbar(Ctx& c) {
    ModelState& m = c.mdl;
    const int je = m.je, ino = m.ino, jel = m.jel, i = m.i;
    auto X = [&](int k, int r) { return m.coor(m.cidx(m.incp(je, k), r)); };
    double vn[3], vm[3];
    node_vectors(c, je, ino, i, X, 1.0, vn, vm);
    store_vectors(c, je, ino, vn, vm);
    for (int r = 1; r <= 3; ++r) {
        m.vnmel(jel, 1, r) = vn[r - 1];
        m.vnmel(jel, 2, r) = vm[r - 1];
    }
    static const fort::Format fmt("(1X,3I5,3(1X,F27.10))");
    auto& log = c.io.out(50);
    log.list({"normais barra"});
    log.list({"1,jel,je,vn"});
    log.fmt(fmt, {i, jel, je, vn[0], vn[1], vn[2]});
    log.list({"i,jel,je,vm"});
    log.fmt(fmt, {i, jel, je, vm[0], vm[1], vm[2]});
}

void normbe(Ctx& c) {
    ModelState& m = c.mdl;
    const int i = m.i;
    m.je = m.lcp(i, 1);
    m.nodpos.insert(i, m.je, 1);
    m.ino = position_in(m, m.je, i);
    if (m.ino > m.notp) stop_not_an_element_end(c, i, 1, m.je);  // the list names an element without the node
    m.jel = 1;
    number_slot1(m, i);
    normbar(c);
}

void normbi(Ctx& c) {
    ModelState& m = c.mdl;
    const int i = m.i;
    check_slots(c, i);
    m.nitem(i) = 0;
    for (int j = 1; j <= m.itemno.extent(2); ++j) m.itemno(i, j) = 0;
    m.iend.fill(0);
    for (int jel = 1; jel <= m.ncp(i); ++jel) {
        m.jel = jel;
        m.je = m.lcp(i, jel);
        m.nodpos.insert(i, m.je, jel);
        m.ino = position_in(m, m.je, i);
        if (m.ino != 1 && m.ino != m.notp) stop_not_an_element_end(c, i, jel, m.je);
        normbar(c);
        m.iend(jel) = m.ino == 1 ? 1 : 2;
    }
    share_smooth_junctions(c, i);
    number_slot1(m, i);

    auto parallel = [&](int s1, int k1, int s2, int k2) {
        double p = 0.0;
        for (int r = 1; r <= 3; ++r) p += m.vnmel(s1, k1, r) * m.vnmel(s2, k2, r);
        return std::fabs(p - 1.0) < 1e-5;
    };
    for (int jel = 2; jel <= m.ncp(i); ++jel) {
        m.jel = jel;
        m.je = m.lcp(i, jel);
        const int code = m.m1(m.je, m.iend(jel));
        bool r1 = false, r2 = false, s1 = false, s2 = false;
        if (parallel(jel, 1, 1, 1) && code == 1) {
            for (int k = 5; k <= 7; ++k) m.nodtab(i, jel, k) = k;
            r1 = s1 = true;
        }
        if (!r2 && parallel(jel, 1, 1, 2) && code == 1) {
            for (int k = 5; k <= 7; ++k) m.nodtab(i, jel, k) = k + 4;
            r2 = s1 = true;
        }
        if (!r1 && parallel(jel, 2, 1, 1) && code == 1) {
            for (int k = 9; k <= 11; ++k) m.nodtab(i, jel, k) = k - 4;
            r1 = s2 = true;
        }
        if (!r2 && parallel(jel, 2, 1, 2) && code == 1) {
            for (int k = 9; k <= 11; ++k) m.nodtab(i, jel, k) = k;
            r2 = s2 = true;
        }
        // an element that continues the member of an earlier further element shares both its
        // vectors (which are tied to the first element's or joined to them by that one's joints)
        int match[3];
        if (!(s1 && s2))
            if (const int prev = continued_slot(m, i, jel, parallel, match)) {
                for (int v = 1; v <= 2; ++v)
                    for (int k = 1; k <= 3; ++k) m.nodtab(i, jel, 4 * v + k) = m.nodtab(i, prev, 4 * match[v] + k);
                continue;
            }
        if (!s1) {
            new_triple(c, i, jel, 1);
            if (!r1 && code != 0) append_item(c, i, jel, 1, 1);
            if (!r2 && code != 0) append_item(c, i, jel, 2, 1);
        }
        if (!s2) {
            new_triple(c, i, jel, 2);
            if (!r1 && code != 0) append_item(c, i, jel, 1, 2);
            if (!r2 && code != 0) append_item(c, i, jel, 2, 2);
        }
    }
}

void reference_vector(ModelState& m) {
    m.q0.allocate(m.ndof);
    for (int i = 1; i <= m.nnos; ++i)
        if (m.ncp(i) != 0 || m.ncs(i) != 0)
            for (int j = 1; j <= 3; ++j) m.q0(m.dof(i, j)) = m.coor(m.cidx(i, j));
}

void default_nodtab(ModelState& m) {
    for (int i = 1; i <= m.nnos; ++i)
        for (int s = 1; s <= std::min<long>(m.ncp(i), m.nodtab.extent(2)); ++s)
            for (int a = 1; a <= m.ndofp; ++a)
                if (m.nodtab(i, s, a) == 0) m.nodtab(i, s, a) = a;
}

void number_equations(Ctx& c) {
    ModelState& m = c.mdl;
    m.ndofcnt = 0;
    for (int i = 1; i <= m.nnos; ++i) {
        m.i = i;
        if (m.ncp(i) != 0) {
            if (m.ncp(i) == 1)
                normbe(c);
            else
                normbi(c);
            m.ndofcnt = m.dof(i, m.ndofn(i));
        } else if (m.ncs(i) != 0) {
            m.ndofn(i) = 7;
            for (int a = 1; a <= 7; ++a) m.dof(i, a) = m.ndofcnt + a;
            m.ndofcnt = m.dof(i, 7);
        } else {
            stop_unconnected_node(c, i);
        }
    }
    m.ndof = m.ndofcnt;
    reference_vector(m);
    default_nodtab(m);
}

void fit_node_tables(Ctx& c) try {
    ModelState& m = c.mdl;
    const int frames = largest(m.ncp), items = largest(m.nitem);
    fit_list(m.lcs, m.ncs);
    fit_list(m.lcp, m.ncp);
    if (m.nodtab.extent(2) > frames) m.nodtab = first_slots(m.nodtab, frames);
    m.nodpos.fit();
    if (m.itemno.extent(2) > items) {
        m.itemno = first_slots(m.itemno, items);
        m.itemel = first_slots(m.itemel, items);
        m.item_spring = first_slots(m.item_spring, items);
        joints::allocate_joint_state(c.jnt, m, items);
    }
} catch (const std::bad_alloc&) {
    stop_out_of_memory(c, "the node lists, frame-element slot and joint-item tables");
}

void normbac(Ctx& c) {
    ModelState& m = c.mdl;
    const int i = m.i;
    check_slots(c, i);
    for (int jel = 1; jel <= m.ncp(i); ++jel) {
        m.jel = jel;
        m.je = m.lcp(i, jel);
        m.ino = position_in(m, m.je, i);
        if (m.ino != 1 && m.ino != m.notp) stop_not_an_element_end(c, i, jel, m.je);
        normbar(c);
    }
    if (m.ncp(i) < 2) return;
    const double lim = static_cast<double>(-0.99f);
    auto d = [&](int s1, int k1, int s2, int k2) {
        double p = 0.0;
        for (int r = 1; r <= 3; ++r) p += m.vnmel(s1, k1, r) * m.vnmel(s2, k2, r);
        return p;
    };
    auto mirror_key = [&](int je) {
        const int p = m.pa(je);
        for (int r = 1; r <= 3; ++r) m.xkey(3 * p - 3 + r) = 2.0 * m.coor(m.cidx(i, r)) - m.xkey(3 * p - 3 + r);
    };
    auto reverse = [&](int je) {
        const int n = m.notp;
        const bool ex = m.incpex.allocated() && m.incpex.extent(1) >= je && m.incpex.extent(2) >= n;
        for (int k = 1; k <= n; ++k) {
            m.incpaux(k) = m.incp(je, k);
            if (ex) m.incpexaux(k) = m.incpex(je, k);
        }
        for (int k = 1; k <= n; ++k) {
            m.incp(je, k) = m.incpaux(n + 1 - k);
            if (ex) m.incpex(je, k) = m.incpexaux(n + 1 - k);
        }
    };
    for (int jel = 2; jel <= m.ncp(i); ++jel) {
        const int je = m.lcp(i, jel);
        const bool nopp = d(1, 1, jel, 1) < lim || d(1, 2, jel, 1) < lim;  // P or Q
        const bool mopp = d(1, 1, jel, 2) < lim || d(1, 2, jel, 2) < lim;  // R or S
        if (nopp && mopp) {
            c.io.con().list({"acertou m e n do elemento", je});
            mirror_key(je);
        } else if (nopp) {
            c.io.con().list({"acertou n do elemento", je});
            reverse(je);
        } else if (mopp) {
            c.io.con().list({"acertou m do elemento", je});
            mirror_key(je);
            reverse(je);
        }
    }
}

void medvnm(ModelState& m) {
    for (int n = 1; n <= m.nnos; ++n) {
        if (m.ncp(n) == 0) continue;
        double sn[3] = {0, 0, 0}, sm[3] = {0, 0, 0};
        for (int l = 1; l <= m.ncp(n); ++l) {
            const int je = m.lcp(n, l);
            for (int k = 1; k <= m.notp; ++k)
                if (m.incp(je, k) == n)
                    for (int r = 0; r < 3; ++r) {
                        sn[r] += m.xp(je, 5 + r, k);
                        sm[r] += m.xp(je, 9 + r, k);
                    }
        }
        const double ln = std::sqrt(dot(sn, sn)), lm = std::sqrt(dot(sm, sm));
        for (int l = 1; l <= m.ncp(n); ++l) {
            const int je = m.lcp(n, l);
            for (int k = 1; k <= m.notp; ++k)
                if (m.incp(je, k) == n)
                    for (int r = 0; r < 3; ++r) {
                        m.xp(je, 5 + r, k) = sn[r] / ln;
                        m.xp(je, 9 + r, k) = sm[r] / lm;
                    }
        }
    }
}

void geobar(Ctx& c) {
    ModelState& m = c.mdl;
    for (int je = 1; je <= m.nelp; ++je) {
        for (int k = 1; k <= m.notp; ++k)
            for (int r = 1; r <= 3; ++r) m.xp(je, r, k) = m.q0(m.dof(m.incp(je, k), r));
        auto X = [&](int k, int r) { return m.xp(je, r, k); };
        for (int k = 1; k <= m.notp; ++k) {
            double vn[3], vm[3];
            node_vectors(c, je, k, m.incp(je, k), X, -1.0, vn, vm);
            store_vectors(c, je, k, vn, vm);
        }
    }
    medvnm(m);
}

}  // namespace model
