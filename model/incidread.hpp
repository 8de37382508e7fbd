// Reading of element incidence lines, shared by the model file readers (shell and frame
// incidences) and the expanded-mesh reader: the element number, its node numbers checked against
// the node count, and the lists of the elements that meet at each node.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "common/fmtwrite.hpp"
#include "common/readcheck.hpp"

namespace model {

// Capacity of the per-node element lists: elements of a kind at one node.
inline constexpr int maxelno = 150;

// Starts one incidence line of a `kind` ("shell" or "frame") element: reads its number k (each
// of the block's numbers once) and its nn node numbers into inc(k, 1..nn), each checked against
// 1..nmax and named `nodeword` in a message. The line stays open for further items. echo gets k
// and the nodes. Returns k.
template <class Inc>
int read_incidences(fort::ListReader& rd, fort::ItemBlock& items, const char* kind, Inc& inc, int nn, long nmax,
                    const char* nodeword, std::vector<fort::Val>& echo) {
    int k = 0;
    rd.begin();
    rd.get(k, std::string("a ") + kind + " element number");
    items.take(k);
    echo.assign(1, fort::Val(k));
    const std::string el = std::string("the nodes of ") + kind + " element " + std::to_string(k);
    for (int i = 1; i <= nn; ++i) {
        rd.get(inc(k, i), el);
        fort::check_range(rd, inc(k, i), nmax, [&] {
            return "node " + std::to_string(i) + " of " + kind + " element " + std::to_string(k) + ": " + nodeword;
        });
        echo.emplace_back(inc(k, i));
    }
    return k;
}

// Adds element k to the list lc(n, 1..nc(n)) of node n; more than maxelno `kind` elements at one
// node stop the read. mesh follows the node number in the message ("" or " of the expanded mesh").
template <class List>
void addlist(fort::ListReader& rd, fort::Arr1<int>& nc, List& lc, int n, int k, const char* kind, const char* mesh) {
    if (nc(n) >= maxelno)
        rd.fail("node " + std::to_string(n) + mesh + " lies in more than " + std::to_string(maxelno) + " " + kind +
                " elements");
    nc(n) = nc(n) + 1;
    lc(n, nc(n)) = static_cast<std::remove_cvref_t<decltype(lc(n, 1))>>(k);
}

}  // namespace model
