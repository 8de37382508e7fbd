// The mode files of the eigen-analyses read back: each mode's figures and its components by
// node, for the verification cases and the tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace verify {

// One mode of a mode file: its figures and its components by node (all parameters of the node).
struct Mode {
    double frequency = 0, period = 0, omega2 = 0, load_factor = 0;
    double modal_mass[3] = {0, 0, 0};
    std::vector<std::vector<double>> nodes;
};

// Reads a mode file: after each mode's line and its "no,parameters" line, the node records: a
// word without a decimal point is a node number and starts the node's values.
inline std::vector<Mode> read_modes(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<Mode> out;
    if (!in) return out;
    std::string line;
    std::getline(in, line);  // title
    std::getline(in, line);  // counts
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string w;
        s >> w;
        if (w == "mode") {
            Mode m;
            int k = 0;
            std::string a, b;
            s >> k;
            if (line.find("load factor") != std::string::npos) {
                s >> a >> b >> m.load_factor;
            } else {
                s >> a >> b >> m.frequency >> a >> b >> m.period >> a >> m.omega2;
                for (int i = 0; i < 6; ++i) s >> a;  // "effective modal mass x y z"
                s >> m.modal_mass[0] >> m.modal_mass[1] >> m.modal_mass[2];
            }
            out.push_back(m);
            continue;
        }
        if (w == "no,parameters" || out.empty()) continue;
        auto& nodes = out.back().nodes;
        std::istringstream t(line);
        while (t >> w) {
            if (w.find('.') == std::string::npos)
                nodes.emplace_back();
            else
                nodes.back().push_back(std::stod(w));
        }
    }
    return out;
}

}  // namespace verify
