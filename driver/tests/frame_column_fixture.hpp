// A straight frame column for whole runs of the built program: the frame example's 0.2 x 0.4 m
// steel rectangle (E = 2.1e11 Pa), `elements` 4-node elements along z from the origin, node 1
// fully held, loads at the top node, one stage. The weak axis (I = 0.4 x 0.2^3 / 12) bends under
// a load along y (key node along y).
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/tests/test_files.hpp"

namespace column_fixture {

namespace fs = std::filesystem;
using testfiles::Lines;

inline std::string real(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

constexpr double kModulus = 2.1e11, kWeakInertia = 0.4 * 0.008 / 12;

struct Column {
    int elements = 4;
    double length = 3.0;
    int steps = 10, itmax = 30, nprint = 1;
    double tol = 1e-6;
    double beta = 0.25, gama = 1.0, dt = 1.0;  // static steps by default
    double load[3] = {0, 0, 0};                // the top node's force at law value 1
    std::string load_law = "0.0 1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";  // f(t) = t
    int nodes() const { return 3 * elements + 1; }
};

inline void write_column(const fs::path& dir, const Column& k) {
    testfiles::copy_example(dir, "frame-spring");
    fs::remove(dir / "pavimento.txt");
    fs::remove(dir / "multex.txt");
    const int nn = k.nodes(), ne = k.elements;
    const std::string zeros11 = "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    Lines p = {"rdat1, rdat2", "0.0 1.0", "querler, itmax, itcasca, itport, temperaturamax, tempmin",
               "0 " + std::to_string(k.itmax) + " 0 0 0.0 0.0", "noel, ng, ng3, nprint",
               "4 7 3 " + std::to_string(k.nprint), "notp, ng1, nelp, nkey", "4 3 " + std::to_string(ne) + " 1",
               "nnos, nel, nfc, tol, ngf, ngf1, ngf2", std::to_string(nn) + " 0 1 " + real(k.tol) + " 0 0 0", "nbc", "0",
               "node, shell element, side code", "shell incidences", "element, no1 ... no10", "nperfil", "0",
               "profile list", "frame incidences", "element, no1 ... no4, key node, orientation code"};
    for (int e = 1; e <= ne; ++e)
        p.push_back(std::to_string(e) + " " + std::to_string(3 * e - 2) + " " + std::to_string(3 * e - 1) + " " +
                    std::to_string(3 * e) + " " + std::to_string(3 * e + 1) + " 1 0");
    p.insert(p.end(), {"frame end conditions (code 1: the elements continue one member)",
                       "element, m1 first, m1 last, m2 first, m2 last"});
    for (int e = 1; e <= ne; ++e) p.push_back(std::to_string(e) + " 1 1 0 0");
    p.insert(p.end(), {"node coordinates", "no, x, y, z"});
    for (int n = 1; n <= nn; ++n) p.push_back(std::to_string(n) + " 0.0 0.0 " + real(k.length * (n - 1) / (nn - 1)));
    p.insert(p.end(), {"key node coordinates", "no, x, y, z", "1 0.0 10.0 1.5", "shell section type and damping",
                       "element, section type, damping", "frame section type and damping",
                       "element, section type, damping"});
    for (int e = 1; e <= ne; ++e) p.push_back(std::to_string(e) + " 1 0.0");
    p.insert(p.end(),
             {"nodes with initial velocity", "0", "node, then one velocity per parameter of the node", "impact cube",
              "centre xc, yc, zc and half edge dc", "c", "0.0 0.0 1.5 100.0", "stage 1: nnr, nnc, npt, nnrp",
              "0 1 " + std::to_string(k.steps) + " 1", "beta, gama, dt", "(Newmark)",
              real(k.beta) + " " + real(k.gama) + " " + real(k.dt), "restraints of shell nodes", "no, ko1 ... ko7",
              "restraints of frame nodes", "no, ko1 ... ko(ndofp)", "1 1 1 1 1 1 1 1 1 1 1 1 1",
              "settlements of shell nodes", "no, u1 ... u7", "settlements of frame nodes", "no, u1 ... u(ndofp)",
              "1 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", "time law of the base movement: c1 ... c11", zeros11,
              "nodal loads", "no, f1 ... f(ndofp)",
              std::to_string(nn) + " " + real(k.load[0]) + " " + real(k.load[1]) + " " + real(k.load[2]) +
                  " 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
              "time law of the nodal loads: c1 ... c11", k.load_law, "nodes with non-conservative loads", "0",
              "non-conservative nodal loads", "no, fn5, fn6, fn7, fn9, fn10, fn11",
              "time law of the non-conservative nodal loads", zeros11, "shell elements with distributed loads", "0",
              "element, q", "time law of the shell distributed loads", zeros11,
              "shell elements with non-conservative distributed loads", "0", "element, intensity",
              "time law of the non-conservative distributed loads", zeros11, "frame elements with distributed loads",
              "0", "element, q", "time law of the frame distributed loads", zeros11});
    testfiles::write_lines(dir / "pavimento.txt", p);
    Lines x = {" nnoex", std::to_string(nn), " incidenca dos elementos de casca", " elemento, no1, no2,...no10",
               " incidenca dos elementos de portico", " elemento, no1, no2,no3,no4"};
    for (int e = 1; e <= ne; ++e)
        x.push_back(std::to_string(e) + " " + std::to_string(3 * e - 2) + " " + std::to_string(3 * e - 1) + " " +
                    std::to_string(3 * e) + " " + std::to_string(3 * e + 1));
    x.insert(x.end(), {" coordenadas dos nos", " no,x,y,z"});
    for (int n = 1; n <= nn; ++n) x.push_back(std::to_string(n) + " 0.0 0.0 " + real(k.length * (n - 1) / (nn - 1)));
    testfiles::write_lines(dir / "multex.txt", x);
}

}  // namespace column_fixture
