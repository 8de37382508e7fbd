// Reading the viewer files of the force and moment lists (esforcos1.txt, esforcos2.txt,
// esfport1.txt, esfport2.txt): the node coordinates and the values of a list at one step.
#pragma once
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace verify {

struct Viewer {
    std::vector<std::string> lines;
    std::vector<std::array<double, 3>> nodes;
    std::vector<double> list(const std::string& title, int step) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::istringstream h(lines[i]);
            std::string t;
            int s = 0;
            if (!(h >> t >> s) || t != title || s != step) continue;
            std::vector<double> v;
            for (std::size_t k = 1; k <= nodes.size() && i + k < lines.size(); ++k) {
                std::istringstream row(lines[i + k]);
                double x[4] = {};
                row >> x[0] >> x[1] >> x[2] >> x[3];
                v.push_back(x[3]);
            }
            return v;
        }
        return {};
    }
};

inline Viewer read_viewer(const std::filesystem::path& p) {
    Viewer f;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) f.lines.push_back(l);
    std::size_t i = 0;
    while (i < f.lines.size() && f.lines[i].find("nnos nelem nlistas") == std::string::npos) ++i;
    if (i + 2 >= f.lines.size()) throw std::runtime_error(p.string() + ": no counts line");
    long nn = 0;
    std::istringstream(f.lines[i + 2]) >> nn;
    i += 6;
    for (long k = 0; k < nn && i + static_cast<std::size_t>(k) < f.lines.size(); ++k) {
        std::istringstream row(f.lines[i + static_cast<std::size_t>(k)]);
        std::array<double, 3> x{};
        row >> x[0] >> x[1] >> x[2];
        f.nodes.push_back(x);
    }
    return f;
}

}  // namespace verify
