#include "model/incid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/incidread.hpp"
#include "model/topology.hpp"
#include "common/readcheck.hpp"

namespace model {

namespace {

using fort::Val;

std::string of(const char* what, long k) { return std::string(what) + " " + std::to_string(k); }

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
    throw fort::FatalStop(msg + ": node " + std::to_string(node) + ", slot " + std::to_string(slot) +
                          ", element " + std::to_string(el));
}

}  // namespace model
