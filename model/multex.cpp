#include "model/multex.hpp"

#include <string>
#include <vector>

#include "model/incidread.hpp"
#include "model/table_fit.hpp"
#include "common/readcheck.hpp"

namespace model {

namespace {

// One incidence block of the expanded mesh: two comment lines, then n lines "k, nn nodes" of
// `kind` elements into inc, echoed to saida with fmt under the two captions; the elements at each
// expanded-mesh node go to nc, lc.
void read_expanded_incidences(Ctx& c, const std::string& kind, const char* caption1, const char* caption2, int n, Arr2<int>& inc,
             int nn, const fort::Format& fmt, Arr1<int>& nc, Arr2<double>& lc, const char* count_key) {
    auto& rd = c.io.in(32);
    auto& out = c.io.out(50);
    rd.skip("the comment lines before the " + kind + " incidences of the expanded mesh");
    rd.skip("the comment lines before the " + kind + " incidences of the expanded mesh");
    out.list({caption1});
    out.list({caption2});
    fort::ItemBlock items(rd, n, kind + " element");
    std::vector<fort::Val> echo;
    for (int line = 1; line <= n; ++line) {
        const int k =
            read_incidences(rd, items, kind.c_str(), inc, nn, c.mdl.nnoex, "expanded-mesh node number", echo);
        out.fmt(fmt, echo);
        for (int j = 1; j <= nn; ++j) addlist(rd, nc, lc, inc(k, j), k, kind.c_str(), " of the expanded mesh");
    }
    // The block is sized by the model file's count.
    fort::check_block_end(rd, c.io.in(3).count(count_key), "the " + kind + " incidences of the expanded mesh", 1 + nn);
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
    fort::check_at_least(rd, m.nnoex, 0, "the node count of the expanded mesh (nnoex)");
    rd.check_count(m.nnoex, "the node count of the expanded mesh (nnoex)");
    rd.note_count("nnoex", "the node count of the expanded mesh (nnoex)", m.nnoex);
    out.list({"nnoex"});
    out.fmt(fcount, {m.nnoex});

    m.coordex.allocate(3 * m.nnoex);
    m.incex.allocate(m.nel, m.nne);
    m.incpex.allocate(m.nelp, m.notp);
    // Element lists of a kind the model does not have get no room; the others keep, once read,
    // room for the busiest node only.
    m.lcpex.allocate(m.nnoex, m.nelp > 0 ? maxelno : 0);
    m.lcsex.allocate(m.nnoex, m.nel > 0 ? maxelno : 0);
    m.ncsex.allocate(m.nnoex);
    m.ncpex.allocate(m.nnoex);
    m.vnoex.allocate(m.nnoex);

    read_expanded_incidences(c, "shell", "incidenca dos elementos de casca", "elemento, no1, no2,...no10", m.nel, m.incex, m.nne,
            fshell, m.ncsex, m.lcsex, "nel");
    read_expanded_incidences(c, "frame", "incidenca dos elementos de portico", "elemento, no1, no2,no3,no4", m.nelp, m.incpex, m.notp,
            fframe, m.ncpex, m.lcpex, "nelp");
    fit_list(m.lcsex, m.ncsex);
    fit_list(m.lcpex, m.ncpex);

    rd.skip("the comment lines before the node coordinates of the expanded mesh");
    rd.skip("the comment lines before the node coordinates of the expanded mesh");
    out.list({"coordenadas dos nos"});
    out.list({"no,x,y,z"});
    {
        fort::ItemBlock items(rd, m.nnoex, "node");
        for (int line = 1; line <= m.nnoex; ++line) {
            int k = 0;
            rd.begin();
            rd.get(k, "a node number of the expanded mesh");
            items.take(k);
            const std::string what = "the coordinates x, y, z of node " + std::to_string(k);
            fort::get_finite(rd, m.coordex(3 * k - 2), what);
            fort::get_finite(rd, m.coordex(3 * k - 1), what);
            fort::get_finite(rd, m.coordex(3 * k), what);
            out.fmt(fxyz, {k, m.coordex(3 * k - 2), m.coordex(3 * k - 1), m.coordex(3 * k)});
        }
    }
    fort::check_block_end(rd, rd.count("nnoex"), "the node coordinates of the expanded mesh", 4);
    rd.finish_reads();  // values left on the last line are warned about now; a data line after it stops
}

}  // namespace model
