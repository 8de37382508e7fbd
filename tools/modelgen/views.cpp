// View files of the merged and of the stacked model, in the viewer's node-list layout: nodes,
// elements and one list "valor nulo" whose value at a node is the distributed load of the
// highest-numbered shell element at that node.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/units.hpp"
#include "common/viewer.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace modelgen {

std::string view_file_text(const State& s, bool merged) {
    const int M = merged ? s.nnos : s.nnost;
    const Arr2<int>& inc = merged ? s.incm : s.inct;
    const Arr2<int>& incp = merged ? s.incpm : s.incpt;

    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* f = ::open_memstream(&buf, &len);
    if (!f) throw fort::FatalStop("cannot build the view file text");
    {
        fort::OutFile out(f, merged ? "visaomult.txt" : "visaomultex.txt", false);
        viewer::Writer w(out, viewer::narrow);
        w.begin(M, static_cast<long long>(s.nelt) + s.nelpt, 1);
        for (int k = 1; k <= M; ++k) {
            if (merged) w.node(s.xm(k), s.ym(k), s.zm(k), 0.0, 0.0, 0.0);
            else w.node(s.xyzt(3 * k - 2), s.xyzt(3 * k - 1), s.xyzt(3 * k), 0.0, 0.0, 0.0);
        }
        w.begin_elements();
        std::vector<int> nodes;
        for (int e = 1; e <= s.nelt; ++e) {
            nodes.clear();
            for (int j = 1; j <= s.nne; ++j) nodes.push_back(inc(e, j));
            w.element(viewer::triangle10, 3, nodes);
        }
        for (int e = 1; e <= s.nelpt; ++e) {
            nodes.clear();
            for (int j = 1; j <= s.notp; ++j) nodes.push_back(incp(e, j));
            w.element(viewer::line_element, s.notp - 1, nodes);
        }
        Arr1<double> vnulo(M);
        for (int e = 1; e <= s.nelt; ++e)
            for (int j = 1; j <= s.nne; ++j) vnulo(inc(e, j)) = s.qt(e);
        w.list("valor nulo", 1);
        for (int k = 1; k <= M; ++k) w.value(0.0, 0.0, 0.0, vnulo(k));
    }
    const bool closed = std::fclose(f) == 0;
    std::string text(buf, len);
    std::free(buf);
    if (!closed) throw fort::FatalStop("cannot build the view file text");
    return latin1(text);
}

}  // namespace modelgen
