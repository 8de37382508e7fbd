#include "model/incid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/incidread.hpp"
#include "model/numerics.hpp"
#include "model/topology.hpp"
#include "common/readcheck.hpp"

namespace model {

namespace {

using fort::Val;

std::string of(const char* what, long k) { return std::string(what) + " " + std::to_string(k); }

// The first place (0 .. 1 along the element) on the piece lo .. hi where the speed |x'| of a
// frame element's axis may vanish, or -1 when it is positive on the whole piece; b holds the
// Bernstein coefficients of x' on the piece, coefficient i, component j at b[3 i + j]. x' is a
// weighted mean of its coefficients, so when every coefficient has a positive component along the
// piece's chord (their sum: the mean of x' over the piece), x' keeps that component and cannot
// vanish. Otherwise both halves are tried (de Casteljau's split), down to `depth` halvings, where a
// piece still unproven has a speed of rounding size against the coefficients: its middle is
// returned. A smooth arc is proven in a few splits: the coefficients of a short piece lie close to
// its tangent.
double first_speed_zero(const std::vector<double>& b, double lo, double hi, int depth) {
    const std::size_t n = b.size() / 3;
    double r[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[j] += b[3 * i + j];
    bool proven = true;
    for (std::size_t i = 0; i < n && proven; ++i)
        proven = b[3 * i] * r[0] + b[3 * i + 1] * r[1] + b[3 * i + 2] * r[2] > 0.0;
    if (proven) return -1.0;
    if (depth == 0) return 0.5 * (lo + hi);
    std::vector<double> w = b, left(b.size()), right(b.size());
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < 3; ++j) {
            left[3 * k + j] = w[j];
            right[3 * (n - 1 - k) + j] = w[3 * (n - 1 - k) + j];
        }
        for (std::size_t i = 0; i + 1 < n - k; ++i)
            for (std::size_t j = 0; j < 3; ++j) w[3 * i + j] = 0.5 * (w[3 * i + j] + w[3 * (i + 1) + j]);
    }
    const double mid = 0.5 * (lo + hi);
    const double u = first_speed_zero(left, lo, mid, depth - 1);
    return u >= 0.0 ? u : first_speed_zero(right, mid, hi, depth - 1);
}

// The derivative along an element of n >= 3 equally spaced nodes (u = 0 .. 1, node k at
// (k - 1) / (n - 1)) of the Lagrange polynomial through the node values v_k: its Bernstein
// coefficients on 0 .. 1, b = D v, D of n - 1 rows and n columns, row-major.
std::vector<double> lagrange_derivative_to_bernstein(int n) {
    const int d = n - 2;  // degree of the derivative
    std::vector<double> D(static_cast<std::size_t>((d + 1) * n), 0.0);
    for (int k = 0; k < n; ++k) {
        // monomial coefficients of L_k(u), built factor by factor
        std::vector<double> p{1.0};
        const double uk = static_cast<double>(k) / (n - 1);
        for (int j = 0; j < n; ++j) {
            if (j == k) continue;
            const double uj = static_cast<double>(j) / (n - 1), s = 1.0 / (uk - uj);
            std::vector<double> q(p.size() + 1, 0.0);
            for (std::size_t i = 0; i < p.size(); ++i) {
                q[i] -= uj * s * p[i];
                q[i + 1] += s * p[i];
            }
            p = std::move(q);
        }
        // derivative a_i = (i + 1) p_{i+1}, then b_i = sum over j <= i of C(i, j) / C(d, j) a_j
        for (int i = 0; i <= d; ++i) {
            double bi = 0.0, cij = 1.0, cdj = 1.0;  // C(i, j), C(d, j) at j = 0
            for (int j = 0; j <= i; ++j) {
                bi += cij / cdj * (j + 1) * p[static_cast<std::size_t>(j + 1)];
                cij = cij * (i - j) / (j + 1);
                cdj = cdj * (d - j) / (j + 1);
            }
            D[static_cast<std::size_t>(i * n + k)] = bi;
        }
    }
    return D;
}

// The stop of a frame element e whose axis folds at u (0 .. 1 from its first node to its last).
// With c the line from the first node to the last, the nodes' fractions (x_k - x_1).c / c.c say
// how they lie along it: in their order (rising fractions) a fold comes from uneven spacing, the
// curve overshooting a node and coming back.
[[noreturn]] void stop_frame_axis_fold(Ctx& c, int e, double u) {
    const auto& m = c.mdl;
    const int n = m.notp;
    double cc[3], len2 = 0.0;
    for (int j = 1; j <= 3; ++j) {
        cc[j - 1] = m.xp(e, j, n) - m.xp(e, j, 1);
        len2 += cc[j - 1] * cc[j - 1];
    }
    std::string along;
    bool in_order = true;
    double last = 0.0;
    for (int k = 1; k <= n; ++k) {
        double s = 0.0;
        for (int j = 1; j <= 3; ++j) s += (m.xp(e, j, k) - m.xp(e, j, 1)) * cc[j - 1];
        const double v = s / len2;
        if (k > 1 && !(v > last)) in_order = false;
        last = v;
        char at[32];
        std::snprintf(at, sizeof at, "%.4g", v);
        along += std::string(k == 1 ? "" : k == n ? " and " : ", ") + at;
    }
    // the place of the fold: natural coordinate and point
    const double xi = 2.0 * u - 1.0;
    std::vector<double> nodes(static_cast<std::size_t>(n)), l(nodes.size()), dl(nodes.size());
    for (int k = 1; k <= n; ++k) nodes[static_cast<std::size_t>(k - 1)] = (2.0 * k - 1.0 - n) / (n - 1);
    lagrange_stepwise(n, nodes.data(), xi, l.data(), dl.data());
    double x[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= n; ++k)
        for (int j = 1; j <= 3; ++j) x[j - 1] += l[static_cast<std::size_t>(k - 1)] * m.xp(e, j, k);
    char where[160];
    std::snprintf(where, sizeof where, "xi = %.4g (the element's coordinate, -1 at its first node and 1 at its last), "
                  "at (%.6g, %.6g, %.6g)", xi, x[0], x[1], x[2]);
    stop_run(c, "pavimento.txt, " + frame_node_lines(m, e) + ": the axis of frame element " + std::to_string(e) +
                    ", the curve through these nodes in their order, doubles back: the nodes lie at the fractions " +
                    along + " of the way from the first node to the last, and the curve's speed along the element "
                    "falls to zero and turns back at " + where + "; " +
                    (in_order ? "the interior nodes are unevenly spaced, so that the curve through them overshoots and "
                                "comes back; "
                              : "") +
                    "expected the nodes of a frame element in their order along its axis, spaced so that the curve "
                    "through them runs from the first node to the last without turning back (equally spaced on a "
                    "straight member)");
}

// How far the interior nodes of frame element e lie from even spacing, as a fraction of the
// element's length: node k sits at t_k, the length of the polyline of its nodes from the first
// node to node k over the whole polyline's, and the largest |t_k - (k - 1) / (notp - 1)| is
// returned. Equal chords give 0, on a straight member as on an arc.
double interior_node_offset(const ModelState& m, int e) {
    const int n = m.notp;
    std::vector<double> t(static_cast<std::size_t>(n) + 1, 0.0);  // t[k], k = 1 .. n
    for (int k = 2; k <= n; ++k) {
        double d2 = 0.0;
        for (int j = 1; j <= 3; ++j) d2 += (m.xp(e, j, k) - m.xp(e, j, k - 1)) * (m.xp(e, j, k) - m.xp(e, j, k - 1));
        t[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k - 1)] + std::sqrt(d2);
    }
    double off = 0.0;
    for (int k = 2; k < n; ++k)
        off = std::max(off, std::fabs(t[static_cast<std::size_t>(k)] / t[static_cast<std::size_t>(n)] -
                                      static_cast<double>(k - 1) / (n - 1)));
    return off;
}

// Element numbers in rising order as ranges, "1-4, 9 and 12-15"; past the first `shown` ranges
// the rest is cut to ", ...".
std::string number_ranges(const std::vector<int>& v, std::size_t shown) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i;
        while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
        r.push_back(std::to_string(v[i]) + (j > i ? "-" + std::to_string(v[j]) : ""));
        i = j + 1;
    }
    std::string s;
    for (std::size_t i = 0; i < r.size() && i < shown; ++i)
        s += (i == 0 ? "" : i + 1 == r.size() ? " and " : ", ") + r[i];
    return r.size() > shown ? s + ", ..." : s;
}

}  // namespace

void read_shell_incidences(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment lines before the shell incidences");
    rd.skip("the comment lines before the shell incidences");
    out.list({"incidenca dos elementos"});
    out.list({"elemento, no1, no2,...no6"});
    m.ncs.fill(0);
    m.lcs.fill(0);
    fort::ItemBlock items(rd, m.nel, "shell element");
    std::vector<Val> echo;
    for (int line = 1; line <= m.nel; ++line) {
        const int k = read_incidences(rd, items, "shell", m.inc, m.nne, m.nnos, "node number", echo);
        out.list(echo);
        for (int i = 1; i <= m.nne; ++i) addlist(rd, m.ncs, m.lcs, m.inc(k, i), k, "shell", "");
    }
    fort::check_block_end(rd, rd.count("nel"), "the shell incidences", 1 + m.nne);
}

void read_frame_incidences(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);
    rd.skip("the comment lines before the frame incidences");
    rd.skip("the comment lines before the frame incidences");
    out.list({"incidenca dos elementos"});
    out.list({"elemento, no1, no2,...no6"});
    m.ncp.fill(0);
    m.lcp.fill(0);
    fort::ItemBlock items(rd, m.nelp, "frame element");
    std::vector<Val> echo;
    for (int line = 1; line <= m.nelp; ++line) {
        const int k = read_incidences(rd, items, "frame", m.incp, m.notp, m.nnos, "node number", echo);
        if (m.incidence_line.extent(1) >= k) m.incidence_line(k) = rd.record_line();
        rd.get(m.pa(k), "the key node of " + of("frame element", k));
        fort::check_range(rd, m.pa(k), m.nkey, "the key node of " + of("frame element", k) + ": key node number");
        rd.get(m.pb(k), "the orientation code of " + of("frame element", k));
        if (m.pb(k) != 0 && m.pb(k) != 1)
            rd.fail("the orientation code of " + of("frame element", k) + " must be 0 or 1, found " +
                    std::to_string(m.pb(k)));
        echo.emplace_back(m.pa(k));
        echo.emplace_back(m.pb(k));
        out.list(echo);
        for (int i = 1; i <= m.notp; ++i) addlist(rd, m.ncp, m.lcp, m.incp(k, i), k, "frame", "");
    }
    fort::check_block_end(rd, rd.count("nelp"), "the frame incidences", 3 + m.notp);
}

void read_frame_end_conditions(Ctx& c) {
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    rd.skip("the comment lines before the frame end conditions");
    rd.skip("the comment lines before the frame end conditions");
    fort::ItemBlock items(rd, m.nelp, "frame element");
    for (int line = 1; line <= m.nelp; ++line) {
        int k = 0;
        rd.begin();
        rd.get(k, "a frame element number");
        items.take(k);
        m.end_conditions_line(k) = rd.record_line();
        const std::string el = of("frame element", k);
        rd.get(m.m1(k, 1), "the connection code at the first node of " + el);
        rd.get(m.m1(k, 2), "the connection code at the last node of " + el);
        rd.get(m.m2(k, 1), "the spring type at the first node of " + el);
        rd.get(m.m2(k, 2), "the spring type at the last node of " + el);
    }
    fort::check_block_end(rd, rd.count("nelp"), "the frame end conditions", 5);
}

void read_coordinates(Ctx& c) {
    static const fort::Format fxyz("(1X,I7,3(1X,F27.10))");
    auto& m = c.mdl;
    auto& rd = c.io.in(3);
    auto& out = c.io.out(50);

    rd.skip("the comment lines before the node coordinates");
    rd.skip("the comment lines before the node coordinates");
    out.list({"coordenadas dos nos nao leio alfa e beta"});
    out.list({"no,x,y,z"});
    m.coor.fill(0.0);
    {
        fort::ItemBlock items(rd, m.nnos, "node");
        for (int line = 1; line <= m.nnos; ++line) {
            int k = 0;
            rd.begin();
            rd.get(k, "a node number");
            items.take(k);
            m.coor_line(k) = rd.record_line();
            const std::string what = "the coordinates x, y, z of " + of("node", k);
            for (int j = 1; j <= 3; ++j) fort::get_finite(rd, m.coor(m.cidx(k, j)), what);
            out.fmt(fxyz, {k, m.coor(m.cidx(k, 1)), m.coor(m.cidx(k, 2)), m.coor(m.cidx(k, 3))});
        }
    }
    fort::check_block_end(rd, rd.count("nnos"), "the node coordinates", 4);

    rd.skip("the comment lines before the key-node coordinates");
    rd.skip("the comment lines before the key-node coordinates");
    out.list({"coordenadas dos nós chave"});
    out.list({"no,x,y,z"});
    {
        fort::ItemBlock items(rd, m.nkey, "key node");
        for (int line = 1; line <= m.nkey; ++line) {
            int k = 0;
            rd.begin();
            rd.get(k, "a key node number");
            items.take(k);
            fort::get_finite(rd, m.xkey(3 * k - 2), "x of " + of("key node", k));
            fort::get_finite(rd, m.xkey(3 * k - 1), "y of " + of("key node", k));
            fort::get_finite(rd, m.xkey(3 * k), "z of " + of("key node", k));
            out.fmt(fxyz, {k, m.xkey(3 * k - 2), m.xkey(3 * k - 1), m.xkey(3 * k)});
        }
    }
    fort::check_block_end(rd, rd.count("nkey"), "the key-node coordinates", 4);

    // Reference positions of the frame element nodes.
    for (int je = 1; je <= m.nelp; ++je)
        for (int k = 1; k <= m.notp; ++k)
            for (int j = 1; j <= 3; ++j) m.xp(je, j, k) = m.coor(m.cidx(m.incp(je, k), j));
}

void check_element_node_positions(Ctx& c) {
    const auto& m = c.mdl;
    auto check = [&](const char* kind, int e, int nn, auto node_of) {
        auto pos = [&](int n, int j) { return m.coor(m.cidx(n, j)); };
        auto dist = [&](int a, int b) {
            double s = 0.0;
            for (int j = 1; j <= 3; ++j) s += (pos(a, j) - pos(b, j)) * (pos(a, j) - pos(b, j));
            return std::sqrt(s);
        };
        double size = 0.0;
        for (int i = 1; i <= nn; ++i)
            for (int k = i + 1; k <= nn; ++k) size = std::max(size, dist(node_of(i), node_of(k)));
        for (int i = 1; i <= nn; ++i)
            for (int k = i + 1; k <= nn; ++k) {
                const int a = node_of(i), b = node_of(k);
                if (dist(a, b) > 1e-12 * size) continue;
                char xyz[120];
                std::snprintf(xyz, sizeof xyz, "(%.10g, %.10g, %.10g)", pos(a, 1), pos(a, 2), pos(a, 3));
                const std::string what = a == b ? "names node " + std::to_string(a) + " twice"
                                                : "has nodes " + std::to_string(a) + " and " + std::to_string(b);
                stop_run(c, std::string("pavimento.txt: ") + kind + " element " + std::to_string(e) + " " + what +
                                " (its local nodes " + std::to_string(i) + " and " + std::to_string(k) +
                                ") at the same position " + xyz + "; expected distinct positions for the nodes of an "
                                "element");
            }
    };
    for (int e = 1; e <= m.nel; ++e) check("shell", e, m.nne, [&](int i) { return m.inc(e, i); });
    for (int e = 1; e <= m.nelp; ++e) check("frame", e, m.notp, [&](int i) { return m.incp(e, i); });

    // The axis of a frame element, the curve x(u) through its nodes in their order (u = 0 at the
    // first node, 1 at the last), folds where its speed |x'(u)| falls to zero: the curve stops
    // and, in general, turns back over itself. The speed is tested over the whole element on the
    // Bernstein coefficients of x' (first_speed_zero); an arc, however far it turns, keeps its
    // speed and reads through. Two nodes span a straight segment of positive speed.
    const int n = m.notp;
    if (m.nelp == 0 || n < 3) return;
    const std::vector<double> D = lagrange_derivative_to_bernstein(n);
    std::vector<double> b(static_cast<std::size_t>(3 * (n - 1)));
    for (int e = 1; e <= m.nelp; ++e) {
        for (int i = 0; i <= n - 2; ++i)
            for (int j = 1; j <= 3; ++j) {
                double s = 0.0;
                for (int k = 1; k <= n; ++k)
                    s += D[static_cast<std::size_t>(i * n + k - 1)] * (m.xp(e, j, k) - m.xp(e, j, 1));
                b[static_cast<std::size_t>(3 * i + j - 1)] = s;
            }
        const double fold = first_speed_zero(b, 0.0, 1.0, 30);
        if (fold < 0.0) continue;
        stop_frame_axis_fold(c, e, fold);
    }
}

std::string frame_node_lines(const ModelState& m, int e) {
    std::string nodes, lines;
    for (int k = 1; k <= m.notp; ++k) {
        const std::string sep = k == 1 ? "" : k == m.notp ? " and " : ", ";
        nodes += sep + std::to_string(m.incp(e, k));
        lines += sep + std::to_string(m.coor_line(m.incp(e, k)));
    }
    return "lines " + lines + " (the coordinates of nodes " + nodes + ")";
}

// The deformation no point sees: a displacement of one direction whose derivative along the axis
// is the Legendre polynomial of degree ng1 (zero at the ng1 Gauss points, so no strain there), of
// degree ng1 + 1 <= notp - 1, which the element's nodes carry, and zero at both ends (the
// polynomial's integral over -1 .. 1 is zero), so that the neighbouring elements do not hold it.
std::string too_few_axial_points(const ModelState& m) {
    if (m.nelp == 0 || m.ng1 >= m.notp - 1) return {};
    return "the frame elements are integrated at ng1 = " + std::to_string(m.ng1) + " point" +
           (m.ng1 == 1 ? "" : "s") + " along their axis (pavimento.txt, line " + std::to_string(m.frame_counts_line) +
           "), fewer than the " + std::to_string(m.notp - 1) + " that an element of " + std::to_string(m.notp) +
           " nodes needs: each element has a deformation of its interior nodes that no integration point sees "
           "and nothing resists; give ng1 of at least " + std::to_string(m.notp - 1) + " (notp - 1)";
}

// The deflection of a cantilever of the frame-spring section 10 m long under a tip load, in 1 to 8
// elements integrated at notp points, against the converged member (docs/input-reference.md, ng1):
// 2-node elements 99 % short in 1 element to 77 % in 8, 3-node elements evenly spaced 26 to 0.9 %;
// 4-node elements evenly spaced 3.8 to 0.3 % (0 with the Poisson ratios of 0 for the pairs x-y and
// x-z that sectionprep writes), and with interior nodes pushed apart from even spacing (the most
// stiffening arrangement) by 0.005 of the element's length 5.9 to 0.7 %, by 0.01 9.5 to 1.7 %, by
// 0.02 20 to 5.5 %, at 1/4 and 1/2 of the length 21 to 41 %. At notp - 1 points the 3- and 4-node
// elements all come within 1.4 % from 2 elements on. Above this offset, then, an element of 4 or
// more nodes at notp points is named.
constexpr double kLockingNodeOffset = 0.005;

void warn_axial_points_lock(Ctx& c) {
    const ModelState& m = c.mdl;
    if (m.nelp == 0 || m.ng1 != m.notp) return;
    // The element's axis and section vectors are polynomials of degree notp - 1 in its coordinate.
    // Bending under a moment that varies along the axis turns the sections by a polynomial one
    // degree above the slope that a 3-node element's axis can take (a 2-node element's axis takes
    // no bending at all), and where the interior nodes are unevenly spaced the bent axis is no
    // polynomial of the element's coordinate: such an element cannot bend without shear strain.
    // Held at as many points as nodes, that shear is resisted by the section's G A and stiffens the
    // bending (the exact bending of a uniform moment, interpolated at the nodes, keeps shear strains
    // of 13 % of its turn over the element at the 4 points of an element with interior nodes at 1/4
    // and 1/2 of its length, and 2.4 % at 3); at one point fewer the leftover shear is small, nil on
    // evenly spaced nodes. Evenly spaced elements of 4 nodes or more bend under a linearly varying
    // moment without shear and are left alone.
    std::vector<int> named;
    double worst = 0.0;
    int worst_el = 0;
    for (int e = 1; e <= m.nelp; ++e) {
        const double off = m.notp <= 3 ? 0.0 : interior_node_offset(m, e);
        if (m.notp <= 3 || off > kLockingNodeOffset) named.push_back(e);
        if (off > worst) {
            worst = off;
            worst_el = e;
        }
    }
    if (named.empty()) return;
    const int nn = static_cast<int>(named.size());
    const std::string all = nn == 1 ? "the frame element" : nn == 2 ? "both frame elements"
                                                                     : "all " + std::to_string(nn) + " frame elements";
    const std::string which =
        (nn == m.nelp ? all : std::to_string(nn) + " of the " + std::to_string(m.nelp) + " frame elements") + " (" +
        number_ranges(named, 5) + ")";
    char offset[200] = "";
    if (m.notp > 3)
        std::snprintf(offset, sizeof offset,
                      ", and the interior nodes lie off even spacing by more than %.3g of the element's length "
                      "(up to %.3g, element %d)",
                      kLockingNodeOffset, worst, worst_el);
    const std::string why =
        m.notp > 3 ? std::string("such an element cannot bend without shear strain at its points, and its bending is "
                                 "stiffened (a cantilever in 1 to 8 elements with interior nodes at 1/4 and 1/2 of "
                                 "each deflects 21 to 41 % too little)")
                   : "an element of " + std::to_string(m.notp) + " nodes cannot bend" +
                         (m.notp == 3 ? " under a varying moment" : "") +
                         " without shear strain at its points, and its bending is stiffened (a cantilever in 1 to 8 "
                         "evenly spaced elements deflects " +
                         (m.notp == 3 ? "26 to 0.9" : "99 to 77") + " % too little)";
    c.io.warning(which + (nn == 1 ? " is" : " are") + " integrated at ng1 = " + std::to_string(m.ng1) +
                 " points along the axis (pavimento.txt, line " + std::to_string(m.frame_counts_line) +
                 "), as many as the element's nodes" + offset + ": " + why + "; for members in bending give ng1 = " +
                 std::to_string(m.notp - 1) + " (notp - 1)");
}

void stop_unconnected_node(Ctx& c, int node) {
    const std::string msg = "algo errado nas incidências";
    c.io.con().list({msg});
    c.io.flush_all();
    throw fort::FatalStop(node > 0 ? msg + ": node " + std::to_string(node) + " lies in no element" : msg);
}

void stop_not_an_element_end(Ctx& c, int node, int slot, int el) {
    const std::string msg = "algo errado na incidência inversa";
    c.io.con().list({msg, node, slot, el});
    c.io.flush_all();
    std::string text = msg + ": node " + std::to_string(node) + ", slot " + std::to_string(slot) + ", element " +
                       std::to_string(el);
    // Where and why: the element's incidence line, the position of the node in it and the other
    // frame elements at the node.
    const auto& m = c.mdl;
    const bool known = el >= 1 && el <= m.incp.extent(1) && m.incidence_line.extent(1) >= el && node >= 1 &&
                       node <= m.ncp.extent(1);
    if (known) {
        int pos = 0;
        for (int k = 1; k <= m.notp && pos == 0; ++k)
            if (m.incp(el, k) == node) pos = k;
        std::string others;
        for (int s = 1; s <= m.ncp(node) && s <= m.lcp.extent(2); ++s)
            if (m.lcp(node, s) != el) others += (others.empty() ? "" : ", ") + std::to_string(m.lcp(node, s));
        text = "pavimento.txt, line " + std::to_string(m.incidence_line(el)) + ": frame element " +
               std::to_string(el) + " has node " + std::to_string(node) +
               (pos > 1 && pos < m.notp ? " as its interior node " + std::to_string(pos) + " of " + std::to_string(m.notp)
                                        : " not as its first or last node") +
               ", and frame element" + (others.find(',') != std::string::npos ? "s " : " ") + others +
               " also meet" + (others.find(',') != std::string::npos ? "" : "s") + " it there; frame elements may "
               "share only their first and last nodes: split the element at the node, or give the other element "
               "a node of its own (" + text + ")";
    }
    throw fort::FatalStop(text);
}

}  // namespace model
