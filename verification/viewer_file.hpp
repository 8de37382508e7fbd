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

// Node coordinates and the lines of a viewer file.
struct Viewer {
    std::filesystem::path file;  // where it was read from, for the messages
    std::vector<std::string> lines;
    std::vector<std::array<double, 3>> nodes;
    // The values (4th column) of the list `title` written at step `step`, one a node; empty when the
    // file has no such list. Stops with a message where the list has fewer rows than nodes.
    std::vector<double> list(const std::string& title, int step) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::istringstream h(lines[i]);
            std::string t;
            int s = 0;
            if (!(h >> t >> s) || t != title || s != step) continue;
            std::vector<double> v;
            for (std::size_t k = 1; k <= nodes.size(); ++k) {
                double x[4] = {};
                if (i + k >= lines.size() || !(std::istringstream(lines[i + k]) >> x[0] >> x[1] >> x[2] >> x[3]))
                    throw std::runtime_error(file.string() + ": list " + title + " of step " + std::to_string(step) +
                                             " ends at its row " + std::to_string(k) + " of " +
                                             std::to_string(nodes.size()));
                v.push_back(x[3]);
            }
            return v;
        }
        return {};
    }
};

// Reads a viewer file: after the line "nnos nelem nlistas" comes a "#" line, the counts (nodes
// first), a blank line, a caption, a "#" line and then one row of coordinates a node.
inline Viewer read_viewer(const std::filesystem::path& p) {
    Viewer f;
    f.file = p;
    std::ifstream in(p);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    for (std::string l; std::getline(in, l);) f.lines.push_back(l);
    std::size_t i = 0;
    while (i < f.lines.size() && f.lines[i].find("nnos nelem nlistas") == std::string::npos) ++i;
    long nn = 0;
    if (i + 2 >= f.lines.size() || !(std::istringstream(f.lines[i + 2]) >> nn) || nn < 0)
        throw std::runtime_error(p.string() + ": no counts line after \"nnos nelem nlistas\"");
    i += 6;
    for (long k = 0; k < nn; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        std::array<double, 3> x{};
        if (at >= f.lines.size() || !(std::istringstream(f.lines[at]) >> x[0] >> x[1] >> x[2]))
            throw std::runtime_error(p.string() + ": node " + std::to_string(k + 1) + " of " + std::to_string(nn) +
                                     " has no coordinates");
        f.nodes.push_back(x);
    }
    return f;
}

}  // namespace verify
