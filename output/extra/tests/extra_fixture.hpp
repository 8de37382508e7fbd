// Helpers of the tests of the further result routines: small shell models (the shell element's
// test models), reading the text files the routines write, and the state arrays a diagnostic
// call must leave alone.
#pragma once
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"
#include "elements/shell/tests/shell_model.hpp"
#include "output/extra/extra.hpp"

namespace extratest {

// The numbers of every line of a text file (lines without numbers give empty rows).
inline std::vector<std::vector<double>> numbers(const std::filesystem::path& f) {
    std::vector<std::vector<double>> rows;
    for (const auto& line : testfiles::read_lines(f)) {
        std::istringstream s(line);
        std::vector<double> r;
        for (std::string w; s >> w;) {
            char* end = nullptr;
            const double v = std::strtod(w.c_str(), &end);
            if (end && *end == '\0') r.push_back(v);
        }
        rows.push_back(r);
    }
    return rows;
}

// Grid node of shelltest::plate_mesh with (3 nx + 1) nodes per row, and the nodes of column i.
inline int grid_node(int nx, int i, int j) { return j * (3 * nx + 1) + i + 1; }
inline std::vector<int> column(int nx, int ny, int i) {
    std::vector<int> v;
    for (int j = 0; j <= 3 * ny; ++j) v.push_back(grid_node(nx, i, j));
    return v;
}

// A strip [0, L] x [0, B] of nx by 1 cells of one material.
inline shelltest::Model strip(double L, double B, int nx, double h, double E, double nu) {
    shelltest::Model md;
    shelltest::plate_mesh(md, L, B, nx, 1);
    md.layers = {shelltest::Layer{h, 0.0, 1}};
    md.mats[0].E = E;
    md.mats[0].nu = nu;
    return md;
}

}  // namespace extratest
