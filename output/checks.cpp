#include <string>
#include <utility>
#include <vector>

#include "common/viewer.hpp"
#include "output/writers.hpp"

namespace output {

void announce_wide_element_fields(Ctx& c) {
    const auto& m = c.mdl;
    // The viewer files of the run and their node counts, which fix the width of their element
    // fields.
    std::vector<std::pair<std::string, long long>> files = {{"desnov.txt", m.nnos}};
    if (m.nel != 0) {
        files.push_back({"esforcos1.txt", m.nnoex});
        files.push_back({"esforcos2.txt", m.nnoex});
    }
    if (m.nelp != 0) {
        files.push_back({"esfport1.txt", m.nnoex});
        files.push_back({"esfport2.txt", m.nnoex});
        files.push_back({fort::Io::default_name(wsecex_unit(m.nelp)), section_view_size(c).nodes});
    }
    std::string wide;
    for (const auto& [name, nodes] : files)
        if (nodes > viewer::wide.largest_node())
            wide += " " + name + " (" + std::to_string(nodes) + " nodes) " +
                    std::to_string(viewer::wide.element_field_width(nodes)) + ";";
    if (wide.empty()) return;
    wide.pop_back();
    c.io.out(50).list({"node numbers above " + std::to_string(viewer::wide.largest_node()) +
                       ": the element lines of these viewer files take one column per digit of the node count:" +
                       wide});
}

}  // namespace output
