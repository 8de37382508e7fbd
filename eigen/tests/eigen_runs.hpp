// Whole runs of the analysis program with a control file asking for eigen-analyses, and the
// reader of the mode files they write.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/test_files.hpp"
#include "verification/model_files.hpp"
#include "verification/mode_reader.hpp"
#include "verification/run.hpp"

namespace eigentest {

using verify::Mode;
using verify::read_modes;

// Runs the analysis program (SOLVER_EXE) in dir; a run that does not end with status 0 fails the
// test with its console.
inline void run(const std::filesystem::path& dir) {
    const verify::RunOutcome o = verify::run_solver(SOLVER_EXE, dir);
    ASSERT_EQ(o.status, 0) << o.console;
}

// The models of the tests, on the model-file writer of the verification suite.

// A shell model on a lattice, one section type for every element.
inline verify::Model lattice_shell_model(const verify::Lattice& lat, const std::vector<verify::Vec3>& nodes) {
    verify::Model m;
    m.nodes = nodes;
    m.shells = lat.triangles();
    m.shell_section.assign(m.shells.size(), 1);
    return m;
}

// A straight member of ne cubic frame elements from a new node at P to Q (key node `key`,
// orientation code 0); returns its node numbers in order.
inline std::vector<int> straight_member(verify::Model& m, verify::Vec3 P, verify::Vec3 Q, int ne, int key) {
    std::vector<int> nodes;
    for (int k = 0; k <= 3 * ne; ++k) {
        const double t = double(k) / (3 * ne);
        m.nodes.push_back(verify::Vec3{P.x + t * (Q.x - P.x), P.y + t * (Q.y - P.y), P.z + t * (Q.z - P.z)});
        nodes.push_back((int)m.nodes.size());
    }
    for (int e = 0; e < ne; ++e) {
        verify::FrameElement f;
        for (int a = 0; a < 4; ++a) f.nodes[a] = nodes[3 * e + a];
        f.key = key;
        m.frames.push_back(f);
    }
    return nodes;
}

// A static stage of npt steps whose nodal loads grow linearly to `to` times their amplitudes.
inline verify::Stage static_ramp(int npt, double to) {
    verify::Stage s;
    s.npt = npt;
    s.gama = 1.0;
    s.dt = 1.0;
    s.ccarga[1] = to / npt;
    return s;
}

// Restraint codes: 1 at the listed parameters (1-based) of n.
inline std::vector<int> held(std::initializer_list<int> slots, int n) {
    std::vector<int> codes(static_cast<std::size_t>(n), 0);
    for (int k : slots) codes[static_cast<std::size_t>(k - 1)] = 1;
    return codes;
}

// Writes the control file text into the folder.
inline void write_control(const std::filesystem::path& dir, const std::string& text) {
    std::ofstream(dir / "controle.txt") << text;
}

}  // namespace eigentest
