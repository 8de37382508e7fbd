// Helpers of the generator tests: running the steps on a description held in a string, and
// comparing files token by token.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/listread.hpp"
#include "common/tests/test_files.hpp"
#include "tools/modelgen/modelgen.hpp"

namespace mgtest {

// Two storeys of a 3 x 3 slab on a wall and a column, with a load at the column top that grows
// from 10 to 30; shell and frame section type 1.
inline const char* kTwoStoreys =
    "c\n1\n"
    "c\n2\n"
    "c\n4 1 3.0\n"
    "c\n1\n"
    "c\n1 1 1 1 -5.0\n"
    "c\n1 1 0 1 0.0\n"
    "c\n0 0 3 0 3 3 0 3\n"
    "c\n0 0 3 0\n"
    "c\nc\n1 3\n"
    "c\n1 1 0 0 1 -2.0\n"
    "c\n1 3 3 -3 3 3 0 1 0\n"
    "c\nc\nc\n1 10 10 0\n"
    "c\n1\n"
    "c\nc\n1 3 3 10 0 30 0\n";  // line 32


// Reads and generates the description, stacks the blocks and (with merge) merges the nodes.
inline modelgen::State generate(const std::string& text, bool merge = true) {
    fort::ListReader rd;
    rd.load_text(text, "arqgera.txt");
    modelgen::State s;
    modelgen::read_description(rd, tools::InputLines(rd), s);
    modelgen::stack_storeys(s);
    if (merge) {
        modelgen::element_distances(s);
        modelgen::merge_nodes(s);
        modelgen::find_base_nodes(s);
    }
    return s;
}

inline std::vector<std::string> tokens(const std::string& line) {
    std::istringstream is(line);
    std::vector<std::string> t;
    std::string w;
    while (is >> w) t.push_back(w);
    return t;
}

inline bool number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty();
}

// Compares two texts line by line and token by token: numbers within tol, other tokens exactly.
inline void expect_same_tokens(const std::vector<std::string>& got, const std::vector<std::string>& want, double tol,
                               const std::string& file) {
    ASSERT_EQ(got.size(), want.size()) << file << ": line count";
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto g = tokens(got[i]), w = tokens(want[i]);
        ASSERT_EQ(g.size(), w.size()) << file << " line " << i + 1 << ": '" << got[i] << "' expected '" << want[i] << "'";
        for (std::size_t k = 0; k < w.size(); ++k) {
            double a = 0, b = 0;
            if (number(w[k], b) && number(g[k], a))
                EXPECT_NEAR(a, b, tol) << file << " line " << i + 1 << " item " << k + 1;
            else
                EXPECT_EQ(g[k], w[k]) << file << " line " << i + 1 << " item " << k + 1;
        }
    }
}

// Runs the generator in folder dir; out and err receive its console lines.
inline int run_in(const std::string& dir, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int rc = modelgen::run(dir, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

}  // namespace mgtest
