// Whole runs of the built program through a load it cannot follow: a clamped column of the frame
// example's section, straight and loaded along its axis to twice and five times its Euler load in
// ten static steps. Past the Euler load the straight column is an unstable equilibrium (its
// tangent has a negative eigenvalue); the iterations of a step there run away from it, rounding
// giving the buckling mode its start, until an element turns inside out. The run ends at that
// step as one that did not converge, with its closing lines and exit status 3, naming the step
// and the iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/exit_status.hpp"
#include "common/tests/child_run.hpp"
#include "common/tests/test_files.hpp"

#ifdef SOLVER_EXE
namespace fs = std::filesystem;
using testfiles::Lines;

namespace {

std::string real(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The column: 3 m along z, four 4-node frame elements, key node along y (the 0.2 m width of the
// 0.2 x 0.4 m steel rectangle bends about x1), node 1 fully held, an axial force at the top node
// growing as c2 t over ten steps of 1 s to `factor` times the Euler load of the cantilever,
// P = pi^2 E I / (4 L^2) with I = 0.4 x 0.2^3 / 12 and E = 2.1e11 Pa: 1.535e7 N.
constexpr double kLength = 3.0, kEuler = 3.141592653589793 * 3.141592653589793 * 2.1e11 * (0.4 * 0.008 / 12) /
                                         (4 * kLength * kLength);
constexpr int kElements = 4, kNodes = 3 * kElements + 1, kSteps = 10;

void write_column(const fs::path& dir, double factor) {
    testfiles::copy_example(dir, "frame-spring");
    fs::remove(dir / "pavimento.txt");
    fs::remove(dir / "multex.txt");
    const std::string zeros11 = "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    Lines p = {"rdat1, rdat2", "0.0 1.0", "querler, itmax, itcasca, itport, temperaturamax, tempmin", "0 30 0 0 0.0 0.0",
               "noel, ng, ng3, nprint", "4 7 3 1", "notp, ng1, nelp, nkey", "4 3 " + std::to_string(kElements) + " 1",
               "nnos, nel, nfc, tol, ngf, ngf1, ngf2", std::to_string(kNodes) + " 0 1 1.0e-6 0 0 0", "nbc", "0",
               "node, shell element, side code", "shell incidences", "element, no1 ... no10", "nperfil", "0",
               "profile list", "frame incidences", "element, no1 ... no4, key node, orientation code"};
    for (int e = 1; e <= kElements; ++e)
        p.push_back(std::to_string(e) + " " + std::to_string(3 * e - 2) + " " + std::to_string(3 * e - 1) + " " +
                    std::to_string(3 * e) + " " + std::to_string(3 * e + 1) + " 1 0");
    p.insert(p.end(), {"frame end conditions (code 1: the elements continue one member)",
                       "element, m1 first, m1 last, m2 first, m2 last"});
    for (int e = 1; e <= kElements; ++e) p.push_back(std::to_string(e) + " 1 1 0 0");
    p.insert(p.end(), {"node coordinates", "no, x, y, z"});
    for (int n = 1; n <= kNodes; ++n) p.push_back(std::to_string(n) + " 0.0 0.0 " + real(kLength * (n - 1) / (kNodes - 1)));
    p.insert(p.end(), {"key node coordinates", "no, x, y, z", "1 0.0 10.0 1.5", "shell section type and damping",
                       "element, section type, damping", "frame section type and damping",
                       "element, section type, damping"});
    for (int e = 1; e <= kElements; ++e) p.push_back(std::to_string(e) + " 1 0.0");
    p.insert(p.end(),
             {"nodes with initial velocity", "0", "node, then one velocity per parameter of the node", "impact cube",
              "centre xc, yc, zc and half edge dc", "c", "0.0 0.0 1.5 100.0", "stage 1: nnr, nnc, npt, nnrp",
              "0 1 " + std::to_string(kSteps) + " 1", "beta, gama, dt", "(static)", "0.25 1.0 1.0",
              "restraints of shell nodes", "no, ko1 ... ko7", "restraints of frame nodes", "no, ko1 ... ko(ndofp)",
              "1 1 1 1 1 1 1 1 1 1 1 1 1", "settlements of shell nodes", "no, u1 ... u7", "settlements of frame nodes",
              "no, u1 ... u(ndofp)", "1 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
              "time law of the base movement: c1 ... c11", zeros11, "nodal loads", "no, f1 ... f(ndofp)",
              std::to_string(kNodes) + " 0.0 0.0 " + real(-factor * kEuler / kSteps) + " 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
              "time law of the nodal loads: c1 ... c11", "0.0 1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
              "nodes with non-conservative loads", "0", "non-conservative nodal loads",
              "no, fn5, fn6, fn7, fn9, fn10, fn11", "time law of the non-conservative nodal loads", zeros11,
              "shell elements with distributed loads", "0", "element, q", "time law of the shell distributed loads",
              zeros11, "shell elements with non-conservative distributed loads", "0", "element, intensity",
              "time law of the non-conservative distributed loads", zeros11, "frame elements with distributed loads",
              "0", "element, q", "time law of the frame distributed loads", zeros11});
    testfiles::write_lines(dir / "pavimento.txt", p);
    Lines x = {" nnoex", std::to_string(kNodes), " incidenca dos elementos de casca", " elemento, no1, no2,...no10",
               " incidenca dos elementos de portico", " elemento, no1, no2,no3,no4"};
    for (int e = 1; e <= kElements; ++e)
        x.push_back(std::to_string(e) + " " + std::to_string(3 * e - 2) + " " + std::to_string(3 * e - 1) + " " +
                    std::to_string(3 * e) + " " + std::to_string(3 * e + 1));
    x.insert(x.end(), {" coordenadas dos nos", " no,x,y,z"});
    for (int n = 1; n <= kNodes; ++n) x.push_back(std::to_string(n) + " 0.0 0.0 " + real(kLength * (n - 1) / (kNodes - 1)));
    testfiles::write_lines(dir / "multex.txt", x);
}

// The number after `key` in a line, 0 when the line does not hold it.
long number_after(const std::string& line, const std::string& key) {
    const auto at = line.find(key);
    return at == std::string::npos ? 0 : std::stol(line.substr(at + key.size()));
}

}  // namespace

TEST(RunawayStep, ColumnBeyondItsEulerLoadEndsAsANonConvergedStep) {
    for (const double factor : {2.0, 5.0}) {
        SCOPED_TRACE("column to " + std::to_string(factor) + " times its Euler load");
        const testfiles::TempDir d("runaway_step_test");
        write_column(d.p, factor);
        // Iterations that run away are the subject: the damage update, elastic in a step's first
        // iterations, lets the buckling column's iterations run away; under the return mapping its
        // yielding section stops the step at the iteration limit instead.
        std::ofstream(d.p / "controle.txt") << "plasticity damage-update\n";
        const testfiles::ChildEnd e = testfiles::run_child(d.p, SOLVER_EXE);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.status, fort::unconverged_exit_status) << testfiles::read_text(d.p / "console.err");
        EXPECT_EQ(testfiles::read_text(d.p / "console.err"), "");
        const Lines out = testfiles::read_lines(d.p / "console.out"), saida = testfiles::read_lines(d.p / "saida");

        // The step that ran away, and its iteration, named on the console and in saida: rounding
        // decides whether an element turns inside out in an iteration of the step, or in the state
        // it reaches at the iteration limit, when its output step forms the stresses (the step's
        // positions are then written).
        std::string step_line;
        for (const auto& l : out)
            if (testfiles::has(l, "did not converge: its iterations ran away")) step_line = l;
        ASSERT_FALSE(step_line.empty()) << testfiles::read_text(d.p / "console.out");
        EXPECT_NE(std::find(saida.begin(), saida.end(), step_line), saida.end()) << step_line;
        EXPECT_TRUE(testfiles::has(step_line, "(jacb negativo afp: frame element ")) << step_line;
        const bool in_output = testfiles::has(step_line, "its state after");
        const long step = number_after(step_line, " step "),
                   iteration = in_output ? number_after(step_line, "its state after ")
                                         : number_after(step_line, "at iteration ");
        EXPECT_GE(iteration, 1) << step_line;
        // The straight column is stable up to its Euler load: the steps up to it converge, and the
        // iterations run away in a step beyond it.
        EXPECT_GT(factor * static_cast<double>(step) / kSteps, 1.0) << step_line;
        long last_counted = 0;
        for (const auto& l : out)
            if (testfiles::has(l, "numero de iteracoes")) last_counted = std::stol(l.substr(l.rfind(' ') + 1));
        EXPECT_EQ(last_counted, in_output ? step : step - 1);
        const long written = in_output ? step : step - 1;

        // The closing lines: the end of the run and what its results hold, then the times.
        const std::string ended = "the run ended at step " + std::to_string(step) +
                                  ", whose iterations ran away: results are complete up to step " +
                                  std::to_string(step - 1) + "; desnov.txt holds " + std::to_string(3 * written) +
                                  " lists, its header announces " + std::to_string(3 * kSteps);
        ASSERT_GE(out.size(), 5u);
        EXPECT_EQ(out[out.size() - 5], " " + ended);
        EXPECT_EQ(out[out.size() - 2], " TEMPO DE EXECUCAO");
        ASSERT_FALSE(saida.empty());
        EXPECT_EQ(saida.back(), " " + ended);
        // desnov.txt holds whole lists, those of the steps written.
        const Lines desnov = testfiles::read_lines(d.p / "desnov.txt");
        long lists = 0;
        for (const auto& l : desnov)
            if (testfiles::has(l, "DESL")) ++lists;
        EXPECT_EQ(lists, 3 * written);
    }
}

#endif
