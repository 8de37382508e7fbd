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

// The shell tests' grid helpers and strip model (shelltest), under the names these tests use.
using shelltest::column;
using shelltest::grid_node;
using shelltest::strip;

}  // namespace extratest
