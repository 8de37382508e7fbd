// Reading back what the solver program wrote: the node block of its displacement file.
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace solverfiles {

// Position and displacement of one node.
struct NodeResult {
    double x[3], u[3];
};

// The lines "x y z ux uy uz" that follow the caption "coordx ..." and its "#" line in the lines of
// desnov.txt (the displacements of the last step written).
inline std::vector<NodeResult> displacements(const std::vector<std::string>& l) {
    std::vector<NodeResult> r;
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
        if (l[i].find("coordx") == std::string::npos) continue;
        for (std::size_t k = i + 2; k < l.size(); ++k) {
            std::istringstream is(l[k]);
            NodeResult n;
            if (!(is >> n.x[0] >> n.x[1] >> n.x[2] >> n.u[0] >> n.u[1] >> n.u[2])) break;
            r.push_back(n);
        }
        break;
    }
    return r;
}

}  // namespace solverfiles
