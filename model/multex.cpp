#include "model/multex.hpp"

#include <string>
#include <vector>

#include "model/readcheck.hpp"

namespace model {

namespace {

using fort::Val;

// Adds element k to the list of expanded node n; more than maxelno elements stop the read.
void addlist(fort::ListReader& rd, Arr1<int>& nc, Arr2<double>& lc, int n, int k, const char* kind) {
    if (nc(n) >= maxelno)
        rd.fail("node " + std::to_string(n) + " of the expanded mesh lies in more than " + std::to_string(maxelno) +
                " " + kind + " elements");
    nc(n) = nc(n) + 1;
    lc(n, nc(n)) = static_cast<double>(k);
}

}  // namespace

void lemultex(Ctx& c) {
    static const fort::Format fcount("(1X,3I7,1(1X,F27.10),3I7)");
    static const fort::Format fshell("(18I6)");
    static const fort::Format fframe("(1X,7(1X,I7))");
    static const fort::Format fxyz("(1X,I7,3(1X,F27.10))");
    auto& m = c.mdl;
    auto& rd = c.io.in(32);
    auto& out = c.io.out(50);

    rd.skip("the comment line before the node count of the expanded mesh");
    rd.read(fort::item(m.nnoex, "the node count of the expanded mesh (nnoex)"));
    rd.check_count(m.nnoex, "the node count of the expanded mesh (nnoex)");
    out.list({"nnoex"});
    out.fmt(fcount, {m.nnoex});

    m.coordex.allocate(3 * m.nnoex);
    m.incex.allocate(m.nel, m.nne);
    m.incpex.allocate(m.nelp, m.notp);
    m.lcpex.allocate(m.nnoex, maxelno);
    m.lcsex.allocate(m.nnoex, maxelno);
    m.ncsex.allocate(m.nnoex);
    m.ncpex.allocate(m.nnoex);
    m.vnoex.allocate(m.nnoex);

    std::vector<Val> echo;

    rd.skip("the comment lines before the shell incidences of the expanded mesh");
    rd.skip("the comment lines before the shell incidences of the expanded mesh");
    out.list({"incidenca dos elementos de casca"});
    out.list({"elemento, no1, no2,...no10"});
    {
        ItemBlock items(rd, m.nel, "shell element");
        for (int line = 1; line <= m.nel; ++line) {
            int k = 0;
            rd.begin();
            rd.get(k, "a shell element number");
            items.take(k);
            echo.assign(1, Val(k));
            const std::string el = "the nodes of shell element " + std::to_string(k);
            for (int j = 1; j <= m.nne; ++j) {
                rd.get(m.incex(k, j), el);
                chkrange(rd, m.incex(k, j), m.nnoex, [&] {
                    return "node " + std::to_string(j) + " of shell element " + std::to_string(k) +
                           ": expanded-mesh node number";
                });
                echo.emplace_back(m.incex(k, j));
            }
            out.fmt(fshell, echo);
            for (int j = 1; j <= m.nne; ++j) addlist(rd, m.ncsex, m.lcsex, m.incex(k, j), k, "shell");
        }
    }

    rd.skip("the comment lines before the frame incidences of the expanded mesh");
    rd.skip("the comment lines before the frame incidences of the expanded mesh");
    out.list({"incidenca dos elementos de portico"});
    out.list({"elemento, no1, no2,no3,no4"});
    {
        ItemBlock items(rd, m.nelp, "frame element");
        for (int line = 1; line <= m.nelp; ++line) {
            int k = 0;
            rd.begin();
            rd.get(k, "a frame element number");
            items.take(k);
            echo.assign(1, Val(k));
            const std::string el = "the nodes of frame element " + std::to_string(k);
            for (int j = 1; j <= m.notp; ++j) {
                rd.get(m.incpex(k, j), el);
                chkrange(rd, m.incpex(k, j), m.nnoex, [&] {
                    return "node " + std::to_string(j) + " of frame element " + std::to_string(k) +
                           ": expanded-mesh node number";
                });
                echo.emplace_back(m.incpex(k, j));
            }
            out.fmt(fframe, echo);
            for (int j = 1; j <= m.notp; ++j) addlist(rd, m.ncpex, m.lcpex, m.incpex(k, j), k, "frame");
        }
    }

    rd.skip("the comment lines before the node coordinates of the expanded mesh");
    rd.skip("the comment lines before the node coordinates of the expanded mesh");
    out.list({"coordenadas dos nos"});
    out.list({"no,x,y,z"});
    {
        ItemBlock items(rd, m.nnoex, "node");
        for (int line = 1; line <= m.nnoex; ++line) {
            int k = 0;
            rd.begin();
            rd.get(k, "a node number of the expanded mesh");
            items.take(k);
            const std::string what = "the coordinates x, y, z of node " + std::to_string(k);
            rd.get(m.coordex(3 * k - 2), what);
            rd.get(m.coordex(3 * k - 1), what);
            rd.get(m.coordex(3 * k), what);
            out.fmt(fxyz, {k, m.coordex(3 * k - 2), m.coordex(3 * k - 1), m.coordex(3 * k)});
        }
    }
}

}  // namespace model
