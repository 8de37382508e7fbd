#include <algorithm>
#include <string>

#include "common/fatal.hpp"
#include "common/viewer.hpp"
#include "output/writers.hpp"

namespace output {

namespace {

// Largest node number of an incidence table, over its first `used` columns.
long long largest(const fort::Arr2<int>& inc, int nelem, int used) {
    long long big = 0;
    for (int e = 1; e <= nelem; ++e)
        for (int k = 1; k <= used; ++k)
            if (inc(e, k) > big) big = inc(e, k);
    return big;
}

}  // namespace

void check_node_numbers(Ctx& c) {
    const auto& m = c.mdl;
    const long long limit = viewer::wide.largest_node();
    auto stop_if_wide = [&](const char* file, long long big) {
        if (big <= limit) return;
        const std::string msg = std::string(file) + ": node number " + std::to_string(big) +
                                " does not fit the six columns of an element line (largest " +
                                std::to_string(limit) + "); the run stops before its first step";
        c.io.con().list({msg});
        throw fort::FatalStop(msg);
    };
    stop_if_wide("desnov.txt", std::max(largest(m.inc, m.nel, m.nne), largest(m.incp, m.nelp, m.notp)));
    if (m.nel != 0) {
        const long long big = largest(m.incex, m.nel, m.nne);
        stop_if_wide("esforcos1.txt", big);
        stop_if_wide("esforcos2.txt", big);
    }
    if (m.nelp != 0) {
        const long long big = largest(m.incpex, m.nelp, m.notp);
        stop_if_wide("esfport1.txt", big);
        stop_if_wide("esfport2.txt", big);
        const long long nodes = section_view_size(c).nodes;
        if (nodes > limit) {
            const int unit = wsecex_unit(m.nelp);
            const std::string msg = "frame section view (" + fort::Io::default_name(unit) + "): " +
                                    std::to_string(nodes) + " section nodes do not fit the six columns of an element line (largest " +
                                    std::to_string(limit) + "); the file is not written";
            c.io.con().list({msg});
            c.io.out(50).list({msg});
        }
    }
}

}  // namespace output
