#include "model/multex.hpp"

#include <string>
#include <vector>

#include "model/incidread.hpp"
#include "model/readcheck.hpp"

namespace model {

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

    std::vector<fort::Val> echo;

    rd.skip("the comment lines before the shell incidences of the expanded mesh");
    rd.skip("the comment lines before the shell incidences of the expanded mesh");
    out.list({"incidenca dos elementos de casca"});
    out.list({"elemento, no1, no2,...no10"});
    {
        ItemBlock items(rd, m.nel, "shell element");
        for (int line = 1; line <= m.nel; ++line) {
            const int k =
                read_incidences(rd, items, "shell", m.incex, m.nne, m.nnoex, "expanded-mesh node number", echo);
            out.fmt(fshell, echo);
            for (int j = 1; j <= m.nne; ++j)
                addlist(rd, m.ncsex, m.lcsex, m.incex(k, j), k, "shell", " of the expanded mesh");
        }
    }

    rd.skip("the comment lines before the frame incidences of the expanded mesh");
    rd.skip("the comment lines before the frame incidences of the expanded mesh");
    out.list({"incidenca dos elementos de portico"});
    out.list({"elemento, no1, no2,no3,no4"});
    {
        ItemBlock items(rd, m.nelp, "frame element");
        for (int line = 1; line <= m.nelp; ++line) {
            const int k =
                read_incidences(rd, items, "frame", m.incpex, m.notp, m.nnoex, "expanded-mesh node number", echo);
            out.fmt(fframe, echo);
            for (int j = 1; j <= m.notp; ++j)
                addlist(rd, m.ncpex, m.lcpex, m.incpex(k, j), k, "frame", " of the expanded mesh");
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
