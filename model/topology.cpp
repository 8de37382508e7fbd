// Node and element arrays, parameter and equation numbering, frame-element slots, joint items
// and the frame node unit vectors.
#include "model/topology.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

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
// Each frame element takes its end tangent from the Lagrange interpolant of its own nodes, which
// misses the tangent of the curve the nodes lie on. On a circular arc whose successive chords turn
// by phi, a 4-node element's end tangent is off by 0.074 degrees at phi = 10 degrees, 0.24 at 15
// and 1.6 at 30; the two elements that meet at a node of the arc are off to opposite sides, so
// their vectors there differ by twice that and miss the parallel test of the ties (0.26 degrees):
// a code-1 junction of a smooth member would become a spring joint between nearly parallel vectors,
// which hardly resists the turn (the member then is many times too flexible). A code-1 junction
// is therefore first tested for smoothness: the angle between the two elements' directions
// through the node is set against the error that interpolation alone gives each of them, taken as
// the end-tangent error of an element with the same node count on a circular arc turning as much
// per node spacing as the element's own chords do (zero for a straight element). When the angle
// is within kSmoothFactor times the sum of the two errors, the junction is part of one smooth
// member: both elements get their vectors at the node from one member tangent, the mean of their
// two directions weighted by the inverse of their errors (on an arc the two errors are opposite
// and proportional to the weights, so the mean is the arc's tangent to first order), and the ties
// of the numbering then share them. A larger angle is an intended kink and keeps its joint. The
// factor covers curves of varying curvature (ellipses, catenaries, helices, whose errors reach a
// few times the circle's); for 4-node elements it takes kinks below about 0.6 degrees at 10
// degrees per node spacing, 1.9 at 15 and 12 at 30 as smooth.
constexpr double kSmoothFactor = 4.0;
// A joint item between vectors closer to parallel than this is reported: its spring hardly acts.
constexpr double kNearlyParallelDeg = 5.0;
constexpr double kDeg = 180.0 / 3.14159265358979323846;

double angle_between(const double* a, const double* b) {
    double x[3];
    cross(a, b, x);
    return std::atan2(std::sqrt(dot(x, x)), dot(a, b));
}

// Tangent of frame element je at its local node ino, from the positions of its nodes (the
// derivative normbar takes), without touching the work area.
void element_tangent(const ModelState& m, int je, int ino, double* t) {
    const int n = m.notp;
    double x[10], l[10], dl[10];
    for (int k = 1; k <= n; ++k) x[k - 1] = node_coord(k, n);
    lagrange_stepwise(n, x, node_coord(ino, n), l, dl);
    t[0] = t[1] = t[2] = 0.0;
    for (int k = 1; k <= n; ++k)
        for (int r = 0; r < 3; ++r) t[r] += dl[k - 1] * m.coor(m.cidx(m.incp(je, k), r + 1));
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

// Interpolation error of the end tangents of frame element je: arc_end_tangent_error at the mean
// turn between its successive chords.
double end_tangent_error(const ModelState& m, int je) {
    const int n = m.notp;
    if (n < 3) return 0.0;
    auto chord = [&](int k, double* v) {
        for (int r = 1; r <= 3; ++r) v[r - 1] = m.coor(m.cidx(m.incp(je, k + 1), r)) - m.coor(m.cidx(m.incp(je, k), r));
    };
    double turn = 0.0;
    for (int k = 1; k <= n - 2; ++k) {
        double a[3], b[3];
        chord(k, a);
        chord(k + 1, b);
        turn += angle_between(a, b);
    }
    return arc_end_tangent_error(n, turn / (n - 2));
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

// Code-1 junctions of node i (vectors of every slot in vnmel and xp, iend set) between the slot-1
// element and another that continue one smooth member get their vectors from the member tangent.
void share_smooth_junctions(Ctx& c, int i) {
    ModelState& m = c.mdl;
    const int n = m.notp;
    // direction of an element at the node, pointing the way through the node from slot 1's element
    // into the others: along the element's tangent where slot 1 ends and the other starts
    auto through = [&](int jel, bool first, double* u) {
        const int je = m.lcp(i, jel), ino = m.iend(jel) == 1 ? 1 : n;
        element_tangent(m, je, ino, u);
        const bool along = first ? m.iend(jel) == 2 : m.iend(jel) == 1;
        for (int r = 0; r < 3; ++r) u[r] = along ? u[r] : -u[r];
        return unit_vector(u);
    };
    const int ea = m.lcp(i, 1), inoa = m.iend(1) == 1 ? 1 : n;
    double ua[3];
    if (!through(1, true, ua)) return;
    const double erra = end_tangent_error(m, ea);
    bool shared = false;
    double member[3] = {0.0, 0.0, 0.0};
    for (int jel = 2; jel <= m.ncp(i); ++jel) {
        const int eb = m.lcp(i, jel), inob = m.iend(jel) == 1 ? 1 : n;
        if (m.m1(eb, m.iend(jel)) != 1) continue;
        double ub[3];
        if (!through(jel, false, ub)) continue;
        const double errb = end_tangent_error(m, eb);
        if (!(erra + errb > 0.0)) continue;  // straight elements: their tangents are exact
        const double kink = angle_between(ua, ub);
        if (!(kink <= kSmoothFactor * (erra + errb))) continue;
        if (!shared) {
            for (int r = 0; r < 3; ++r)
                member[r] = erra == 0.0 ? ua[r] : errb == 0.0 ? ub[r] : ua[r] / erra + ub[r] / errb;
            if (!unit_vector(member)) continue;
            double ta[3];
            for (int r = 0; r < 3; ++r) ta[r] = m.iend(1) == 2 ? member[r] : -member[r];
            set_vectors_on(c, i, 1, inoa, ta);
            shared = true;
        }
        double tb[3];
        for (int r = 0; r < 3; ++r) tb[r] = m.iend(jel) == 1 ? member[r] : -member[r];
        set_vectors_on(c, i, jel, inob, tb);
        c.io.out(50).list({"frame elements", ea, "and", eb, "continue one member at node", i,
                           "(tangents", kink * kDeg, "degrees apart): section vectors on the member tangent"});
    }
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
    const double deg = angle_between(a, b) * kDeg;
    if (!(deg < kNearlyParallelDeg)) return;
    char txt[24];
    std::snprintf(txt, sizeof txt, "%.3g", deg);
    const char* name[] = {"", "vn", "vm"};
    c.io.warning("node " + std::to_string(i) + ": frame elements " + std::to_string(m.lcp(i, 1)) + " and " +
                 std::to_string(m.lcp(i, jel)) + " are joined by a spring between section vectors " + name[k1] +
                 " and " + name[k2] + " only " + txt +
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
